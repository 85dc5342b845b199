#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/input.h"
#include "platform/core/object.h"
#include "platform/core/screen.h"

namespace platform {

// What drives a world: where input, screen and frame time come from, and where frames are drawn.
class Backend {
  public:
    virtual ~Backend() = default;
    // Samples input and screen for the coming frame; returns the real frame time in seconds.
    virtual double BeginFrame(InputFrame& input, ScreenState& screen) = 0;
    virtual void Render(World& world) = 0;
};

struct SceneInfo {
    std::string name;
    int buildIndex = -1;
    int handle = 0;
};

// Asynchronous scene load. Progress stops at 0.9 while activation is held.
struct AsyncSceneLoad {
    float progress = 0;
    bool allowSceneActivation = true;
    bool isDone = false;
};

enum class FramePhase { PointerEvents, Render };

// The scene system: objects, components, routines, scenes, time and the frame loop.
// One frame runs, in order: (1) a requested scene change, (2) time, input and screen, the
// input offered to the input filter (a full-screen ad), (3) pointer events, (4) first-frame steps, (5)
// per-frame steps, (6) delayed invocations and routine resumes, (7) late per-frame steps, (8) rendering, (9)
// end-of-frame resumes, (10) deferred destruction, (11) the end-of-frame hook (the preference store's save
// asked for during the frame).
class World {
  public:
    explicit World(Backend* backend);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current() {
        if (!current_) NoWorld();
        return *current_;
    }
    static bool Exists() { return current_ != nullptr; }

    void Frame();
    long long frameCount() const { return frameCount_; }

    // Scene registry.
    void RegisterScene(std::string name, int buildIndex, std::function<void()> build);
    bool LoadScene(std::string_view name);
    bool LoadScene(int buildIndex);
    std::shared_ptr<AsyncSceneLoad> LoadSceneAsync(std::string_view name);
    const SceneInfo& activeScene() const { return activeScene_; }
    int OnSceneLoaded(Component& owner, std::function<void(const SceneInfo&)> fn);
    void RemoveSceneLoaded(int id);
    // Every scene-load request in order (names), for tests and logs.
    const std::vector<std::string>& sceneLoadRequests() const { return loadRequests_; }

    // Hooks a subsystem into a phase of the frame (pointer events, rendering).
    void SetPhaseHook(FramePhase phase, std::function<void()> fn);

    // Services that outlive any one world (the ad network, the preference store) join the frame of
    // every world through these. The input filter sees each frame's input before anything else and
    // takes the pointer and keys by returning true; the end-of-frame hook runs after everything else.
    using InputFilter = std::function<bool(const InputFrame&, const ScreenState&)>;
    static void SetInputFilter(InputFilter filter);
    static void SetEndOfFrameHook(std::function<void()> fn);

    const InputFrame& input() const { return input_; }
    const ScreenState& screen() const { return screen_; }
    ScreenState& screen() { return screen_; }

    // Time.
    double deltaTime() const { return deltaTime_; }
    double unscaledDeltaTime() const { return unscaledDeltaTime_; }
    double gameTime() const { return gameTime_; }
    double realTime() const { return realTime_; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float s) { timeScale_ = s; }

    // Every live object in creation order.
    const std::vector<Object*>& objects() const { return objects_; }

    bool quitRequested() const { return quitRequested_; }
    void RequestQuit() { quitRequested_ = true; }

    // Live components whose type is `type` or derives from it, in creation order (removed ones
    // may still be listed until the end of the frame).
    const std::vector<Component*>& ComponentsOfType(std::type_index type, bool (*matches)(const Component&));

  private:
    friend class Object;
    friend class Component;
    friend class RoutineHandle;
    friend struct NextFrame;
    friend struct WaitSeconds;
    friend struct WaitRealSeconds;
    friend struct EndOfFrame;
    friend class Routine;
    friend class Template;

    struct SceneEntry {
        std::string name;
        int buildIndex;
        std::function<void()> build;
    };
    struct PendingLoad {
        const SceneEntry* scene;
        std::shared_ptr<AsyncSceneLoad> async;
        bool reported = false;
    };
    struct Invocation {
        Component* owner;
        std::shared_ptr<LifeToken> token;
        std::string name;
        double due;
        long long frame;
        long long sequence;
        std::function<void()> fn;
    };
    struct TypeList {
        bool (*matches)(const Component&);
        std::vector<Component*> members;
    };
    struct SceneLoadedListener {
        int id;
        Component* owner;
        std::shared_ptr<LifeToken> token;
        std::function<void(const SceneInfo&)> fn;
    };

    void ApplySceneChange();
    void BuildScene(const SceneEntry& scene);
    void RunFirstFrameSteps();
    void RunFrameSteps(bool late);
    void RunInvocations();
    void ResumeRoutines(bool endOfFrame);
    void RemoveDestroyed();

    // Component and object bookkeeping.
    void Register(Object* object);
    void Register(Component* component);
    void BeginBatch() { ++batchDepth_; }
    void EndBatch();
    void Activate(Component& c);
    void RequestDestroy(Object& o);
    void RequestDestroy(Component& c);
    void Remove(Object& o);
    void Remove(Component& c);
    void KillRoutines(Component& c);

    // Routines.
    void Start(Component& owner, const std::shared_ptr<RoutineState>& state);
    void Resume(const std::shared_ptr<RoutineState>& state);
    void Finish(const std::shared_ptr<RoutineState>& state);
    static RoutineState& BeginWait(std::coroutine_handle<Routine::promise_type> h, WaitKind kind);
    RoutineState* runningRoutine_ = nullptr;

    Backend* backend_;
    std::vector<std::unique_ptr<Object>> owned_;
    std::vector<Object*> objects_;
    std::vector<Component*> components_;
    std::vector<std::unique_ptr<Object>> deadObjects_;
    std::vector<std::unique_ptr<Component>> deadComponents_;
    std::vector<Component*> pendingCreation_;
    std::vector<std::shared_ptr<RoutineState>> routines_;
    std::vector<Invocation> invocations_;
    std::vector<SceneLoadedListener> sceneLoadedListeners_;
    std::unordered_map<std::type_index, TypeList> typeLists_;
    // By concrete type id, the type lists its components join (none until one is registered).
    std::vector<std::optional<std::vector<TypeList*>>> listsOfConcreteType_;
    std::vector<SceneEntry> scenes_;
    std::optional<PendingLoad> pendingLoad_;
    std::vector<std::string> loadRequests_;
    std::function<void()> pointerHook_;
    std::function<void()> renderHook_;
    [[noreturn]] static void NoWorld();
    static inline World* current_ = nullptr;
    static inline InputFilter inputFilter_;
    static inline std::function<void()> endOfFrameHook_;
    SceneInfo activeScene_;
    int nextSceneHandle_ = 1;
    int nextListenerId_ = 1;
    long long invocationSequence_ = 0;
    int batchDepth_ = 0;
    bool structureChanged_ = false;
    long long frameCount_ = 0;
    long long firstFrameStamp_ = 0;
    bool inEndOfFramePhase_ = false;
    InputFrame input_;
    ScreenState screen_;
    double deltaTime_ = 0;
    double unscaledDeltaTime_ = 0;
    double gameTime_ = 0;
    double realTime_ = 0;
    float timeScale_ = 1;
    bool quitRequested_ = false;
};

// Static access to the current world, as game code uses it.
struct Time {
    static float DeltaTime() { return static_cast<float>(World::Current().deltaTime()); }
    static float UnscaledDeltaTime() { return static_cast<float>(World::Current().unscaledDeltaTime()); }
    // Scaled seconds since the application started.
    static float GameTime() { return static_cast<float>(World::Current().gameTime()); }
    static float RealTime() { return static_cast<float>(World::Current().realTime()); }
    static float TimeScale() { return World::Current().timeScale(); }
    static void SetTimeScale(float s) { World::Current().SetTimeScale(s); }
    static long long FrameCount() { return World::Current().frameCount(); }
};

struct SceneManager {
    static bool LoadScene(std::string_view name) { return World::Current().LoadScene(name); }
    static bool LoadScene(int buildIndex) { return World::Current().LoadScene(buildIndex); }
    static std::shared_ptr<AsyncSceneLoad> LoadSceneAsync(std::string_view name) {
        return World::Current().LoadSceneAsync(name);
    }
    static const SceneInfo& ActiveScene() { return World::Current().activeScene(); }
};

struct Input {
    // The primary pointer (a touch or the left mouse button) went down in this frame.
    static bool PointerPressedThisFrame() { return World::Current().input().pointerPressed; }
    static bool PointerHeld() { return World::Current().input().pointerHeld; }
    // Pointer position in screen pixels, origin bottom-left, z = 0.
    static Vec3 PointerPosition() {
        auto p = World::Current().input().pointerPosition;
        return {p.x, p.y, 0};
    }
    static bool KeyPressedThisFrame(Key key) { return World::Current().input().KeyPressed(key); }
};

enum class RunningPlatform { Desktop, Android, IOS };

struct Application {
    static void Quit() { World::Current().RequestQuit(); }
    static RunningPlatform Platform() { return platform_; }
    static void SetPlatform(RunningPlatform p) { platform_ = p; }

  private:
    static inline RunningPlatform platform_ = RunningPlatform::Desktop;
};

}  // namespace platform
