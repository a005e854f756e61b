#include "match/MatchContext.h"

#include "core/Game.h"
#include "match/VelmoraGameManager.h"

namespace Velmora::Ctx {

VelmoraGameManager* Manager() {
  return VelmoraGameManager::instance;
}

VelmoraGame* Match() {
  VelmoraGameManager* manager = VelmoraGameManager::instance;
  return manager ? manager->gameInstance() : nullptr;
}

bool IsOnline() {
  return Game::isOnlineGame();
}

bool IsMaster() {
  return Room().IsMasterClient();
}

}  // namespace Velmora::Ctx
