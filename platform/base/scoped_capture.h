#pragma once

namespace platform {

// Base of a recorder that is the current one of its kind from construction to destruction; a newer
// one hides an older one until it goes. Main thread only.
template <class Self>
class ScopedCapture {
  public:
    ScopedCapture(const ScopedCapture&) = delete;
    ScopedCapture& operator=(const ScopedCapture&) = delete;

    // The newest live recorder, or nullptr.
    static Self* Current() { return current_; }

  protected:
    ScopedCapture() : previous_(current_) { current_ = static_cast<Self*>(this); }
    ~ScopedCapture() { current_ = previous_; }

  private:
    static inline Self* current_ = nullptr;
    Self* previous_;
};

}  // namespace platform
