#pragma once

#include "online/OnlinePorts.h"

class IntroScreenUIController;

namespace Velmora {

// The room manager's view of the menu while the menu scene runs: its dialogs and scene loads
// as everywhere, and the menu's answers to a new private room and to a joined one.
class IntroShell : public OnlineShell {
 public:
  explicit IntroShell(IntroScreenUIController& menu) : _menu(menu) {}
  bool HasIntroController() override { return true; }
  void OnCreatePrivateRoom() override;
  void LoadLevelWithDelay() override;

 private:
  IntroScreenUIController& _menu;
};

}  // namespace Velmora
