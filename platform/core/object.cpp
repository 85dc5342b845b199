/*
 * Builds the object tree and keeps its links and active flags consistent. The world owns each
 * created object through its list, while parent and child links are plain pointers, so creation
 * and destruction both go through World::Current(). Changing the active switch or the parent ends
 * in RefreshActiveInHierarchy, which updates a cached flag down the tree and runs the component
 * steps that follow from it. Those steps can run other code, so the walks use copies of the lists.
 */
#include "platform/core/object.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/base/log.h"
#include "platform/core/world.h"

namespace platform {

Object::Object(std::string name, int scene) : name_(std::move(name)), scene_(scene) {}
Object::~Object() = default;

// The parent is attached without keeping the world placement, so the untouched local position puts
// the new object at the parent's origin; SetParent also replaces the active scene's handle with
// the parent's.
Ref<Object> Object::Create(std::string name, Ref<Object> parent) {
    auto& w = World::Current();
    auto owned = std::unique_ptr<Object>(new Object(std::move(name), w.activeScene_.handle));
    Object* o = owned.get();
    w.owned_.push_back(std::move(owned));
    w.Register(o);
    if (parent) o->SetParent(parent, false);
    return o->ref();
}

// The owner and type id are set before Register, so the world receives a component that already
// knows its object.
void Object::AttachComponent(std::unique_ptr<Component> component, int typeId) {
    Component* c = component.get();
    c->object_ = this;
    c->concreteTypeId_ = typeId;
    components_.push_back(std::move(component));
    // A component added to an object awaiting destruction takes over the mark.
    if (destroyRequested_) c->destroyRequested_ = true;
    World::Current().Register(c);
}

void Object::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActiveInHierarchy();
}

void Object::RefreshActiveInHierarchy() {
    bool now = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    // An unchanged flag ends the walk here, since the children depend on this object only through
    // it. A child switched off itself thus keeps its whole subtree inactive when its parent turns
    // active.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    AdvanceLookupGeneration();
    auto& w = World::Current();
    if (!now) {
        // OnDisable may add components and so reallocate components_, hence the loop over copied
        // pointers.
        for (auto& c : std::vector<Component*>([&] {
                 std::vector<Component*> cs;
                 for (auto& u : components_)
                     cs.push_back(u.get());
                 return cs;
             }())) {
            w.KillRoutines(*c);
            if (c->enableNotified_) {
                // Cleared before the call, so a nested deactivation doesn't run OnDisable a second
                // time.
                c->enableNotified_ = false;
                c->OnDisable();
            }
        }
    }
    for (Object* child : ChildList(children_))
        child->RefreshActiveInHierarchy();
    if (now) {
        // Inside a batch only the flags change; Template::Instantiate relies on this so that
        // components don't activate in a half-built tree.
        if (w.batchDepth_ > 0) return;
        std::vector<Component*> cs;
        for (auto& u : components_)
            cs.push_back(u.get());
        for (Component* c : cs)
            w.Activate(*c);
    }
}

std::vector<Ref<Object>> Object::Descendants(bool includeInactive) const {
    std::vector<Ref<Object>> out;
    VisitDepthFirst(includeInactive, [&](const Object& o) { out.push_back(o.ref()); });
    return out;
}

void Object::VisitDepthFirst(bool includeInactive, const std::function<void(const Object&)>& fn) const {
    // An inactive object has no active descendants, so the whole branch can be skipped.
    if (!includeInactive && !activeInHierarchy_) return;
    fn(*this);
    for (Object* child : ChildList(children_))
        child->VisitDepthFirst(includeInactive, fn);
}

Ref<Object> Object::child(int index) const {
    if (index < 0 || index >= childCount()) return {};
    return children_[index]->ref();
}

Ref<Object> Object::FindChild(std::string_view name) const {
    for (Object* c : children_)
        if (c->name_ == name) return c->ref();
    return {};
}

// A root has no sibling list, so its index is the number of live roots before it in the world's
// list. With root A, an empty slot, a child B and root C, C gets 1.
int Object::siblingIndex() const {
    if (!parent_) {
        int i = 0;
        for (Object* o : World::Current().objects_) {
            if (o == this) return i;
            if (o && !o->parent_ && !o->removed_) ++i;
        }
        return 0;
    }
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Object::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::find(s.begin(), s.end(), this));
    // Clamped after the erase, when the list is one shorter: moving a in [a, b, c] to 5 leaves [b,
    // c], clamps to 2 and gives [b, c, a].
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void Object::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

void Object::SetParent(Ref<Object> newParent, bool keepWorld) {
    Object* target = newParent.Get();
    // The walk starts at the target itself, so making an object its own parent is refused as well.
    for (Object* p = target; p; p = p->parent_)
        if (p == this) {
            Log::Error(fmt::format("Object '{}' can't become a child of its own descendant", name_));
            return;
        }
    AdvanceHierarchyGeneration();
    // World values must be read before the links change, as they are computed through the current
    // parent.
    Vec3 worldPos = transform_.position();
    float worldRot = transform_.rotationZ();
    Vec3 worldScale = transform_.lossyScale();
    if (parent_) {
        auto& s = parent_->children_;
        s.erase(std::remove(s.begin(), s.end(), this), s.end());
    }
    parent_ = target;
    if (target) {
        target->children_.push_back(this);
        scene_ = target->scene_;
        // Only roots carry this flag, so gaining a parent drops it.
        keepAcrossLoads_ = false;
    }
    if (keepWorld) {
        transform_.SetPosition(worldPos);
        transform_.SetRotationZ(worldRot);
        // The setters already work against the new parent. World scale 2 under a parent scaled 4
        // becomes local 0.5; where the parent's scale is 0, the world value is stored undivided.
        Vec3 ps = target ? target->transform_.lossyScale() : Vec3{1, 1, 1};
        auto div = [](float a, float b) { return b == 0 ? a : a / b; };
        transform_.SetLocalScale({div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
    }
    RefreshActiveInHierarchy();
}

void Object::KeepAcrossLoads() {
    if (parent_) {
        Log::Warning(
            fmt::format("Only root objects can be kept across scene loads ('{}' has a parent)", name_));
        return;
    }
    keepAcrossLoads_ = true;
}

void Object::Destroy(Ref<Object> object) {
    if (object) World::Current().RequestDestroy(*object);
}

void Object::Destroy(Ref<Component> component) {
    if (component) World::Current().RequestDestroy(*component);
}

void Object::DestroyImmediate(Ref<Object> object) {
    if (object) World::Current().Remove(*object);
}

// Names are compared from the last part upwards, so "Menu/Play" finds an active Play directly
// under a Menu at any depth. Empty parts count: a leading slash asks for an ancestor with an empty
// name.
Ref<Object> Object::FindActive(std::string_view nameOrPath) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t slash = nameOrPath.find('/', start);
        parts.push_back(nameOrPath.substr(start, slash == std::string_view::npos ? slash : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    for (Object* o : World::Current().objects_) {
        if (!o || o->removed_ || !o->activeInHierarchy_) continue;
        const Object* cur = o;
        bool match = true;
        for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
            if (!cur || cur->name_ != *it) {
                match = false;
                break;
            }
            cur = cur->parent_;
        }
        if (match) return o->ref();
    }
    return {};
}

}  // namespace platform
