/*
 * Evaluates keyframed curves and runs the state machine that poses an object from them. Each late
 * frame enters the initial state if none is current, takes at most one transition, advances the
 * state's time and then applies the pose. States are held by index into a list that only grows at
 * its end, so indices stay valid. Transitions hold names instead and look up their target when
 * taken.
 */
#include "platform/render/animation.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/base/log.h"
#include "platform/core/world.h"

namespace platform {

Curve::Curve(std::vector<CurveKey> keys) : keys_(std::move(keys)) {
    // Evaluate's binary search needs this order. The sort is stable, so keys sharing a time stay
    // as given, and two such keys make a jump from the first value to the second.
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
    return Curve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

float Curve::Evaluate(float t) const {
    if (keys_.empty()) return 0;
    // Written so that NaN lands on the first key.
    if (!(t > keys_.front().time)) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    // Finds the first key later than t; the returns above ensure it exists and has a key before
    // it. Thus a.time <= t < b.time and dt is above zero even with duplicate times: for keys at 0,
    // 1, 1 and 2, t = 1 starts from the second key at 1.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), t,
                                 [](float time, const CurveKey& k) { return time < k.time; });
    const CurveKey& a = *(next - 1);
    const CurveKey& b = *next;
    float dt = b.time - a.time;
    float s = (t - a.time) / dt;
    float s2 = s * s;
    float s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    // Tangents are slopes per unit of time, so dt scales them to the segment. Halfway along, the
    // four weights are 0.5, 0.125, 0.5 and -0.125.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

float Vec3Curve::EndTime() const {
    return std::max({x.EndTime(), y.EndTime(), z.EndTime()});
}

float ColorCurve::EndTime() const {
    return std::max({r.EndTime(), g.EndTime(), b.EndTime(), a.EndTime()});
}

float AnimationState::Length() const {
    float length = 0;
    if (localScale) length = std::max(length, localScale->EndTime());
    if (localPosition) length = std::max(length, localPosition->EndTime());
    if (color) length = std::max(length, color->EndTime());
    return length;
}

void AnimationStateMachine::AddState(AnimationState state) {
    states_.push_back(std::move(state));
    if (initial_ < 0) initial_ = 0;
}

void AnimationStateMachine::SetInitialState(std::string_view name) {
    if (int index = FindOrWarn(name); index >= 0) initial_ = index;
}

void AnimationStateMachine::AddTransition(std::string from, std::string trigger, std::string to) {
    transitions_.push_back({std::move(from), std::move(trigger), std::move(to)});
}

void AnimationStateMachine::SetTrigger(std::string_view name) {
    // Held once however often it is set, so the single erase in TakeTransition uses it up.
    if (std::find(triggers_.begin(), triggers_.end(), name) == triggers_.end()) triggers_.emplace_back(name);
}

void AnimationStateMachine::Play(std::string_view name) {
    if (int index = FindOrWarn(name); index >= 0) Enter(index);
}

const std::string& AnimationStateMachine::CurrentStateName() const {
    static const std::string kNone;
    // Before the first late frame nothing has been entered, so the initial state is reported.
    int state = current_ >= 0 ? current_ : initial_;
    return state >= 0 ? states_[state].name : kNone;
}

void AnimationStateMachine::OnDisable() {
    current_ = -1;
    triggers_.clear();
}

void AnimationStateMachine::OnLateFrame() {
    if (current_ < 0) {
        if (initial_ < 0) return;
        Enter(initial_);
    }
    // Comes before Advance, so a state entered here already moves by this frame's time and shows
    // its own pose.
    TakeTransition();
    Advance(Time::DeltaTime() * speed_);
    ApplyPose();
}

int AnimationStateMachine::Find(std::string_view name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimationStateMachine::FindOrWarn(std::string_view name) const {
    int index = Find(name);
    if (index < 0) Log::Warning(fmt::format("Animation state \"{}\" not found on {}", name, object().name()));
    return index;
}

void AnimationStateMachine::Enter(int state) {
    current_ = state;
    time_ = 0;
}

void AnimationStateMachine::TakeTransition() {
    const std::string& from = states_[current_].name;
    // The first usable transition in the order added wins. One whose target is unknown is passed
    // over and leaves its trigger set.
    for (const Transition& t : transitions_) {
        if (t.from != from) continue;
        auto trigger = std::find(triggers_.begin(), triggers_.end(), t.trigger);
        if (trigger == triggers_.end()) continue;
        int to = Find(t.to);
        if (to < 0) continue;
        triggers_.erase(trigger);
        Enter(to);
        return;
    }
}

void AnimationStateMachine::Advance(float seconds) {
    const AnimationState& state = states_[current_];
    float length = state.Length();
    time_ += seconds;
    if (state.loop && length > 0) {
        time_ = std::fmod(time_, length);
        // fmod keeps the sign, which matters at negative speed: with length 1, a time of -0.25
        // wraps to 0.75.
        if (time_ < 0) time_ += length;
    } else {
        // A state of zero length stays at time 0, even when it is set to loop.
        time_ = math::Clamp(time_, 0.0f, length);
    }
}

void AnimationStateMachine::ApplyPose() {
    const AnimationState& state = states_[current_];
    Transform& t = transform();
    if (state.localScale) t.SetLocalScale(state.localScale->Evaluate(time_));
    if (state.localPosition) t.SetLocalPosition(state.localPosition->Evaluate(time_));
    if (state.color && colorTarget_) colorTarget_(state.color->Evaluate(time_));
}

}  // namespace platform
