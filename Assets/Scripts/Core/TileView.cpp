/*
 * Shows one tile record: its sprites, place, sorting order, dimming and motion. Setup binds the
 * shared record and derives the look from it; UpdateVisualState reapplies the tint when the
 * record's clickable state has changed. Flights started by MoveTo advance in OnFrame, while hint,
 * ripple, drop and pop run as routines that write the same transform. MoveTo therefore stops the
 * first three before it takes over, and PopAndDestroy ends a flight before the tile shrinks away.
 */
#include "Assets/Scripts/Core/TileView.h"

#include <array>
#include <cmath>
#include <utility>

#include "Assets/Scripts/Core/SortingOrders.h"
#include "platform/core/world.h"

namespace Velmora::Corvanth::Core {
namespace {

using platform::Vec3;
namespace math = platform::math;

constexpr Vec3 kUnitScale{1, 1, 1};

// Does not clamp e; callers cap it at 1 first.
Vec3 Interpolate(Vec3 from, Vec3 to, float e) {
    return from + (to - from) * e;
}

}  // namespace

// Belongs before Setup, which writes sprites, offsets and orders to the renderers held at that
// moment. Either may be empty, as each use tests for it.
void TileView::SetRenderers(platform::Ref<platform::SpriteRenderer> base,
                            platform::Ref<platform::SpriteRenderer> icon) {
    baseRenderer = std::move(base);
    iconRenderer = std::move(icon);
}

// A layer adds 2000, while tiles further right or up sort lower. Layer 1 at world (1.25, 0.5)
// gives 2 * (1000 - 12 - 5) = 1966; doubling leaves the odd 1967 free for the icon.
int TileView::BoardSortingOrder(const TileData& data) {
    // Exact in double for every board that fits in the order range; saturates once at the end.
    const double order = 2.0 * (1000.0 * data.position.z - std::trunc(10.0 * data.worldPosition.x) -
                                std::trunc(10.0 * data.worldPosition.y));
    return math::SaturatingInt(order);
}

// `data` must not be null: the position and order are read from it unconditionally.
void TileView::Setup(std::shared_ptr<TileData> data, std::shared_ptr<platform::Sprite> iconSprite,
                     std::string_view levelName) {
    data_ = std::move(data);
    if (iconRenderer) iconRenderer->SetSprite(std::move(iconSprite));
    Vec3 iconOffset = visualCenterOffset;
    if (baseRenderer && !levelBases.empty()) {
        const int count = static_cast<int>(levelBases.size());
        // LevelBand can be negative, hence the non-negative modulo. With three skins, "Level_12"
        // is band 2 and takes skin 2; "Level_16" is band 3 and wraps to skin 0.
        const TileBaseConfig& skin = levelBases[math::NonNegativeMod(LevelBand(levelName), count)];
        // A skin without a sprite is skipped whole, so its scale and icon offset do not apply
        // either.
        if (skin.baseSprite) {
            baseRenderer->SetSprite(skin.baseSprite);
            baseRenderer->transform().SetLocalScale({skin.baseScale.x, skin.baseScale.y, 1});
            iconOffset = iconOffset + skin.iconOffset;
        }
    }
    if (baseRenderer) baseRenderer->transform().SetLocalPosition(visualCenterOffset);
    if (iconRenderer) iconRenderer->transform().SetLocalPosition(iconOffset);
    transform().SetPosition(
        {data_->worldPosition.x, data_->worldPosition.y, -static_cast<float>(data_->position.z)});
    const int order = BoardSortingOrder(*data_);
    SetSortingOrder(order, math::SaturatingAdd(order, 1), "");
    UpdateVisualState();
}

void TileView::UpdateVisualState() {
    if (!data_) return;
    const float c = useDepthDimming ? data_->GetDarknessTint() : 1.0f;
    const platform::Color tint{c, c, c, 1};
    if (iconRenderer) iconRenderer->SetColor(tint);
    if (baseRenderer) baseRenderer->SetColor(tint);
}

// An empty layer name changes the orders and leaves the sorting layers as they are.
void TileView::SetSortingOrder(int baseOrder, int iconOrder, std::string_view sortingLayerName) {
    const auto apply = [&](platform::SortingPlace& place, int order) {
        place.SetSortingOrder(order);
        if (!sortingLayerName.empty()) place.SetSortingLayerName(std::string(sortingLayerName));
    };
    // The tile's sorting group sorts it whole at its base's place, so tiles sharing orders never
    // interleave their bases and icons.
    if (auto group = GetComponent<platform::SortingGroup>()) apply(*group, baseOrder);
    if (baseRenderer) apply(*baseRenderer, baseOrder);
    if (iconRenderer) apply(*iconRenderer, iconOrder);
}

// A flight takes over the tile: a hint pulse, ripple or drop-in still running would otherwise keep
// writing its scale or position and leave it away from its target.
void TileView::MoveTo(Vec3 tPos, Vec3 tScale) {
    hintRoutine.Stop();
    hintRoutine = {};
    rippleRoutine.Stop();
    dropRoutine.Stop();
    // Read after the routines stop, so the flight starts from what is on screen. A tile still
    // waiting for its drop has scale 0 and grows during the flight; a second call in mid-flight
    // restarts from the current place.
    startPos = transform().position();
    startScale = transform().localScale();
    targetPos = tPos;
    targetScale = tScale;
    moveProgress_ = 0;
    isMoving_ = true;
}

void TileView::OnFrame() {
    if (!isMoving_) return;
    moveProgress_ += platform::Time::DeltaTime() / kMoveDuration;
    const float p = math::Clamp01(moveProgress_);
    // Cubic ease-out: halfway through the time, e = 1 - 0.125 = 0.875, and the swell peaks at 0.25
    // on x and y.
    const float e = math::Clamp01(1 - (1 - p) * (1 - p) * (1 - p));
    transform().SetPosition(Interpolate(startPos, targetPos, e));
    const float swell = 0.25f * std::sin(p * math::kPi);
    const Vec3 scale = Interpolate(startScale, targetScale, e);
    transform().SetLocalScale({scale.x + swell, scale.y + swell, scale.z});
    // Writes the targets exactly, free of rounding left by the easing and the sine.
    if (moveProgress_ >= 1) {
        transform().SetPosition(targetPos);
        transform().SetLocalScale(targetScale);
        isMoving_ = false;
    }
}

void TileView::UpdateIcon(std::shared_ptr<platform::Sprite> newIcon) {
    if (iconRenderer) iconRenderer->SetSprite(std::move(newIcon));
}

std::shared_ptr<platform::Sprite> TileView::GetIconSprite() const {
    return iconRenderer ? iconRenderer->sprite() : nullptr;
}

// A repeated hint replaces the running one; two at once would both write the scale.
void TileView::PlayHintAnimation() {
    hintRoutine.Stop();
    hintRoutine = StartRoutine(HintRoutine());
}

void TileView::PlayRippleAnimation() {
    // An inactive object starts no ripple, and rippleRoutine stays as it is.
    if (!object().activeInHierarchy()) return;
    rippleRoutine.Stop();
    rippleRoutine = StartRoutine(RippleRoutine());
}

void TileView::PopAndDestroy() {
    // Otherwise OnFrame would keep overwriting the scale that PopRoutine shrinks.
    isMoving_ = false;
    StartRoutine(PopRoutine());
}

// The tile must already stand at its resting place, since that is read here as the landing point.
// Scale 0 hides it until the delay is over.
void TileView::PlaySpawnDropAnimation(float delay) {
    const Vec3 finalPos = transform().position();
    transform().SetLocalScale({0, 0, 0});
    dropRoutine = StartRoutine(SpawnDropRoutine(delay, finalPos));
}

// Pulses three times between scale 1 and 1.3, each half taking about 1/6 second, so about one
// second in all. It ends at scale 1 whatever the scale was before.
platform::Routine TileView::HintRoutine() {
    const Vec3 base = kUnitScale;
    const Vec3 peak = base * 1.3f;
    const std::array<std::pair<Vec3, Vec3>, 2> halves{{{base, peak}, {peak, base}}};
    transform().SetLocalScale(base);
    for (int beat = 0; beat < 3; ++beat) {
        for (const auto& [from, to] : halves) {
            float t = 0;
            while (t < 1) {
                t += platform::Time::DeltaTime() * 6;
                transform().SetLocalScale(math::Lerp(from, to, t));
                co_await platform::NextFrame{};
            }
        }
    }
    transform().SetLocalScale(base);
    hintRoutine = {};
}

platform::Routine TileView::RippleRoutine() {
    // A target scale of about zero falls back to unit scale; rippling around zero would leave the
    // tile invisible.
    const Vec3 base = math::ApproximatelyEqual(targetScale, Vec3{}) ? kUnitScale : targetScale;
    const Vec3 peak = base * 1.03f;
    const std::array<std::pair<Vec3, Vec3>, 2> halves{{{base, peak}, {peak, base}}};
    for (const auto& [from, to] : halves) {
        float t = 0;
        while (t < 1) {
            t += platform::Time::DeltaTime() / 0.2f;
            transform().SetLocalScale(math::Lerp(from, to, t));
            co_await platform::NextFrame{};
        }
    }
    transform().SetLocalScale(base);
}

// Lasts about a quarter second, in which 1440 degrees per second make one full turn. The object is
// destroyed at the end, so the view must not be used after that.
platform::Routine TileView::PopRoutine() {
    SetSortingOrder(kPoppingTileOrder, kPoppingTileOrder + 1, "UI");
    const Vec3 s0 = transform().localScale();
    float t = 0;
    while (t < 1) {
        t += platform::Time::DeltaTime() * 4;
        transform().SetLocalScale(math::Lerp(s0, Vec3{}, t));
        transform().RotateZ(platform::Time::DeltaTime() * 1440);
        co_await platform::NextFrame{};
    }
    platform::Object::Destroy(objectRef());
}

platform::Routine TileView::SpawnDropRoutine(float delay, Vec3 finalPos) {
    if (delay > 0) co_await platform::WaitSeconds{delay};
    const Vec3 start = finalPos + Vec3{0, 8, 0};
    transform().SetPosition(start);
    transform().SetLocalScale(kUnitScale);
    float t = 0;
    while (t < 1) {
        t += platform::Time::DeltaTime() / 0.4f;
        // Squaring t makes the fall accelerate: at t = 0.5 the tile has dropped 2 of its 8 units.
        // fmin caps the last frame, where t can pass 1.
        transform().SetPosition(Interpolate(start, finalPos, std::fmin(t * t, 1.0f)));
        co_await platform::NextFrame{};
    }
    transform().SetPosition(finalPos);
    const Vec3 hop = finalPos + Vec3{0, 0.4f, 0};
    t = 0;
    while (t < 1) {
        t += platform::Time::DeltaTime() / 0.15f;
        // Past t = 1 the sine turns negative; the clamp keeps the tile from dipping below its
        // resting place.
        transform().SetPosition(Interpolate(finalPos, hop, math::Clamp01(std::sin(t * math::kPi))));
        co_await platform::NextFrame{};
    }
    transform().SetPosition(finalPos);
}

}  // namespace Velmora::Corvanth::Core
