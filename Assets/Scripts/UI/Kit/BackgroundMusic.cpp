/*
 * Keeps a single player across scene loads and ramps its source's volume in a routine. The first
 * instance claims the static reference, then takes its starting volumes from the preference keys;
 * the fades reread the music key before starting.
 */
#include "Assets/Scripts/UI/Kit/BackgroundMusic.h"

#include "Assets/Scripts/UI/Kit/KitPreferenceKeys.h"
#include "platform/core/world.h"
#include "platform/store/prefs.h"

namespace Velmora::Corvanth::UI {

using namespace platform;

namespace {
constexpr float kFadeTime = 1.0f;
}

Ref<AudioSource> FindBackgroundMusicSource() {
    auto object = Object::FindActive(kBackgroundMusicName);
    return object ? object->GetComponent<AudioSource>() : Ref<AudioSource>();
}

void BackgroundMusic::OnFirstFrame() {
    // A player that comes with a later scene finds the reference taken and removes its own object,
    // so the music is not doubled.
    if (instance_) {
        Object::DestroyImmediate(objectRef());
        return;
    }
    object().KeepAcrossLoads();
    instance_ = SelfRef(this);
    m_audioSource = GetComponent<AudioSource>();
    if (m_audioSource) {
        m_audioSource->ignoreListenerVolume = true;
        m_audioSource->SetVolume(static_cast<float>(Prefs::GetInt(kMusicOnKey)));
    }
    Audio::SetListenerVolume(static_cast<float>(Prefs::GetInt(kSoundOnKey)));
}

void BackgroundMusic::FadeIn() {
    if (Prefs::GetInt(kMusicOnKey) == 1) StartRoutine(FadeAudio(kFadeTime, Fade::In));
}

void BackgroundMusic::FadeOut() {
    if (Prefs::GetInt(kMusicOnKey) == 1) StartRoutine(FadeAudio(kFadeTime, Fade::Out));
}

Routine BackgroundMusic::FadeAudio(float time, Fade fade) {
    const float start = fade == Fade::In ? 0.0f : 1.0f;
    const float end = fade == Fade::In ? 1.0f : 0.0f;
    const float step = 1 / time;
    float i = 0;
    // The last pass has i above 1, which the clamp turns into exactly `end`: i = 1.02 still gives
    // 1 or 0.
    do {
        i += step * Time::DeltaTime();
        if (!m_audioSource) co_return;
        m_audioSource->SetVolume(start + (end - start) * math::Clamp01(i));
        co_await WaitSeconds{step * Time::DeltaTime()};
    } while (i <= 1);
}

}  // namespace Velmora::Corvanth::UI
