#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/core/block_pool.h"
#include "platform/core/handle.h"
#include "platform/core/routine.h"

namespace platform {

class Object;
class Transform;
class World;
class Component;
// Visits every live component on an active object whose type is `type` or derives from it, in
// creation order, until fn returns false. `matches` tells whether a component is of the type; the
// world keeps one list per type, so a lookup reads only the components of that type.
void ForEachActiveComponentOfType(std::type_index type, bool (*matches)(const Component&),
                                  const std::function<bool(Component&)>& fn);

// Base of every component. Steps are called by the frame loop; see World for their order.
class Component {
  public:
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    static void* operator new(std::size_t size) { return BlockPool::Allocate(size); }
    static void operator delete(void* block, std::size_t size) { BlockPool::Free(block, size); }

    Object& object() const { return *object_; }
    Ref<Object> objectRef() const;
    Transform& transform() const;
    template <class T>
    Ref<T> GetComponent() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool IsActiveAndEnabled() const;
    // True from the moment destruction of the component or its object was asked for.
    bool IsDestroyRequested() const { return destroyRequested_; }

    template <class Self>
    Ref<Self> SelfRef(Self* self) const {
        return Ref<Self>(self, token_);
    }

    // Runs the routine at once up to its first wait. An inactive owner logs an error and starts nothing.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle) { handle.Stop(); }
    void StopAllRoutines();

    // Calls fn after `seconds` of scaled time, on the main thread; dropped when the
    // object is destroyed first. The name identifies the invocation in logs.
    void InvokeLater(std::string name, float seconds, std::function<void()> fn);

  protected:
    Component() = default;

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnFirstFrame() {}
    virtual void OnFrame() {}
    virtual void OnLateFrame() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

  private:
    friend class Object;
    friend class World;
    friend struct RoutineState;
    friend class RoutineHandle;
    friend void ForEachActiveComponentOfType(std::type_index, bool (*)(const Component&),
                                             const std::function<bool(Component&)>&);
    template <class T>
    friend bool IsA(const Component& c);

    Object* object_ = nullptr;
    // ConcreteTypeId of the most derived type, taken when the component is attached.
    int concreteTypeId_ = 0;
    std::shared_ptr<LifeToken> token_ = std::allocate_shared<LifeToken>(BlockAllocator<LifeToken>());
    bool enabled_ = true;
    bool created_ = false;
    bool enableNotified_ = false;
    bool firstFrameDone_ = false;
    bool destroyRequested_ = false;
    bool removed_ = false;
    long long creationStamp_ = 0;
    // Place in the world's component list, so removal finds it at once.
    size_t worldIndex_ = 0;
    std::vector<std::shared_ptr<RoutineState>> routines_;
};

// A small number for each concrete component type, given when its first component is added.
int ConcreteTypeId(const std::type_info& type);

// Whether the component is a T. The answer is kept per concrete type, so lookups cast at run time
// only once per pair of types. Main thread only.
template <class T>
bool IsA(const Component& c) {
    // By concrete type id: 0 not asked yet, 1 not a T, 2 a T.
    static std::vector<unsigned char> known;
    const auto id = static_cast<size_t>(c.concreteTypeId_);
    if (id < known.size() && known[id] != 0) return known[id] == 2;
    if (id >= known.size()) known.resize(id + 1);
    const auto cast = [](const Component* p) { return dynamic_cast<const T*>(p) != nullptr; };
    const bool is = cast(&c);
    known[id] = is ? 2 : 1;
    return is;
}

}  // namespace platform
