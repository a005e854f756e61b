#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/tween/ClipPlayer.h"
#include "table/UIGameOverScreenPlayer.h"

namespace Velmora {

class Player;

// The standings of the game-over screen: the win or lose sounds and clip, and one row per
// player, the device's own player first.
class UIGameOverPanel : public platform::Component {
 public:
  // --- set by the scene builder
  platform::ClipPlayer* animController = nullptr;
  // Row 0 is always the local player's; at least as many rows as seats.
  std::vector<UIGameOverScreenPlayer*> players;

  void Init(bool won, const std::vector<Player*>& winners, const Player* localPlayer);
  void PopulatePlayers(const std::vector<Player*>& winners, const Player* localPlayer);

 protected:
  void OnEnable() override { HideRows(); }

 private:
  void HideRows();
  void ShowRow(std::size_t index, const Player& player, bool isLocal);
};

}  // namespace Velmora
