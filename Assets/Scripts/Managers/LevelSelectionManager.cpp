/*
 * Builds the level map in one routine: the nodes are wired, sorted into level order and given
 * their look, and then the avatar is placed. The stored previous and effective maximum decide the
 * ending, either a plain snap to the highest level or an animated walk from the previous one. Both
 * endings use the same node lookup, avatar target and scroll calculation, which need the sorted
 * list filled and the avatar already moved into the scroll content. The walk records its level as
 * the previous maximum only when it has finished.
 */
#include "Assets/Scripts/Managers/LevelSelectionManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

#include "Assets/Scripts/Managers/LevelProgress.h"
#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/core/world.h"
#include "platform/store/prefs.h"
#include "platform/ui/canvas.h"

namespace Velmora::Corvanth::Managers {

using namespace platform;
using UI::LevelButton;

namespace {

// Nodes without a numbered parent sort behind those whose key is below this value.
constexpr int kNoOrder = 999;

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool IsNode(const Object& o) {
    auto parent = o.parent();
    return StartsWith(o.name(), "Level Button") && parent && StartsWith(parent->name(), "Image");
}

// Height of a rectangle as placed in the world, local scales included.
float WorldHeight(const UIRect& rect) {
    auto corners = rect.GetWorldCorners();
    return corners[1].y - corners[0].y;
}

}  // namespace

// Digits are collected from anywhere in the name and joined, so "Image 12" gives 12 and "Image 1
// (2)" gives 12 as well.
int LevelSelectionManager::ParentOrderKey(const Object& node) {
    auto parent = node.parent();
    if (!parent || !StartsWith(parent->name(), "Image")) return kNoOrder;
    std::int64_t value = 0;
    bool digits = false, overflow = false;
    for (char ch : parent->name()) {
        if (ch < '0' || ch > '9') continue;
        digits = true;
        value = value * 10 + (ch - '0');
        // Resetting the value here keeps the 64-bit number from overflowing on a very long run of
        // digits; the flag stays set, so later digits no longer affect the result.
        if (value > std::numeric_limits<int>::max()) {
            overflow = true;
            value = 0;
        }
    }
    if (!digits) return kNoOrder;
    return overflow ? 0 : static_cast<int>(value);
}

void LevelSelectionManager::OnFirstFrame() {
    StartRoutine(SetUpMap());
}

Routine LevelSelectionManager::SetUpMap() {
    co_await NextFrame{};
    if (!mapContentParent) mapContentParent = objectRef();
    // A canvas without a raycaster gets no pointer events for its graphics, so the nodes could not
    // be clicked.
    if (auto canvas = object().GetComponentInAncestors<Canvas>();
        canvas && !canvas->GetComponent<GraphicRaycaster>())
        canvas->object().AddComponent<GraphicRaycaster>();
    if (auto group = GetComponent<UIGroup>()) {
        group->interactable = true;
        group->blocksRaycasts = true;
    }
    // Wiring comes before sorting because sorting collects LevelButton components, including the
    // ones that wiring has just added.
    WireNodes();
    SortNodes();
    if (sortedButtons.empty()) {
        Log::Error(
            "[LevelSelectionManager] Found 0 buttons! Did you assign the nodes' parent object to "
            "mapContentParent? Did you attach LevelButton to the node templates?");
        co_return;
    }

    // A level played past the stored maximum raises it; the unlock then runs from the previous one.
    const int stored = LevelProgress::StoredMaxUnlockedLevel();
    // Without a stored previous maximum the stored maximum stands in, so a first visit animates
    // only if the level in play lies beyond it: stored 5 and level 7 give prev 5 and max 7.
    const int prev = Prefs::GetInt(LevelProgress::PREVIOUS_MAX_UNLOCKED_LEVEL_KEY, stored);
    const int max = LevelProgress::MaxUnlockedLevel();
    if (max > stored) {
        Prefs::SetInt(LevelProgress::MAX_UNLOCKED_LEVEL_KEY, max);
        Prefs::Save();
    }
    // While an unlock is pending the newest node is still drawn locked and the avatar's level is
    // the old one. With prev 4 and max 5, nodes 1 to 4 are open, 4 is marked current and 5 waits
    // for the animation. The debugging switch opens every node and skips the walk.
    const bool pending = !unlockAllLevelsForDebugging && prev < max;
    const int current = pending ? prev : max;
    for (std::size_t i = 0; i < sortedButtons.size(); ++i) {
        const int level = static_cast<int>(i) + 1;
        const bool unlocked = unlockAllLevelsForDebugging || (pending ? level < max : level <= max);
        sortedButtons[i]->Setup(level, unlocked, level == current, SpriteFor(level));
    }
    // The avatar must be in the scroll content before it is positioned, because AvatarTarget
    // computes positions in that content's space.
    AdoptAvatar();
    if (pending)
        StartRoutine(ProgressionAnimation(prev, max));
    else
        SnapToLevel(max);
}

void LevelSelectionManager::WireNodes() {
    for (auto& node : mapContentParent->Descendants(true)) {
        if (!IsNode(*node)) continue;
        auto button = node->GetComponent<LevelButton>();
        if (!button) button = node->AddComponent<LevelButton>();
        if (!button->radialShine) button->radialShine = node->FindChild("Radial Shine");
        // A child named "Button" replaces whatever face and clickable part were assigned before,
        // whereas the other references are filled only where they are unset.
        if (auto face = node->FindChild("Button")) {
            button->unlockedButton = face;
            button->interactableButton = face->GetComponent<Button>();
            if (!button->interactableButton) button->interactableButton = face->AddComponent<Button>();
        }
        if (!button->lockedButton) button->lockedButton = node->FindChild("Button - Locked");
        if (!button->levelText)
            if (auto label = node->FindChild("Level Number"))
                button->levelText = label->GetComponent<TextLabel>();
    }
}

void LevelSelectionManager::SortNodes() {
    sortedButtons = mapContentParent->GetComponentsInDescendants<LevelButton>(true);
    // The parent's number decides first and the place among siblings second. The stable sort keeps
    // nodes equal in both in the order they were collected.
    std::stable_sort(sortedButtons.begin(), sortedButtons.end(), [](const auto& a, const auto& b) {
        const int ka = ParentOrderKey(a->object()), kb = ParentOrderKey(b->object());
        if (ka != kb) return ka < kb;
        return a->object().siblingIndex() < b->object().siblingIndex();
    });
}

Ref<LevelButton> LevelSelectionManager::NodeFor(int level) const {
    const int last = static_cast<int>(sortedButtons.size()) - 1;
    // The list must not be empty, as there would be no valid index to clamp to; callers check that
    // first. With 20 nodes, level 25 gives the last node and level 0 the first.
    return sortedButtons[math::Clamp(math::SaturatingSub(level, 1), 0, last)];
}

std::shared_ptr<Sprite> LevelSelectionManager::SpriteFor(int level) const {
    if (buttonSprites.empty()) return nullptr;
    // Seeding with the level gives a node the same face each time it is set up, so the second
    // Setup after the animation does not change its picture.
    SeededRandom random(level);
    return buttonSprites[random.Range(0, static_cast<int>(buttonSprites.size()))];
}

Vec2 LevelSelectionManager::AvatarTarget(const LevelButton& node) const {
    const Vec3 local = mapScrollView->content->transform().InverseTransformPoint(node.transform().position());
    return {local.x + avatarOffsetX, local.y + avatarOffsetY};
}

void LevelSelectionManager::AdoptAvatar() {
    if (!globalAvatar || !mapScrollView || !mapScrollView->content) return;
    Object& avatar = globalAvatar->object();
    avatar.SetParent(mapScrollView->content->objectRef(), true);
    avatar.SetAsLastSibling();
    auto layout = avatar.GetComponent<LayoutElement>();
    if (!layout) layout = avatar.AddComponent<LayoutElement>();
    // Otherwise a layout group on the content would place the avatar like one more node and
    // override its position.
    layout->ignoreLayout = true;
    // The avatar is drawn over the nodes, and as a raycast target it would catch clicks meant for
    // the one beneath it.
    if (auto image = avatar.GetComponent<Image>()) image->raycastTarget = false;
    StartRoutine(AvatarIdleAnimation());
}

void LevelSelectionManager::SnapToLevel(int level) {
    if (sortedButtons.empty()) return;
    auto node = NodeFor(level);
    if (!node || !mapScrollView) return;
    // Pending layout changes are applied first, so the positions read below are the final ones.
    Canvas::ForceUpdateCanvases();
    if (auto rect = node->GetComponent<UIRect>()) SnapScrollViewTo(*rect);
    if (globalAvatar && mapScrollView->content) globalAvatar->SetAnchoredPosition(AvatarTarget(*node));
}

void LevelSelectionManager::SnapScrollViewTo(UIRect& target) {
    if (mapScrollView) mapScrollView->SetVerticalNormalizedPosition(CalculateNormalizedPosition(target));
}

float LevelSelectionManager::CalculateNormalizedPosition(UIRect& target) {
    Canvas::ForceUpdateCanvases();
    if (!mapScrollView || !mapScrollView->content) return 0;
    UIRect& content = *mapScrollView->content;
    auto frame = mapScrollView->viewRect();
    // Content no taller than its frame has nothing to scroll. The negated comparison also ends
    // here when a height is not a number.
    if (!frame || !(WorldHeight(content) > WorldHeight(*frame))) return 0;
    const Vec3 world = target.transform().position();
    const auto p = UIPoints::ScreenPointToLocalPointInRectangle(content, {world.x, world.y}, {});
    const Rect r = content.rect();
    if (!p || r.yMax() == r.yMin()) return 0;
    // The target's height within the content becomes the scroll value: with yMin -2000, yMax 0 and
    // a target at -500, the result is 1500 / 2000 = 0.75.
    return math::Clamp01((p->y - r.yMin()) / (r.yMax() - r.yMin()));
}

Routine LevelSelectionManager::ProgressionAnimation(int oldLevel, int newLevel) {
    if (sortedButtons.empty()) co_return;
    auto oldNode = NodeFor(oldLevel);
    auto newNode = NodeFor(newLevel);
    // Puts avatar and scroll view at the old level, which gives the walk its starting values.
    SnapToLevel(oldLevel);
    co_await WaitSeconds{kUnlockDelay};

    if (globalAvatar && mapScrollView && mapScrollView->content && newNode) {
        const Vec2 start = globalAvatar->anchoredPosition();
        const Vec2 end = AvatarTarget(*newNode);
        const float startScroll = mapScrollView->verticalNormalizedPosition();
        auto newRect = newNode->GetComponent<UIRect>();
        const float endScroll = newRect ? CalculateNormalizedPosition(*newRect) : startScroll;
        float elapsed = 0;
        while (elapsed < kMoveTime) {
            elapsed += Time::DeltaTime();
            const float t = math::Clamp01(elapsed / kMoveTime);
            // Smoothstep easing, slow at both ends: t = 0.25 gives about 0.16, 0.5 gives 0.5 and
            // 0.75 gives about 0.84.
            const float s = 3 * t * t - 2 * t * t * t;
            globalAvatar->SetAnchoredPosition(start + (end - start) * s);
            mapScrollView->SetVerticalNormalizedPosition(startScroll + (endScroll - startScroll) * s);
            co_await NextFrame{};
            // Either object may have been destroyed while the routine was suspended, so both are
            // checked before the next step uses them.
            if (!globalAvatar || !mapScrollView) break;
        }
        // Sets the exact end values, also when the loop was left early with one of the two still
        // there.
        if (globalAvatar) globalAvatar->SetAnchoredPosition(end);
        if (mapScrollView) mapScrollView->SetVerticalNormalizedPosition(endScroll);
    }

    // Waits for the padlock to fade before Setup redraws the node as unlocked.
    if (newNode) co_await newNode->StartRoutine(newNode->FadePadlockRoutine());
    if (oldNode) oldNode->Setup(oldLevel, true, false, SpriteFor(oldLevel));
    if (newNode) newNode->Setup(newLevel, true, true, SpriteFor(newLevel));
    // Written last, so a walk cut short by leaving the map leaves prev below max and is played
    // again on the next visit.
    Prefs::SetInt(LevelProgress::PREVIOUS_MAX_UNLOCKED_LEVEL_KEY, newLevel);
    Prefs::Save();
}

Routine LevelSelectionManager::AvatarIdleAnimation() {
    if (!globalAvatar) co_return;
    const Vec3 base = globalAvatar->transform().localScale();
    float tau = 0;
    while (globalAvatar) {
        tau += kWobbleSpeed * Time::DeltaTime();
        // Each scale is computed from the base and not from the last frame, so the wobble cannot
        // drift. Sine and cosine put width and height a quarter turn apart.
        globalAvatar->transform().SetLocalScale(
            {base.x + kWobbleAmount * std::sin(tau), base.y + kWobbleAmount * std::cos(tau), base.z});
        co_await NextFrame{};
    }
}

}  // namespace Velmora::Corvanth::Managers
