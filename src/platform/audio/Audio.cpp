/*
 * Plays sound through SDL_mixer, or only keeps track of it when there is no device. One backend
 * sits in a process-wide slot: CreateBest chooses it, Install swaps it and Current hands it out.
 * Both backends find a clip's file through FindClipFile and cache the clip by the path asked for.
 * In the SDL backend music is an ordinary chunk on channel 0 and effects share the other channels,
 * so either side can be stopped without touching the other.
 */
#include "platform/audio/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "platform/AssetFolder.h"
#include "platform/Log.h"

namespace platform {

namespace {

// A function-local static is built on first use, so the slot holds a backend however early
// Current() is called.
std::unique_ptr<Audio>& Slot() {
  static std::unique_ptr<Audio> audio = std::make_unique<NullAudio>();
  return audio;
}

// Clip names are plain file names inside the clip folder; anything else is refused, so a
// name from data can never reach outside it.
bool SafeName(const std::string& name) {
  // Refusing a leading dot shuts out "." and ".." along with hidden files.
  if (name.empty() || name.size() > 128 || name[0] == '.') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
  });
}

int ToMixVolume(float v) {
  // MIX_MAX_VOLUME is 128, so 0.5 gives 64; volumes outside 0..1 are clamped before the cast.
  return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME);
}

class SdlMixerAudio : public Audio {
 public:
  ~SdlMixerAudio() override {
    // Playback stops before the cache lets go of its clips, so no channel is still reading a chunk
    // when it is freed.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    _clips.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  std::shared_ptr<AudioClip> LoadPath(const std::string& name) override {
    if (auto it = _clips.find(name); it != _clips.end()) return it->second;
    std::string path = FindClipFile(name);
    Mix_Chunk* chunk = path.empty() ? nullptr : Mix_LoadWAV(path.c_str());
    if (!chunk) {
      // insert() reports whether the name is new, which keeps the warning to once. The failure
      // itself is not cached, so a file added later is found.
      if (_missing.insert(name).second) {
        Log::Warning("audio: no clip '" + name + "'" +
                     (path.empty() ? "" : std::string(": ") + Mix_GetError()));
      }
      return nullptr;
    }
    std::shared_ptr<AudioClip> clip(new AudioClip{name, 0, chunk}, [](AudioClip* c) {
      Mix_FreeChunk(static_cast<Mix_Chunk*>(c->chunk));
      delete c;
    });
    int freq = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&freq, &format, &channels) && freq > 0) {
      // 16-bit stereo at 44100 Hz takes 4 bytes a frame, 176400 a second, so a chunk of 352800
      // bytes lasts 2 seconds.
      int bytesPerSample = (SDL_AUDIO_BITSIZE(format) / 8) * channels;
      clip->length = static_cast<float>(chunk->alen) / static_cast<float>(bytesPerSample * freq);
    }
    _clips[name] = clip;
    return clip;
  }

  void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volume) override {
    if (!clip || _effectsMuted) return;
    auto* chunk = static_cast<Mix_Chunk*>(clip->chunk);
    // -1 takes the first free unreserved channel; when all are busy the call fails and the effect
    // is dropped. The volume is set every time because a channel keeps the one its last sound had.
    int channel = Mix_PlayChannel(-1, chunk, 0);
    if (channel >= 0) Mix_Volume(channel, ToMixVolume(volume * _effectsVolume));
  }

  void PlayMusic(const std::shared_ptr<AudioClip>& clip, float volume, bool loop) override {
    StopMusic();
    if (!clip) return;
    _music = clip;
    _musicBaseVolume = volume;
    _musicChannel =
        Mix_PlayChannel(kMusicChannel, static_cast<Mix_Chunk*>(clip->chunk), loop ? -1 : 0);
    ApplyMusicVolume();
  }

  void StopMusic() override {
    Mix_HaltChannel(kMusicChannel);
    _music.reset();
  }
  void StopEffects() override {
    for (int c = 1; c < kChannels; ++c) Mix_HaltChannel(c);
  }
  void PauseMusic() override { Mix_Pause(kMusicChannel); }
  void ResumeMusic() override { Mix_Resume(kMusicChannel); }
  void SetMusicVolume(float v) override {
    _musicVolume = v;
    ApplyMusicVolume();
  }
  void SetEffectsVolume(float v) override { _effectsVolume = v; }
  void SetMusicMuted(bool m) override {
    _musicMuted = m;
    ApplyMusicVolume();
  }
  void SetEffectsMuted(bool m) override {
    _effectsMuted = m;
    if (m) StopEffects();
  }
  // _music stays set after a track that does not loop runs out, so the channel is asked as well.
  bool isMusicPlaying() const override { return _music && Mix_Playing(kMusicChannel); }

  static constexpr int kChannels = 16;
  static constexpr int kMusicChannel = 0;  // reserved: effects never take it

 private:
  void ApplyMusicVolume() {
    Mix_Volume(kMusicChannel, _musicMuted ? 0 : ToMixVolume(_musicBaseVolume * _musicVolume));
  }
  std::unordered_map<std::string, std::shared_ptr<AudioClip>> _clips;
  std::set<std::string> _missing;
  std::shared_ptr<AudioClip> _music;
  int _musicChannel = -1;
  float _musicBaseVolume = 1, _musicVolume = 1, _effectsVolume = 1;
  bool _musicMuted = false, _effectsMuted = false;
};

}  // namespace

Audio& Audio::Current() {
  return *Slot();
}

void Audio::Install(std::unique_ptr<Audio> audio) {
  Slot() = audio ? std::move(audio) : std::make_unique<NullAudio>();
}

std::unique_ptr<Audio> Audio::CreateBest(bool headless) {
  if (headless) return std::make_unique<NullAudio>();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
      Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    Log::Warning(std::string("audio: no device, sound is off (") + SDL_GetError() + ")");
    return std::make_unique<NullAudio>();
  }
  Mix_AllocateChannels(SdlMixerAudio::kChannels);
  // Keeps channel 0, kMusicChannel, out of the search that PlayOneShot's -1 starts.
  Mix_ReserveChannels(1);
  return std::make_unique<SdlMixerAudio>();
}

std::string Audio::AssetsDirectory() {
  return AssetFolder();
}

std::string Audio::FindClipFile(const std::string& relative) {
  namespace fs = std::filesystem;
  fs::path rel;
  std::size_t start = 0;
  // "FX/Slide" yields "FX", then "Slide" from position 3. The <= lets "FX/" go round once more
  // with an empty part, which SafeName refuses.
  while (start <= relative.size()) {
    std::size_t slash = relative.find('/', start);
    std::string part =
        relative.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (!SafeName(part)) return {};
    rel /= part;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  const fs::path base = fs::path(AssetsDirectory()) / rel;
  // The name as given is tried first, then .wav before .ogg; += appends to the file name without
  // adding a slash.
  for (const char* ext : {"", ".wav", ".ogg"}) {
    fs::path p = base;
    p += ext;
    std::error_code ec;
    if (fs::is_regular_file(p, ec)) return p.string();
  }
  return {};
}

std::shared_ptr<AudioClip> NullAudio::LoadPath(const std::string& name) {
  if (auto it = _clips.find(name); it != _clips.end()) return it->second;
  if (FindClipFile(name).empty()) return nullptr;
  auto clip = std::make_shared<AudioClip>(AudioClip{name, 0, nullptr});
  _clips[name] = clip;
  return clip;
}

void NullAudio::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float) {
  // The key is the whole clip path, so a clip from Load("Slide") counts under "FX/Slide".
  if (clip && !effectsMuted) ++played[clip->name];
}

void NullAudio::PlayMusic(const std::shared_ptr<AudioClip>& clip, float, bool) {
  _music = clip;
}

}  // namespace platform
