#include "scenes/level_map.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Assets/Scripts/Managers/LevelSelectionManager.h"
#include "Assets/Scripts/UI/ClickFeedback.h"
#include "Assets/Scripts/UI/MapAutoFit.h"
#include "Assets/Scripts/UI/SafeArea.h"
#include "platform/base/resources.h"
#include "scenes/ui_parts.h"

namespace scenes {

using namespace platform;
using Velmora::Corvanth::Managers::LevelSelectionManager;

namespace {

constexpr int kLevels = 30;
constexpr int kLevelsPerGroup = 5;
constexpr int kRegions = 7;
// A region is one background picture, 1080 x 1920 reference pixels.
constexpr Vec2 kRegionSize{1080, 1920};
// The view shows a node as high in itself as the node stands in the content, so the first and the
// last nodes keep clear of the map's ends by about a seventh and a fifth of its height.
constexpr float kFirstNodeY = 1750;
constexpr float kNodeSpacingY = 320;
constexpr float kNodeSwing = 270;
constexpr float kNodeSize = 200;
constexpr float kShineSize = 360;
// The face's disc is centred 8 px above the middle of its picture.
constexpr float kFaceLift = 8;
constexpr float kPathStep = 58;
// Path dots keep this far from a node's centre.
constexpr float kPathClearance = 120;
constexpr float kHeaderHeight = 200;
constexpr float kSeamHeight = 360;
constexpr Vec2 kBottom{0.5f, 0};
constexpr Vec2 kCentre{0.5f, 0.5f};

// Centre of level i's node (from 0) in the content, from its bottom centre.
Vec2 NodeCentre(int i) {
    return {kNodeSwing * std::sin(static_cast<float>(i) * 1.1f),
            kFirstNodeY + kNodeSpacingY * static_cast<float>(i)};
}

Ref<Image> AddPicture(Ref<Object> parent, const std::string& name, const std::string& sprite, Vec2 position,
                      Vec2 size) {
    auto image = AddImage(parent, name, sprite, kCentre, position, size);
    image->raycastTarget = false;
    return image;
}

// Dots from node i - 1 to node i, clear of both nodes.
void AddPathDots(Ref<Object> path, int i) {
    const Vec2 from = NodeCentre(i - 1), to = NodeCentre(i);
    const Vec2 d = to - from;
    const float length = std::hypot(d.x, d.y);
    const int steps = static_cast<int>((length - 2 * kPathClearance) / kPathStep);
    for (int s = 0; s <= steps; ++s) {
        const float along =
            kPathClearance + (length - 2 * kPathClearance) * (steps ? float(s) / steps : 0.5f);
        AddImage(path, "Path Dot", "Sprites/Map/map_path_dot", kBottom, from + d * (along / length), {40, 40})
            ->raycastTarget = false;
    }
}

// One level node: a clear hit area on the node itself, so every press on it reaches its LevelButton,
// with the shine, the faces and the number as pictures that take no presses.
void AddNode(Ref<Object> group, int i) {
    auto node = AddRect(group, fmt::format("Level Button ({})", i + 1), kBottom, NodeCentre(i),
                        {kNodeSize, kNodeSize});
    node->object().AddComponent<Image>()->SetColor(Color::Clear());
    AddPicture(node->objectRef(), "Radial Shine", "Sprites/Map/node_shine", {0, kFaceLift},
               {kShineSize, kShineSize});
    auto face =
        AddPicture(node->objectRef(), "Button", "Sprites/Map/node_face_1", {0, 0}, {kNodeSize, kNodeSize});
    face->object().AddComponent<Button>();
    AddPicture(node->objectRef(), "Button - Locked", "Sprites/Map/node_locked", {0, 0},
               {kNodeSize, kNodeSize});
    AddLabel(node->objectRef(), "Level Number", std::to_string(i + 1), 84, UIColors::kOnButton, kCentre,
             {0, kFaceLift}, {kNodeSize, kNodeSize})
        ->shadow = true;
}

// A layer of the content that covers all of it, so its children are placed in content coordinates.
Ref<Object> AddLayer(Ref<Object> content, const std::string& name) {
    auto layer = EnsureUIRect(*Object::Create(name, content));
    layer->StretchToParent();
    return layer->objectRef();
}

// Back to front: the ground (one background picture per region, soft seams between them, taking the
// drags that scroll the map), the path, then the nodes in groups "Image (k)" of five levels.
Ref<Object> BuildContent(Ref<Object> viewport) {
    auto content = AddRect(viewport, "Content", kBottom, {0, 0},
                           {kRegionSize.x, kRegionSize.y * static_cast<float>(kRegions)});
    content->SetPivot(kBottom);
    content->SetAnchoredPosition({0, 0});
    auto ground = AddLayer(content->objectRef(), "Ground");
    for (int k = 0; k < kRegions; ++k)
        AddImage(ground, fmt::format("Region ({})", k + 1), fmt::format("Backgrounds/bg_{}", k + 1), kBottom,
                 {0, kRegionSize.y * (static_cast<float>(k) + 0.5f)}, kRegionSize);
    for (int k = 1; k < kRegions; ++k)
        AddImage(ground, "Seam", "Sprites/Map/map_seam", kBottom, {0, kRegionSize.y * static_cast<float>(k)},
                 {kRegionSize.x, kSeamHeight})
            ->raycastTarget = false;
    auto path = AddLayer(content->objectRef(), "Path");
    for (int i = 1; i < kLevels; ++i)
        AddPathDots(path, i);
    for (int k = 0; k * kLevelsPerGroup < kLevels; ++k) {
        auto group = AddLayer(content->objectRef(), fmt::format("Image ({})", k + 1));
        for (int i = k * kLevelsPerGroup; i < std::min(kLevels, (k + 1) * kLevelsPerGroup); ++i)
            AddNode(group, i);
    }
    return content->objectRef();
}

void BuildHeader(Ref<Object> root) {
    auto bar = AddImage(root, "Header", "Sprites/UI/top_bar", {0.5f, 1}, {0, -kHeaderHeight / 2},
                        {kRegionSize.x, kHeaderHeight});
    bar->rectTransform()->SetAnchors({0, 1}, {1, 1});
    bar->rectTransform()->SetSizeDelta({0, kHeaderHeight});
    AddLabel(bar->objectRef(), "Title", "Levels", kTitleSize, UIColors::kTitle, kCentre, {0, 10}, {600, 120});
    auto back = AddIconButton(bar->objectRef(), "Back Button", "Sprites/UI/icon_back", {0, 0.5f}, {110, 10});
    back->onClick.AddSceneListener(back, [root] {
        Velmora::Corvanth::UI::ClickFeedback();
        Object::Destroy(root);
    });
}

constexpr Vec2 kAvatarSize{150, 188};
constexpr int kNodeFaces = 4;

void PrepareLevelMap() {
    for (int k = 0; k < kRegions; ++k)
        PrepareImage(fmt::format("Backgrounds/bg_{}", k + 1), kRegionSize);
    PrepareImage("Sprites/Map/map_seam", {kRegionSize.x, kSeamHeight});
    PrepareImage("Sprites/Map/map_path_dot", {40, 40});
    PrepareImage("Sprites/Map/node_shine", {kShineSize, kShineSize});
    PrepareImage("Sprites/Map/node_locked", {kNodeSize, kNodeSize});
    for (int k = 1; k <= kNodeFaces; ++k)
        PrepareImage(fmt::format("Sprites/Map/node_face_{}", k), {kNodeSize, kNodeSize});
    PrepareImage("Sprites/Map/map_avatar", kAvatarSize);
    PrepareImage("Sprites/UI/top_bar", {kRegionSize.x, kHeaderHeight});
    PrepareIconButton("Sprites/UI/icon_back");
}

}  // namespace

Template MakeLevelMapTemplate() {
    PrepareLevelMap();
    return Template("Level Map", [](Ref<Object> parent) {
        auto root = Object::Create("Level Map", parent);
        EnsureUIRect(*root)->StretchToParent();
        root->AddComponent<Velmora::Corvanth::UI::SafeArea>();
        // Takes every press that misses the map, so the menu behind it stays out of reach.
        root->AddComponent<Image>()->SetColor({0.99f, 0.95f, 0.88f, 1});

        // The map scrolls below the header.
        auto area = EnsureUIRect(*Object::Create("Map Area", root));
        area->StretchToParent();
        area->SetOffsetMax({0, -kHeaderHeight + 10});
        auto scrollObject = Object::Create("Map Scroll View", area->objectRef());
        EnsureUIRect(*scrollObject)->StretchToParent();
        auto scroll = scrollObject->AddComponent<ScrollView>();
        scroll->horizontal = false;
        // Before the map's manager, so the content is fitted before the view snaps to a level.
        scrollObject->AddComponent<Velmora::Corvanth::UI::MapAutoFit>();
        auto viewport = EnsureUIRect(*Object::Create("Viewport", scrollObject));
        viewport->StretchToParent();
        scroll->viewport = viewport;
        scroll->content = BuildContent(viewport->objectRef())->GetComponent<UIRect>();

        auto avatar = AddImage(root, "Avatar", "Sprites/Map/map_avatar", kBottom, {0, 0}, kAvatarSize);
        avatar->rectTransform()->SetPivot(kBottom);
        BuildHeader(root);

        auto manager = root->AddComponent<LevelSelectionManager>();
        manager->mapScrollView = scroll;
        manager->globalAvatar = avatar->rectTransform();
        manager->mapContentParent = scroll->content->objectRef();
        for (int k = 1; k <= kNodeFaces; ++k)
            manager->buttonSprites.push_back(
                Resources::Load<Sprite>(fmt::format("Sprites/Map/node_face_{}", k)));
        return root;
    });
}

}  // namespace scenes
