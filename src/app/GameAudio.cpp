/*
 * Connects the game's sound channels to the engine's audio. Clips loaded through the installed
 * loader are wrapped in EngineClip, and the channels unwrap them again when they play. Both
 * channels keep their own volume and mute state but share the one Audio::Current() backend, which
 * they look up at each call.
 */
#include "GameAudio.h"

#include "core/SoundManager.h"
#include "platform/audio/Audio.h"

using platform::Audio;

namespace {

class EngineClip : public SoundClip {
 public:
  EngineClip(std::string name, std::shared_ptr<platform::AudioClip> clip)
      : SoundClip(std::move(name)), audio(std::move(clip)) {}
  std::shared_ptr<platform::AudioClip> audio;
};

// Gives null for a null clip and for any SoundClip that isn't an EngineClip, so the play calls
// below can pass null to the backend.
std::shared_ptr<platform::AudioClip> Inner(const std::shared_ptr<SoundClip>& clip) {
  auto* own = dynamic_cast<EngineClip*>(clip.get());
  return own ? own->audio : nullptr;
}

// Effects: overlapping one-shots at the channel's volume.
class EffectsOutput : public SoundChannel {
 public:
  void PlayOneShot(const std::shared_ptr<SoundClip>& clip, float volume) override {
    // The two volumes multiply: a shot at 0.5 on a channel at 0.4 plays at 0.2. The product is
    // taken when the shot starts, so a later SetVolume doesn't reach it.
    if (!_mute) Audio::Current().PlayOneShot(Inner(clip), volume * _volume);
  }
  void SetClip(std::shared_ptr<SoundClip> clip) override { _clip = std::move(clip); }
  const std::shared_ptr<SoundClip>& clip() const override { return _clip; }
  void Play() override { PlayOneShot(_clip, 1); }
  void Pause() override {}
  void Stop() override { Audio::Current().StopEffects(); }
  // One-shots aren't tracked, so this channel reports false even while effects sound.
  bool isPlaying() const override { return false; }
  void SetVolume(float v) override { _volume = v; }
  float volume() const override { return _volume; }
  void SetMute(bool m) override {
    _mute = m;
    // Muting also cuts off the effects already sounding; unmuting doesn't bring them back.
    if (m) Stop();
  }
  bool mute() const override { return _mute; }
  void SetIgnoreListenerVolume(bool) override {}

 private:
  std::shared_ptr<SoundClip> _clip;
  float _volume = 1;
  bool _mute = false;
};

// Music: one looping clip that plays, pauses and stops.
class MusicOutput : public SoundChannel {
 public:
  void PlayOneShot(const std::shared_ptr<SoundClip>& clip, float volume) override {
    if (!_mute) Audio::Current().PlayOneShot(Inner(clip), volume * _volume);
  }
  void SetClip(std::shared_ptr<SoundClip> clip) override { _clip = std::move(clip); }
  const std::shared_ptr<SoundClip>& clip() const override { return _clip; }
  void Play() override {
    Audio& audio = Audio::Current();
    // The backend still counts paused music as playing, so both conditions together mean there is
    // something to resume. Otherwise the clip starts from its beginning, looping.
    if (_paused && audio.isMusicPlaying()) {
      audio.ResumeMusic();
    } else {
      audio.PlayMusic(Inner(_clip), 1, true);
    }
    _paused = false;
    // Volume and mute are applied again after each start, as the clip is started at volume 1 and
    // not at the channel's own.
    audio.SetMusicVolume(_volume);
    audio.SetMusicMuted(_mute);
  }
  void Pause() override {
    // Pausing twice, or with no music playing, changes nothing, so _paused is set only when there
    // is music to resume.
    if (_paused || !Audio::Current().isMusicPlaying()) return;
    _paused = true;
    Audio::Current().PauseMusic();
  }
  void Stop() override {
    _paused = false;
    Audio::Current().StopMusic();
  }
  bool isPlaying() const override { return !_paused && Audio::Current().isMusicPlaying(); }
  void SetVolume(float v) override {
    _volume = v;
    Audio::Current().SetMusicVolume(v);
  }
  float volume() const override { return _volume; }
  void SetMute(bool m) override {
    _mute = m;
    Audio::Current().SetMusicMuted(m);
  }
  bool mute() const override { return _mute; }
  void SetIgnoreListenerVolume(bool) override {}

 private:
  std::shared_ptr<SoundClip> _clip;
  float _volume = 1;
  bool _mute = false;
  bool _paused = false;
};

}  // namespace

SoundChannel& MusicChannel() {
  // Made on first use and kept for the rest of the run, so callers may store its address.
  static MusicOutput music;
  return music;
}

SoundChannel& EffectsChannel() {
  static EffectsOutput effects;
  return effects;
}

void InstallGameAudio() {
  SoundManager::clipLoader = [](const std::string& path) -> std::shared_ptr<SoundClip> {
    auto clip = Audio::Current().LoadPath(path);
    if (!clip) return nullptr;
    return std::make_shared<EngineClip>(path, std::move(clip));
  };
}
