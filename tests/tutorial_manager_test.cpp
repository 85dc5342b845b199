/*
 * Walks the tutorial through its numbered states and checks the bubble, overlay, input gates and
 * stored progress that go with them. A test that needs a certain starting point seeds tw->prefs()
 * and then calls Open, because the tutorial takes its state from those values when a scene opens.
 * The scene matters as much as the number: state 6 turns into the farewell at home but keeps its
 * own message in gameplay. Saved values outlive Launch(), so a second Launch() within a test acts
 * as the next start of the game.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Assets/Scripts/Core/SortingOrders.h"
#include "platform/ui/canvas.h"
#include "tutorial_fixture.h"

using namespace platform;
using Velmora::Corvanth::Core::kTutorialLiftAboveView;
using Velmora::Corvanth::Core::kTutorialViewOrder;

namespace {

// The exact bubble texts by state: kHello at 0, kRules at 1, kTapPlay at 2, kGuided at 5,
// kWellDone at 6, kReady at 14 and kFarewell at 99. A change of wording in the game has to be
// repeated here.
const std::string kHello = "Hey I am Wrenna, Let's play this game together and clear exciting levels!";
const std::string kRules = "Let me first tell you rules of this exciting adventure.";
const std::string kTapPlay = "Tap Level 1 to start!";
const std::string kGuided = "Tap these 3 matching tiles!";
const std::string kWellDone = "See how fun it was! Now do it yourself.";
const std::string kReady = "You are ready! Clear the rest of the board!";
const std::string kFarewell =
    "I am so happy about your progress! Let's keep doing adventure and you will find me again on your way.";

using TutorialManagerTest = TutorialFixture;

}  // namespace

TEST_F(TutorialManagerTest, AFreshInstallGreetsAndTwoContinuesLiftPlayAboveTheOverlay) {
    Open("Home");
    ASSERT_TRUE(Tutorial() && Tutorial()->IsTutorialActive());
    EXPECT_EQ(State(), 0);
    // Text() is compared after Typed(), so that the whole message is there and not just its first
    // letters.
    Typed();
    EXPECT_EQ(Text(), kHello);
    EXPECT_TRUE(BubbleShown() && ContinueShown() && OverlayShown());

    Continue();
    EXPECT_EQ(State(), 1);
    EXPECT_EQ(Stored("TutorialState"), 1);
    Typed();
    EXPECT_EQ(Text(), kRules);
    Continue();
    EXPECT_EQ(State(), 2);
    Typed();
    EXPECT_EQ(Text(), kTapPlay);
    // State 2 offers no continue button: the way on is the play button itself, which is why it
    // must be lifted over the overlay that stays up.
    EXPECT_FALSE(ContinueShown());
    EXPECT_TRUE(OverlayShown());
    auto play = Object::FindActive("Play Button");
    auto lift = play->GetComponent<Canvas>();
    ASSERT_TRUE(lift);
    EXPECT_TRUE(lift->overrideSorting);
    EXPECT_EQ(lift->sortingLayerName, "UI");
    EXPECT_EQ(lift->sortingOrder, kTutorialViewOrder + kTutorialLiftAboveView);
    // A canvas of its own takes the button out of its parent canvas's hit testing, so without this
    // raycaster it would be drawn on top but could not be tapped.
    EXPECT_TRUE(play->GetComponent<GraphicRaycaster>());
}

TEST_F(TutorialManagerTest, TheTutorialStartsUnlessCompletedIsExactlyOneOrTheLevelIsPastTheFirst) {
    struct Case {
        std::optional<int> completed;
        std::optional<int> level;
        bool starts;
    };
    // The case without stored values has to come first. The second case leaves TutorialCompleted
    // stored as 1, and Launch() does not clear that. The last case shows that a flag of 2 does not
    // count as completed.
    for (const Case& c : std::vector<Case>{{{}, {}, true}, {1, 1, false}, {0, 2, false}, {2, 1, true}}) {
        Launch();
        if (c.completed) tw->prefs().SetInt("TutorialCompleted", *c.completed);
        if (c.level) tw->prefs().SetInt("CurrentLevel", *c.level);
        Open("Home");
        SCOPED_TRACE(testing::Message() << c.completed.value_or(-1) << ", level " << c.level.value_or(-1));
        EXPECT_EQ(Tutorial() && Tutorial()->IsTutorialActive(), c.starts);
        EXPECT_EQ(view->object().activeSelf(), c.starts);
        // A started tutorial leaves the flag as it was, with -1 standing for a key that was never
        // set. One that does not start writes 1, even for the player at level 2 whose flag was 0.
        EXPECT_EQ(tw->prefs().GetInt("TutorialCompleted", -1), c.starts ? c.completed.value_or(-1) : 1);
        if (!c.starts) {
            EXPECT_EQ(Stored("TutorialCompleted"), 1);
        }
    }
}

TEST_F(TutorialManagerTest, PlayAtStateTwoHidesTheHomeViewAndTakesBackOnlyWhatTheLiftAdded) {
    struct Case {
        const char* name;
        bool hadCanvas;
    };
    // Both object names must be found. The first button gets its canvas from the lift and must
    // lose it again; the second had one before, which must survive with its former sorting values.
    for (const Case& c : std::vector<Case>{{"Play Button", false}, {"PlayButton", true}}) {
        SCOPED_TRACE(c.name);
        Launch();
        playName = c.name;
        playHasCanvas = c.hadCanvas;
        tw->prefs().SetInt("TutorialState", 2);
        Open("Home");
        auto play = Object::FindActive(c.name);
        ASSERT_EQ(play->GetComponent<Canvas>()->sortingOrder, kTutorialViewOrder + kTutorialLiftAboveView);

        home->PlayGame();
        EXPECT_EQ(State(), 3);
        EXPECT_EQ(Stored("TutorialState"), 3);
        EXPECT_FALSE(BubbleShown());
        EXPECT_FALSE(OverlayShown());
        // The added components are gone by the next frame, so the lookups below need this step.
        tw->Step();
        auto canvas = play->GetComponent<Canvas>();
        EXPECT_EQ(static_cast<bool>(canvas), c.hadCanvas);
        EXPECT_FALSE(play->GetComponent<GraphicRaycaster>());
        if (canvas) {
            EXPECT_FALSE(canvas->overrideSorting);
            EXPECT_EQ(canvas->sortingLayerName, "Default");
            EXPECT_EQ(canvas->sortingOrder, 7);
        }
    }
}

TEST_F(TutorialManagerTest, TheGuidedTripleTakesTheIdWhoseThirdUncoveredTileComesFirst) {
    struct Case {
        const char* board;
        int chosen;  // -1: none, straight to the last message
        std::vector<int> pulsing;
    };
    // Capital letters are uncovered tiles and small ones covered, with A as id 0 and B as id 1. In
    // "ABBBAA" the third B lies at index 3 and the third A at 5, so B wins. In "AbAbbBAA" the
    // covered b tiles do not count, or B would win at index 4; A wins with 0, 2 and 6, and its
    // fourth tile at 7 does not pulse. "ABABab" has two uncovered tiles of either id, so there is
    // no triple.
    const std::vector<Case> cases{
        {"ABBBAA", 1, {1, 2, 3}},
        {"AbAbbBAA", 0, {0, 2, 6}},
        {"ABABab", -1, {}},
        {"", -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.board);
        Launch();
        board = c.board;
        tw->prefs().SetInt("TutorialState", 5);
        Open("Gameplay");
        tw->Step(3);
        // With no triple to point at, the tutorial must not keep the board blocked, as no tap
        // could ever satisfy it. It goes straight to 14 and opens the board and the powerups.
        if (c.chosen < 0) {
            EXPECT_EQ(State(), 14);
            EXPECT_EQ(Stored("TutorialState"), 14);
            Typed();
            EXPECT_EQ(Text(), kReady);
            EXPECT_FALSE(Tutorial()->BlockBoardInput());
            EXPECT_TRUE(Tutorial()->AllowUndo() && Tutorial()->AllowShuffle() && Tutorial()->AllowHint());
            continue;
        }
        EXPECT_EQ(State(), 5);
        EXPECT_TRUE(Tutorial()->BlockBoardInput());
        EXPECT_EQ(Tutorial()->AllowedTileID(), c.chosen);
        std::vector<int> pulsing;
        for (int i = 0; i < static_cast<int>(tiles.size()); ++i)
            if (Pulsing(tiles[static_cast<size_t>(i)])) pulsing.push_back(i);
        EXPECT_EQ(pulsing, c.pulsing);
        Typed();
        EXPECT_EQ(Text(), kGuided);
        EXPECT_FALSE(ContinueShown());
        // State 5 is left by tapping tiles, so a continue that arrives anyway must change nothing.
        Continue();
        EXPECT_EQ(State(), 5);
    }
}

TEST_F(TutorialManagerTest, GuidedTapsAdvanceHalfASecondAfterTheThirdAndOnceMorePerFurtherTap) {
    struct Case {
        int taps;
        int state;
    };
    // Two taps are too few. The third starts a wait of half a second that ends in state 6, and a
    // fourth starts one more, which ends in 7.
    for (const Case& c : std::vector<Case>{{2, 5}, {3, 6}, {4, 7}}) {
        SCOPED_TRACE(c.taps);
        Launch();
        board = "AAAB";
        tw->prefs().SetInt("TutorialState", 5);
        Open("Gameplay");
        for (int n = 0; n < c.taps; ++n) {
            Tutorial()->NotifyTileClicked(0);
            tw->Step();
        }
        // The two waits straddle the half second: after 0.45 s nothing has moved yet, and 0.1 s
        // later every due advance has happened.
        tw->StepSeconds(0.45);
        EXPECT_EQ(State(), 5);
        tw->StepSeconds(0.1);
        EXPECT_EQ(State(), c.state);
        if (c.state != 5) {
            EXPECT_EQ(Stored("TutorialState"), c.state);
        }
    }
    // These checks see the last case, four taps and state 7, where free play has begun.
    EXPECT_FALSE(Tutorial()->BlockBoardInput());
    EXPECT_EQ(Tutorial()->AllowedTileID(), -1);
    EXPECT_FALSE(BubbleShown());
}

TEST_F(TutorialManagerTest, FreePlayMovesOnToTheLastMessageAtTheFourthAcceptedTap) {
    tw->prefs().SetInt("TutorialState", 7);
    Open("Gameplay");
    EXPECT_FALSE(BubbleShown());
    // The taps carry different ids, so free play counts taps and not matches: three leave state 7
    // alone and the fourth moves on at once, with no frame in between.
    for (int n = 0; n < 3; ++n)
        Tutorial()->NotifyTileClicked(n);
    EXPECT_EQ(State(), 7);
    Tutorial()->NotifyTileClicked(3);
    EXPECT_EQ(State(), 14);
    Typed();
    EXPECT_EQ(Text(), kReady);
    Continue();
    EXPECT_EQ(State(), 15);
    EXPECT_FALSE(BubbleShown());
    EXPECT_FALSE(ContinueShown());
    EXPECT_TRUE(Tutorial()->AllowHint());
}

TEST_F(TutorialManagerTest, PowerupNoticesMoveOnOnlyFromTheirOwnStates) {
    // A scene that is neither the menu nor the game leaves states 9 to 13 where AdvanceState puts
    // them, so the notices can be tested one by one.
    Open("Elsewhere");
    struct Case {
        int from;
        const char* type;
        int to;
    };
    // Undo counts at 9, Shuffle at 11 and Hint at 13. Another powerup at those states, or a Hint
    // at 14, leaves the state unchanged.
    const std::vector<Case> cases{{9, "Undo", 10},  {9, "Shuffle", 9}, {11, "Shuffle", 12}, {11, "Hint", 11},
                                  {13, "Hint", 14}, {13, "Undo", 13},  {14, "Hint", 14}};
    for (const Case& c : cases) {
        Tutorial()->AdvanceState(c.from);
        Tutorial()->NotifyPowerupUsed(c.type);
        EXPECT_EQ(State(), c.to) << c.from << " " << c.type;
    }
    // In the gameplay scene those states move on to the last message as soon as they are applied.
    for (int state = 8; state <= 13; ++state) {
        Launch();
        tw->prefs().SetInt("TutorialState", state);
        Open("Gameplay");
        EXPECT_EQ(State(), 14) << state;
    }
}

TEST_F(TutorialManagerTest, ReturningHomeSaysFarewellInMemoryOnlyAndTheFarewellEndsItForGood) {
    tw->prefs().SetInt("TutorialState", 6);
    // Saving puts 6 on record before the menu opens, so the check further down can tell that the
    // farewell state 99 was not written over it.
    tw->prefs().Save();
    Open("Home");
    EXPECT_EQ(State(), 99);
    Typed();
    EXPECT_EQ(Text(), kFarewell);
    EXPECT_TRUE(ContinueShown());
    EXPECT_EQ(Stored("TutorialState"), 6);

    // Because 99 was never stored, a player who quits during the farewell resumes at 6 and can
    // still go on with the level.
    Launch();
    Open("Gameplay");
    EXPECT_EQ(State(), 6);
    Typed();
    EXPECT_EQ(Text(), kWellDone);

    Open("Home");
    EXPECT_EQ(State(), 99);
    Typed();
    Continue();
    EXPECT_EQ(Stored("TutorialState"), 100);
    EXPECT_EQ(Stored("TutorialCompleted"), 1);
    EXPECT_FALSE(view->object().activeSelf());
    // The view is hidden at once, but the tutorial object itself is gone after the next frame.
    tw->Step();
    EXPECT_FALSE(Tutorial());

    Launch();
    Open("Home");
    EXPECT_FALSE(Tutorial());
    EXPECT_FALSE(view->object().activeSelf());
}

TEST_F(TutorialManagerTest, ATapOnTheOverlayEndsTheTutorialForGoodWithEveryGateOpen) {
    board = "AAAB";
    tw->prefs().SetInt("TutorialState", 4);
    Open("Gameplay");
    ASSERT_TRUE(Tutorial()->BlockBoardInput());
    // Switched on by hand, so that the later check for a hidden overlay has something to prove.
    view->darkOverlay->object().SetActive(true);
    auto overlayButton = view->darkOverlay->GetComponent<Button>();
    ASSERT_TRUE(overlayButton);
    overlayButton->onClick.Invoke();

    EXPECT_FALSE(Tutorial()->IsTutorialActive());
    EXPECT_FALSE(Tutorial()->BlockBoardInput());
    EXPECT_EQ(Tutorial()->AllowedTileID(), -1);
    EXPECT_TRUE(Tutorial()->AllowUndo() && Tutorial()->AllowShuffle() && Tutorial()->AllowHint());
    EXPECT_FALSE(OverlayShown());
    EXPECT_FALSE(view->object().activeSelf());
    EXPECT_EQ(Stored("TutorialCompleted"), 1);
    // Skipping does not move the stored state. The completed flag alone keeps the tutorial from
    // starting at the next launch.
    EXPECT_EQ(Stored("TutorialState"), 4);

    Launch();
    Open("Home");
    EXPECT_FALSE(Tutorial());
}

TEST_F(TutorialManagerTest, StatesBelowThreeInGameplayLeaveTheBoardFreeAndThePowerupsShut) {
    // The board holds a full uncovered triple, so if no tile pulses it is because of the state and
    // not for want of tiles.
    board = "AAA";
    tw->prefs().SetInt("TutorialState", 1);
    Open("Gameplay");
    tw->Step(3);
    EXPECT_TRUE(Tutorial()->IsTutorialActive());
    EXPECT_EQ(State(), 1);
    EXPECT_FALSE(BubbleShown());
    EXPECT_FALSE(Tutorial()->BlockBoardInput());
    EXPECT_FALSE(Tutorial()->AllowUndo() || Tutorial()->AllowShuffle() || Tutorial()->AllowHint());
    EXPECT_FALSE(Pulsing(tiles[0]));
}

TEST_F(TutorialManagerTest, AStoredStateThatNoTableNamesStartsTheTutorialAgain) {
    struct Case {
        int stored;
        int state;  // after the home menu opened
    };
    // The bad values sit mostly at the edges of the known states: -1 and 16 around 0 to 15, 98 and
    // 101 around the farewell. 15 is a known state and so gets the farewell at home, not a
    // restart.
    for (const Case& c :
         std::vector<Case>{{-5, 0}, {-1, 0}, {16, 0}, {42, 0}, {98, 0}, {101, 0}, {15, 99}, {99, 99}}) {
        SCOPED_TRACE(c.stored);
        Launch();
        // A farewell passed in the case before ended that tutorial.
        tw->prefs().SetInt("TutorialCompleted", 0);
        tw->prefs().SetInt("TutorialState", c.stored);
        tw->prefs().Save();
        Open("Home");
        ASSERT_TRUE(Tutorial() && Tutorial()->IsTutorialActive());
        EXPECT_EQ(State(), c.state);
        Typed();
        EXPECT_EQ(Text(), c.state == 0 ? kHello : kFarewell);
        EXPECT_TRUE(BubbleShown() && ContinueShown());
        Continue();
        // Continue leads from 0 to 1 and from 99 to 100, which shows that the restarted tutorial
        // really runs.
        EXPECT_EQ(State(), c.state + 1);
    }
}
