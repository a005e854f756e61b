/*
 * Two static flags guard the payouts: whoever gets true pays, and later callers get false until
 * OnGameSceneStart clears both.
 */
#include "table/MatchCredits.h"

namespace Velmora {

void MatchCredits::OnGameSceneStart(bool rejoinReload) {
  if (rejoinReload) return;
  _startCredited = false;
  _gameOverCredited = false;
}

bool MatchCredits::TryCreditStart() {
  if (_startCredited) return false;
  _startCredited = true;
  return true;
}

bool MatchCredits::TryCreditGameOver() {
  if (_gameOverCredited) return false;
  _gameOverCredited = true;
  return true;
}

}  // namespace Velmora
