/*
 * Advances one clip sequence by the frame's delta time times speed and hands the resulting time to
 * its sample function. Play starts at zero, Update moves on from there, and a Once sequence ends
 * through Stop, the one place that raises onStopped.
 */
#include "platform/tween/ClipPlayer.h"

#include <algorithm>
#include <cmath>

#include "platform/Runtime.h"

namespace platform {

const ClipSequence* ClipPlayer::Find(const std::string& name) const {
  if (!clip) return nullptr;
  auto it = clip->find(name);
  return it == clip->end() ? nullptr : &it->second;
}

bool ClipPlayer::Play(const std::string& sequence, ClipPlayMode mode) {
  const ClipSequence* s = Find(sequence);
  if (!s) return false;
  _current = sequence;
  _mode = mode;
  _time = 0;
  _playing = true;
  if (s->sample) s->sample(0);
  return true;
}

void ClipPlayer::Stop() {
  if (!_playing) return;
  _playing = false;
  // Copied because a handler may call Play, which overwrites _current while the name is still in
  // use.
  std::string name = _current;
  onStopped.Invoke(name);
}

void ClipPlayer::JumpToEnd(const std::string& sequence) {
  const std::string& name = sequence.empty() ? _current : sequence;
  const ClipSequence* s = Find(name);
  _playing = false;
  if (!s) return;
  _current = name;
  _time = s->duration;
  if (s->sample) s->sample(s->duration);
}

void ClipPlayer::Update() {
  if (!_playing) return;
  const ClipSequence* s = Find(_current);
  if (!s) {
    _playing = false;
    return;
  }
  _time += static_cast<float>(CurrentClock().deltaTime()) * speed;
  auto show = [&](float t) {
    if (s->sample) s->sample(t);
  };
  if (s->duration > 0 && _time < s->duration) return show(_time);
  if (_mode == ClipPlayMode::Loop) {
    // Keeps the overshoot: with duration 2, a time of 2.2 wraps to 0.2.
    _time = s->duration > 0 ? std::fmod(_time, s->duration) : 0;
    return show(_time);
  }
  _time = std::max(0.0f, s->duration);
  show(_time);
  Stop();
}

}  // namespace platform
