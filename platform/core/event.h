#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/object.h"

namespace platform {

// A list of listeners fired in order. Scene-bound listeners (wired by scene data) fire first and
// survive RemoveAllListeners; code-added ones fire after them in the order they were added.
// A listener bound to a component is skipped once that component is gone or being destroyed.
template <class... Args>
class Event {
  public:
    using Fn = std::function<void(Args...)>;

    // Code-added listener without a target: always runs.
    void AddListener(Fn fn) { code_.push_back({std::move(fn), {}, false}); }
    // Code-added listener that runs while `target` exists.
    void AddListener(Ref<Component> target, Fn fn) { code_.push_back({std::move(fn), target, true}); }

    // Scene-bound listeners: the target's handler with the control's value, or with a fixed int.
    void AddSceneListener(Ref<Component> target, Fn fn) { scene_.push_back({std::move(fn), target, true}); }
    void AddSceneListener(Ref<Component> target, std::function<void(int)> fn, int argument) {
        scene_.push_back({[fn = std::move(fn), argument](Args...) { fn(argument); }, target, true});
    }

    // Removes every code-added listener; scene-bound ones stay.
    void RemoveAllListeners() { code_.clear(); }

    int sceneListenerCount() const { return static_cast<int>(scene_.size()); }
    int codeListenerCount() const { return static_cast<int>(code_.size()); }

    // Listeners added or removed while firing take effect from the next call.
    void Invoke(Args... args) const {
        std::vector<Listener> snapshot = scene_;
        snapshot.insert(snapshot.end(), code_.begin(), code_.end());
        for (const auto& l : snapshot)
            if (!l.bound || (l.target && !l.target->IsDestroyRequested())) l.fn(args...);
    }

  private:
    struct Listener {
        Fn fn;
        Ref<Component> target;
        bool bound;
    };
    std::vector<Listener> scene_;
    std::vector<Listener> code_;
};

}  // namespace platform
