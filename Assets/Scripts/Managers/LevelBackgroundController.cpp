/*
 * Settles on one sprite for a level number read from the stored progress and hands it to both
 * targets, a UI image and a sprite renderer, either of which may be absent. Targets are resolved
 * first, since applying the background skips a target that is still unset. When even the fallback
 * is empty, nothing is changed and nothing further is logged.
 */
#include "Assets/Scripts/Managers/LevelBackgroundController.h"

#include <fmt/format.h>

#include <string>

#include "Assets/Scripts/Core/LevelDataSO.h"
#include "Assets/Scripts/Managers/LevelProgress.h"
#include "platform/base/log.h"
#include "platform/base/resources.h"
#include "platform/ui/rect.h"

namespace Velmora::Corvanth::Managers {

using namespace platform;

void LevelBackgroundController::OnFirstFrame() {
    if (!backgroundImage) backgroundImage = GetComponent<Image>();
    if (!backgroundSprite) backgroundSprite = GetComponent<SpriteRenderer>();
    ApplyBackground();
}

int LevelBackgroundController::BandOf(int level) {
    // Shifting to a zero base before the integer division puts the band edge after each fifth
    // level: level 5 gives 4 / 5 = 0, band 1, and level 6 gives 5 / 5 = 1, band 2. Numbers below 1
    // end in band 1, and the saturating subtraction keeps the lowest int from wrapping round to a
    // high band.
    return math::Clamp(math::SaturatingSub(level, 1) / kLevelsPerBand, 0, kBandCount - 1) + 1;
}

void LevelBackgroundController::ApplyBackground() {
    const int n = useMaxUnlockedLevel ? LevelProgress::MaxUnlockedLevel() : LevelProgress::CurrentLevel();
    std::shared_ptr<Sprite> sprite;
    std::string source;
    // The asset the level plays (past the last shipped level, an earlier layout); the band follows n.
    if (auto level = Core::LevelDataSO::LoadForLevel(n); level && level->backgroundImage) {
        sprite = level->backgroundImage;
        source = "LevelDataSO custom background";
    } else {
        source = fmt::format("Backgrounds/bg_{}", BandOf(n));
        // Looked up first: loading a missing picture would log an error of its own.
        if (Resources::Find(source, {".svg", ".png"})) sprite = Resources::Load<Sprite>(source);
        if (!sprite) {
            Log::Warning(
                fmt::format("[LevelBackgroundController] Could not find '{}'. Using fallback.", source));
            sprite = fallbackSprite;
            source = "Fallback Sprite";
        }
    }
    if (!sprite) return;
    if (backgroundImage) {
        backgroundImage->SetSprite(sprite);
        auto fitter = backgroundImage->GetComponent<AspectRatioFitter>();
        // An existing fitter is reused, so calling this again does not add a second one.
        if (!fitter) fitter = backgroundImage->object().AddComponent<AspectRatioFitter>();
        fitter->aspectMode = AspectRatioFitter::Mode::EnvelopeParent;
        // Without a texture the fitter keeps the ratio it had. The casts come before the division
        // because integers would turn 1 / 2 into 0.
        if (const auto& texture = sprite->texture())
            fitter->aspectRatio =
                static_cast<float>(texture->width()) / static_cast<float>(texture->height());
    }
    if (backgroundSprite) backgroundSprite->SetSprite(sprite);
    Log::Info(fmt::format("<color=cyan>[Background]</color> Level {} → Using {}", n, source));
}

}  // namespace Velmora::Corvanth::Managers
