/*
 * Works out how long a WAV plays from its loaded byte count: 176400 bytes of 16-bit stereo at
 * 44100 Hz last one second. A zero rate gives 0.
 */
#include "platform/audio/wav_length.h"

#include <SDL.h>

namespace platform {

std::optional<float> ReadWavLength(const std::filesystem::path& file, std::string& error) {
    SDL_AudioSpec spec;
    Uint8* samples = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(file.c_str(), &spec, &samples, &bytes)) {
        error = SDL_GetError();
        return std::nullopt;
    }
    SDL_FreeWAV(samples);
    const double bytesPerSecond =
        static_cast<double>(spec.freq) * spec.channels * (SDL_AUDIO_BITSIZE(spec.format) / 8);
    return bytesPerSecond > 0 ? static_cast<float>(bytes / bytesPerSecond) : 0.0f;
}

}  // namespace platform
