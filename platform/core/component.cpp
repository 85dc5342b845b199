/*
 * Carries out the parts of Component that need the owning object or the current world. Routines
 * and delayed calls are handed to the world, which runs them; SetEnabled calls OnEnable and
 * OnDisable directly.
 */
#include "platform/core/component.h"

#include <fmt/format.h>

#include <unordered_map>

#include "platform/base/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace platform {

int ConcreteTypeId(const std::type_info& type) {
    static std::unordered_map<std::type_index, int> ids;
    // The size is read before the insertion, so ids run 0, 1, 2 in order of first request.
    return ids.try_emplace(type, static_cast<int>(ids.size())).first->second;
}

void ForEachActiveComponentOfType(std::type_index type, bool (*matches)(const Component&),
                                  const std::function<bool(Component&)>& fn) {
    const auto& members = World::Current().ComponentsOfType(type, matches);
    for (size_t i = 0; i < members.size(); ++i) {
        Component* c = members[i];
        // enabled_ is not tested, so a disabled component on an active object is still visited.
        if (c->removed_ || !c->object().activeInHierarchy()) continue;
        if (!fn(*c)) return;
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!routine.handle_) return {};
    if (!object_->activeInHierarchy() || removed_ || destroyRequested_) {
        Log::Error(
            fmt::format("Routine couldn't be started because the object '{}' is inactive", object_->name()));
        return {};
    }
    auto state = std::make_shared<RoutineState>();
    state->handle = routine.handle_;
    // The coroutine now belongs to the state; clearing the handle here leaves it a single holder
    // before the world starts it.
    routine.handle_ = {};
    state->handle.promise().state = state.get();
    World::Current().Start(*this, state);
    return RoutineHandle(state);
}

void Component::StopAllRoutines() {
    World::Current().KillRoutines(*this);
}

Ref<Object> Component::objectRef() const {
    return object_->ref();
}
Transform& Component::transform() const {
    return object_->transform();
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (!created_ || destroyRequested_) return;
    if (on && object_->activeInHierarchy() && !enableNotified_) {
        // Set before the callback, so if OnEnable calls SetEnabled(false), OnDisable still runs
        // and the two stay paired.
        enableNotified_ = true;
        OnEnable();
    } else if (!on && enableNotified_) {
        enableNotified_ = false;
        OnDisable();
    }
}

void Component::InvokeLater(std::string name, float seconds, std::function<void()> fn) {
    auto& w = World::Current();
    // The due time is fixed now: at game time 12, a delay of 0.5 gives 12.5. The sequence number
    // tells apart calls due at the same time.
    w.invocations_.push_back({this, token_, std::move(name), w.gameTime_ + seconds, w.frameCount_,
                              w.invocationSequence_++, std::move(fn)});
}

}  // namespace platform
