/*
 * Checks when a requested scene load takes effect and what it leaves in place. Probes write their
 * steps to a shared list, cleared before each test, so one comparison covers the order across
 * objects. A request builds nothing by itself; the next step destroys the old scene's objects
 * except the kept ones, runs the new scene's builder with its creation steps, calls the loaded
 * hooks and then runs the first frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/test_world.h"

using namespace platform;

namespace {

std::vector<std::string> events;

class Probe : public Component {
  public:
    std::string tag;
    explicit Probe(std::string t) : tag(std::move(t)) {}
    int hook = 0;

  protected:
    void OnCreate() override { events.push_back(tag + ":create"); }
    void OnEnable() override {
        events.push_back(tag + ":enable");
        hook = World::Current().OnSceneLoaded(
            *this, [this](const SceneInfo& s) { events.push_back(tag + ":loaded " + s.name); });
    }
    void OnDisable() override { World::Current().RemoveSceneLoaded(hook); }
    void OnFirstFrame() override { events.push_back(tag + ":first"); }
    void OnDestroy() override { events.push_back(tag + ":destroy"); }
};

// Keeps one instance across loads: the first to be created claims the static ref, and a later one
// destroys itself. The static ref is not tied to a test's world, so a test that uses it has to
// reset it.
struct Singleton : Component {
    static inline Ref<Singleton> instance;
    int loadedHooks = 0;
    void OnCreate() override {
        if (instance) {
            // Destruction is deferred, so the duplicate still exists after this call; returning
            // here keeps it from taking over the ref.
            Object::Destroy(objectRef());
            return;
        }
        instance = SelfRef(this);
        objectRef()->KeepAcrossLoads();
    }
    void OnEnable() override {
        World::Current().OnSceneLoaded(*this, [this](const SceneInfo&) { ++loadedHooks; });
    }
    void OnFirstFrame() override { events.push_back("first"); }
};

class SceneLoadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        events.clear();
        auto& w = tw.world();
        w.RegisterScene("Splash", 0, [] {
            auto keeper = Object::Create("Keeper");
            keeper->AddComponent<Probe>("keeper");
            keeper->KeepAcrossLoads();
            Object::Create("a")->AddComponent<Probe>("a1");
            Object::Create("b")->AddComponent<Probe>("a2");
        });
        w.RegisterScene("Home", 1, [] { Object::Create("h")->AddComponent<Probe>("home"); });
        w.RegisterScene("Gameplay", 2, [] { Object::Create("g")->AddComponent<Probe>("game"); });
    }
    headless::TestWorld tw;
};

}  // namespace

TEST_F(SceneLoadTest, LoadsApplyNextFrameAfterAllCreationStepsAndSurvivorsStay) {
    EXPECT_TRUE(SceneManager::LoadScene(0));
    EXPECT_TRUE(events.empty());
    tw.Step();
    EXPECT_EQ(events,
              (std::vector<std::string>{"keeper:create", "keeper:enable", "a1:create", "a1:enable",
                                        "a2:create", "a2:enable", "keeper:loaded Splash", "a1:loaded Splash",
                                        "a2:loaded Splash", "keeper:first", "a1:first", "a2:first"}));
    events.clear();
    // Gameplay is never built, so no "game" entries appear. The kept object gets only the loaded
    // hook, as its creation and first frame are behind it.
    SceneManager::LoadScene("Gameplay");
    SceneManager::LoadScene("Home");  // the last request in a frame wins
    tw.Step();
    EXPECT_EQ(events, (std::vector<std::string>{"a1:destroy", "a2:destroy", "home:create", "home:enable",
                                                "keeper:loaded Home", "home:loaded Home", "home:first"}));
    EXPECT_EQ(SceneManager::ActiveScene().name, "Home");
    EXPECT_EQ(SceneManager::ActiveScene().buildIndex, 1);
    EXPECT_TRUE(Object::FindActive("Keeper"));
}

TEST_F(SceneLoadTest, UnknownScenesLogAndKeepTheCurrentScene) {
    SceneManager::LoadScene(1);
    tw.Step();
    EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
    EXPECT_FALSE(SceneManager::LoadScene(7));
    EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
    tw.Step();
    EXPECT_EQ(SceneManager::ActiveScene().name, "Home");
    EXPECT_TRUE(tw.logs().Contains(
        LogLevel::Error, "Scene 'Nowhere' couldn't be loaded because it has not been added to the build"));
}

TEST_F(SceneLoadTest, AsyncLoadHoldsAtNinetyPercentUntilAllowed) {
    SceneManager::LoadScene(1);
    tw.Step();
    auto op = SceneManager::LoadSceneAsync("Gameplay");
    ASSERT_TRUE(op);
    // Set before any step, so that the load can't go through first.
    op->allowSceneActivation = false;
    tw.Step(3);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(SceneManager::ActiveScene().name, "Home");
    op->allowSceneActivation = true;
    tw.Step();
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(SceneManager::ActiveScene().name, "Gameplay");
}

TEST_F(SceneLoadTest, ADuplicateThatDestroysItselfAtCreationGetsNoFurtherSteps) {
    Singleton::instance.Reset();
    auto& w = tw.world();
    w.RegisterScene("S", 5, [] { Object::Create("svc")->AddComponent<Singleton>(); });
    SceneManager::LoadScene("S");
    tw.Step();
    SceneManager::LoadScene("S");
    tw.Step();
    // The survivor counts both loads. The duplicate is destroyed in its creation step, so it is
    // not enabled and has no first frame, hence the single "first".
    EXPECT_EQ(Singleton::instance->loadedHooks, 2);
    EXPECT_EQ(std::count(events.begin(), events.end(), "first"), 1);
    EXPECT_EQ(Object::FindAllOfType<Singleton>().size(), 1u);
    Singleton::instance.Reset();
}

TEST_F(SceneLoadTest, SurvivorsKeepRunningTheirRoutinesAcrossLoads) {
    struct Counter : Component {
        int ticks = 0;
        Routine Count() {
            while (true) {
                ++ticks;
                co_await NextFrame{};
            }
        }
        // Runs once in the component's life, so the later load doesn't start a second routine.
        void OnFirstFrame() override { StartRoutine(Count()); }
    };
    tw.world().RegisterScene("WithCounter", 9, [] {
        auto o = Object::Create("Counter");
        o->AddComponent<Counter>();
        o->KeepAcrossLoads();
    });
    SceneManager::LoadScene("WithCounter");
    tw.Step(3);
    SceneManager::LoadScene("Home");
    tw.Step(3);
    auto counter = Object::FindFirstOfType<Counter>();
    ASSERT_TRUE(counter);
    // One tick comes with the first frame, in the step that loads the scene, and one with each of
    // the five steps after it; the load of Home takes none away.
    EXPECT_EQ(counter->ticks, 6);
}
