#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/scoped_capture.h"
#include "platform/core/object.h"

namespace platform {

// A sound loaded from a WAV file. Without a mixer only its name and length are used.
class AudioClip {
  public:
    AudioClip(std::string name, float lengthSeconds, std::filesystem::path file = {})
        : name_(std::move(name)), length_(lengthSeconds), file_(std::move(file)) {}

    // The file name without its extension.
    const std::string& name() const { return name_; }
    float length() const { return length_; }
    // Empty for a clip that was not loaded from a file.
    const std::filesystem::path& file() const { return file_; }

    // "<resourcePath>.wav"; none (with an error naming the path) when the file is missing or unreadable.
    static std::shared_ptr<AudioClip> LoadResource(const std::string& resourcePath);

  private:
    std::string name_;
    float length_;
    std::filesystem::path file_;
};

// Where sources are heard (the mixer). Voices are numbered by the output; 0 means none was started.
class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    virtual int Start(const AudioClip& clip, bool loop, float volume) = 0;
    virtual void SetVolume(int voice, float volume) = 0;
    virtual void SetPaused(int voice, bool paused) = 0;
    virtual void Stop(int voice) = 0;
    // False once the voice has ended or was stopped.
    virtual bool IsSounding(int voice) const = 0;
};

class AudioSource;

// One start of a clip, as a capture records it.
struct AudioPlay {
    std::shared_ptr<AudioClip> clip;
    // Source volume × one-shot scale × listener volume (unless the source ignores it); mute not applied.
    float volume = 0;
    bool muted = false;
    bool oneShot = false;
    Ref<AudioSource> source;
};

// The global listener volume and the output every source plays through (none: silent model only).
class Audio {
  public:
    static float ListenerVolume() { return listenerVolume_; }
    // Clamped to 0..1.
    static void SetListenerVolume(float volume);

    static void SetOutput(AudioOutput* output) { output_ = output; }
    static AudioOutput* Output() { return output_; }

    // Records every play and one-shot in order until the capture is destroyed.
    class Capture : public ScopedCapture<Capture> {
      public:
        const std::vector<AudioPlay>& Plays() const { return plays_; }
        void Clear() { plays_.clear(); }

      private:
        friend class AudioSource;
        std::vector<AudioPlay> plays_;
    };

  private:
    friend class AudioSource;
    static inline float listenerVolume_ = 1;
    static inline AudioOutput* output_ = nullptr;
};

// Plays a clip (looping or not) and any number of overlapping one-shots. A muted source keeps playing,
// silently. Playback time advances with real frame time; a switched-off or inactive source stops.
class AudioSource : public Component {
  public:
    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    bool mute = false;
    // Starts the clip when the source is enabled.
    bool playOnStart = true;
    bool ignoreListenerVolume = false;

    float volume() const { return volume_; }
    // Clamped to 0..1.
    void SetVolume(float volume);

    // Starts the clip from the beginning, also when it is already playing. Nothing without a clip or on
    // a switched-off source or inactive object (as for one-shots).
    void Play();
    // Pauses the clip and the one-shots of this source.
    void Pause();
    // Resumes only a paused source.
    void UnPause();
    // Stops the clip and the one-shots of this source.
    void Stop();
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    // Seconds into the clip.
    float time() const { return time_; }

    // Plays the clip once on top of whatever this source plays, at volume × volumeScale.
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1);
    // One-shots that have not played to their end yet.
    int oneShotsPlaying() const { return static_cast<int>(oneShots_.size()); }

    // Every source on an active object in the loaded scenes, in creation order.
    static std::vector<Ref<AudioSource>> AllActive();

  protected:
    void OnEnable() override;
    void OnFrame() override;
    void OnLateFrame() override;
    void OnDisable() override;

  private:
    struct OneShot {
        std::shared_ptr<AudioClip> clip;
        float scale;
        float time = 0;
        int voice = 0;
    };
    float Heard(float scale) const;
    void Record(const std::shared_ptr<AudioClip>& c, float scale, bool oneShot);
    void ForEachVoice(void (*fn)(AudioOutput&, int));

    float volume_ = 1;
    bool playing_ = false;
    bool paused_ = false;
    float time_ = 0;
    int voice_ = 0;
    std::vector<OneShot> oneShots_;
};

}  // namespace platform
