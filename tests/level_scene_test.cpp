/*
 * A carousel of three pages is moved forwards and backwards while its counter, page animation and
 * arrows are checked. Each move sets the counter, plays the state for that step and then sets the
 * arrows, switching one off at either end. The states are stand-alone clips, so the name of the
 * current state tells which move was made.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Assets/Scripts/UI/Kit/AnimatedButton.h"
#include "Assets/Scripts/UI/Kit/LevelScene.h"
#include "kit_fixture.h"

using namespace platform;
using namespace Velmora::Corvanth::UI;

namespace {

class LevelSceneTest : public KitFixture {
  protected:
    void SetUp() override {
        auto root = Object::Create("Carousel", canvas);
        // Kept inactive until the arrows, pages and counter are in place, so that the carousel
        // starts with all of them.
        root->SetActive(false);
        carousel = root->AddComponent<LevelScene>();
        carousel->prevLevelButton = Arrow("Prev");
        carousel->nextLevelButton = Arrow("Next");
        carousel->levelGroup = Object::Create("Pages", root);
        pages = carousel->levelGroup->AddComponent<AnimationStateMachine>();
        for (const char* s : {"Idle", "Animation1", "Animation3", "Animation4"})
            pages->AddState(State(s));
        // The last page slides in over a second, so a replay shows as a restart.
        auto last = State("Animation2");
        // The scale climbs from 0 to 1 in one second, so it can be read as the time spent in the
        // state.
        auto ramp = Curve::Linear(0, 0, 1, 1);
        last.localScale = Vec3Curve{ramp, ramp, ramp};
        pages->AddState(last);
        carousel->levelText = Object::Create("Counter", root)->AddComponent<TextLabel>();
        root->SetActive(true);
        tw.Step();
    }
    Ref<Object> Arrow(const char* name) {
        auto arrow = AddImage(name);
        arrow->object().AddComponent<AnimatedButton>();
        // An alpha of 0.3 and a colour of its own show whether enabling restores the old alpha or
        // sets 1, and whether the colour is left alone.
        AddImage("Glyph", {}, arrow->objectRef())->SetColor({0.2f, 0.4f, 0.6f, 0.3f});
        return arrow->objectRef();
    }
    // The alphas of the arrow's two images and its button's flag.
    struct Look {
        float first, second;
        bool interactable;
        friend bool operator==(const Look&, const Look&) = default;
    };
    static Look LookOf(const Ref<Object>& arrow) {
        // The arrow's own image comes first and its glyph second, so an arrow passed here must
        // have both.
        auto images = arrow->GetComponentsInDescendants<Image>(false);
        return {images[0]->color().a, images[1]->color().a,
                arrow->GetComponent<AnimatedButton>()->interactable};
    }

    Ref<LevelScene> carousel;
    Ref<AnimationStateMachine> pages;
};

constexpr float kFaint = 40.0f / 255.0f;

}  // namespace

TEST_F(LevelSceneTest, PageMovesFollowTheTable) {
    struct Case {
        bool next;
        const char* counter;
        const char* state;
        Look prev, nextArrow;
    } cases[] = {
        {true, "2/3", "Animation1", {1, 1, true}, {1, 1, true}},
        {true, "3/3", "Animation2", {1, 1, true}, {0, kFaint, false}},
        {true, "3/3", "Animation2", {1, 1, true}, {0, kFaint, false}},
        {false, "2/3", "Animation3", {1, 1, true}, {1, 1, true}},
        {false, "1/3", "Animation4", {0, kFaint, false}, {1, 1, true}},
        {false, "1/3", "Animation4", {0, kFaint, false}, {1, 1, true}},
    };
    int step = 0;
    for (const auto& c : cases) {
        if (c.next)
            carousel->ShowNextLevels();
        else
            carousel->ShowPreviousLevels();
        EXPECT_EQ(carousel->levelText->text(), c.counter) << "step " << step;
        EXPECT_EQ(pages->CurrentStateName(), c.state) << "step " << step;
        EXPECT_EQ(LookOf(carousel->prevLevelButton), c.prev) << "step " << step;
        EXPECT_EQ(LookOf(carousel->nextLevelButton), c.nextArrow) << "step " << step;
        ++step;
    }
}

TEST_F(LevelSceneTest, TheCurrentStateIsNotReplayedButAnotherIs) {
    carousel->ShowNextLevels();
    carousel->ShowNextLevels();
    tw.StepSeconds(0.5);
    // The carousel is already on the last page, in Animation2 for half a second. Playing the state
    // again would put the scale back near 0, so a value above 0.5 shows that it simply ran on.
    carousel->ShowNextLevels();
    tw.Step();
    EXPECT_GT(carousel->levelGroup->transform().localScale().x, 0.5f);
    carousel->ShowPreviousLevels();
    carousel->ShowPreviousLevels();
    // Takes the pages out of Animation4 without moving the carousel. The press that follows cannot
    // change the page, yet must play the state because another one is current.
    pages->Play("Idle");
    carousel->ShowPreviousLevels();
    EXPECT_EQ(pages->CurrentStateName(), "Animation4");
}

TEST_F(LevelSceneTest, EnablingSetsBothAlphasToOneWhateverTheyWere) {
    carousel->DisableNextLevelButton();
    EXPECT_EQ(LookOf(carousel->nextLevelButton), (Look{0, kFaint, false}));
    // Only the alpha changes; the red of the glyph stays at 0.2.
    EXPECT_EQ(carousel->nextLevelButton->GetComponentsInDescendants<Image>(false)[1]->color().r, 0.2f);
    carousel->EnableNextLevelButton();
    EXPECT_EQ(LookOf(carousel->nextLevelButton), (Look{1, 1, true}));
}

TEST_F(LevelSceneTest, MissingPiecesStopTheMoveThere) {
    const Look before = LookOf(carousel->prevLevelButton);
    // The counter is set first, so without it the move ends before a state is played or an arrow
    // changed.
    carousel->levelText = {};
    carousel->ShowNextLevels();
    EXPECT_EQ(pages->CurrentStateName(), "Idle");
    EXPECT_EQ(LookOf(carousel->prevLevelButton), before);
    // This object has neither images nor a button, and switching it off must pass without a
    // message.
    carousel->prevLevelButton = Object::Create("Plain", canvas);
    carousel->DisablePrevLevelButton();
    carousel->ShowPreviousLevels();
    EXPECT_TRUE(tw.logs().Entries().empty());
}
