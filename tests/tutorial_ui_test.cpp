/*
 * Checks the tutorial's view with messages given to it directly: ShowText types into the label
 * while the talking picture shows, and Continue either completes the typing or moves the manager
 * to its next state. Time passes when a test steps the world, in frames of 0.01 seconds, so typing
 * can be caught midway.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tutorial_fixture.h"

using namespace platform;

namespace {

// The view in a scene where the tutorial shows nothing by itself, so each message is the test's own.
class TutorialUITest : public TutorialFixture {
  protected:
    // With an empty store the manager stands at state 0 after this, and the tests count from
    // there.
    TutorialUITest() { Open("Elsewhere"); }
    const std::shared_ptr<Sprite>& Showing() const { return view->wrennaCharacter->sprite(); }
    Ref<Object> WrennaParent() const { return view->wrennaCharacter->object().parent(); }
};

}  // namespace

TEST_F(TutorialUITest, TwentyCharactersTypeForOneSecondAtTheDefaultSpeed) {
    view->ShowText("Twenty characters!!!", true);
    EXPECT_EQ(Text(), "T");
    EXPECT_EQ(Showing(), talking);
    // A character takes 0.05 seconds and the first shows at once, so the nineteenth comes at 0.90
    // and the twentieth at 0.95. The picture turns idle at 1.0, when the last character has had
    // its time too.
    tw->StepSeconds(0.935);
    EXPECT_EQ(Text(), "Twenty characters!!");
    tw->StepSeconds(0.03);
    EXPECT_EQ(Text(), "Twenty characters!!!");
    EXPECT_EQ(Showing(), talking);
    tw->StepSeconds(0.05);
    EXPECT_EQ(Showing(), idle);
    Continue();
    EXPECT_EQ(State(), 1);
}

TEST_F(TutorialUITest, ContinueDuringTypingCompletesTheTextAndOnlyAPassableMessageMovesOn) {
    for (bool passable : {true, false}) {
        SCOPED_TRACE(passable);
        const int before = State();
        view->ShowText("A message long enough to be caught typing.", passable);
        tw->StepSeconds(0.2);
        Continue();
        EXPECT_EQ(Text(), "A message long enough to be caught typing.");
        EXPECT_EQ(Showing(), idle);
        EXPECT_EQ(State(), before);
        // Typing that was still running would by now have put a shorter beginning of the text back
        // into the label.
        tw->StepSeconds(0.5);
        EXPECT_EQ(Text(), "A message long enough to be caught typing.");
        Continue();
        EXPECT_EQ(State(), passable ? before + 1 : before);
    }
}

TEST_F(TutorialUITest, ANewMessageDuringTypingStartsTheLabelAfresh) {
    view->ShowText("The first message", true);
    tw->StepSeconds(0.3);
    // The new text begins with its own first letter, and the first message must not write into the
    // label any more. The passable flag is replaced too, so Continue stays at state 0.
    view->ShowText("Second", false);
    EXPECT_EQ(Text(), "S");
    tw->StepSeconds(2);
    EXPECT_EQ(Text(), "Second");
    Continue();
    EXPECT_EQ(State(), 0);
}

TEST_F(TutorialUITest, WrennasParentShowsAndHidesWithHerButSkippingLeavesItShown) {
    view->ShowText("Hello", true);
    EXPECT_TRUE(WrennaParent()->activeSelf());
    EXPECT_TRUE(BubbleShown() && ContinueShown());
    view->HideText();
    EXPECT_FALSE(WrennaParent()->activeSelf());
    EXPECT_FALSE(view->wrennaCharacter->object().activeSelf());
    EXPECT_FALSE(BubbleShown());

    view->ShowText("Hello", true);
    // Fetched before the skip, because the view that leads to the parent is gone one frame later.
    auto parent = WrennaParent();
    view->SkipTutorial();
    EXPECT_FALSE(view->wrennaCharacter->object().activeSelf());
    EXPECT_TRUE(parent->activeSelf());
    EXPECT_FALSE(Tutorial()->IsTutorialActive());
    EXPECT_EQ(Stored("TutorialCompleted"), 1);
    tw->Step();
    EXPECT_FALSE(view);
}

TEST_F(TutorialUITest, WithoutALabelAMessageSkipsTheTyping) {
    // The Text() helper reads this label, so it cannot be used from here on. With nothing to type,
    // the first Continue already moves on.
    view->dialogueText = {};
    view->ShowText("Nobody reads this", true);
    EXPECT_EQ(Showing(), idle);
    EXPECT_TRUE(BubbleShown());
    Continue();
    EXPECT_EQ(State(), 1);
}

TEST_F(TutorialUITest, AnOverlayWithoutAButtonGetsOneAndAViewWithoutATutorialSwitchesOff) {
    ASSERT_TRUE(view->darkOverlay->GetComponent<Button>());
    tw->prefs().SetInt("TutorialCompleted", 1);
    // The next Launch reads the file, so the flag has to be saved first.
    tw->prefs().Save();
    Launch();
    Open("Elsewhere");
    EXPECT_FALSE(Tutorial());
    EXPECT_FALSE(view->object().activeSelf());
    EXPECT_TRUE(view->darkOverlay->GetComponent<Button>());
}
