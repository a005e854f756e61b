#pragma once

#include "core/GameTypes.h"

namespace Velmora {

// What the player chose in the menu for the next match. The menu fills it step by step and
// hands it to the game scene in one place (Publish), so a launch path abandoned half-way leaves
// nothing behind for the next one.
struct GameChoice {
  PlayModes playMode = PlayModes::Offline;
  int totalPlayers = 4;
  bool isNewGame = false;
  bool saveLoadedGame = false;
  bool useMultiplayerTimer = false;

  // Writes the choice into the hub's fields that the game scene reads.
  void Publish() const;
};

}  // namespace Velmora
