/*
 * Copies one menu choice into the static Game fields, overwriting all five on every call.
 */
#include "menu/GameChoice.h"

#include "core/Game.h"

namespace Velmora {

void GameChoice::Publish() const {
  Game::SetGameMode(playMode);
  Game::totalPlayers = totalPlayers;
  Game::isNewGame = isNewGame;
  Game::saveLoadedGame = saveLoadedGame;
  Game::useMultiplayerTimer = useMultiplayerTimer;
}

}  // namespace Velmora
