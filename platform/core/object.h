#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/block_pool.h"
#include "platform/core/component.h"
#include "platform/core/generations.h"
#include "platform/core/handle.h"
#include "platform/core/transform.h"

namespace platform {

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

inline bool Component::IsActiveAndEnabled() const {
    return enabled_ && object_->activeInHierarchy() && !removed_;
}

template <class T>
Ref<T> Component::GetComponent() const {
    return object_->GetComponent<T>();
}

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
