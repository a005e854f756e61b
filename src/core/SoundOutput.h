#pragma once

#include <functional>
#include <memory>
#include <string>

// A loaded sound. The audio backend subclasses it with its own sample data.
class SoundClip {
 public:
  explicit SoundClip(std::string name) : _name(std::move(name)) {}
  virtual ~SoundClip() = default;
  const std::string& name() const { return _name; }

 private:
  std::string _name;
};

// One playing channel as the sound manager drives it: overlapping one-shots, or one clip that
// plays, pauses and stops.
class SoundChannel {
 public:
  virtual ~SoundChannel() = default;
  virtual void PlayOneShot(const std::shared_ptr<SoundClip>& clip, float volume) = 0;
  virtual void SetClip(std::shared_ptr<SoundClip> clip) = 0;
  virtual const std::shared_ptr<SoundClip>& clip() const = 0;
  virtual void Play() = 0;
  virtual void Pause() = 0;
  virtual void Stop() = 0;
  virtual bool isPlaying() const = 0;
  virtual void SetVolume(float volume) = 0;
  virtual float volume() const = 0;
  virtual void SetMute(bool mute) = 0;
  virtual bool mute() const = 0;
  virtual void SetIgnoreListenerVolume(bool ignore) = 0;
};

// Loads the resource at `path` (for example "FX/Slide"); null when there is none.
using SoundClipLoader = std::function<std::shared_ptr<SoundClip>(const std::string& path)>;
