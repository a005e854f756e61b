#pragma once

#include <memory>
#include <string>
#include <unordered_map>

namespace platform {

// A loaded sound; shared by everyone who plays it.
struct AudioClip {
  std::string name;
  float length = 0;       // seconds, 0 when unknown
  void* chunk = nullptr;  // the backend's own data
};

// Music (one looping track) and overlapping one-shot effects, each with a volume (0..1) and a
// mute switch. Clips are loaded by name from assets/FX/<name> (.wav or .ogg). The SDL_mixer
// backend plays them; the null backend (headless runs, no audio device) loads nothing and
// records what would have played.
class Audio {
 public:
  virtual ~Audio() = default;

  // The installed backend; a null one until the app installs a real one.
  static Audio& Current();
  static void Install(std::unique_ptr<Audio> audio);
  // SDL_mixer when an audio device opens, else the null backend (logged).
  static std::unique_ptr<Audio> CreateBest(bool headless);

  // A clip by path inside the assets folder ("FX/Slide", "Music/Theme"; .wav or .ogg may be
  // left off). Null for one that cannot be found or decoded (logged once per path); paths that
  // would leave the folder are refused.
  virtual std::shared_ptr<AudioClip> LoadPath(const std::string& relative) = 0;
  // An effect by name from FX/.
  std::shared_ptr<AudioClip> Load(const std::string& name) { return LoadPath("FX/" + name); }
  virtual void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volume = 1) = 0;
  virtual void PlayMusic(const std::shared_ptr<AudioClip>& clip, float volume = 1,
                         bool loop = true) = 0;
  virtual void StopMusic() = 0;
  // Ends every effect that is still sounding (music goes on).
  virtual void StopEffects() = 0;
  virtual void PauseMusic() = 0;
  virtual void ResumeMusic() = 0;
  virtual void SetMusicVolume(float volume) = 0;
  virtual void SetEffectsVolume(float volume) = 0;
  virtual void SetMusicMuted(bool muted) = 0;
  virtual void SetEffectsMuted(bool muted) = 0;
  virtual bool isMusicPlaying() const = 0;

  // The assets folder clips are read from (AssetFolder()).
  static std::string AssetsDirectory();
  // The file of a clip path, or empty when there is none (or the path is not a safe one).
  static std::string FindClipFile(const std::string& relative);
};

// Plays nothing; counts what was asked, so tests can check the sound a step makes.
class NullAudio : public Audio {
 public:
  std::shared_ptr<AudioClip> LoadPath(const std::string& relative) override;
  void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volume) override;
  void PlayMusic(const std::shared_ptr<AudioClip>& clip, float volume, bool loop) override;
  void StopMusic() override { _music.reset(); }
  void StopEffects() override { ++effectStops; }
  void PauseMusic() override { musicPaused = true; }
  void ResumeMusic() override { musicPaused = false; }
  void SetMusicVolume(float v) override { musicVolume = v; }
  void SetEffectsVolume(float v) override { effectsVolume = v; }
  void SetMusicMuted(bool m) override { musicMuted = m; }
  void SetEffectsMuted(bool m) override { effectsMuted = m; }
  bool isMusicPlaying() const override { return _music != nullptr; }

  std::unordered_map<std::string, int> played;  // one-shots by clip name (muted ones excluded)
  float musicVolume = 1, effectsVolume = 1;
  bool musicMuted = false, effectsMuted = false, musicPaused = false;
  int effectStops = 0;

 private:
  std::shared_ptr<AudioClip> _music;
  std::unordered_map<std::string, std::shared_ptr<AudioClip>> _clips;
};

}  // namespace platform
