#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/math.h"
#include "platform/core/object.h"

namespace platform {

// One key of a curve: time, value and the slopes on each side of the key.
struct CurveKey {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

// Keyframed float curve with cubic Hermite segments. Before the first key and after the
// last one the curve holds the end value; an empty curve is 0 everywhere.
class Curve {
  public:
    Curve() = default;
    // Keys in any order; they are kept sorted by time.
    explicit Curve(std::vector<CurveKey> keys);
    // A straight line from (t0, v0) to (t1, v1).
    static Curve Linear(float t0, float v0, float t1, float v1);

    float Evaluate(float t) const;
    const std::vector<CurveKey>& keys() const { return keys_; }
    // Time of the last key, 0 for an empty curve.
    float EndTime() const { return keys_.empty() ? 0 : keys_.back().time; }

  private:
    std::vector<CurveKey> keys_;
};

struct Vec3Curve {
    Curve x, y, z;
    Vec3 Evaluate(float t) const { return {x.Evaluate(t), y.Evaluate(t), z.Evaluate(t)}; }
    float EndTime() const;
};

struct ColorCurve {
    Curve r, g, b, a;
    Color Evaluate(float t) const { return {r.Evaluate(t), g.Evaluate(t), b.Evaluate(t), a.Evaluate(t)}; }
    float EndTime() const;
};

// A named pose over time. Its length is the last key time of its tracks; a state that does
// not loop holds its last pose once it has run its length.
struct AnimationState {
    std::string name;
    bool loop = false;
    std::optional<Vec3Curve> localScale;
    std::optional<Vec3Curve> localPosition;
    std::optional<ColorCurve> color;

    float Length() const;
};

// A state machine with one layer, driving the local scale and position of its object and a
// colour target. The initial state plays by itself; triggers move it along its transitions.
// It advances in the late per-frame step, so triggers and plays of a frame show in that frame.
class AnimationStateMachine : public Component {
  public:
    // The first state added is the initial state unless SetInitialState names another.
    void AddState(AnimationState state);
    void SetInitialState(std::string_view name);
    // On `trigger`, the state `from` moves to `to` (from == to restarts the state).
    void AddTransition(std::string from, std::string trigger, std::string to);
    // Receives the colour track's value each frame the current state has one. A target that
    // can go away is captured as a checked handle and tested before use.
    void SetColorTarget(std::function<void(Color)> target) { colorTarget_ = std::move(target); }

    // A set trigger stays set until a transition of the current state uses it.
    void SetTrigger(std::string_view name);
    // Starts the state at its beginning; an unknown name logs a warning and changes nothing.
    void Play(std::string_view name);
    // Name of the current state on the first layer; empty while there is no state.
    const std::string& CurrentStateName() const;

    float speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }

  protected:
    // Deactivation rewinds: the machine starts again from its initial state, triggers cleared.
    void OnDisable() override;
    void OnLateFrame() override;

  private:
    struct Transition {
        std::string from;
        std::string trigger;
        std::string to;
    };

    int Find(std::string_view name) const;
    int FindOrWarn(std::string_view name) const;
    void Enter(int state);
    void TakeTransition();
    void Advance(float seconds);
    void ApplyPose();

    std::vector<AnimationState> states_;
    std::vector<Transition> transitions_;
    std::vector<std::string> triggers_;
    std::function<void(Color)> colorTarget_;
    int initial_ = -1;
    int current_ = -1;
    float time_ = 0;
    float speed_ = 1;
};

}  // namespace platform
