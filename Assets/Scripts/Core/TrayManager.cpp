/*
 * Collects tiles from the board in a tray and turns three adjacent tiles with one icon into a
 * match. Each tile taken in stands in two lists, one in slot order for layout and matching and one
 * in arrival order for undo, and has to leave both together. Taking a tile lays the tray out,
 * looks for a triple and saves. A triple leaves the lists at once while a routine animates it,
 * destroys its tiles, shows praise, tests for a win, looks for a further triple and saves again.
 */
#include "Assets/Scripts/Core/TrayManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "Assets/Scripts/Core/CameraAutoFitter.h"
#include "Assets/Scripts/Core/GameStateManager.h"
#include "Assets/Scripts/Core/GridManager.h"
#include "Assets/Scripts/Core/LevelBuilder.h"
#include "Assets/Scripts/Core/SortingOrders.h"
#include "Assets/Scripts/Managers/AudioManager.h"
#include "Assets/Scripts/Managers/ScoreManager.h"
#include "Assets/Scripts/Managers/UIManager.h"
#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/core/world.h"
#include "platform/physics/physics2d.h"
#include "platform/render/text_mesh.h"
#include "platform/store/prefs.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"

namespace Velmora::Corvanth::Core {

using namespace platform;

namespace {

constexpr const char* kTrayContainerName = "TrayTiles_Active";

std::shared_ptr<Sprite> IconOf(const Ref<TileView>& tile) {
    return tile ? tile->GetIconSprite() : nullptr;
}

void SetCollider(TileView& tile, bool on) {
    if (auto collider = tile.GetComponent<BoxCollider2D>()) collider->SetEnabled(on);
}

// The highest world y of the rectangles of the object and its active descendants.
float WorldTopOf(const Object& object) {
    // Stays minus infinity when no rectangle is found, and the std::max in ShowCelebrationText
    // then keeps its own start height.
    float top = -std::numeric_limits<float>::infinity();
    for (auto& rect : object.GetComponentsInDescendants<UIRect>(false))
        for (const Vec3& corner : rect->GetWorldCorners())
            top = std::max(top, corner.y);
    return top;
}

}  // namespace

// An empty tray matters for k == 1 alone: k = 2 with an empty tray still gives kExcellent, and k =
// 0 gives kNice. The arrays are static, so the returned reference outlives the call.
const std::array<std::string_view, 3>& TrayManager::CelebrationWords(int k, bool trayEmpty) {
    static constexpr std::array<std::string_view, 3> kUnstoppable{"UNSTOPPABLE!", "ON FIRE!", "LEGENDARY!"};
    static constexpr std::array<std::string_view, 3> kExcellent{"EXCELLENT!", "AMAZING!", "FANTASTIC!"};
    static constexpr std::array<std::string_view, 3> kClutch{"QUICK SAVE!", "CLOSE CALL!", "CLUTCH!"};
    static constexpr std::array<std::string_view, 3> kNice{"NICE!", "GOOD!", "GREAT!"};
    if (k >= 4) return kUnstoppable;
    if (k >= 2) return kExcellent;
    if (k == 1 && trayEmpty) return kClutch;
    return kNice;
}

// The minus sign puts tiles further left in front. Targets 0 and 1.2 give 0 and -12, a gap wide
// enough for the base and icon orders of neighbours; 1.25 gives -12.5, which rounds to -12.
int TrayManager::TraySortOffset(float targetX) {
    return math::RoundHalfEvenToInt(-10.0 * targetX);
}

void TrayManager::OnCreate() {
    if (auto scaler = Object::FindFirstOfType<CanvasScaler>()) {
        scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
        scaler->referenceResolution = {1080, 1920};
        scaler->matchWidthOrHeight = 0.5f;
    }
}

// The order matters: PlaceTrayWithoutSlots acts only if uiSlots is still empty after LinkSlots has
// searched.
void TrayManager::OnFirstFrame() {
    LinkSlots();
    PlaceTrayWithoutSlots();
    PickBackground();
}

void TrayManager::LinkSlots() {
    bool needed = uiSlots.empty() || std::any_of(uiSlots.begin(), uiSlots.end(), [](auto& s) { return !s; });
    if (!needed) return;
    auto trayUI = Object::FindActive("TrayUI");
    if (!trayUI) return;
    auto own = trayUI->GetComponent<UIRect>();
    uiSlots.clear();
    for (auto& rect : trayUI->GetComponentsInDescendants<UIRect>(false))
        if (rect != own) uiSlots.push_back(rect);
    Log::Info(
        fmt::format("TrayManager automatically found and linked {} UI slots from TrayUI!", uiSlots.size()));
}

void TrayManager::PlaceTrayWithoutSlots() {
    auto cam = Camera::Main();
    if (!uiSlots.empty() || !cam) return;
    // The negated camera z is the distance to the plane z = 0 for a camera looking along the z
    // axis.
    Vec3 p = cam->ViewportToWorldPoint({0.5f, screenBottomOffset, -cam->transform().position().z});
    transform().SetPosition({p.x, p.y, 0});
}

void TrayManager::PickBackground() {
    auto image = GetComponent<Image>();
    auto builder = Object::FindFirstOfType<LevelBuilder>();
    if (levelTrayBackgrounds.empty() || !image || !builder || !builder->currentLevel) return;
    int band = LevelBand(builder->currentLevel->name);
    // The wrap keeps the index valid for a band beyond the list: band 5 with three backgrounds
    // picks index 2.
    image->SetSprite(
        levelTrayBackgrounds[math::NonNegativeMod(band, static_cast<int>(levelTrayBackgrounds.size()))]);
}

void TrayManager::OnLateFrame() {
    const bool first = !relaidOut_;
    // The camera fit of this frame's build moved the camera after the canvases were placed.
    if (first) Canvas::ForceUpdateCanvases();
    FitToScreen();
    // Tiles handed over before the slots were linked and the tray anchored (a restore) go to their slots.
    if (first) {
        relaidOut_ = true;
        if (!tilesInTray.empty()) UpdateTrayVisuals();
    }
}

// Scales the tray until slot 0 is one world unit wide on screen, then moves it to the anchor
// stored under the CameraAutoFitter keys. Without a stored height the tray is scaled but not
// moved.
void TrayManager::FitToScreen() {
    auto cam = Camera::Main();
    if (uiSlots.empty() || !uiSlots[0] || !cam) return;
    auto canvas = Canvas::Of(uiSlots[0]->object());
    if (!canvas) return;
    Ref<Camera> canvasCamera = canvas->camera();
    auto corners = uiSlots[0]->GetWorldCorners();
    Vec2 a = UIPoints::WorldToScreenPoint(canvasCamera, corners[0]);
    Vec2 b = UIPoints::WorldToScreenPoint(canvasCamera, corners[3]);
    float w = std::hypot(b.x - a.x, b.y - a.y);
    // The negated comparison refuses a NaN width as well as one near zero, ahead of the division
    // by w.
    if (!(w > 0.01f)) return;

    float pixelsPerUnit = static_cast<float>(Screen::Height()) / (2 * cam->orthographicSize());
    // With a screen height of 1920 and an orthographic size of 8, a unit covers 1920 / 16 = 120
    // pixels, so a slot 100 pixels wide gives f = 1.2. Once the widths agree, f is 1.
    float f = pixelsPerUnit / w;
    Vec3 scale = transform().localScale();
    if (f * scale.x > 0.1f && f * scale.x < 10.0f) transform().SetLocalScale(scale * f);

    if (!Prefs::HasKey(CameraAutoFitter::TRAY_Y_KEY)) return;
    Vec3 anchor{Prefs::GetFloat(CameraAutoFitter::TRAY_X_KEY, 0),
                Prefs::GetFloat(CameraAutoFitter::TRAY_Y_KEY, 0), 0};
    Vec3 screen = cam->WorldToScreenPoint(anchor);
    auto own = GetComponent<UIRect>();
    auto parent = own ? own->parentRect() : Ref<UIRect>();
    if (!parent) return;
    // The anchor went from world to screen with the main camera; it comes back through the canvas
    // camera, which need not be the same one.
    auto local = UIPoints::ScreenPointToLocalPointInRectangle(*parent, {screen.x, screen.y}, canvasCamera);
    if (!local) return;
    Vec3 p = transform().localPosition();
    transform().SetLocalPosition({local->x, local->y, p.z});
}

bool TrayManager::TryAddTileToTray(Ref<TileView> tile) {
    // Tiles of a running match have already left tilesInTray, so their places are open to new
    // tiles while the animation still plays.
    if (static_cast<int>(tilesInTray.size()) >= maxCapacity) {
        Log::Warning("Tray is full! Game Over condition.");
        return false;
    }
    // A destroyed tile, one without a record, or one already in the tray cannot be taken.
    if (!tile || !tile->Data() ||
        std::find(tilesInTray.begin(), tilesInTray.end(), tile) != tilesInTray.end())
        return false;

    if (auto grid = Object::FindFirstOfType<GridManager>()) grid->RemoveTile(tile->Data());
    SetCollider(*tile, false);
    if (!trayContainer) trayContainer = Object::Create(kTrayContainerName);
    tile->object().SetParent(trayContainer, true);

    auto icon = tile->GetIconSprite();
    auto at = tilesInTray.end();
    // Walks back from the end and stops behind the last tile with the same icon, which keeps equal
    // icons adjacent: an A added to A B B goes to index 1 and gives A A B B.
    for (auto it = tilesInTray.end(); it != tilesInTray.begin(); --it)
        if (IconOf(*(it - 1)) == icon) {
            at = it;
            break;
        }
    tilesInTray.insert(at, tile);
    chronologicalTiles.push_back(tile);

    // Layout has to precede the match test: it starts the new tile's flight, and a matched triple
    // is no longer in tilesInTray afterwards and would get no target.
    UpdateTrayVisuals();
    CheckForMatches();
    if (auto state = Object::FindFirstOfType<GameStateManager>()) state->SaveGame();
    return true;
}

// Finds the world position and scale at which a tile fills a slot; scale is an output. The caller
// must have checked that the slot and its canvas exist.
Vec3 TrayManager::SlotTarget(int slot, const TileView& tile, const Camera& cam, Vec3& scale) const {
    Ref<Camera> canvasCamera = Canvas::Of(uiSlots[slot]->object())->camera();
    const float distance = std::fabs(cam.transform().position().z);
    auto toWorld = [&](Vec3 world) {
        Vec2 s = UIPoints::WorldToScreenPoint(canvasCamera, world);
        return cam.ScreenToWorldPoint({s.x, s.y, distance});
    };
    auto corners = uiSlots[slot]->GetWorldCorners();
    Vec3 centre = toWorld((corners[0] + corners[2]) * 0.5f);
    float slotWidth = (toWorld(corners[3]) - toWorld(corners[0])).Magnitude();

    float baseWidth = 1;
    float localScaleX = tile.transform().localScale().x;
    if (auto collider = tile.GetComponent<BoxCollider2D>(); collider && localScaleX != 0) {
        // Dividing by the current scale gives the width at scale 1, so a tile already fitted is
        // not shrunk again: bounds 0.95 wide at scale 0.95 give 1. A tiny or non-finite result
        // leaves the default of 1.
        float m = collider->bounds().width / localScaleX;
        if (std::isfinite(m) && m >= 0.01f) baseWidth = m;
    }
    // Five percent is left as a gap: slot width 1 and base width 1.25 give 0.8 x 0.95 = 0.76.
    float s = slotWidth / baseWidth * 0.95f;
    scale = {s, s, 1};
    // The offset grows with the tile's scale, so it is taken off times s to bring the picture, not
    // the tile's origin, over the slot.
    Vec3 offset = tile.visualCenterOffset;
    return {centre.x + trayTileOffset.x - offset.x * s, centre.y + trayTileOffset.y - offset.y * s,
            -offset.z * s};
}

void TrayManager::UpdateTrayVisuals() {
    const int n = static_cast<int>(tilesInTray.size());
    const Vec3 tray = transform().position();
    const auto cam = Camera::Main();
    for (int i = 0; i < n; ++i) {
        auto& tile = tilesInTray[i];
        if (!tile) continue;
        Vec3 target;
        if (i < static_cast<int>(uiSlots.size()) && uiSlots[i] && cam) {
            if (Canvas::Of(uiSlots[i]->object())) {
                Vec3 scale;
                target = SlotTarget(i, *tile, *cam, scale);
                tile->MoveTo(target, scale);
            }
        } else {
            // The row is centred on the tray: three tiles at a spacing of 1.2 stand at -1.2, 0 and
            // 1.2 from its x, before trayTileOffset.
            target = {tray.x - slotSpacing * static_cast<float>(n - 1) / 2 +
                          slotSpacing * static_cast<float>(i) + trayTileOffset.x,
                      tray.y + trayTileOffset.y, 0};
            tile->MoveTo(target, {1, 1, 1});
        }
        // Taken from the target, not the current position, so a tile in flight already has the
        // draw order of its destination.
        int r = TraySortOffset(target.x);
        tile->SetSortingOrder(math::SaturatingAdd(kTrayTileOrder, r),
                              math::SaturatingAdd(kTrayTileOrder + 1, r), "UI");
    }
}

void TrayManager::UndoLastTile() {
    if (chronologicalTiles.empty()) {
        Log::Warning("Undo Failed: Tray is empty!");
        return;
    }
    // CheckForMatches drops matched tiles from chronologicalTiles, so an undo takes the latest
    // arrival still in the tray and cannot pull a tile out of a running match.
    auto tile = chronologicalTiles.back();
    chronologicalTiles.pop_back();
    tilesInTray.erase(std::remove(tilesInTray.begin(), tilesInTray.end(), tile), tilesInTray.end());
    if (tile && tile->Data()) {
        auto data = tile->Data();
        if (auto grid = Object::FindFirstOfType<GridManager>()) {
            grid->AddTile(data);
            grid->UpdateBoardState();
        }
        const int z = data->position.z;
        tile->object().SetParent(Object::FindActive(fmt::format("Layer {}", z)), true);
        tile->MoveTo({data->worldPosition.x, data->worldPosition.y, 0}, {1, 1, 1});
        // Drawn as it was on the board: above the lower layers it covers, which dim under it.
        const int order = TileView::BoardSortingOrder(*data);
        tile->SetSortingOrder(order, math::SaturatingAdd(order, 1), "Gameplay");
        SetCollider(*tile, true);
    }
    UpdateTrayVisuals();
    if (auto state = Object::FindFirstOfType<GameStateManager>()) state->SaveGame();
}

std::vector<std::shared_ptr<TileData>> TrayManager::GetTilesInTrayData() const {
    std::vector<std::shared_ptr<TileData>> out;
    out.reserve(tilesInTray.size());
    for (auto& tile : tilesInTray)
        if (tile) out.push_back(tile->Data());
    return out;
}

void TrayManager::CheckForMatches() {
    // Adding 3 to i, instead of subtracting it from the unsigned size, keeps a tray of fewer than
    // three tiles from wrapping round to a huge bound.
    for (size_t i = 0; i + 3 <= tilesInTray.size(); ++i) {
        auto a = IconOf(tilesInTray[i]);
        if (!a || a != IconOf(tilesInTray[i + 1]) || a != IconOf(tilesInTray[i + 2])) continue;
        Log::Info("Consecutive Match Found for Sprite: " + a->name() + "!");
        // Copied before the erase below removes the entries. The triple leaves both lists ahead of
        // its animation, so a later call cannot match the same tiles twice.
        Ref<TileView> t1 = tilesInTray[i], t2 = tilesInTray[i + 1], t3 = tilesInTray[i + 2];
        for (auto& t : {t1, t2, t3})
            chronologicalTiles.erase(std::remove(chronologicalTiles.begin(), chronologicalTiles.end(), t),
                                     chronologicalTiles.end());
        tilesInTray.erase(tilesInTray.begin() + static_cast<std::ptrdiff_t>(i),
                          tilesInTray.begin() + static_cast<std::ptrdiff_t>(i) + 3);
        StartRoutine(MatchRoutine(t1, t2, t3));
        // One triple per call; MatchRoutine calls again at its end. Returning here also skips the
        // full-tray test, so a last free slot filled by the third tile of a triple does not lose
        // the game.
        return;
    }
    if (static_cast<int>(tilesInTray.size()) >= maxCapacity) {
        Log::Info("GAME OVER! Tray is full and no matches were made.");
        ShowLosePopup();
    }
}

// The handles are taken by value, so they live in the coroutine frame across suspensions. A tile
// may be destroyed between frames, hence the test before each use.
Routine TrayManager::MatchRoutine(Ref<TileView> t1, Ref<TileView> t2, Ref<TileView> t3) {
    ++activeMatchRoutines;
    const std::array<Ref<TileView>*, 3> tiles{&t1, &t2, &t3};
    auto anyFlying = [&] {
        return std::any_of(tiles.begin(), tiles.end(),
                           [](auto* t) { return *t && (*t)->moveProgress() < 1; });
    };
    // A flight is meant to take kMoveDuration, 0.15 seconds; the limit keeps a tile that never
    // reports arrival from holding up the match.
    float timeout = 0.5f;
    while (anyFlying()) {
        timeout -= Time::DeltaTime();
        co_await NextFrame{};
        if (timeout <= 0) break;
    }
    for (auto* t : tiles)
        if (*t) (*t)->StopMoving();
    UpdateTrayVisuals();

    auto positionOf = [](const Ref<TileView>& t) { return t ? t->transform().position() : Vec3{}; };
    const Vec3 centre = positionOf(t2);
    const Vec3 start1 = positionOf(t1), start3 = positionOf(t3);
    if (t2) t2->SetSortingOrder(kTrayTileOrder, kTrayTileOrder + 1, "UI");
    if (t1) t1->SetSortingOrder(kMatchOuterTileOrder, kMatchOuterTileOrder + 1, "UI");
    if (t3) t3->SetSortingOrder(kMatchOuterTileOrder, kMatchOuterTileOrder + 1, "UI");

    float t = 0;
    // The body runs at least once and t is clamped, so long frames still end exactly on the
    // centre: steps of 0.1 seconds give t = 0.67, then 1.33, clamped to 1. The yield after the
    // last step lets that pose be drawn.
    do {
        t += Time::DeltaTime() / 0.15f;
        float c = math::Clamp01(t);
        if (t1) t1->transform().SetPosition(start1 + (centre - start1) * c);
        if (t3) t3->transform().SetPosition(start3 + (centre - start3) * c);
        co_await NextFrame{};
    } while (t < 1);

    if (auto audio = AudioManager::Instance()) audio->PlayMatch();
    if (t1) Object::Destroy(t1->objectRef());
    if (t3) Object::Destroy(t3->objectRef());

    // Without the middle tile the flash is skipped, but the praise, progress, win test and save
    // below still run.
    if (t2) {
        auto flash = Object::Create("MatchFlash");
        flash->transform().SetPosition(t2->transform().position());
        flash->transform().SetLocalScale({0, 0, 0});
        auto renderer = flash->AddComponent<SpriteRenderer>();
        if (!matchFlashSprite && !fallbackFlashSprite_)
            fallbackFlashSprite_ = Sprite::Create(Texture::Create(64, 64), {0, 0, 64, 64}, {0.5f, 0.5f}, 64);
        renderer->SetSprite(matchFlashSprite ? matchFlashSprite : fallbackFlashSprite_);
        Color flashColor{1, 1, 0.8f, 0.8f};
        renderer->SetColor(flashColor);
        renderer->SetSortingLayerName("UI");
        renderer->SetSortingOrder(kMatchFlashOrder);

        const Vec3 base = t2->transform().localScale();
        // From a base scale of 0.95 the tile grows to 1.9, and the flash to 1.5 x 1.9 = 2.85 here
        // and on to 3.8 while it fades.
        const Vec3 big = base * 2;
        t = 0;
        do {
            t += Time::DeltaTime() * 4;
            float e = math::SmoothStep01(t);
            if (t2) {
                t2->transform().SetLocalScale(base + (big - base) * e);
                t2->transform().RotateZ(Time::DeltaTime() * 360);
            }
            if (flash) flash->transform().SetLocalScale(big * (1.5f * e));
            co_await NextFrame{};
        } while (t < 1);

        co_await WaitSeconds{0.1f};

        const Vec3 pop = t2 ? t2->transform().localScale() : Vec3{};
        t = 0;
        do {
            t += Time::DeltaTime() / 0.3f;
            float c = math::Clamp01(t);
            if (t2) {
                t2->transform().SetLocalScale(pop * (1 - c));
                t2->transform().RotateZ(Time::DeltaTime() * 540);
            }
            if (renderer) {
                flashColor.a = 0.8f - 0.8f * c;
                renderer->SetColor(flashColor);
            }
            if (flash) flash->transform().SetLocalScale(big * 1.5f + (big * 2 - big * 1.5f) * c);
            co_await NextFrame{};
        } while (t < 1);

        if (flash) Object::Destroy(flash);
        if (t2) Object::Destroy(t2->objectRef());
    }

    ShowCelebrationText();
    if (Managers::ScoreManager::Instance) Managers::ScoreManager::Instance->AddMatchProgress();
    // Matches can overlap. The tiles of one still running are in neither the grid nor the tray, so
    // both could look empty too early; the counter leaves the win test to the last match to end.
    if (--activeMatchRoutines == 0) RunWinTest();
    // Picks up a further triple that was waiting, or reports a tray that is still full.
    CheckForMatches();
    if (auto state = Object::FindFirstOfType<GameStateManager>()) state->SaveGame();
}

void TrayManager::RunWinTest() {
    auto grid = Object::FindFirstOfType<GridManager>();
    if (!grid || !grid->GetActiveTiles().empty() || !tilesInTray.empty()) return;
    Log::Info("GAME CLEARED! You Win!");
    ShowWinPopup();
}

void TrayManager::ShowCelebrationText() {
    const float now = Time::GameTime();
    // Matches less than 3 seconds apart raise the count: after a long pause, matches at 10, 12 and
    // 14.5 give 0, 1 and 2, and one at 17.5 starts again at 0.
    consecutiveMatches = now - lastMatchTime < 3.0f ? consecutiveMatches + 1 : 0;
    lastMatchTime = now;
    const auto& words = CelebrationWords(consecutiveMatches, tilesInTray.empty());
    std::string_view word = words[static_cast<size_t>(Random::Range(0, 3))];

    auto textObj = Object::Create("CelebrationText");
    textObj->transform().SetLocalScale({0, 0, 0});
    auto text = textObj->AddComponent<TextMesh>();
    text->SetText(std::string(word));
    text->SetFontSize(120);
    text->SetCharacterSize(0.05f);
    text->SetAnchor(TextAnchor::MiddleCenter);
    text->SetAlignment(TextAlignment::Center);
    text->SetBold(true);
    text->SetColor(Color::White());
    text->SetShadow(true);
    if (celebrationFont) text->SetFont(celebrationFont);
    text->SetSortingLayerName("UI");
    text->SetSortingOrder(kCelebrationTextOrder);
    Vec3 start = transform().position() + Vec3{0, 1.5f, 0};
    // The word pops in no taller than its line.
    if (celebrationFloor) start.y = std::max(start.y, WorldTopOf(*celebrationFloor) + text->LineHeight() / 2);
    textObj->transform().SetPosition(start);
    StartRoutine(AnimateCelebrationText(textObj));
}

Routine TrayManager::AnimateCelebrationText(Ref<Object> textObj) {
    if (!textObj) co_return;
    auto text = textObj->GetComponent<TextMesh>();
    const Vec3 start = textObj->transform().position();
    float t = 0;
    do {
        t += Time::DeltaTime() / 0.2f;
        float a = math::Clamp01(t);
        // The sine term speeds up the growth without passing full size: a = 0.5 gives 1.3 x 0.5 =
        // 0.65, and a = 1 gives 1.
        float s = (1 + 0.3f * std::sin(a * math::kPi)) * a;
        if (textObj) textObj->transform().SetLocalScale({s, s, s});
        co_await NextFrame{};
    } while (t < 1);
    t = 0;
    do {
        t += Time::DeltaTime() / 0.6f;
        float a = math::Clamp01(t);
        if (textObj) textObj->transform().SetPosition(start + Vec3{0, a, 0});
        // The fade covers the second half of the rise: a = 0.75 gives an opacity of 0.5.
        if (text && a > 0.5f) text->SetColor({1, 1, 1, 1 - (a - 0.5f) * 2});
        co_await NextFrame{};
    } while (t < 1);
    if (textObj) Object::Destroy(textObj);
}

void TrayManager::ShowWinPopup() {
    if (auto ui = Managers::UIManager::Instance()) ui->ShowWinPanel();
}

void TrayManager::ShowLosePopup() {
    if (auto ui = Managers::UIManager::Instance()) ui->ShowLosePanel();
}

}  // namespace Velmora::Corvanth::Core
