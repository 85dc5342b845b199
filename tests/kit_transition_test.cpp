/*
 * Checks the overlay that covers a scene change, and the Fader component beside it. A transition
 * spends the first half of its duration fading in, requests the load once it is opaque, spends the
 * second half fading out and then removes its own canvas. The tests watch this frame by frame at
 * 60 frames a second, holding Refs to the overlay across the load. The last test runs the same
 * course over the game's real scenes and reads the draw list to see what is on top.
 */
#include <gtest/gtest.h>

#include "Assets/Scripts/UI/Kit/Fader.h"
#include "Assets/Scripts/UI/Kit/SceneTransition.h"
#include "Assets/Scripts/UI/Kit/Transition.h"
#include "kit_fixture.h"
#include "platform/render/camera.h"
#include "platform/render/draw_list.h"
#include "scenes/scenes.h"

using namespace platform;
using namespace Velmora::Corvanth::UI;

namespace {

class KitTransitionTest : public KitFixture {
  protected:
    void SetUp() override {
        // The first scene brings an event system and a raycaster so that taps can reach a button.
        // The second holds just a marker object that shows it was loaded.
        tw.world().RegisterScene("First", 0, [] {
            Object::Create("FirstScene");
            Object::Create("EventSystem")->AddComponent<EventSystem>();
            auto o = Object::Create("Canvas");
            o->AddComponent<Canvas>();
            o->AddComponent<GraphicRaycaster>();
        });
        tw.world().RegisterScene("Second", 1, [] { Object::Create("SecondScene"); });
        tw.world().LoadScene("First");
        tw.Step();
        canvas = Object::FindActive("Canvas");
    }
    // Only sets the transition up; nothing runs until the caller invokes PerformTransition.
    Ref<SceneTransition> Transition(const char* scene, float duration, Color color = Color::Black()) {
        auto t = Object::Create("SceneTransition")->AddComponent<SceneTransition>();
        t->scene = scene;
        t->duration = duration;
        t->color = color;
        return t;
    }
    // Leaves out canvases already asked to be destroyed, which may still be in the world's list.
    // The result keeps the order of that list.
    static std::vector<Ref<Object>> Roots() {
        std::vector<Ref<Object>> out;
        for (auto* o : World::Current().objects())
            if (o && o->name() == "TransitionCanvas" && !o->IsDestroyRequested()) out.push_back(o->ref());
        return out;
    }
    // The overlay image is the first of the canvas's two children.
    static Ref<Image> Overlay(const Ref<Object>& root) { return root->child(0)->GetComponent<Image>(); }
    size_t Loads() { return tw.world().sceneLoadRequests().size(); }
};

}  // namespace

TEST_F(KitTransitionTest, TheDefaultTransitionFadesToBlackLoadsAndClearsOnTheNewScene) {
    auto t = Object::Create("SceneTransition")->AddComponent<SceneTransition>();
    EXPECT_EQ(t->scene, "<Insert scene name>");
    t->scene = "Second";
    // Taken before the transition starts, because the fixture has loaded a scene already and only
    // the change in the count matters.
    const size_t before = Loads();
    t->PerformTransition();
    auto root = Roots().at(0);
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(1)->name(), "Transition");
    auto overlay = Overlay(root);
    EXPECT_EQ(overlay->sprite()->texture()->GetPixel(0, 0), Color::Black());
    // The first step runs inside PerformTransition: one frame of 1/60 s out of a 0.5 s fade gives
    // 1/30.
    EXPECT_NEAR(overlay->renderedAlpha(), 1.0f / 30, 1e-4f);

    float last = 0;
    int frames = 0;
    // The limit of 100 frames ends the loop if no load ever comes. The alpha is read before each
    // step, so last holds the value of the frame before the request.
    while (Loads() == before && frames < 100) {
        last = overlay->renderedAlpha();
        tw.Step();
        ++frames;
    }
    EXPECT_EQ(last, 1) << "opaque for a frame before the load";
    EXPECT_NEAR(frames / 60.0f, 0.5f, 2.5f / 60);
    EXPECT_EQ(tw.world().sceneLoadRequests().back(), "Second");
    EXPECT_LT(overlay->renderedAlpha(), 1) << "the fade out starts in the frame of the load request";
    tw.Step();
    EXPECT_TRUE(Object::FindActive("SecondScene"));
    EXPECT_TRUE(root) << "the overlay survives the load";
    tw.StepSeconds(0.25);
    // About 0.25 s into a fade of 0.5 s, so near one half; 0.08 of alpha allows for about two
    // frames of difference.
    EXPECT_NEAR(overlay->renderedAlpha(), 0.5f, 0.08f);
    tw.StepSeconds(0.3);
    EXPECT_FALSE(root);
    EXPECT_TRUE(Roots().empty());
}

TEST_F(KitTransitionTest, AZeroDurationIsOpaqueAtOnceAndGoneTwoFramesLater) {
    Transition("Second", 0)->PerformTransition();
    auto root = Roots().at(0);
    auto overlay = Overlay(root);
    EXPECT_EQ(overlay->renderedAlpha(), 1);
    const size_t before = Loads();
    tw.Step();
    // With no time to fill, each stage takes one frame: the load and the drop to alpha 0 in this
    // one, the removal in the next.
    EXPECT_EQ(Loads(), before + 1);
    EXPECT_EQ(overlay->renderedAlpha(), 0);
    tw.Step();
    EXPECT_FALSE(root);
}

TEST_F(KitTransitionTest, AHalfAlphaColourAndTapsThroughTheOverlay) {
    int clicks = 0;
    AddImage("Button")->object().AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    Transition("Second", 1, {0.2f, 0.4f, 0.6f, 0.5f})->PerformTransition();
    auto overlay = Overlay(Roots().at(0));
    // The colour's alpha lives in the texture, whose stored value may be off by one step of 1/255.
    // The image's own colour stays white so that it does not tint the result a second time.
    EXPECT_NEAR(overlay->sprite()->texture()->GetPixel(0, 0).a, 0.5f, 1.0f / 255);
    EXPECT_EQ(overlay->color(), Color::White());
    tw.Tap(kCentre);
    tw.Step(2);
    // The overlay covers the button but lets the tap pass, so the click still arrives.
    EXPECT_EQ(clicks, 1);
}

TEST_F(KitTransitionTest, TwoTransitionsEachRemoveTheirOwnOverlay) {
    Transition("Second", 1)->PerformTransition();
    tw.Step(20);
    Transition("First", 1)->PerformTransition();
    auto roots = Roots();
    ASSERT_EQ(roots.size(), 2u);
    // The first transition began 20 frames, about 0.33 s, earlier. After 0.8 s it has run about
    // 1.13 s and is gone, while the second still has 0.2 s to go.
    tw.StepSeconds(0.8);
    EXPECT_FALSE(roots[0]);
    EXPECT_TRUE(roots[1]);
    EXPECT_EQ(Roots().size(), 1u);
    tw.StepSeconds(0.3);
    EXPECT_TRUE(Roots().empty());
    const auto& loads = tw.world().sceneLoadRequests();
    EXPECT_EQ(std::vector<std::string>(loads.end() - 2, loads.end()),
              (std::vector<std::string>{"Second", "First"}));
}

TEST_F(KitTransitionTest, AnUnknownSceneStillFadesOutAndCleansUp) {
    Transition("Nowhere", 0.2f)->PerformTransition();
    tw.StepSeconds(0.4);
    EXPECT_TRUE(tw.logs().Contains(
        LogLevel::Error, "Scene 'Nowhere' couldn't be loaded because it has not been added to the build"));
    // The failed load leaves the old scene in place, and the fade out does not depend on its
    // success.
    EXPECT_TRUE(Object::FindActive("FirstScene"));
    EXPECT_TRUE(Roots().empty());
}

TEST_F(KitTransitionTest, FaderFadesFromItsAlphaAndSetsTheFlagsAfterward) {
    auto panel = AddImage("Panel");
    // Inactive while the group and the fader are added, so that both are in place when the object
    // becomes active.
    panel->object().SetActive(false);
    auto group = panel->object().AddComponent<UIGroup>();
    auto fader = panel->object().AddComponent<Fader>();
    panel->object().SetActive(true);
    group->alpha = 0.8f;
    fader->FadeOut();
    tw.StepSeconds(0.25);
    // Half of the 0.5 s fade takes the starting 0.8 down to 0.4; a fade that started from 1 would
    // be at 0.5 and fail.
    EXPECT_NEAR(group->alpha, 0.4f, 0.04f);
    int frames = 0;
    while (group->alpha > 0 && frames < 60) {
        tw.Step();
        ++frames;
    }
    EXPECT_NEAR(0.25f + frames / 60.0f, 0.5f, 1.5f / 60);
    EXPECT_TRUE(group->blocksRaycasts) << "the flags change in the frame after";
    tw.Step();
    EXPECT_FALSE(group->blocksRaycasts);
    EXPECT_FALSE(group->interactable);

    // A zero duration leaves no frames to fade over: the flags are set within the call, while the
    // alpha keeps its 0.
    fader->duration = 0;
    fader->FadeIn();
    EXPECT_FLOAT_EQ(group->alpha, 0);
    EXPECT_TRUE(group->blocksRaycasts);
    EXPECT_TRUE(group->interactable);

    // No group is added here; the call must then do nothing and log nothing.
    auto bare = AddImage("Bare")->object().AddComponent<Fader>();
    bare->FadeIn();
    tw.Step();
    EXPECT_TRUE(tw.logs().Entries().empty());
}

// The game's scenes bring screen canvases of their own; the overlay stays drawn over all of them.
TEST(TransitionDrawOrderTest, TheOverlayDrawsOverTheLoadedScenesCanvasesWhileItShows) {
    for (const char* scene : {"Home", "Splash", "Kit"}) {
        headless::TestWorld tw;
        scenes::RegisterAll();
        Transition::LoadLevel(scene, 1, Color::Black());
        auto root = Object::FindActive("TransitionCanvas");
        ASSERT_TRUE(root) << scene;
        const Component* overlay = root->GetComponent<Canvas>().Get();
        auto image = root->child(0)->GetComponent<Image>();
        while (tw.world().sceneLoadRequests().empty())
            tw.Step();
        int shown = 0, onTop = 0;
        // Starts with the frame after the load request and ends when the canvas is destroyed,
        // which turns root false. The raw overlay pointer is compared only while root is alive.
        for (tw.Step(); root; tw.Step()) {
            if (!(image->renderedAlpha() > 0)) continue;
            ++shown;
            const DrawList list = DrawList::Collect(Camera::Main().Get());
            // Entries are drawn in order, so the last one is on top.
            if (!list.entries().empty() && list.entries().back().source == overlay) ++onTop;
        }
        EXPECT_EQ(SceneManager::ActiveScene().name, scene);
        // A fade out of 0.5 s lasts about 30 frames. The lower bound also keeps the next check
        // from passing on 0 == 0.
        EXPECT_GE(shown, 28) << scene;
        EXPECT_EQ(onTop, shown) << scene << ": frames after the load with the overlay on top";
    }
}
