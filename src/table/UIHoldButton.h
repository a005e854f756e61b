#pragma once

#include <functional>

#include "platform/scene/Component.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEvents.h"

namespace Velmora {

// A button that reports being pressed and released, for actions that repeat while held. It
// darkens its graphic while held.
class UIHoldButton : public platform::Component,
                     public platform::IPointerDownHandler,
                     public platform::IPointerUpHandler {
 public:
  std::function<void()> onDown;
  std::function<void()> onUp;
  platform::Graphic* graphic = nullptr;

  bool held() const { return _held; }
  void OnPointerDown(platform::PointerEventData& e) override;
  void OnPointerUp(platform::PointerEventData& e) override;

 protected:
  // A button hidden while held is released, so nothing repeats behind a closed window.
  void OnDisable() override;

 private:
  void Release();
  bool _held = false;
  platform::Color _normal;
};

}  // namespace Velmora
