#pragma once

#include <functional>
#include <map>
#include <memory>

#include "core/AudioClips.h"
#include "core/SoundOutput.h"
#include "platform/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

// The persistent player of the background music and the sound effects. It honours the music
// and effects switches of the preferences and loads each effect once from "FX/<name>".
class SoundManager : public platform::Component {
 public:
  using OnToggle = platform::Event<bool>;

  static platform::Handle<SoundManager> instance;
  static OnToggle onMusicToggleEvent;
  static OnToggle onFXToggleEvent;
  // How clips are loaded from the build's resources; installed by the audio backend.
  static SoundClipLoader clipLoader;
  // Where the two switches are kept: the preferences (tests put their own).
  struct Switches {
    std::function<bool()> isMusicEnabled;
    std::function<void(bool)> setMusicEnabled;
    std::function<bool()> isSFXEnabled;
    std::function<void(bool)> setSFXEnabled;
  };
  static Switches switches;

  // Build data, set before the object wakes.
  SoundChannel* musicSource = nullptr;
  SoundChannel* sfxSource = nullptr;
  float musicVolume = 1;
  float sfxVolume = 1;
  // The music; the current skin's when not set.
  std::shared_ptr<SoundClip> backgroundMusicClip;

  // A missing clip is remembered as null, so each name is loaded at most once per run.
  std::map<AudioClips, std::shared_ptr<SoundClip>> audioClipsMap;
  static constexpr double iterateOneShotClips = 0.2;

  void PlayOneShot(AudioClips clipName, float volume);
  void PlayOneShot(const std::shared_ptr<SoundClip>& clip, float volume);
  // The effect repeatCount times, 0.2 s apart, the first at once.
  void PlayOneShot(AudioClips clipName, int repeatCount, float volume);
  void PlaySound(AudioClips clipName, float volume);
  void PlaySound(const std::shared_ptr<SoundClip>& clip, float volume);

  void PlayBGMusic();
  void ToggleMusic();
  void MuteMusic();
  void UnMuteMusic();
  void ToggleFX();
  void MuteSFX();
  void UnMuteSFX();
  void StopAllSFX();
  void PauseBGMusic();
  void ResumeBGMusic();

  std::shared_ptr<SoundClip> LoadAudioClipWithName(AudioClips clipName);

 protected:
  void Awake() override;
  void Start() override;
};
