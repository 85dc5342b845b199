#pragma once

#include <coroutine>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Component;
struct RoutineState;

// Return type of a time-sliced routine (a C++20 coroutine). Nothing runs until a
// component starts it; starting runs it at once up to its first wait.
class Routine {
  public:
    struct promise_type {
        RoutineState* state = nullptr;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&&) = delete;
    Routine(const Routine&) = delete;
    ~Routine();

  private:
    friend class Component;
    explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
    std::coroutine_handle<promise_type> handle_;
};

enum class WaitKind { None, NextFrame, ScaledSeconds, RealSeconds, EndOfFrame, Routine };

struct RoutineState {
    std::coroutine_handle<Routine::promise_type> handle;
    Component* owner = nullptr;
    WaitKind wait = WaitKind::None;
    long long waitFrame = 0;
    double waitStart = 0;
    double waitDuration = 0;
    bool waitInEndOfFramePhase = false;
    bool running = false;
    bool finished = false;
    bool killed = false;
    std::weak_ptr<RoutineState> self;
    std::vector<std::shared_ptr<RoutineState>> awaiters;
};

// Handle of a started routine; stopping an ended or empty one does nothing.
class RoutineHandle {
  public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
    bool IsRunning() const { return state_ && !state_->finished; }
    explicit operator bool() const { return IsRunning(); }
    void Stop();

    // Awaiting a handle suspends the current routine until the awaited one ends.
    bool await_ready() const noexcept { return !IsRunning(); }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h);
    void await_resume() const noexcept {}

  private:
    std::shared_ptr<RoutineState> state_;
};

// Waits. Each resumes the routine on a later frame (the end-of-frame wait: after rendering).
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h);
    void await_resume() const noexcept {}
};

// Resumes on the first later frame at which at least `seconds` of scaled game time have passed.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h);
    void await_resume() const noexcept {}
};

// As WaitSeconds, in real time (not affected by the time scale).
struct WaitRealSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h);
    void await_resume() const noexcept {}
};

// Resumes after rendering of the current frame (from within that phase: of the next frame).
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h);
    void await_resume() const noexcept {}
};

}  // namespace platform
