/*
 * Checks the order, removal, lifetime and re-entrancy rules of Event, with listeners that log
 * their calls. Scene listeners and code listeners are kept apart: the first kind runs earlier and
 * survives RemoveAllListeners.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/headless/test_world.h"

using namespace platform;

namespace {

struct Target : Component {};

class EventTest : public ::testing::Test {
  protected:
    // Members are built in this order, so the world exists before a and b are created in it.
    headless::TestWorld tw;
    std::vector<std::string> calls;
    Ref<Target> a = Object::Create("a")->AddComponent<Target>();
    Ref<Target> b = Object::Create("b")->AddComponent<Target>();
};

}  // namespace

TEST_F(EventTest, SceneListenersFireFirstThenCodeListenersInOrderAdded) {
    Event<> e;
    e.AddListener(a, [&] { calls.push_back("code1"); });
    e.AddSceneListener(b, [&] { calls.push_back("scene"); });
    e.AddListener([&] { calls.push_back("code2"); });
    // The 7 is bound when the listener is added and handed over at every call, although the event
    // itself carries no argument.
    e.AddSceneListener(
        a, [&](int n) { calls.push_back("fixed" + std::to_string(n)); }, 7);
    e.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"scene", "fixed7", "code1", "code2"}));
}

TEST_F(EventTest, RemoveAllListenersKeepsSceneBoundOnes) {
    Event<float> e;
    std::vector<float> got;
    e.AddSceneListener(a, [&](float v) { got.push_back(v); });
    // The minus sign tells the two listeners apart: a surviving code listener would add -0.5.
    e.AddListener(b, [&](float v) { got.push_back(-v); });
    e.RemoveAllListeners();
    e.Invoke(0.5f);
    EXPECT_EQ(got, (std::vector<float>{0.5f}));
    EXPECT_EQ(e.sceneListenerCount(), 1);
    EXPECT_EQ(e.codeListenerCount(), 0);
}

TEST_F(EventTest, ListenerOfADestroyedTargetIsSkipped) {
    Event<bool> e;
    e.AddSceneListener(a, [&](bool) { calls.push_back("a"); });
    e.AddListener(b, [&](bool) { calls.push_back("b"); });
    Object::DestroyImmediate(a->objectRef());
    Object::Destroy(b->objectRef());
    // Destruction asked for this frame already counts.
    e.Invoke(true);
    EXPECT_TRUE(calls.empty());
}

TEST_F(EventTest, ListenersAddedWhileFiringRunFromTheNextCall) {
    Event<> e;
    int later = 0;
    e.AddListener([&] {
        calls.push_back("first");
        e.AddListener([&] { ++later; });
    });
    e.Invoke();
    EXPECT_EQ(later, 0);
    // This call runs the listener added by the first one and adds another, which has to wait as
    // well, so later is 1 and not 2.
    e.Invoke();
    EXPECT_EQ(later, 1);
}
