/*
 * Sends simulated mouse and touch input through the event system and checks which UI objects are
 * hit and which events they get. Raycast tests ask HitNames for the objects under a point, topmost
 * first. Event tests queue pointer actions on tw, run them with Step and compare the journal that
 * PointerRecorder fills. Queued input has no effect until frames are stepped, so expectations come
 * after the steps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/test_world.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"

using namespace platform;

namespace {

// Points at the running test's calls. PointerRecorder writes through it, so it must be set
// whenever a recorder can receive events.
std::vector<std::string>* journal = nullptr;

// Writes every pointer event it gets as "<object>:<event>".
class PointerRecorder : public Component,
                        public PointerEnterHandler,
                        public PointerExitHandler,
                        public PointerDownHandler,
                        public PointerUpHandler,
                        public PointerClickHandler {
  public:
    void OnPointerEnter(const PointerEventData&) override { Note("enter"); }
    void OnPointerExit(const PointerEventData&) override { Note("exit"); }
    void OnPointerDown(const PointerEventData&) override { Note("down"); }
    void OnPointerUp(const PointerEventData&) override { Note("up"); }
    void OnPointerClick(const PointerEventData& e) override {
        // Right and middle clicks reach the same handler as left ones, so they are logged under
        // another name. A touch counts as left.
        Note(e.button == PointerButton::Left ? "click" : "other-click");
    }

  private:
    void Note(const char* what) { journal->push_back(object().name() + ":" + what); }
};

using Calls = std::vector<std::string>;

class UIInputTest : public ::testing::Test {
  protected:
    void SetUp() override { journal = &calls; }
    void TearDown() override { journal = nullptr; }

    // A square image of `size` centred at screen point `at`.
    Ref<Image> Box(const char* name, Vec2 at, float size = 200, Ref<Object> parent = {}) {
        // Without a parent the box goes under the shared canvas. A later box there is drawn over
        // an earlier one.
        auto o = Object::Create(name, parent ? parent : canvasObject);
        auto image = o->AddComponent<Image>();
        auto r = o->GetComponent<UIRect>();
        r->SetSizeDelta({size, size});
        // Screen pixels serve as positions here, which fits the screen canvases. A box of 200 at
        // 500 reaches from 400 to 600.
        r->transform().SetPosition({at.x, at.y, 0});
        return image;
    }
    Ref<Canvas> NewCanvas(const char* name, bool raycaster, int order = 0) {
        auto o = Object::Create(name);
        auto c = o->AddComponent<Canvas>();
        c->sortingOrder = order;
        if (raycaster) o->AddComponent<GraphicRaycaster>();
        return c;
    }
    std::vector<std::string> HitNames(Vec2 at) {
        // Brings the canvases up to date with boxes made or moved in this same frame, so no Step
        // is needed before asking.
        Canvas::ForceUpdateCanvases();
        std::vector<std::string> names;
        for (auto& g : UIRaycast::All(at))
            names.push_back(g->object().name());
        return names;
    }

    Calls calls;
    // Built before the canvas and the event system below, which are created in this world.
    headless::TestWorld tw;
    Ref<Object> canvasObject = NewCanvas("Canvas", true)->objectRef();
    Ref<EventSystem> events = Object::Create("EventSystem")->AddComponent<EventSystem>();
};

}  // namespace

TEST_F(UIInputTest, HitsComeTopmostFirstInDrawOrder) {
    Box("back", {500, 500});
    Box("front", {550, 550});
    auto high = NewCanvas("High", true, 10);
    Box("popup", {520, 520}, 200, high->objectRef());
    auto low = NewCanvas("Low", true, -5);
    Box("under", {520, 520}, 200, low->objectRef());
    auto nested = Box("nested", {520, 520}, 200, canvasObject)->objectRef();
    auto over = nested->AddComponent<Canvas>();
    over->overrideSorting = true;
    over->sortingOrder = 20;
    nested->AddComponent<GraphicRaycaster>();

    // The nested canvas comes first with order 20 although its parent has 0, then High with 10.
    // The shared canvas follows, later box first, and Low with -5 comes last.
    EXPECT_EQ(HitNames({520, 520}), (Calls{"nested", "popup", "front", "back", "under"}));
    // The point 410 lies inside back, which starts at 400, but left of front at 450 and of the
    // other boxes at 420.
    EXPECT_EQ(HitNames({410, 410}), (Calls{"back"}));
    EXPECT_TRUE(HitNames({100, 100}).empty());
}

TEST_F(UIInputTest, OnlyCanvasesWithARaycasterAndBlockingGraphicsCatch) {
    auto plain = NewCanvas("Overlay", false, 100);
    Box("veil", {500, 500}, 400, plain->objectRef());
    auto below = Box("below", {500, 500});
    // The veil is drawn far above with order 100, yet its canvas has no raycaster, so the press
    // goes through to the box below.
    EXPECT_EQ(HitNames({500, 500}), (Calls{"below"}));

    auto group = Box("glass", {500, 500})->object().AddComponent<UIGroup>();
    EXPECT_EQ(HitNames({500, 500}), (Calls{"glass", "below"}));
    // The group takes its own image out of hit testing and lets the press through to what lies
    // behind.
    group->blocksRaycasts = false;
    EXPECT_EQ(HitNames({500, 500}), (Calls{"below"}));

    below->raycastTarget = false;
    EXPECT_TRUE(HitNames({500, 500}).empty());
}

TEST_F(UIInputTest, PointerOverUIForMouseAndTouchAtThePressFrame) {
    struct Probe : Component {
        std::vector<bool> seen;
        void OnFrame() override {
            // Asked during the press frame itself, the moment at which game code has to decide
            // whether a press belongs to the UI or the board.
            if (Input::PointerPressedThisFrame()) seen.push_back(EventSystem::Current()->IsPointerOverUI());
        }
    };
    Box("button", {500, 500});
    auto probe = Object::Create("probe")->AddComponent<Probe>();
    tw.Tap({500, 500});
    tw.Tap({900, 900});
    tw.Tap({500, 500}, true);
    tw.Tap({900, 900}, true);
    tw.Step(8);
    EXPECT_EQ(probe->seen, (std::vector<bool>{true, false, true, false}));

    // A touch that has lifted is over nothing.
    tw.Step();
    tw.PointerMove({500, 500});
    tw.Step();
    EXPECT_FALSE(events->IsPointerOverUI());
}

// A quick click, pressed and released in one frame, on a button that removes itself: the frame's
// per-frame steps still see the press as over UI, for mouse and touch alike.
TEST_F(UIInputTest, AClickThatClosesItsButtonStaysOverUIForTheRestOfItsFrame) {
    struct Probe : Component {
        std::vector<bool> seen;
        void OnFrame() override {
            if (Input::PointerPressedThisFrame()) seen.push_back(EventSystem::Current()->IsPointerOverUI());
        }
    };
    auto probe = Object::Create("probe")->AddComponent<Probe>();
    for (bool touch : {false, true}) {
        auto button = Box("Resume", {500, 500})->object().AddComponent<Button>();
        button->onClick.AddListener(button, [&] { Object::Destroy(button->objectRef()); });
        tw.Click({500, 500}, touch);
        tw.Step();
        EXPECT_FALSE(button) << touch;
        // The button is gone by now, so the same point counts as free. That gives one true and one
        // false for the mouse and the same again for touch.
        tw.Click({500, 500}, touch);
        tw.Step();
    }
    EXPECT_EQ(probe->seen, (std::vector<bool>{true, false, true, false}));
}

TEST_F(UIInputTest, ClickNeedsTheReleaseOverThePressedObject) {
    Box("a", {300, 300})->object().AddComponent<PointerRecorder>();
    Box("b", {800, 800})->object().AddComponent<PointerRecorder>();
    tw.PointerDown({300, 300});
    tw.PointerMove({800, 800});
    tw.PointerUp({800, 800});
    tw.Step(3);
    // The release goes to the object that was pressed, even though the pointer is over b by then.
    // As the two differ, neither gets a click.
    EXPECT_EQ(calls, (Calls{"a:enter", "a:down", "a:exit", "b:enter", "a:up"}));

    calls.clear();
    tw.Tap({800, 810});
    tw.Step(2);
    // No second enter: the pointer has been over b since the drag ended there.
    EXPECT_EQ(calls, (Calls{"b:down", "b:up", "b:click"}));
}

TEST_F(UIInputTest, RightAndMiddleButtonsArriveAsNonPrimaryPresses) {
    Box("a", {300, 300})->object().AddComponent<PointerRecorder>();
    auto button = Box("b", {800, 800})->object().AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener(button, [&] { ++clicks; });
    bool primary = false;
    for (auto b : {PointerButton::Right, PointerButton::Middle}) {
        tw.OtherButtonDown({300, 300}, b);
        tw.OtherButtonUp({300, 300}, b);
        tw.OtherButtonDown({800, 800}, b);
        tw.OtherButtonUp({800, 800}, b);
        for (int i = 0; i < 4; ++i) {
            tw.Step();
            // Sampled after every frame, because a press is reported for a single frame and would
            // be missed by one check at the end.
            primary = primary || Input::PointerPressedThisFrame() || Input::PointerHeld();
        }
    }
    // The same five events appear once for right and once for middle. The exit comes when the
    // pointer goes on to b, which has no recorder.
    EXPECT_EQ(calls, (Calls{"a:enter", "a:down", "a:up", "a:other-click", "a:exit", "a:enter", "a:down",
                            "a:up", "a:other-click", "a:exit"}));
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(primary);
}

TEST_F(UIInputTest, TouchOrderAndBubblingToTheNearestHandler) {
    auto parent = Box("node", {500, 500}, 300);
    parent->object().AddComponent<PointerRecorder>();
    // The icon is hit first but has no handler, so the events go up to its parent node.
    Box("icon", {500, 500}, 100, parent->objectRef());
    tw.Tap({500, 500}, true);
    tw.Step(2);
    // After a touch the exit follows by itself, since a lifted finger is over nothing. The mouse
    // stays where it was and gives no exit.
    EXPECT_EQ(calls, (Calls{"node:enter", "node:down", "node:up", "node:click", "node:exit"}));
}

TEST_F(UIInputTest, ButtonClicksOnlyWhileInteractable) {
    auto image = Box("Play", {500, 500});
    auto button = image->object().AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener(button, [&] { ++clicks; });
    auto tap = [&] {
        tw.Tap({500, 500});
        tw.Step(2);
    };
    tap();
    EXPECT_EQ(clicks, 1);
    button->interactable = false;
    tap();
    button->interactable = true;
    // The group sits on the canvas object and so reaches the button from above, while the button's
    // own flag is true again.
    auto group = canvasObject->AddComponent<UIGroup>();
    group->interactable = false;
    tap();
    EXPECT_EQ(clicks, 1);
    // A group that is not interactable still catches the press.
    EXPECT_EQ(HitNames({500, 500}), (Calls{"Play"}));
    group->interactable = true;
    button->SetEnabled(false);
    tap();
    EXPECT_EQ(clicks, 1);
}

TEST_F(UIInputTest, DestroyingTheEventSystemStopsPointerEvents) {
    Box("a", {300, 300})->object().AddComponent<PointerRecorder>();
    Object::Destroy(events->objectRef());
    tw.Step();
    EXPECT_FALSE(EventSystem::Current());
    tw.Tap({300, 300});
    tw.Step(2);
    EXPECT_TRUE(calls.empty());

    Object::Create("EventSystem 2")->AddComponent<EventSystem>();
    tw.Tap({300, 300});
    tw.Step(2);
    // The tap made while there was no event system is lost and not delivered late, so a single set
    // of events appears.
    EXPECT_EQ(calls, (Calls{"a:enter", "a:down", "a:up", "a:click"}));
}

TEST_F(UIInputTest, DraggingAScrollViewCancelsTheClickOfAButtonInside) {
    auto view = Box("Map", {540, 960}, 800);
    auto scroll = view->object().AddComponent<ScrollView>();
    auto content = Box("Content", {540, 960}, 800, view->objectRef());
    content->rectTransform()->SetSizeDelta({800, 3000});
    scroll->content = content->rectTransform();
    scroll->horizontal = false;
    auto level = Box("Level", {540, 960}, 150, content->objectRef());
    int clicks = 0;
    level->object().AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });

    tw.PointerDown({540, 960});
    // This first move of 20 pixels starts the drag, and the content follows from 940 on. The next
    // move to 900 therefore shifts it by -40, not by the full -60 since the press.
    tw.PointerMove({540, 940});
    tw.PointerMove({540, 900});
    tw.PointerUp({540, 900});
    tw.Step(4);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(scroll->dragging());
    // The content follows the pointer from where the drag began.
    EXPECT_NEAR(content->rectTransform()->anchoredPosition().y, -40, 1e-3f);

    // The level button has gone from 960 to 920 and now covers 845 to 995. The point 1020 was
    // inside its old range of 885 to 1035 and is outside now; 860 is the other way round.
    tw.Tap({540, 1020});
    tw.Step(2);
    EXPECT_EQ(clicks, 0) << "the level button moved down with the content";
    tw.Tap({540, 860});
    tw.Step(2);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UIInputTest, WorldCanvasIsHitThroughTheMainCamera) {
    auto camObject = Object::Create("Main Camera");
    camObject->transform().SetPosition({0, 0, -10});
    camObject->AddComponent<Camera>()->SetMain(true);
    auto sign = NewCanvas("Sign", true);
    sign->renderMode = CanvasRenderMode::World;
    sign->transform().SetPosition({});
    sign->transform().SetLocalScale({0.01f, 0.01f, 1});
    // 100 canvas units are one world unit, 192 pixels at an orthographic size of 5.
    Box("board", {0, 0}, 100, sign->objectRef())->transform().SetLocalPosition({});
    // The board is 96 pixels wide to either side of the centre at 540, 960, so 90 to the right
    // still hits and 100 misses.
    EXPECT_EQ(HitNames({540 + 90, 960}), (Calls{"board"}));
    EXPECT_TRUE(HitNames({540 + 100, 960}).empty());
}

TEST_F(UIInputTest, HighlightCanvasAddedAndRemovedAtRunTime) {
    auto button = Box("Undo", {500, 500});
    Box("Overlay", {500, 500}, 1000);
    EXPECT_EQ(HitNames({500, 500}), (Calls{"Overlay", "Undo"}));

    auto& o = button->object();
    auto highlight = o.AddComponent<Canvas>();
    highlight->overrideSorting = true;
    highlight->sortingLayerName = "UI";
    highlight->sortingOrder = 9999;
    // The new canvas has taken the button out of the parent canvas's hit testing, so until it gets
    // its own raycaster the button cannot be hit, though it is drawn on top.
    EXPECT_EQ(HitNames({500, 500}), (Calls{"Overlay"})) << "no raycaster yet";
    auto raycaster = o.AddComponent<GraphicRaycaster>();
    EXPECT_EQ(HitNames({500, 500}), (Calls{"Undo", "Overlay"}));

    Object::Destroy(Ref<Component>(raycaster));
    Object::Destroy(Ref<Component>(highlight));
    // Destroy takes effect with the frame. After it the button belongs to the parent canvas again
    // and lies under the overlay as before.
    tw.Step();
    EXPECT_EQ(HitNames({500, 500}), (Calls{"Overlay", "Undo"}));
}

TEST_F(UIInputTest, SwitchingOffOneOfTwoEventSystemsKeepsEventsFlowing) {
    Box("a", {300, 300})->object().AddComponent<PointerRecorder>();
    auto second = Object::Create("EventSystem 2")->AddComponent<EventSystem>();
    // The first system had been current. Once it is off, the second must take over, and the tap
    // must arrive exactly once.
    events->SetEnabled(false);
    tw.Tap({300, 300});
    tw.Step(2);
    EXPECT_EQ(calls, (Calls{"a:enter", "a:down", "a:up", "a:click"}));
    EXPECT_EQ(EventSystem::Current(), second);
}
