/*
 * Checks how cleared triples are counted and shown as the width of a fill bar. Counts change at
 * once, while the bar follows over several frames, so the tests call the score manager, step the
 * world and then read the width. They also cover counts out of range, a manager without a bar and
 * the rule that one instance is in charge at a time.
 */
#include <gtest/gtest.h>

#include "Assets/Scripts/Managers/ScoreManager.h"
#include "platform/headless/test_world.h"
#include "platform/ui/canvas.h"

using namespace platform;
using Velmora::Corvanth::Managers::ScoreManager;

namespace {

// A 700-wide bar that grows from its left edge, and the score manager driving it.
class ScoreTest : public ::testing::Test {
  protected:
    ScoreTest() {
        // With frames of 0.1 s the bar's 0.4 s animation takes four of them, a quarter of the way
        // each.
        tw.SetFrameTime(0.1);
        auto canvas = Object::Create("Canvas");
        canvas->AddComponent<Canvas>();
        bar = EnsureUIRect(*Object::Create("Fill", canvas));
        // Both anchors lie at one point, so the size delta is the bar's actual width.
        bar->SetAnchors({0, 0.5f}, {0, 0.5f});
        bar->SetPivot({0, 0.5f});
        bar->SetSizeDelta({700, 60});
        score = Object::Create("ScoreManager")->AddComponent<ScoreManager>();
        score->scoreFillBar = bar;
    }
    float Width() const { return bar->rect().width; }
    bool Shown() const { return bar->object().activeSelf(); }

    headless::TestWorld tw;
    Ref<UIRect> bar;
    Ref<ScoreManager> score;
};

}  // namespace

TEST_F(ScoreTest, CountsTriplesUpToTheLevelsTotal) {
    EXPECT_EQ(score->totalPairsInLevel, 10) << "before the level sets it";
    struct Case {
        int tiles, total;
    };
    // Tiles are divided by three and the rest is dropped: 31 gives 10 and 2 gives 0. The twelve
    // matches below exceed every total, so they also show that the count stops there.
    for (auto c : {Case{30, 10}, Case{31, 10}, Case{2, 0}, Case{0, 0}}) {
        score->InitializeLevelScore(c.tiles);
        EXPECT_EQ(score->totalPairsInLevel, c.total);
        EXPECT_EQ(score->pairsCleared, 0);
        for (int i = 0; i < 12; ++i)
            score->AddMatchProgress();
        EXPECT_EQ(score->pairsCleared, c.total) << c.tiles << " tiles";
    }
    EXPECT_EQ(score->ProgressPercentage(), 0) << "a level without a triple";
}

TEST_F(ScoreTest, TheBarIsMeasuredHiddenAndGrowsLinearlyWithEachMatch) {
    score->InitializeLevelScore(30);
    tw.Step(4);
    EXPECT_FLOAT_EQ(score->maxBarWidth, 700) << "taken before any animation could narrow it";
    EXPECT_FLOAT_EQ(Width(), 0);
    EXPECT_FALSE(Shown());

    score->AddMatchProgress();
    EXPECT_TRUE(Shown()) << "shown as the animation starts";
    // One match of ten aims at 70, and a quarter of that is 17.5.
    EXPECT_NEAR(Width(), 17.5f, 1e-3f) << "the first step comes at once";
    tw.Step(1);
    EXPECT_NEAR(Width(), 35, 1e-3f);
    score->AddMatchProgress();  // blends from 35 toward 140 over a fresh 0.4 s
    tw.Step(1);
    // The new blend is half done: a quarter at the call, another in this frame.
    EXPECT_NEAR(Width(), 35 + (140 - 35) * 0.5f, 1e-3f);
    tw.Step(3);
    EXPECT_FLOAT_EQ(Width(), 140);
}

TEST_F(ScoreTest, ARestoredLevelEndsAtItsShare) {
    score->InitializeLevelScore(30);
    // Of 30 tiles 24 are left, so two triples of ten are gone. The count is set directly, which
    // moves nothing until the update below.
    score->pairsCleared = (30 - 24) / 3;
    score->UpdateUISmoothly();
    tw.Step(10);
    EXPECT_FLOAT_EQ(Width(), 140) << "20 % of 700";
    EXPECT_TRUE(Shown());
}

TEST_F(ScoreTest, ZeroProgressAnimatesToNothingAndHides) {
    score->InitializeLevelScore(30);
    score->pairsCleared = 5;
    score->UpdateUISmoothly();
    tw.Step(10);
    score->InitializeLevelScore(30);
    // The bar must stay visible while it shrinks and hide only at zero width.
    EXPECT_TRUE(Shown());
    tw.Step(10);
    EXPECT_FLOAT_EQ(Width(), 0);
    EXPECT_FALSE(Shown());
}

TEST_F(ScoreTest, CountsOutsideTheLevelKeepTheBarWithinItsFrame) {
    score->InitializeLevelScore(30);
    // Below zero and above the total of 10: the drawn share is limited to 0 and 1.
    for (int cleared : {-6, 25}) {
        score->pairsCleared = cleared;
        score->UpdateUISmoothly();
        tw.Step(10);
        EXPECT_FLOAT_EQ(Width(), cleared < 0 ? 0 : 700) << cleared;
        EXPECT_EQ(score->pairsCleared, cleared) << "the counter itself is left alone";
    }
}

TEST_F(ScoreTest, WithoutABarTheCountsStillWork) {
    score->scoreFillBar = {};
    score->InitializeLevelScore(9);
    score->AddMatchProgress();
    tw.Step(5);
    EXPECT_EQ(score->pairsCleared, 1);
    // No animation may be left running when there is nothing to animate.
    EXPECT_FALSE(score->fillRoutine.IsRunning());
}

TEST_F(ScoreTest, ASecondInstanceRemovesItselfAndTheNextSceneReplacesTheFirst) {
    auto second = Object::Create("Second")->AddComponent<ScoreManager>();
    EXPECT_EQ(ScoreManager::Instance, score);
    EXPECT_TRUE(second->IsDestroyRequested());
    // Removes the first manager at once, so that it is gone before the third is created in the
    // same frame.
    Object::DestroyImmediate(score->objectRef());
    auto third = Object::Create("Third")->AddComponent<ScoreManager>();
    EXPECT_EQ(ScoreManager::Instance, third);
}
