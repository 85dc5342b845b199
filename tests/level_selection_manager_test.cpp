/*
 * Drives the level map on a small hand-built canvas instead of the game's scenes. Open builds the
 * scroll view, regions, nodes and avatar, attaches the map and steps past its set-up, so a test
 * writes its preferences before calling it. Tests then advance time and compare node looks, avatar
 * place, scroll position and the saved file. An unlock waits 1 s, walks the avatar for 1.5 s and
 * fades the padlock for 0.5 s, so 3.5 s carries it to its end.
 */
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "Assets/Scripts/Managers/LevelSelectionManager.h"
#include "platform/base/resources.h"
#include "platform/headless/test_world.h"
#include "platform/ui/canvas.h"
#include "scenes/ui_parts.h"
#include "temp_dir.h"

using namespace platform;
using scenes::AddRect;
using Velmora::Corvanth::Managers::LevelSelectionManager;
using Velmora::Corvanth::UI::LevelButton;

namespace {

// Ten regions make 4000 pixels of content, well over the 1920 of the view, while three make 1200
// and leave nothing to scroll.
constexpr float kRegionHeight = 400;
// Bottom centre, used both as anchor and as pivot, so that positions in the content count upwards
// from its lower edge.
constexpr Vec2 kBottom{0.5f, 0};

// A node with the children the map looks up, its faces showing no sprite of their own.
Ref<Object> Node(Ref<Object> parent, const std::string& name) {
    // The names of the children matter: the map finds a node's parts by them. The object's own
    // name must begin with "Level Button" for the map to wire it.
    auto node = AddRect(parent, name, {0.5f, 0.5f}, {0, 0}, {200, 200})->objectRef();
    node->AddComponent<Image>();
    AddRect(node, "Radial Shine", {0.5f, 0.5f}, {}, {300, 300});
    AddRect(node, "Button", {0.5f, 0.5f}, {}, {200, 200})->object().AddComponent<Image>();
    AddRect(node, "Button - Locked", {0.5f, 0.5f}, {}, {200, 200});
    AddRect(node, "Level Number", {0.5f, 0.5f}, {}, {200, 200})->object().AddComponent<TextLabel>();
    return node;
}

// A map on a 1080 x 1920 overlay canvas: `count` regions "Image (i)" of 400 reference pixels, one
// node each, stacked from the bottom of the content; an avatar waits outside the content.
class LevelMapTest : public ::testing::Test {
  protected:
    LevelMapTest() {
        // Eight frames make one second, and 0.125 has an exact binary form, so tests can count
        // frames without rounding drift.
        tw.SetFrameTime(0.125);
        canvas = Object::Create("Canvas");
        canvas->AddComponent<Canvas>();
    }

    // Builds a complete new map under the shared canvas and points the fixture's members at it. A
    // test may call it again after destroying the previous map, with the same store, to act out
    // another visit.
    Ref<LevelSelectionManager> Open(int count = 10, bool debug = false) {
        auto root = Object::Create("Level Map", canvas);
        EnsureUIRect(*root)->StretchToParent();
        auto scrollObject = Object::Create("Scroll", root);
        EnsureUIRect(*scrollObject)->StretchToParent();
        scroll = scrollObject->AddComponent<ScrollView>();
        scroll->horizontal = false;
        auto viewport = EnsureUIRect(*Object::Create("Viewport", scrollObject));
        viewport->StretchToParent();
        scroll->viewport = viewport;
        content = AddRect(viewport->objectRef(), "Content", kBottom, {}, {1080, kRegionHeight * count});
        content->SetPivot(kBottom);
        content->SetAnchoredPosition({});
        scroll->content = content;
        // Region i starts at 400 * i, so level 1 is lowest. Nodes alternate sides, level 1 at x =
        // -200 and level 2 at x = 200, so a walk between neighbours moves the avatar along both
        // axes.
        for (int i = 0; i < count; ++i) {
            auto region = AddRect(content->objectRef(), "Image (" + std::to_string(i + 1) + ")", kBottom,
                                  {0, kRegionHeight * i}, {1080, kRegionHeight});
            region->SetPivot(kBottom);
            region->SetAnchoredPosition({0, kRegionHeight * i});
            Node(region->objectRef(), "Level Button (" + std::to_string(i + 1) + ")")
                ->GetComponent<UIRect>()
                ->SetAnchoredPosition({i % 2 ? 200.0f : -200.0f, 0});
        }
        // Placed under the root on purpose, so that a test can see the map move it into the
        // content.
        avatar = AddRect(root, "Avatar", kBottom, {0, 0}, {100, 120});
        avatar->SetPivot(kBottom);
        avatar->object().AddComponent<Image>();

        // The fields are filled in after the component is added and before any frame runs, as its
        // set-up reads them in the frames stepped below.
        map = root->AddComponent<LevelSelectionManager>();
        map->mapScrollView = scroll;
        map->globalAvatar = avatar;
        map->mapContentParent = content->objectRef();
        map->unlockAllLevelsForDebugging = debug;
        for (int k = 1; k <= 4; ++k)
            map->buttonSprites.push_back(
                Resources::Load<Sprite>("Sprites/Map/node_face_" + std::to_string(k)));
        // Its first frame, then the frame of the set-up.
        tw.Step(2);
        return map;
    }

    // Levels count from 1 and the list from 0. A level without a node throws instead of reading
    // past the end.
    Ref<LevelButton> NodeOf(int level) const { return map->sortedButtons.at(level - 1); }
    bool Locked(int level) const { return NodeOf(level)->lockedButton->activeSelf(); }
    bool Shines(int level) const { return NodeOf(level)->radialShine->activeSelf(); }
    // Where the avatar stands on a node: its place in the content plus (-20, 60).
    Vec2 AvatarOn(int level) const {
        // Converts the node's position into the content's space. The avatar is anchored at the
        // bottom centre, which is also the content's pivot, so the result compares directly with
        // its anchored position: a node at x = -200 puts the avatar at x = -220.
        Vec3 p = content->transform().InverseTransformPoint(NodeOf(level)->transform().position());
        return {p.x - 20, p.y + 60};
    }
    // Asks the map for its own figure, so comparisons with it show that the view went to the right
    // node, not that the formula is right.
    float ScrollFor(int level) const {
        return map->CalculateNormalizedPosition(*NodeOf(level)->GetComponent<UIRect>());
    }
    void ExpectAvatarAt(Vec2 expected) const {
        const Vec2 at = avatar->anchoredPosition();
        EXPECT_NEAR(at.x, expected.x, 0.01f);
        EXPECT_NEAR(at.y, expected.y, 0.01f);
    }
    // Reads the file and not the store in memory, so it proves that a value was saved. Gives -1
    // when the file or the key is missing.
    int StoredInt(const std::string& key) const {
        auto saved = PreferenceStore::ReadFile(dir / "prefs.json");
        return saved && saved->count(key) ? std::get<int>(saved->at(key)) : -1;
    }
    // A previous maximum below the maximum leaves an unlock to be played; equal numbers leave
    // none. Saving puts both in the file, so later reads of it start from known values.
    void Unlocked(int previous, int max) {
        tw.prefs().SetInt("PreviousMaxUnlockedLevel", previous);
        tw.prefs().SetInt("MaxUnlockedLevel", max);
        tw.prefs().Save();
    }

    // Declared before the world, whose initializer uses it. Members are destroyed in reverse
    // order, so the directory also outlives the world.
    TempDir dir;
    headless::TestWorld tw{{.prefsFile = dir / "prefs.json"}};
    Ref<Object> canvas;
    Ref<ScrollView> scroll;
    Ref<UIRect> content;
    Ref<UIRect> avatar;
    Ref<LevelSelectionManager> map;
};

}  // namespace

TEST(LevelMapOrder, ParentNamesGiveTheOrder) {
    headless::TestWorld tw;
    struct Case {
        const char* parent;
        int key;
    };
    // The digits in the parent's name are joined into one number, so "Image 1 (2)" gives 12. A
    // name without digits or not starting with "Image" gives 999 and sorts last, and a number too
    // large for an int gives 0.
    for (const Case c : {Case{"Image (3)", 3},
                         {"Image (12)", 12},
                         {"Image", 999},
                         {"Image 1 (2)", 12},
                         {"Image (007)", 7},
                         {"Image (99999999999)", 0},
                         {"Picture (4)", 999}}) {
        auto node = Object::Create("Level Button", Object::Create(c.parent));
        EXPECT_EQ(LevelSelectionManager::ParentOrderKey(*node), c.key) << c.parent;
    }
    // A node with no parent at all also gets the last place.
    EXPECT_EQ(LevelSelectionManager::ParentOrderKey(*Object::Create("Level Button")), 999);
}

TEST_F(LevelMapTest, NodesAreFoundWiredAndSortedByRegionThenPlace) {
    auto root = Object::Create("Map", canvas);
    auto add = [&](const std::string& parent) { return Object::Create(parent, root); };
    auto plain = add("Image");
    auto twelve = add("Image (12)");
    auto three = add("Image (3)");
    auto alsoTwelve = add("Image 1 (2)");
    Node(plain, "Level Button (a)");
    Node(twelve, "Level Button (b)");
    // Inactive nodes must be found too, or every later level would shift down by one.
    Node(twelve, "Level Button (c)")->SetActive(false);
    Node(three, "Level Button (d)");
    Node(alsoTwelve, "Level Button (e)");
    // A node under another parent is not wired but still takes its place in the order.
    Object::Create("Level Button (f)", add("Group"))->AddComponent<LevelButton>();
    // Not a node: the name does not begin with "Level Button".
    Node(three, "Button (g)");
    map = root->AddComponent<LevelSelectionManager>();
    tw.Step(2);

    std::vector<std::string> order;
    // Among the 12s, (b) and (e) are both first under their parents and (c) is second, so (e)
    // comes between the two children of "Image (12)".
    for (auto& node : map->sortedButtons)
        order.push_back(node->object().name());
    // Image (3), then the two 12s by their place among their siblings, then the 999s in search order.
    EXPECT_EQ(order, (std::vector<std::string>{"Level Button (d)", "Level Button (b)", "Level Button (e)",
                                               "Level Button (c)", "Level Button (a)", "Level Button (f)"}));
    auto wired = map->sortedButtons[0];
    EXPECT_EQ(wired->unlockedButton->name(), "Button");
    EXPECT_TRUE(wired->interactableButton);
    EXPECT_EQ(wired->lockedButton->name(), "Button - Locked");
    EXPECT_EQ(wired->radialShine->name(), "Radial Shine");
    EXPECT_EQ(wired->levelText->text(), "1");
    // The node under "Group" brought its own component, and none of its parts were looked up.
    EXPECT_FALSE(map->sortedButtons[5]->unlockedButton);
    // Without a scroll view the looks are still set: level 1 open, the rest locked.
    EXPECT_TRUE(map->sortedButtons[0]->isUnlocked);
    EXPECT_FALSE(map->sortedButtons[1]->isUnlocked);
    EXPECT_TRUE(canvas->GetComponent<GraphicRaycaster>());
}

TEST_F(LevelMapTest, AMapWithoutNodesOnlyReportsIt) {
    // With nodes present, a current level of 5 would raise the stored maximum to 5. The check at
    // the end shows that the map stops before that step.
    tw.prefs().SetInt("CurrentLevel", 5);
    map = Object::Create("Map", canvas)->AddComponent<LevelSelectionManager>();
    tw.Step(2);
    // The count is asserted first because the lines below index the first entry.
    ASSERT_EQ(tw.logs().Entries().size(), 1u);
    EXPECT_EQ(tw.logs().Entries()[0].level, LogLevel::Error);
    EXPECT_EQ(tw.logs().Entries()[0].text.rfind("[LevelSelectionManager] Found 0 buttons! ", 0), 0u);
    EXPECT_FALSE(tw.prefs().HasKey("MaxUnlockedLevel"));
}

TEST_F(LevelMapTest, AFreshStoreShowsLevelOneCurrentAndWritesNothing) {
    Open();
    EXPECT_TRUE(NodeOf(1)->isUnlocked);
    EXPECT_FALSE(Locked(1));
    EXPECT_TRUE(Shines(1));
    for (int level = 2; level <= 10; ++level) {
        EXPECT_TRUE(Locked(level)) << level;
        EXPECT_FALSE(Shines(level)) << level;
    }
    ExpectAvatarAt(AvatarOn(1));
    // The view starts on the current level without scrolling there.
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), ScrollFor(1), 1e-4);
    EXPECT_GT(ScrollFor(2), ScrollFor(1));
    // Reading defaults must not store them, so merely opening the map leaves a new player's store
    // empty.
    EXPECT_TRUE(tw.prefs().AllEntries().empty());
    // The avatar now lives in the content, drawn last, and lets presses through.
    EXPECT_EQ(avatar->object().parent(), content->objectRef());
    EXPECT_EQ(avatar->object().siblingIndex(), content->object().childCount() - 1);
    // The avatar stands over a node, so as a raycast target it would swallow the presses meant for
    // that node.
    EXPECT_FALSE(avatar->GetComponent<Image>()->raycastTarget);
    EXPECT_TRUE(avatar->GetComponent<LayoutElement>()->ignoreLayout);
}

TEST_F(LevelMapTest, TheAvatarWobblesAroundItsScale) {
    Open();
    float minX = 2, maxX = 0;
    for (int frame = 0; frame < 40; ++frame) {
        tw.Step();
        const Vec3 s = avatar->transform().localScale();
        // The offsets of x and y from 1 lie on a circle of radius 0.05, so one axis is at its
        // widest when the other passes through 1.
        EXPECT_NEAR((s.x - 1) * (s.x - 1) + (s.y - 1) * (s.y - 1), 0.05f * 0.05f, 1e-5);
        minX = std::min(minX, s.x);
        maxX = std::max(maxX, s.x);
    }
    // Forty frames are five seconds, enough for the samples to come close to both ends of the
    // swing.
    EXPECT_NEAR(minX, 0.95f, 0.01f);
    EXPECT_NEAR(maxX, 1.05f, 0.01f);
}

TEST_F(LevelMapTest, AFirstWinWalksTheAvatarToTheNewLevelAndOpensIt) {
    Unlocked(1, 2);
    Open();
    EXPECT_TRUE(Shines(1));
    EXPECT_TRUE(Locked(2));
    const Vec2 from = AvatarOn(1), to = AvatarOn(2);
    const float scrollFrom = ScrollFor(1), scrollTo = ScrollFor(2);
    ExpectAvatarAt(from);

    // A second of waiting, then the walk: 1.5 s, twelve frames of smoothstep.
    tw.Step(7);
    ExpectAvatarAt(from);
    tw.Step();
    // Smoothstep is 3t² - 2t³. After one of twelve frames t is 1/12, which gives 3/144 - 2/1728,
    // about 0.02 of the way.
    const float first = 3.0f / 144 - 2.0f / 1728;
    ExpectAvatarAt(from + (to - from) * first);
    // Five more frames bring t to 6/12, where smoothstep is exactly one half. The scroll position
    // follows the same curve.
    tw.Step(5);
    ExpectAvatarAt(from + (to - from) * 0.5f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), (scrollFrom + scrollTo) / 2, 1e-3);
    EXPECT_TRUE(Locked(2));
    // The remaining six frames bring t to 1, so the avatar must stand on the node itself.
    tw.Step(6);
    ExpectAvatarAt(to);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), scrollTo, 1e-3);

    // The padlock fades for half a second; only then does the current marker move.
    tw.Step();
    auto group = NodeOf(2)->lockedButton->GetComponent<UIGroup>();
    ASSERT_TRUE(group);
    EXPECT_TRUE(NodeOf(2)->isUnlocked);
    // One frame is a quarter of the half-second fade, so the alpha has dropped from 1 to 0.75. The
    // node already counts as unlocked while its padlock is still visible.
    EXPECT_FLOAT_EQ(group->alpha, 0.75f);
    EXPECT_TRUE(Shines(1));
    // Still the old number during the fade, so closing the map now would replay the unlock.
    EXPECT_EQ(StoredInt("PreviousMaxUnlockedLevel"), 1);
    tw.Step(5);
    EXPECT_FALSE(Locked(2));
    EXPECT_FALSE(Shines(1));
    EXPECT_TRUE(Shines(2));
    EXPECT_EQ(StoredInt("PreviousMaxUnlockedLevel"), 2);
    EXPECT_EQ(StoredInt("MaxUnlockedLevel"), 2);
}

TEST_F(LevelMapTest, AMapClosedDuringTheUnlockPlaysItAgainNextTime) {
    Unlocked(1, 2);
    Open();
    // Falls within the walk, which runs from about 1 s to 2.5 s.
    tw.StepSeconds(1.6);
    Object::Destroy(map->objectRef());
    // A frame is stepped after Destroy so that the old map is gone before the preferences are
    // checked and a new one is built.
    tw.Step();
    EXPECT_EQ(tw.prefs().GetInt("PreviousMaxUnlockedLevel"), 1);
    Open();
    EXPECT_TRUE(Locked(2));
    EXPECT_TRUE(Shines(1));
    tw.StepSeconds(3.5);
    EXPECT_TRUE(Shines(2));
    EXPECT_EQ(StoredInt("PreviousMaxUnlockedLevel"), 2);
}

TEST_F(LevelMapTest, ALevelPlayedPastTheMaximumRaisesItAndIsUnlockedOnTheMap) {
    Unlocked(2, 2);
    tw.prefs().SetInt("CurrentLevel", 5);
    Open();
    EXPECT_EQ(StoredInt("MaxUnlockedLevel"), 5);
    // Before the unlock the map shows the old state, with level 2 current. Levels 3 and 4 are
    // opened at once and level 5 alone keeps its padlock for the animation.
    EXPECT_TRUE(Shines(2));
    EXPECT_FALSE(Locked(4));
    EXPECT_TRUE(Locked(5));
    tw.StepSeconds(3.5);
    ExpectAvatarAt(AvatarOn(5));
    EXPECT_TRUE(Shines(5));
    EXPECT_FALSE(Shines(2));
    EXPECT_EQ(StoredInt("PreviousMaxUnlockedLevel"), 5);
}

TEST_F(LevelMapTest, BeyondTheLastNodeEveryNodeIsOpen) {
    // Equal numbers leave no unlock to play. Level 14 has no node of its own, so none shines and
    // the avatar rests on the last one.
    Unlocked(14, 14);
    Open();
    for (int level = 1; level <= 10; ++level) {
        EXPECT_TRUE(NodeOf(level)->isUnlocked) << level;
        EXPECT_FALSE(Shines(level)) << level;
    }
    ExpectAvatarAt(AvatarOn(10));
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), ScrollFor(10), 1e-4);
}

TEST_F(LevelMapTest, AnUnlockBeyondTheLastNodeEndsOnItWithTheNewLevel) {
    // Both 12 and 14 fall on node 10, so the walk starts and ends there. The node keeps its own
    // number until the unlock gives it 14.
    Unlocked(12, 14);
    Open();
    EXPECT_EQ(NodeOf(10)->myLevelNumber, 10);
    tw.StepSeconds(3.5);
    ExpectAvatarAt(AvatarOn(10));
    EXPECT_EQ(NodeOf(10)->myLevelNumber, 14);
    EXPECT_EQ(NodeOf(10)->levelText->text(), "14");
    EXPECT_TRUE(Shines(10));
    EXPECT_EQ(StoredInt("PreviousMaxUnlockedLevel"), 14);
}

TEST_F(LevelMapTest, TamperedLevelsAreClampedToTheNodes) {
    // The extremes would overflow if the map did plain arithmetic on them before limiting the node
    // index to 1 to 10.
    tw.prefs().SetInt("PreviousMaxUnlockedLevel", INT_MIN);
    tw.prefs().SetInt("MaxUnlockedLevel", INT_MAX);
    tw.prefs().SetInt("CurrentLevel", INT_MIN);
    Open();
    ExpectAvatarAt(AvatarOn(1));
    tw.StepSeconds(3.5);
    ExpectAvatarAt(AvatarOn(10));
    // Limiting applies to the choice of node, not to the number it carries: the end nodes hold the
    // stored levels unchanged.
    EXPECT_EQ(NodeOf(10)->myLevelNumber, INT_MAX);
    EXPECT_EQ(NodeOf(1)->myLevelNumber, INT_MIN);
    EXPECT_EQ(StoredInt("PreviousMaxUnlockedLevel"), INT_MAX);
}

// Levels stored below 1 read as 1, and the maximum never below the current level: every visit,
// the unlock included, shows the nodes their own numbers with the levels up to the maximum open.
TEST_F(LevelMapTest, LevelsStoredBelowOneReadAsOneOnEveryVisit) {
    struct Case {
        const char* name;
        std::optional<int> max, current;
        int open;
    };
    // The open level is the larger of the two numbers, each read as at least 1: for -5 and 3 that
    // is 3, and for -5 and -5 it is 1.
    const Case cases[] = {
        {"maximum 0", 0, {}, 1},
        {"maximum -5, current 3", -5, 3, 3},
        {"both -5", -5, -5, 1},
        {"current 0 below a maximum of 4", 4, 0, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one world, so the previous maximum saved by the last case would
        // otherwise decide what this one animates.
        tw.prefs().DeleteAll();
        if (c.max) tw.prefs().SetInt("MaxUnlockedLevel", *c.max);
        if (c.current) tw.prefs().SetInt("CurrentLevel", *c.current);
        // The second visit starts from whatever the first one stored, so a bad number that
        // survived or was written by the unlock would show here.
        for (int visit = 1; visit <= 2; ++visit) {
            SCOPED_TRACE(visit);
            Open();
            tw.StepSeconds(3.5);
            for (int level = 1; level <= 10; ++level) {
                EXPECT_EQ(NodeOf(level)->levelText->text(), std::to_string(level));
                EXPECT_EQ(NodeOf(level)->isUnlocked, level <= c.open) << level;
                // Exactly one node may shine, the highest open one.
                EXPECT_EQ(Shines(level), level == c.open) << level;
            }
            ExpectAvatarAt(AvatarOn(c.open));
            Object::Destroy(map->objectRef());
            tw.Step();
        }
    }
}

TEST_F(LevelMapTest, TheDebugSwitchOpensEveryLevelWithoutAnimation) {
    // These numbers would normally walk the avatar from 1 to 3. With the switch on it stands on 3
    // from the start.
    Unlocked(1, 3);
    Open(10, true);
    for (int level = 1; level <= 10; ++level)
        EXPECT_TRUE(NodeOf(level)->isUnlocked) << level;
    EXPECT_TRUE(Shines(3));
    EXPECT_FALSE(Shines(1));
    ExpectAvatarAt(AvatarOn(3));
    tw.StepSeconds(3.5);
    ExpectAvatarAt(AvatarOn(3));
    // The switch changes what is shown and not what is stored, so the unlock stays pending for a
    // map opened without it.
    EXPECT_EQ(StoredInt("PreviousMaxUnlockedLevel"), 1);
    EXPECT_EQ(StoredInt("MaxUnlockedLevel"), 3);
}

TEST_F(LevelMapTest, EachLevelKeepsItsFaceOnEveryVisit) {
    Unlocked(1, 2);
    Open();
    // Sprites are compared by pointer, so a face counts as kept when it is the same loaded object.
    std::vector<std::shared_ptr<Sprite>> faces;
    for (int level = 1; level <= 10; ++level)
        faces.push_back(NodeOf(level)->unlockedButton->GetComponent<Image>()->sprite());
    tw.StepSeconds(3.5);
    // Level 2 was locked when its face was noted. Opening it must not pick another.
    EXPECT_EQ(NodeOf(2)->unlockedButton->GetComponent<Image>()->sprite(), faces[1]);
    Object::Destroy(map->objectRef());
    tw.Step();
    Open();
    for (int level = 1; level <= 10; ++level)
        EXPECT_EQ(NodeOf(level)->unlockedButton->GetComponent<Image>()->sprite(), faces[level - 1]) << level;
    // Several faces are in use.
    EXPECT_NE(std::count(faces.begin(), faces.end(), faces[0]), 10);
}

TEST_F(LevelMapTest, ContentNoTallerThanTheViewStaysAtTheBottom) {
    Open(3);
    // The content is 1200 pixels high in a view of 1920, so there is no scroll range and even the
    // top node maps to 0.
    EXPECT_EQ(ScrollFor(3), 0);
    EXPECT_EQ(scroll->verticalNormalizedPosition(), 0);
}
