/*
 * Connects coroutines to the world's scheduler: each await_suspend records in the routine's state
 * what it waits for, and nothing here resumes it. Routines waiting for another routine are instead
 * queued on that one's state.
 */
#include "platform/core/routine.h"

#include <fmt/format.h>

#include <exception>

#include "platform/base/log.h"
#include "platform/core/world.h"

namespace platform {

void Routine::promise_type::unhandled_exception() {
    // Rethrowing inside the handler recovers the exception's type for the log; the routine then
    // ends and the exception goes no further.
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(fmt::format("Routine ended by an exception: {}", e.what()));
    } catch (...) {
        Log::Error("Routine ended by an unknown exception");
    }
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

void RoutineHandle::Stop() {
    if (!state_ || state_->finished) return;
    state_->killed = true;
    // A routine stopping itself is still executing, so it is only marked killed; a suspended one
    // is finished at once.
    if (!state_->running) World::Current().Finish(state_);
}

void RoutineHandle::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
    RoutineState* self = h.promise().state;
    self->wait = WaitKind::Routine;
    if (auto me = self->self.lock()) state_->awaiters.push_back(std::move(me));
}

void NextFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
    World::BeginWait(h, WaitKind::NextFrame);
}

void WaitSeconds::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
    auto& s = World::BeginWait(h, WaitKind::ScaledSeconds);
    // The start time is stored so that elapsed time counts from the suspension.
    s.waitStart = World::Current().gameTime_;
    s.waitDuration = seconds;
}

void WaitRealSeconds::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
    auto& s = World::BeginWait(h, WaitKind::RealSeconds);
    s.waitStart = World::Current().realTime_;
    s.waitDuration = seconds;
}

void EndOfFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
    World::BeginWait(h, WaitKind::EndOfFrame);
}

}  // namespace platform
