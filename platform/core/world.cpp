/*
 * Runs a game world frame by frame and controls the lifetime of its objects, components, routines
 * and scenes. Registration appends to lists that the frame steps walk by index, so a step may add
 * entries during a walk. Destruction is normally requested first, which only marks; removal then
 * runs the closing steps, nulls the list slot and parks the memory until the end of the frame,
 * when the lists are compacted and renumbered. Scene loads are also only recorded, and take effect
 * at the start of a later frame. Life tokens tell delayed callbacks whether their owner still
 * exists.
 */
#include "platform/core/world.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "platform/base/log.h"
#include "platform/core/generations.h"

namespace platform {
namespace {

// Frees what was removed from the highest address down. The block pool hands out the block freed
// last first, so what is made next lies side by side in address order; freed in removal order,
// blocks came back scattered after a few scenes and every walk over them missed the cache.
template <class T>
void FreeInAddressOrder(std::vector<std::unique_ptr<T>>& dead) {
    // std::greater orders pointers from separate allocations consistently, which the built-in >
    // does not promise.
    std::sort(dead.begin(), dead.end(),
              [](const auto& a, const auto& b) { return std::greater<>{}(a.get(), b.get()); });
    dead.clear();
}

// Drops null slots and keeps the order of the rest. Stored worldIndex_ values are stale afterwards
// until RemoveDestroyed renumbers them.
template <class T>
void EraseRemoved(std::vector<T*>& list) {
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
}

}  // namespace

World::World(Backend* backend) : backend_(backend) {
    AdvanceLookupGeneration();
    if (current_) Log::Error("A second world was created while one exists; it replaces the first as current");
    current_ = this;
}

// The loop walks a copy because closing steps can change objects_. Removed objects stay allocated
// in deadObjects_ until it ends, so the copied pointers can still be tested.
World::~World() {
    // Remove every object so destruction steps run while the world still exists.
    for (auto* o : std::vector<Object*>(objects_))
        if (o && !o->parent_ && !o->removed_) Remove(*o);
    routines_.clear();
    // Components go before the objects that their object_ pointers refer to.
    FreeInAddressOrder(deadComponents_);
    FreeInAddressOrder(deadObjects_);
    owned_.clear();
    AdvanceLookupGeneration();
    if (current_ == this) current_ = nullptr;
}

// Never returns, which lets Current() dereference current_ straight after its check.
void World::NoWorld() {
    std::fputs("fatal: no world exists\n", stderr);
    std::abort();
}

// ---- Frame loop ------------------------------------------------------------

void World::Frame() {
    // Counted before the scene change, so a routine started while a scene is built carries this
    // frame's number and its NextFrame wait lasts until the next one.
    ++frameCount_;
    ApplySceneChange();

    double real = backend_ ? backend_->BeginFrame(input_, screen_) : 0.0;
    screen_.SetSize(screen_.width, screen_.height);
    unscaledDeltaTime_ = real;
    // With a time scale of 0.5, a real step of 0.02 s moves game time by 0.01 s and real time by
    // the full 0.02 s.
    deltaTime_ = real * timeScale_;
    gameTime_ += deltaTime_;
    realTime_ += real;
    // A filter that returns true takes the input before any hook or step of this frame reads it.
    // The pointer position stays as sampled.
    if (inputFilter_ && inputFilter_(input_, screen_)) {
        input_.pointerPressed = input_.pointerReleased = input_.pointerHeld = false;
        input_.otherButtonsPressed.clear();
        input_.otherButtonsReleased.clear();
        input_.keysPressed.clear();
    }

    if (pointerHook_) pointerHook_();
    RunFirstFrameSteps();
    RunFrameSteps(false);
    RunInvocations();
    ResumeRoutines(false);
    RunFrameSteps(true);
    if (renderHook_) renderHook_();
    if (backend_) backend_->Render(*this);
    // BeginWait copies this flag into each wait, which is how ResumeRoutines tells an end-of-frame
    // wait begun inside this phase from one begun earlier in the frame.
    inEndOfFramePhase_ = true;
    ResumeRoutines(true);
    inEndOfFramePhase_ = false;
    RemoveDestroyed();
    if (endOfFrameHook_) endOfFrameHook_();
}

// Each phase holds one function. Setting another replaces it, and an empty one switches the hook
// off.
void World::SetPhaseHook(FramePhase phase, std::function<void()> fn) {
    (phase == FramePhase::PointerEvents ? pointerHook_ : renderHook_) = std::move(fn);
}

void World::SetInputFilter(InputFilter filter) {
    inputFilter_ = std::move(filter);
}

void World::SetEndOfFrameHook(std::function<void()> fn) {
    endOfFrameHook_ = std::move(fn);
}

// The first request for a type scans all components; after that Register and RemoveDestroyed keep
// the list current. Only the first call's matches is stored. The result refers to the live list,
// so registering a matching component during iteration can invalidate iterators.
const std::vector<Component*>& World::ComponentsOfType(std::type_index type,
                                                       bool (*matches)(const Component&)) {
    auto [it, added] = typeLists_.try_emplace(type, TypeList{matches, {}});
    if (added) {
        for (Component* c : components_)
            if (c && !c->removed_ && matches(*c)) it->second.members.push_back(c);
        // The cached answers per concrete type don't include the new list. Without this reset,
        // later components of a type already seen would never join it.
        listsOfConcreteType_.clear();
    }
    return it->second.members;
}

void World::RunFirstFrameSteps() {
    // Creation stamps keep components created during this pass out of it. If the stamp rises from
    // 4 to 5, a component created earlier carries 4 and runs now; one activated by another's
    // first-frame step carries 5 and waits for stamp 6.
    long long stamp = ++firstFrameStamp_;
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (!c || c->removed_ || c->destroyRequested_ || c->firstFrameDone_ || !c->created_) continue;
        if (c->creationStamp_ >= stamp || !c->IsActiveAndEnabled()) continue;
        c->firstFrameDone_ = true;
        c->OnFirstFrame();
    }
}

// State is tested right before each component's turn, so one that an earlier step disabled or
// marked for destruction is skipped in the same pass.
void World::RunFrameSteps(bool late) {
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (!c || c->removed_ || c->destroyRequested_ || !c->firstFrameDone_ || !c->IsActiveAndEnabled())
            continue;
        if (late)
            c->OnLateFrame();
        else
            c->OnFrame();
    }
}

// Due entries are moved out before any of them runs, so a function can schedule more without
// disturbing the walk over invocations_.
void World::RunInvocations() {
    std::vector<Invocation> due;
    for (auto it = invocations_.begin(); it != invocations_.end();) {
        // The token must be tested first: once it is dead, the owner pointer may refer to freed
        // memory.
        bool dropped = !it->token->alive || it->owner->destroyRequested_;
        if (dropped) {
            it = invocations_.erase(it);
        } else if (it->frame < frameCount_ && gameTime_ + 1e-6 >= it->due) {
            // The entry's recorded frame must have passed, even with no delay. The 1e-6 absorbs
            // rounding in summed frame times: an entry due at 0.5 runs at game time 0.4999995.
            due.push_back(std::move(*it));
            it = invocations_.erase(it);
        } else {
            ++it;
        }
    }
    // Orders by due time, then by sequence: due 0.8 with sequence 9 runs before due 1.0 with
    // sequence 7.
    std::stable_sort(due.begin(), due.end(), [](const Invocation& a, const Invocation& b) {
        return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
    });
    for (auto& inv : due) {
        // Tested again because a function that ran earlier in this batch may have destroyed the
        // owner.
        if (!inv.token->alive || inv.owner->destroyRequested_) continue;
        inv.fn();
    }
}

void World::ResumeRoutines(bool endOfFrame) {
    // Routines started during the pass lie beyond n and are left for a later one.
    size_t n = routines_.size();
    for (size_t i = 0; i < n && i < routines_.size(); ++i) {
        // The copied pointer keeps the state alive and reachable if a resumed routine starts
        // another and routines_ reallocates.
        auto state = routines_[i];
        if (state->finished || state->running) continue;
        bool due = false;
        switch (state->wait) {
            case WaitKind::NextFrame:
                due = !endOfFrame && state->waitFrame < frameCount_;
                break;
            case WaitKind::ScaledSeconds:
                // Measured in game time, so a time scale of 0 holds the wait. The frame test makes
                // even a zero-second wait last until the next frame.
                due = !endOfFrame && state->waitFrame < frameCount_ &&
                      gameTime_ - state->waitStart + 1e-6 >= state->waitDuration;
                break;
            case WaitKind::RealSeconds:
                due = !endOfFrame && state->waitFrame < frameCount_ &&
                      realTime_ - state->waitStart + 1e-6 >= state->waitDuration;
                break;
            case WaitKind::EndOfFrame:
                // A wait begun in frame 7 before this phase ends in frame 7; one begun within the
                // phase ends in frame 8.
                due = endOfFrame && (state->waitFrame < frameCount_ || !state->waitInEndOfFramePhase);
                break;
            // A routine waiting for another is resumed by Finish of the awaited one, not by this
            // walk.
            case WaitKind::Routine:
            case WaitKind::None:
                break;
        }
        if (due) Resume(state);
    }
    // Finished routines leave the list only after the walk, so the indices above stay valid.
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](auto& s) { return s->finished; }),
                    routines_.end());
}

void World::RemoveDestroyed() {
    // Deferred destructions take effect; objects first (their components go with them).
    for (size_t i = 0; i < objects_.size(); ++i) {
        Object* o = objects_[i];
        // A child whose parent is also marked is left to the parent's removal, which takes the
        // whole subtree.
        if (o && o->destroyRequested_ && !o->removed_ && !(o->parent_ && o->parent_->destroyRequested_))
            Remove(*o);
    }
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c && c->destroyRequested_ && !c->removed_) Remove(*c);
    }
    if (structureChanged_) {
        EraseRemoved(objects_);
        EraseRemoved(components_);
        // Removal finds an entry by its place in the list.
        for (size_t i = 0; i < objects_.size(); ++i)
            objects_[i]->worldIndex_ = i;
        for (size_t i = 0; i < components_.size(); ++i)
            components_[i]->worldIndex_ = i;
        // Removal nulls the same index in owned_ and objects_, so compacting both keeps them
        // parallel, as Remove needs.
        std::erase_if(owned_, [](const auto& o) { return !o; });
        // These tests read the components themselves, so the lists must be purged before the
        // memory is freed below.
        for (auto& [type, list] : typeLists_)
            std::erase_if(list.members, [](const Component* c) { return c->removed_; });
        std::erase_if(pendingCreation_, [](const Component* c) { return c->removed_ || c->created_; });
        structureChanged_ = false;
    }
    FreeInAddressOrder(deadComponents_);
    FreeInAddressOrder(deadObjects_);
}

// ---- Registration, creation and activation ----------------------------------

void World::Register(Object* object) {
    AdvanceHierarchyGeneration();
    // owned_ must hold the object at this same index, because Remove takes the owning pointer from
    // there.
    object->worldIndex_ = objects_.size();
    objects_.push_back(object);
}

void World::Register(Component* component) {
    AdvanceLookupGeneration();
    component->worldIndex_ = components_.size();
    components_.push_back(component);
    // The type lists a concrete type joins are worked out once and reused. This relies on matches
    // depending on the type alone, not on a component's state.
    const auto typeId = static_cast<size_t>(component->concreteTypeId_);
    if (typeId >= listsOfConcreteType_.size()) listsOfConcreteType_.resize(typeId + 1);
    auto& lists = listsOfConcreteType_[typeId];
    if (!lists) {
        lists.emplace();
        for (auto& [type, list] : typeLists_)
            if (list.matches(*component)) lists->push_back(&list);
    }
    for (TypeList* list : *lists)
        list->members.push_back(component);
    component->creationStamp_ = firstFrameStamp_;
    // Creation waits for the end of the batch, or for the object to become active.
    if (batchDepth_ > 0 || !component->object_->activeInHierarchy_) {
        pendingCreation_.push_back(component);
        return;
    }
    Activate(*component);
}

void World::EndBatch() {
    // Batches nest, and only the outermost end creates what is pending.
    if (--batchDepth_ > 0) return;
    // Taken out first, because a creation step may register components that become pending
    // themselves.
    auto pending = std::move(pendingCreation_);
    pendingCreation_.clear();
    for (Component* c : pending) {
        if (c->removed_ || c->created_) continue;
        if (c->object_->activeInHierarchy_)
            Activate(*c);
        else
            pendingCreation_.push_back(c);
    }
}

// Runs the creation step once, then the enable step when the component is enabled.
void World::Activate(Component& c) {
    if (c.removed_ || c.destroyRequested_) return;
    if (!c.created_) {
        // Set before the call, so a nested Activate can't run the creation step twice.
        c.created_ = true;
        c.creationStamp_ = firstFrameStamp_;
        c.OnCreate();
    }
    // Everything is tested again because OnCreate may have disabled, deactivated or destroyed the
    // component. enableNotified_ makes sure OnDisable follows only a delivered OnEnable.
    if (c.enabled_ && !c.enableNotified_ && !c.destroyRequested_ && c.object_->activeInHierarchy_) {
        c.enableNotified_ = true;
        c.OnEnable();
    }
}

// Marks the whole subtree at once, so frame steps and invocations skip it immediately; closing
// steps come with Remove.
void World::RequestDestroy(Object& o) {
    if (o.destroyRequested_ || o.removed_) return;
    o.destroyRequested_ = true;
    for (auto& c : o.components_)
        c->destroyRequested_ = true;
    for (Object* child : o.children_)
        RequestDestroy(*child);
}

void World::RequestDestroy(Component& c) {
    c.destroyRequested_ = true;
}

void World::KillRoutines(Component& c) {
    // Moved out because finishing a routine can resume its awaiters, and these may start new
    // routines on this component.
    auto routines = std::move(c.routines_);
    c.routines_.clear();
    for (auto& r : routines) {
        if (r->finished) continue;
        r->killed = true;
        // A running coroutine can't be destroyed from inside itself. It is only marked, and Resume
        // finishes it once it suspends.
        if (!r->running) Finish(r);
    }
}

void World::Remove(Component& c) {
    if (c.removed_) return;
    c.destroyRequested_ = true;
    // Routines end before the closing steps, and the token stays alive until those have run. A
    // component that was never created gets no OnDestroy.
    KillRoutines(c);
    if (c.enableNotified_) {
        c.enableNotified_ = false;
        c.OnDisable();
    }
    if (c.created_) c.OnDestroy();
    c.removed_ = true;
    c.token_->alive = false;
    AdvanceLookupGeneration();
    if (c.worldIndex_ < components_.size() && components_[c.worldIndex_] == &c)
        components_[c.worldIndex_] = nullptr;
    structureChanged_ = true;
    // Remove(Object&) is walking this object's list by index and moves the components out itself.
    if (c.object_->removing_) return;
    auto& list = c.object_->components_;
    for (auto& owned : list)
        if (owned.get() == &c) {
            deadComponents_.push_back(std::move(owned));
            break;
        }
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
}

void World::Remove(Object& o) {
    if (o.removed_) return;
    RequestDestroy(o);
    // Tells children and components being removed to leave this object's lists alone while they
    // are walked.
    o.removing_ = true;
    for (Object* child : Object::ChildList(o.children_))
        Remove(*child);
    o.children_.clear();
    // By index, as a removal step may add a component, which goes too.
    for (size_t i = 0; i < o.components_.size(); ++i)
        Remove(*o.components_[i]);
    for (auto& c : o.components_)
        deadComponents_.push_back(std::move(c));
    o.components_.clear();
    o.removing_ = false;
    o.removed_ = true;
    o.token_->alive = false;
    AdvanceHierarchyGeneration();
    if (o.parent_) {
        // A parent that is being removed clears its whole child list itself.
        if (!o.parent_->removing_) {
            auto& siblings = o.parent_->children_;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), &o), siblings.end());
        }
        o.parent_ = nullptr;
    }
    if (o.worldIndex_ < objects_.size() && objects_[o.worldIndex_] == &o) {
        objects_[o.worldIndex_] = nullptr;
        // Objects are owned in the order they are listed.
        deadObjects_.push_back(std::move(owned_[o.worldIndex_]));
    }
    structureChanged_ = true;
}

// ---- Scenes ------------------------------------------------------------------

void World::RegisterScene(std::string name, int buildIndex, std::function<void()> build) {
    scenes_.push_back({std::move(name), buildIndex, std::move(build)});
}

// Only records the request; the next Frame applies it. A later request replaces one still pending,
// but both names stay in loadRequests_.
bool World::LoadScene(std::string_view name) {
    for (auto& s : scenes_)
        if (s.name == name) {
            pendingLoad_ = PendingLoad{&s, nullptr};
            loadRequests_.push_back(s.name);
            return true;
        }
    Log::Error(fmt::format("Scene '{}' couldn't be loaded because it has not been added to the build", name));
    return false;
}

bool World::LoadScene(int buildIndex) {
    for (auto& s : scenes_)
        if (s.buildIndex == buildIndex) {
            pendingLoad_ = PendingLoad{&s, nullptr};
            loadRequests_.push_back(s.name);
            return true;
        }
    Log::Error(fmt::format("Scene with build index {} couldn't be loaded: no such scene", buildIndex));
    return false;
}

// Returns null for an unknown name. The caller can clear allowSceneActivation on the result before
// the next Frame to hold the load.
std::shared_ptr<AsyncSceneLoad> World::LoadSceneAsync(std::string_view name) {
    for (auto& s : scenes_)
        if (s.name == name) {
            auto op = std::make_shared<AsyncSceneLoad>();
            pendingLoad_ = PendingLoad{&s, op};
            loadRequests_.push_back(s.name);
            return op;
        }
    Log::Error(fmt::format("Scene '{}' couldn't be loaded because it has not been added to the build", name));
    return nullptr;
}

void World::ApplySceneChange() {
    if (!pendingLoad_) return;
    // The request stays pending and is tested again each frame until activation is allowed.
    if (pendingLoad_->async && !pendingLoad_->async->allowSceneActivation) {
        pendingLoad_->async->progress = 0.9f;
        return;
    }
    // Copied and cleared first, so a load requested by a closing step or by the new scene is kept
    // for the next frame.
    PendingLoad load = *pendingLoad_;
    pendingLoad_.reset();
    // Only roots are tested, so keepAcrossLoads_ on a child doesn't save it when its root goes.
    for (Object* o : std::vector<Object*>(objects_))
        if (o && !o->removed_ && !o->parent_ && !o->keepAcrossLoads_) Remove(*o);
    BuildScene(*load.scene);
    if (load.async) {
        load.async->progress = 1.0f;
        load.async->isDone = true;
    }
}

void World::BuildScene(const SceneEntry& scene) {
    // Set before building, so creation steps already see the new scene. Loading one scene twice
    // gives two different handles.
    activeScene_ = {scene.name, scene.buildIndex, nextSceneHandle_++};
    // Creation steps wait until the whole scene is built, so they can find components that were
    // added after their own.
    BeginBatch();
    scene.build();
    EndBatch();
    for (size_t i = 0; i < sceneLoadedListeners_.size(); ++i) {
        // Copied because a listener may register another and reallocate the list. The size is read
        // anew each round, so the added one is notified too.
        auto listener = sceneLoadedListeners_[i];
        if (!listener.fn || !listener.token->alive || listener.owner->destroyRequested_) continue;
        listener.fn(activeScene_);
    }
    std::erase_if(sceneLoadedListeners_,
                  [](const SceneLoadedListener& l) { return !l.fn || !l.token->alive; });
}

int World::OnSceneLoaded(Component& owner, std::function<void(const SceneInfo&)> fn) {
    int id = nextListenerId_++;
    sceneLoadedListeners_.push_back({id, &owner, owner.token_, std::move(fn)});
    return id;
}

// Marks the listener; the list is compacted after the next notification, so removing
// one while the notification is being sent skips nobody.
void World::RemoveSceneLoaded(int id) {
    for (auto& l : sceneLoadedListeners_)
        if (l.id == id) l.fn = nullptr;
}

// ---- Routines ----------------------------------------------------------------

void World::Start(Component& owner, const std::shared_ptr<RoutineState>& state) {
    state->owner = &owner;
    state->self = state;
    // Ended routines leave the owner's list lazily, so finishing one stays cheap.
    auto& own = owner.routines_;
    // Sweeps only at sizes that are powers of two from 16 up: 16 & 15 is 0 and sweeps, 24 & 23 is
    // 16 and doesn't.
    if (own.size() >= 16 && (own.size() & (own.size() - 1)) == 0)
        std::erase_if(own, [](const auto& r) { return r->finished; });
    own.push_back(state);
    routines_.push_back(state);
    // Runs the routine at once up to its first suspension, so it may already be finished when
    // Start returns.
    Resume(state);
}

void World::Resume(const std::shared_ptr<RoutineState>& state) {
    if (state->finished) return;
    state->wait = WaitKind::None;
    // Resumes nest when a routine starts another, so the outer one is restored afterwards.
    RoutineState* previous = runningRoutine_;
    runningRoutine_ = state.get();
    state->running = true;
    state->handle.resume();
    state->running = false;
    runningRoutine_ = previous;
    if (state->handle.done() || state->killed) Finish(state);
}

void World::Finish(const std::shared_ptr<RoutineState>& state) {
    if (state->finished) return;
    // Set before the frame is destroyed, so a destructor in it that leads back here finds nothing
    // to do.
    state->finished = true;
    if (state->handle) {
        state->handle.destroy();
        state->handle = {};
    }
    // Awaiters continue at once within this call, whether the routine ran to its end or was
    // killed.
    auto awaiters = std::move(state->awaiters);
    for (auto& parent : awaiters)
        if (!parent->finished && parent->wait == WaitKind::Routine) Resume(parent);
}

// Marks the suspending routine as waiting, from the current frame.
RoutineState& World::BeginWait(std::coroutine_handle<Routine::promise_type> h, WaitKind kind) {
    auto& w = World::Current();
    auto* s = h.promise().state;
    // Sets only what all waits share; a timed wait also needs waitStart and waitDuration, set
    // through the returned reference.
    s->wait = kind;
    s->waitFrame = w.frameCount_;
    s->waitInEndOfFramePhase = w.inEndOfFramePhase_;
    return *s;
}

}  // namespace platform
