#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/block_pool.h"
#include "platform/core/handle.h"
#include "platform/base/math.h"
#include "platform/core/routine.h"

namespace platform {

class Object;
class World;
class Component;
// Visits every live component on an active object whose type is `type` or derives from it, in
// creation order, until fn returns false. `matches` tells whether a component is of the type; the
// world keeps one list per type, so a lookup reads only the components of that type.
void ForEachActiveComponentOfType(std::type_index type, bool (*matches)(const Component&),
                                  const std::function<bool(Component&)>& fn);

// Placement of a scene object: local position, rotation about z (degrees) and scale,
// composed with the parent's placement.
class Transform {
  public:
    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p) { Change(localPosition_, p); }
    float localRotationZ() const { return localRotationZ_; }
    void SetLocalRotationZ(float degrees) { Change(localRotationZ_, degrees); }
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) { Change(localScale_, s); }

    Vec3 position() const;
    void SetPosition(Vec3 world);
    // World rotation about z, degrees in [0, 360).
    float rotationZ() const;
    void SetRotationZ(float degrees);
    void ResetRotation() { SetLocalRotationZ(0); }
    // Rotates about the object's own z axis.
    void RotateZ(float degrees) { SetLocalRotationZ(localRotationZ_ + degrees); }
    // World scale as the product of the local scales up the hierarchy.
    Vec3 lossyScale() const;

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

    // Affine map from this object's space to world space.
    struct Matrix {
        float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        Vec3 t;
        Vec3 Apply(Vec3 p) const;
        Matrix operator*(const Matrix& o) const;
        Matrix Inverse() const;
    };
    Matrix LocalMatrix() const;
    Matrix WorldMatrix() const;

  private:
    friend class Object;
    explicit Transform(Object* owner) : owner_(owner) {}
    // Setting the value a placement already has keeps the cached world matrices.
    template <class V>
    void Change(V& field, V value) {
        if (!(field == value)) localVersion_ = ++versions_;
        field = value;
    }
    // The world matrix, made again only when this placement or the parent's matrix (a new parent's
    // included) changed since it was made.
    const Matrix& CachedWorld() const;

    Object* owner_;
    Vec3 localPosition_;
    float localRotationZ_ = 0;
    Vec3 localScale_{1, 1, 1};
    // Numbers every change of a local placement and every world matrix made, never reused, so a
    // matrix can tell whether the parent's matrix it was made from is still the parent's.
    static inline unsigned long long versions_ = 0;
    unsigned long long localVersion_ = 0;
    mutable Matrix cachedWorld_;
    // 0 while no matrix has been made.
    mutable unsigned long long worldVersion_ = 0;
    mutable unsigned long long madeFromLocal_ = 0;
    mutable unsigned long long madeFromParentWorld_ = 0;
};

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

// A node of the scene: a name, an active switch, a transform, components and children.
class Object {
  public:
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    static void* operator new(std::size_t size) { return BlockPool::Allocate(size); }
    static void operator delete(void* block, std::size_t size) { BlockPool::Free(block, size); }

    // Creates an empty object at the root of the active scene, or under `parent` at its origin.
    static Ref<Object> Create(std::string name, Ref<Object> parent = {});

    Ref<Object> ref() const { return Ref<Object>(const_cast<Object*>(this), token_); }
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool IsDestroyRequested() const { return destroyRequested_; }

    template <class T, class... Args>
    Ref<T> AddComponent(Args&&... args) {
        static const int typeId = ConcreteTypeId(typeid(T));
        auto* raw = new T(std::forward<Args>(args)...);
        AttachComponent(std::unique_ptr<Component>(raw), typeId);
        return raw->SelfRef(raw);
    }
    template <class T>
    Ref<T> GetComponent() const {
        for (const auto& c : components_)
            if (!c->removed_ && IsA<T>(*c)) {
                auto* t = static_cast<T*>(c.get());
                return t->SelfRef(t);
            }
        return {};
    }
    template <class T>
    std::vector<Ref<T>> GetComponents() const {
        std::vector<Ref<T>> out;
        VisitComponents<T>([&](T& t) {
            out.push_back(t.SelfRef(&t));
            return true;
        });
        return out;
    }
    // Calls fn(T&) for each live component of type T on this object, in order, until it returns
    // false; returns false then. Handles nothing, so it is the cheap form for hot paths.
    template <class T, class Fn>
    bool VisitComponents(Fn&& fn) const {
        for (const auto& c : components_)
            if (!c->removed_ && IsA<T>(*c) && !fn(static_cast<T&>(*c))) return false;
        return true;
    }
    // The nearest component of type T on this object or its ancestors (inactive ones included).
    template <class T>
    Ref<T> GetComponentInAncestors() const {
        for (const Object* o = this; o; o = o->parent_)
            if (auto r = o->GetComponent<T>()) return r;
        return {};
    }
    // Components of type T on this object and its descendants, depth-first, this object first.
    template <class T>
    std::vector<Ref<T>> GetComponentsInDescendants(bool includeInactive) const {
        std::vector<Ref<T>> out;
        VisitDepthFirst(includeInactive, [&](const Object& o) {
            for (auto& r : o.GetComponents<T>())
                out.push_back(r);
        });
        return out;
    }
    // This object and its descendants, depth-first, this object first.
    std::vector<Ref<Object>> Descendants(bool includeInactive) const;

    Ref<Object> parent() const { return parent_ ? parent_->ref() : Ref<Object>(); }
    // The parent and the children as plain pointers, for walks of the hierarchy that keep no handle.
    Object* parentObject() const { return parent_; }
    std::span<Object* const> children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Ref<Object> child(int index) const;
    // Direct child with exactly this name.
    Ref<Object> FindChild(std::string_view name) const;
    int siblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // Re-parents; keepWorld keeps the world placement, otherwise the local placement is kept.
    void SetParent(Ref<Object> parent, bool keepWorld = true);

    // Keeps this root object and its subtree across scene loads.
    void KeepAcrossLoads();
    bool keptAcrossLoads() const { return keepAcrossLoads_; }
    int sceneHandle() const { return scene_; }

    // Destruction takes effect at the end of the frame; from now on no step runs.
    static void Destroy(Ref<Object> object);
    static void Destroy(Ref<Component> component);
    // Removes at once (disable and destruction steps run now).
    static void DestroyImmediate(Ref<Object> object);

    // Lookups over the loaded scenes (survivors included), in creation order.
    // First object of type T on an active object (switched-off components included).
    template <class T>
    static Ref<T> FindFirstOfType();
    template <class T>
    static std::vector<Ref<T>> FindAllOfType();
    // Active object by exact name, or by a path "Parent/Child" matching the last names up the hierarchy.
    static Ref<Object> FindActive(std::string_view nameOrPath);

  private:
    friend class World;
    friend class Transform;
    friend class Component;
    Object(std::string name, int scene);
    void AttachComponent(std::unique_ptr<Component> component, int typeId);
    void VisitDepthFirst(bool includeInactive, const std::function<void(const Object&)>& fn) const;
    void RefreshActiveInHierarchy();

    std::string name_;
    Transform transform_{this};
    std::shared_ptr<LifeToken> token_ = std::allocate_shared<LifeToken>(BlockAllocator<LifeToken>());
    Object* parent_ = nullptr;
    using ChildList = std::vector<Object*, BlockAllocator<Object*>>;
    ChildList children_;
    std::vector<std::unique_ptr<Component>, BlockAllocator<std::unique_ptr<Component>>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyRequested_ = false;
    bool removed_ = false;
    bool keepAcrossLoads_ = false;
    // Set while the object is removed: its children and components leave their lists all at once.
    bool removing_ = false;
    int scene_ = 0;
    // Place in the world's object list, so removal finds it at once.
    size_t worldIndex_ = 0;
};

template <class T>
Ref<T> Component::GetComponent() const {
    return object_->GetComponent<T>();
}

// Changes whenever a component is added or removed or an object's activity changes, in any
// world; type lookups are cached until it changes.
long long LookupGeneration();
// Changes whenever an object is created, removed or moved under another parent.
long long HierarchyGeneration();

template <class T>
void ForEachActiveOfType(const std::function<bool(T&)>& fn) {
    ForEachActiveComponentOfType(typeid(T), IsA<T>, [&](Component& c) { return fn(static_cast<T&>(c)); });
}

template <class T>
Ref<T> Object::FindFirstOfType() {
    static long long generation = -1;
    static Ref<T> found;
    if (generation == LookupGeneration()) return found;
    found.Reset();
    ForEachActiveOfType<T>([&](T& t) {
        found = t.SelfRef(&t);
        return false;
    });
    generation = LookupGeneration();
    return found;
}

template <class T>
std::vector<Ref<T>> Object::FindAllOfType() {
    static long long generation = -1;
    static std::vector<Ref<T>> found;
    if (generation == LookupGeneration()) return found;
    found.clear();
    ForEachActiveOfType<T>([&](T& t) {
        found.push_back(t.SelfRef(&t));
        return true;
    });
    generation = LookupGeneration();
    return found;
}

}  // namespace platform
