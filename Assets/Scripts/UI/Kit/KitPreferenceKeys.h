#pragma once

namespace Velmora::Corvanth::UI {

// The kit's music and sound switches: 1 on, 0 off; read without a default, so absent reads 0.
inline constexpr const char* kMusicOnKey = "music_on";
inline constexpr const char* kSoundOnKey = "sound_on";
// The objects the kit's switches look up by name or path.
inline constexpr const char* kBackgroundMusicName = "BackgroundMusic";
inline constexpr const char* kMusicButtonPath = "MusicButton/Button";
inline constexpr const char* kSoundButtonPath = "SoundButton/Button";

}  // namespace Velmora::Corvanth::UI
