#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/Event.h"
#include "platform/scene/Component.h"

namespace platform {

// One named sequence of an animation clip: its length, and how to show it at a time in
// seconds (0..duration). Clips are drawn in code: the sample function moves, scales, tints.
struct ClipSequence {
  float duration = 1;
  std::function<void(float seconds)> sample;
};

// A set of named sequences, shared by every player that shows it.
using ClipAsset = std::map<std::string, ClipSequence>;

enum class ClipPlayMode { Once, Loop };

// Plays one sequence of its clip at a time, in game time. A sequence played once ends on its
// last frame and raises onStopped; Stop() raises it too. Disabling the component pauses it.
class ClipPlayer : public Component {
 public:
  std::shared_ptr<const ClipAsset> clip;
  float speed = 1;
  Event<const std::string&> onStopped;

  // False (and nothing changes) for a sequence the clip does not have.
  bool Play(const std::string& sequence, ClipPlayMode mode = ClipPlayMode::Once);
  void Stop();
  // Shows the last frame of the current (or given) sequence and stops without a callback.
  void JumpToEnd(const std::string& sequence = {});
  bool isPlaying() const { return _playing; }
  const std::string& currentSequence() const { return _current; }
  float time() const { return _time; }

 protected:
  void Update() override;

 private:
  const ClipSequence* Find(const std::string& name) const;
  std::string _current;
  ClipPlayMode _mode = ClipPlayMode::Once;
  float _time = 0;
  bool _playing = false;
};

}  // namespace platform
