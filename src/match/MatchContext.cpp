/*
 * Looks up the manager's static instance on each call instead of caching it, so the answers follow
 * a match being replaced; without a match they fall back to null, false or default settings.
 */
#include "match/MatchContext.h"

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
  VelmoraGame* match = Match();
  return match && match->isOnline();
}

const MatchSettings& Settings() {
  // Static because a reference is returned and must outlive the call.
  static const MatchSettings kNone;
  VelmoraGame* match = Match();
  return match ? match->settings() : kNone;
}

bool IsMaster() {
  return Room().IsMasterClient();
}

}  // namespace Velmora::Ctx
