#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <type_traits>

namespace platform {

// Shared flag that tells whether a scene object or component still exists.
struct LifeToken {
    bool alive = true;
};

[[noreturn]] inline void DeadHandleAccess() {
    std::fputs("fatal: a handle to a destroyed scene object or component was dereferenced\n", stderr);
    std::abort();
}

// Checked handle to a scene object or component. Tests true while the target exists
// (a deactivated target still exists; a destroyed one does not). Never dangles.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* ptr, std::shared_ptr<LifeToken> token) : ptr_(ptr), token_(std::move(token)) {}

    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : ptr_(other.ptr_), token_(other.token_) {}

    explicit operator bool() const { return token_ && token_->alive; }
    bool Alive() const { return token_ && token_->alive; }

    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }
    // The target, or nullptr when it no longer exists.
    T* Get() const { return Alive() ? ptr_ : nullptr; }

    template <class U>
    Ref<U> As() const {
        if (!Alive()) return {};
        U* cast = dynamic_cast<U*>(ptr_);
        return cast ? Ref<U>(cast, token_) : Ref<U>();
    }

    // Two handles are equal when both are empty/dead or both name the same live target.
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return Get() == other.Get();
    }
    bool operator==(std::nullptr_t) const { return !Alive(); }

    void Reset() {
        ptr_ = nullptr;
        token_.reset();
    }

  private:
    template <class U>
    friend class Ref;

    T& Checked() const {
        if (!Alive()) DeadHandleAccess();
        return *ptr_;
    }

    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> token_;
};

}  // namespace platform
