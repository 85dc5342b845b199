/*
 * Pins down the rules of the object and component system: the order of life cycle steps, deferred
 * and immediate removal, lookups, reparenting, cached placements and delayed calls. Most tests
 * attach recorders that write their steps into the fixture's log through a shared pointer, then
 * step the world frame by frame and compare the log with the exact sequence expected. The log is
 * cleared between phases, so each comparison covers just the steps since the last one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/template.h"
#include "platform/headless/test_world.h"

using namespace platform;

namespace {

// Points at the running test's log and is null between tests, so a step that arrives after
// TearDown is dropped instead of being written to a log that is going away.
std::vector<std::string>* journal = nullptr;

// Records every step it gets as "<name>:<step>".
class Recorder : public Component {
  public:
    std::string tag;
    explicit Recorder(std::string t = "r") : tag(std::move(t)) {}

  protected:
    void Note(const char* step) {
        if (journal) journal->push_back(tag + ":" + step);
    }
    void OnCreate() override { Note("create"); }
    void OnEnable() override { Note("enable"); }
    void OnFirstFrame() override { Note("first"); }
    void OnFrame() override { Note("frame"); }
    void OnLateFrame() override { Note("late"); }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }
};

class SceneTest : public ::testing::Test {
  protected:
    void SetUp() override { journal = &log; }
    void TearDown() override { journal = nullptr; }
    std::vector<std::string> log;
    headless::TestWorld tw;
};

using Steps = std::vector<std::string>;

}  // namespace

TEST_F(SceneTest, StepsRunInPhaseOrderAndNewComponentsStartNextFrame) {
    auto a = Object::Create("a");
    a->AddComponent<Recorder>("a");
    // On an active object both steps run inside AddComponent, before any frame.
    EXPECT_EQ(log, (Steps{"a:create", "a:enable"}));
    log.clear();
    tw.Step();
    EXPECT_EQ(log, (Steps{"a:first", "a:frame", "a:late"}));
    log.clear();

    struct Spawner : Component {
        void OnFrame() override {
            // Creates b once only; later frames find the reference set.
            if (!spawned) spawned = Object::Create("b")->AddComponent<Recorder>("b");
        }
        Ref<Recorder> spawned;
    };
    a->AddComponent<Spawner>();
    tw.Step();  // the spawner's first frame, then its per-frame step creates b
    // The spawner was added to a after its recorder, so b appears between a's frame and late
    // steps. Although b is already enabled, it gets no late step in the frame that made it.
    EXPECT_EQ(log, (Steps{"a:frame", "b:create", "b:enable", "a:late"}));
    log.clear();
    tw.Step();
    // Phases run across all objects: b's first step comes before a's frame step, and both frame
    // steps come before either late step.
    EXPECT_EQ(log, (Steps{"b:first", "a:frame", "b:frame", "a:late", "b:late"}));
}

TEST_F(SceneTest, DeferredDestructionKeepsReadersUntilEndOfFrameButStopsSteps) {
    auto a = Object::Create("a");
    auto r = a->AddComponent<Recorder>("a");
    tw.Step();
    log.clear();

    struct Killer : Component {
        Ref<Object> target;
        bool seenAfter = false;
        void OnFrame() override {
            // The reference turns empty once the target is removed, which makes later frames do
            // nothing.
            if (!target) return;
            Object::Destroy(target);
            // Both the reference and a search by name must still find the target after the destroy
            // request.
            seenAfter = static_cast<bool>(target) && Object::FindActive("a");
        }
    };
    auto killer = Object::Create("k")->AddComponent<Killer>();
    killer->target = a;
    tw.Step();  // killer's first frame and first per-frame step
    EXPECT_TRUE(killer->seenAfter);
    EXPECT_FALSE(a);
    EXPECT_FALSE(r);
    // a got its per-frame step before the killer's ran, then no late step, then removal.
    EXPECT_EQ(log, (Steps{"a:frame", "a:disable", "a:destroy"}));
}

TEST_F(SceneTest, ImmediateDestructionRemovesAtOnce) {
    auto a = Object::Create("a");
    auto child = Object::Create("child", a);
    child->AddComponent<Recorder>("c");
    log.clear();
    // Removing the parent takes the child along, and both references are empty when the call
    // returns.
    Object::DestroyImmediate(a);
    EXPECT_FALSE(a);
    EXPECT_FALSE(child);
    EXPECT_EQ(log, (Steps{"c:disable", "c:destroy"}));
    tw.Step();
}

// A removal step that adds a component to its dying object: the component goes with the object,
// and the world keeps nothing of either.
TEST_F(SceneTest, AComponentAddedWhileItsObjectIsRemovedGoesWithIt) {
    struct AddsOnDestroy : Component {
        void OnDestroy() override { object().AddComponent<Recorder>("late"); }
    };
    auto a = Object::Create("a");
    a->AddComponent<AddsOnDestroy>();
    a->AddComponent<Recorder>("r");
    log.clear();
    Object::Destroy(a);
    tw.Step();
    EXPECT_FALSE(a);
    // The recorder added during removal leaves no entry at all, not even a create step, and the
    // second frame below must not bring one late.
    EXPECT_EQ(log, (Steps{"r:disable", "r:destroy"}));
    EXPECT_TRUE(Object::FindAllOfType<Recorder>().empty());
    tw.Step();
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(SceneTest, InactiveObjectsDeferCreationUntilActivated) {
    auto a = Object::Create("a");
    a->SetActive(false);
    auto r = a->AddComponent<Recorder>("a");
    tw.Step();
    EXPECT_TRUE(log.empty());
    a->SetActive(true);
    // The creation step that was held back runs inside SetActive, not in the next frame.
    EXPECT_EQ(log, (Steps{"a:create", "a:enable"}));
    log.clear();
    a->SetActive(false);
    EXPECT_EQ(log, (Steps{"a:disable"}));
    EXPECT_TRUE(r);  // deactivated objects still exist
    log.clear();
    // Switched off while its object is inactive, so activating the object alone must not enable
    // it.
    r->SetEnabled(false);
    a->SetActive(true);
    tw.Step();
    EXPECT_TRUE(log.empty());  // switched off: no enable, no first frame
    r->SetEnabled(true);
    tw.Step();
    // Creation is not repeated. The first-frame step comes only now because the object was
    // deactivated before it had lived through a frame.
    EXPECT_EQ(log, (Steps{"a:enable", "a:first", "a:frame", "a:late"}));
}

TEST_F(SceneTest, TemplatesRunCreationAfterTheTreeIsBuilt) {
    struct Wired : Component {
        Ref<Object> other;
        bool sawOther = false;
        void OnCreate() override { sawOther = static_cast<bool>(other); }
    };
    Template t("pair", [](Ref<Object> parent) {
        auto root = Object::Create("root", parent);
        auto w = root->AddComponent<Wired>();
        // Set after AddComponent has returned, so a creation step run inside that call would see
        // an empty reference. The template has to hold creation back until the builder is done.
        w->other = Object::Create("leaf", root);
        return root;
    });
    auto parent = Object::Create("parent");
    auto inst = t.Instantiate(parent);
    ASSERT_TRUE(inst);
    EXPECT_TRUE(inst->GetComponent<Wired>()->sawOther);
    EXPECT_EQ(inst->parent(), parent);
}

TEST_F(SceneTest, LookupsFollowHierarchyAndCreationOrder) {
    auto root = Object::Create("root");
    auto a = Object::Create("a", root);
    auto a1 = Object::Create("a1", a);
    auto b = Object::Create("b", root);
    b->SetActive(false);
    auto b1 = Object::Create("Button", b);
    auto music = Object::Create("MusicButton");
    auto button = Object::Create("Button", music);
    // The Button under MusicButton gets no recorder, so it cannot turn up in the component lists
    // below.
    for (auto& o : {root, a, a1, b, b1})
        o->AddComponent<Recorder>(o->name());

    auto names = [](const std::vector<Ref<Recorder>>& rs) {
        std::vector<std::string> out;
        for (auto& r : rs)
            out.push_back(r->tag);
        return out;
    };
    // Descendants come parent first, then each child's whole subtree: a1 precedes b although b is
    // a direct child of root. Passing true includes the inactive b and its child.
    EXPECT_EQ(names(root->GetComponentsInDescendants<Recorder>(true)),
              (std::vector<std::string>{"root", "a", "a1", "b", "Button"}));
    EXPECT_EQ(names(root->GetComponentsInDescendants<Recorder>(false)),
              (std::vector<std::string>{"root", "a", "a1"}));
    EXPECT_EQ(names(Object::FindAllOfType<Recorder>()), (std::vector<std::string>{"root", "a", "a1"}));
    EXPECT_EQ(Object::FindFirstOfType<Recorder>()->tag, "root");
    // The search upwards starts with the object itself.
    EXPECT_EQ(a1->GetComponentInAncestors<Recorder>()->tag, "a1");
    EXPECT_EQ(Object::FindActive("MusicButton/Button"), button);
    EXPECT_EQ(Object::FindActive("Button"), button);  // the inactive one is skipped
    EXPECT_EQ(root->FindChild("b"), b);
    // FindChild looks at direct children only, and a1 is a grandchild.
    EXPECT_FALSE(root->FindChild("a1"));
    b->SetAsFirstSibling();
    EXPECT_EQ(b->siblingIndex(), 0);
    EXPECT_EQ(a->siblingIndex(), 1);
}

TEST_F(SceneTest, ReparentingKeepsWorldOrLocalPlacement) {
    auto p = Object::Create("p");
    p->transform().SetLocalPosition({10, 0, 0});
    p->transform().SetLocalScale({2, 2, 1});
    p->transform().SetLocalRotationZ(90);

    auto keepWorld = Object::Create("w");
    keepWorld->transform().SetPosition({1, 2, 3});
    // The parent is moved, doubled in size and turned by 90 degrees, so the local values have to
    // make up for all three to leave the world placement as it was.
    keepWorld->SetParent(p, true);
    auto pos = keepWorld->transform().position();
    EXPECT_NEAR(pos.x, 1, 1e-5);
    EXPECT_NEAR(pos.y, 2, 1e-5);
    EXPECT_NEAR(pos.z, 3, 1e-5);
    EXPECT_NEAR(keepWorld->transform().lossyScale().x, 1, 1e-5);
    EXPECT_NEAR(keepWorld->transform().rotationZ(), 0, 1e-4);

    auto keepLocal = Object::Create("l");
    keepLocal->transform().SetLocalPosition({1, 0, 0});
    keepLocal->SetParent(p, false);
    // Local (1, 0, 0) doubles to (2, 0, 0), turns to (0, 2, 0) and moves with the parent to (10,
    // 2, 0).
    pos = keepLocal->transform().position();  // rotated 90 degrees and scaled by 2 around (10, 0)
    EXPECT_NEAR(pos.x, 10, 1e-5);
    EXPECT_NEAR(pos.y, 2, 1e-5);
    EXPECT_EQ(keepLocal->transform().localPosition(), (Vec3{1, 0, 0}));
}

// The world matrix made from the local ones up the hierarchy, without any cache.
Transform::Matrix UncachedWorld(const Object& o) {
    const Transform::Matrix local = o.transform().LocalMatrix();
    // The parent's matrix stands on the left, so a point goes through the local placement first
    // and then up the hierarchy.
    return o.parent() ? UncachedWorld(*o.parent()) * local : local;
}

TEST_F(SceneTest, CachedWorldPlacementsFollowEveryChangeUpTheHierarchy) {
    auto top = Object::Create("top"), middle = Object::Create("middle"), other = Object::Create("other");
    auto leaf = Object::Create("leaf");
    middle->SetParent(top, false);
    leaf->SetParent(middle, false);
    leaf->transform().SetLocalPosition({1, 2, 0});
    other->transform().SetLocalPosition({-4, 0, 0});
    // The changes build on one another and must run in this order. Each leaves the leaf with a
    // cached placement that the next one has to make stale.
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"grandparent moved",
         [&] {
             top->transform().SetLocalPosition({3, 0, 0});
         }},
        {"parent turned", [&] { middle->transform().SetLocalRotationZ(90); }},
        {"grandparent scaled",
         [&] {
             top->transform().SetLocalScale({2, 2, 1});
         }},
        {"moved under another", [&] { leaf->SetParent(other, false); }},
        {"old parent changed while away",
         [&] {
             // The leaf is not under middle now, so this must show only after it is moved back.
             middle->transform().SetLocalPosition({0, 5, 0});
         }},
        {"moved back", [&] { leaf->SetParent(middle, false); }},
        {"parent removed",
         [&] {
             // The leaf leaves first, or it would be removed together with its parent.
             leaf->SetParent(other, false);
             Object::Destroy(middle);
             tw.Step();
         }},
        {"a new parent made in its place",
         [&] {
             // The new parent may be given the memory of the removed one, so a cache that knew its
             // parent by address alone could take the old placement for current.
             auto again = Object::Create("again");
             again->transform().SetLocalPosition({7, 7, 0});
             leaf->SetParent(again, false);
         }},
        {"own placement",
         [&] {
             leaf->transform().SetLocalPosition({0, -1, 0});
         }},
    };
    for (const auto& [what, change] : changes) {
        change();
        // A point away from the origin shows errors in turn and scale as well as in position.
        // Reading it after every change also fills the cache again.
        const Vec3 cached = leaf->transform().TransformPoint({1, 1, 0});
        const Vec3 expected = UncachedWorld(*leaf).Apply({1, 1, 0});
        EXPECT_NEAR(cached.x, expected.x, 1e-4) << what;
        EXPECT_NEAR(cached.y, expected.y, 1e-4) << what;
    }
}

TEST_F(SceneTest, DelayedInvocationsFireInScaledTimeAndDropWithTheirObject) {
    int fired = 0;
    auto a = Object::Create("a");
    auto r = a->AddComponent<Recorder>();
    r->InvokeLater("Advance", 0.5f, [&] { ++fired; });
    auto b = Object::Create("b");
    // Due before the other call and worth 100, so it would stand out in the count if it outlived
    // its object.
    b->AddComponent<Recorder>()->InvokeLater("Advance", 0.1f, [&] { fired += 100; });
    Object::Destroy(b);
    tw.SetFrameTime(0.1);
    // Four frames make 0.4 s, short of the 0.5 s delay; the fifth reaches it.
    tw.Step(4);
    EXPECT_EQ(fired, 0);
    tw.Step();
    EXPECT_EQ(fired, 1);
}

TEST_F(SceneTest, TypeLookupsFollowEveryChangeBetweenCalls) {
    auto a = Object::Create("a");
    a->AddComponent<Recorder>("a");
    EXPECT_EQ(Object::FindAllOfType<Recorder>().size(), 1u);
    auto b = Object::Create("b");
    auto rb = b->AddComponent<Recorder>("b");
    EXPECT_EQ(Object::FindAllOfType<Recorder>().size(), 2u);
    a->SetActive(false);
    EXPECT_EQ(Object::FindFirstOfType<Recorder>(), rb);
    a->SetActive(true);
    // Back in the results, a comes before b again: its creation order counts, not the moment it
    // was reactivated.
    EXPECT_EQ(Object::FindFirstOfType<Recorder>()->tag, "a");

    // A lookup made while a component is being removed must not keep it afterwards.
    struct LooksUpOnDestroy : Component {
        // The component is still partly there during this step, so a result remembered here could
        // hold on to it.
        void OnDestroy() override { Object::FindAllOfType<LooksUpOnDestroy>(); }
    };
    auto c = Object::Create("c");
    c->AddComponent<LooksUpOnDestroy>();
    Object::DestroyImmediate(c);
    EXPECT_TRUE(Object::FindAllOfType<LooksUpOnDestroy>().empty());
    Object::Destroy(a);
    tw.Step();
    EXPECT_EQ(Object::FindAllOfType<Recorder>().size(), 1u);
}

// Components made after others were removed lie in address order, whatever order the removed ones
// went in, so walks over the next scene's components stay close in memory.
TEST_F(SceneTest, ComponentsMadeAfterARemovalLieInAddressOrder) {
    std::vector<Ref<Object>> made;
    for (int i = 0; i < 64; ++i) {
        made.push_back(Object::Create("Made"));
        made.back()->AddComponent<Recorder>("made");
    }
    // 37 and 64 share no factor, so the index takes each value from 0 to 63 once, in scattered
    // order: 0, 37, 10, 47 and so on.
    for (int i = 0; i < 64; ++i)
        Object::Destroy(made[static_cast<size_t>(i * 37 % 64)]);
    // Destruction is deferred, so this frame is what frees the places the new components will
    // take.
    tw.Step();
    std::vector<std::uintptr_t> again;
    for (int i = 0; i < 64; ++i)
        again.push_back(
            reinterpret_cast<std::uintptr_t>(Object::Create("Again")->AddComponent<Recorder>("again").Get()));
    EXPECT_TRUE(std::is_sorted(again.begin(), again.end()));
}
