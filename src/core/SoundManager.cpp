/*
 * Plays music on one channel and effects on another, asking the stored switches before it starts a
 * sound. Effect calls by name fetch the clip through a cache and pass it to the overload taking a
 * clip, which checks the switch again because it can be called directly. Muting and unmuting save
 * the switch first, then change the channel, then tell listeners. Either channel may be null, in
 * which case its calls play nothing.
 */
#include "core/SoundManager.h"

#include "core/GameSkins.h"
#include "core/PlayerPreference.h"
#include "platform/scene/Singleton.h"

namespace {

bool MusicOn() {
  return SoundManager::switches.isMusicEnabled();
}
bool EffectsOn() {
  return SoundManager::switches.isSFXEnabled();
}

}  // namespace

platform::Handle<SoundManager> SoundManager::instance;
SoundManager::OnToggle SoundManager::onMusicToggleEvent;
SoundManager::OnToggle SoundManager::onFXToggleEvent;
SoundClipLoader SoundManager::clipLoader;
// The lambdas touch the preferences only when called, so building this static object does not read
// the store during static initialisation.
SoundManager::Switches SoundManager::switches{[] { return PlayerPreference::isMusicEnabled(); },
                                              [](bool on) { PlayerPreference::isMusicEnabled(on); },
                                              [] { return PlayerPreference::isSFXEnabled(); },
                                              [](bool on) { PlayerPreference::isSFXEnabled(on); }};

void SoundManager::Awake() {
  // A later copy destroys its own object here; like the first, it still sets its sources up.
  platform::ClaimSingleton(instance, this);
  if (musicSource) {
    musicSource->SetVolume(musicVolume);
    musicSource->SetIgnoreListenerVolume(true);
  }
  if (sfxSource) sfxSource->SetVolume(sfxVolume);
}

void SoundManager::Start() {
  // With music off the clip is not even loaded; UnMuteMusic loads it later if needed.
  if (MusicOn()) PlayBGMusic();
}

std::shared_ptr<SoundClip> SoundManager::LoadAudioClipWithName(AudioClips clipName) {
  // A stored null counts as a hit. The loader must therefore be installed before a name is first
  // requested, or that name stays silent for this object.
  if (auto it = audioClipsMap.find(clipName); it != audioClipsMap.end()) return it->second;
  std::shared_ptr<SoundClip> clip;
  if (const auto path = AudioClipResourcePath(clipName); path && clipLoader)
    clip = clipLoader(*path);
  audioClipsMap.emplace(clipName, clip);
  return clip;
}

void SoundManager::PlayOneShot(AudioClips clipName, float volume) {
  // Tested before the lookup so that switched-off effects load nothing.
  if (!sfxSource || !EffectsOn()) return;
  PlayOneShot(LoadAudioClipWithName(clipName), volume);
}

void SoundManager::PlayOneShot(const std::shared_ptr<SoundClip>& clip, float volume) {
  if (!sfxSource || !clip || !EffectsOn()) return;
  sfxSource->SetIgnoreListenerVolume(true);
  sfxSource->PlayOneShot(clip, volume);
}

void SoundManager::PlayOneShot(AudioClips clipName, int repeatCount, float volume) {
  StartRoutine(
      [this, clipName, repeatCount, volume](platform::CancellationToken token) -> platform::Task<> {
        for (int i = 0; i < repeatCount; ++i) {
          if (i > 0) co_await platform::WaitForSeconds(iterateOneShotClips, token);
          // Each round checks the effects switch anew, so turning effects off midway silences the
          // rest. A count of 3 plays at about 0, 0.2 and 0.4 seconds; zero or less plays nothing.
          PlayOneShot(clipName, volume);
        }
      });
}

void SoundManager::PlaySound(AudioClips clipName, float volume) {
  if (!sfxSource || !EffectsOn()) return;
  PlaySound(LoadAudioClipWithName(clipName), volume);
}

void SoundManager::PlaySound(const std::shared_ptr<SoundClip>& clip, float volume) {
  if (!sfxSource || !clip || !EffectsOn()) return;
  // This stays on the channel afterwards, replacing the volume given in Awake.
  sfxSource->SetVolume(volume);
  sfxSource->SetClip(clip);
  sfxSource->Play();
}

void SoundManager::PlayBGMusic() {
  if (!musicSource) return;
  // The skin names its music; it is loaded once, from "Music/<name>".
  if (!backgroundMusicClip && clipLoader) {
    // If no clip results, the member stays null and the next call tries again, unlike the effects
    // cache.
    const GameData* data = GameSkinData::TryCurrentGameData();
    if (data && !data->backgroundMusicClip().empty()) {
      backgroundMusicClip = clipLoader("Music/" + data->backgroundMusicClip());
    }
  }
  musicSource->SetClip(backgroundMusicClip);
  if (MusicOn() && backgroundMusicClip) musicSource->Play();
}

void SoundManager::ToggleMusic() {
  MusicOn() ? MuteMusic() : UnMuteMusic();
}

void SoundManager::MuteMusic() {
  switches.setMusicEnabled(false);
  if (musicSource) musicSource->SetMute(true);
  // Listeners receive the muted state, not the enabled one: true means the music is now off.
  onMusicToggleEvent.Invoke(true);
}

void SoundManager::UnMuteMusic() {
  // Must come before PlayBGMusic, which reads this switch and would otherwise not start.
  switches.setMusicEnabled(true);
  if (musicSource) {
    musicSource->SetMute(false);
    // Muting does not stop the clip, so it normally carries on from where it is. This covers music
    // that never started, such as when the switch was off at Start.
    if (!musicSource->isPlaying()) PlayBGMusic();
  }
  onMusicToggleEvent.Invoke(false);
}

void SoundManager::ToggleFX() {
  EffectsOn() ? MuteSFX() : UnMuteSFX();
}

void SoundManager::MuteSFX() {
  switches.setSFXEnabled(false);
  if (sfxSource) sfxSource->SetMute(true);
  onFXToggleEvent.Invoke(true);
}

void SoundManager::UnMuteSFX() {
  switches.setSFXEnabled(true);
  if (sfxSource) sfxSource->SetMute(false);
  onFXToggleEvent.Invoke(false);
}

void SoundManager::StopAllSFX() {
  if (sfxSource) sfxSource->Stop();
}

void SoundManager::PauseBGMusic() {
  if (musicSource) musicSource->Pause();
}

void SoundManager::ResumeBGMusic() {
  if (musicSource && MusicOn()) musicSource->Play();
}
