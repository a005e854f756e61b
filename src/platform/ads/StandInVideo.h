#pragma once

#include <functional>

#include "platform/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace platform {

class Button;
class Image;
class RectTransform;
class Text;

// What plays where an advert network's video would: a panel over everything with a moving
// picture, a countdown of the seconds left and a close button. The video counts as watched when
// the countdown ends; closing it before then skips it. It follows real time, so a paused game
// does not stop it.
class StandInVideo : public Component {
 public:
  static constexpr double kDefaultSeconds = 5;
  double seconds = kDefaultSeconds;

  // The player of the program, made on first use as a persistent object.
  static StandInVideo& Shared();

  // Shows the panel. onWatched runs when the countdown ends; onClosed when the player closes
  // it, with whether it had ended. False, and nothing runs, while a video already plays.
  bool Play(std::function<void()> onWatched, std::function<void(bool watched)> onClosed);
  bool playing() const { return _playing; }
  double remaining() const;
  // The close button's action.
  void Close();
  Button* closeButton() const { return _close; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  void Build();
  void Animate();

  bool _playing = false;
  double _elapsed = 0;
  std::function<void()> _onWatched;
  std::function<void(bool)> _onClosed;
  RectTransform* _picture = nullptr;
  RectTransform* _fill = nullptr;
  Text* _count = nullptr;
  Image* _closePlate = nullptr;
  Button* _close = nullptr;
  Subscription _closeClick;
};

}  // namespace platform
