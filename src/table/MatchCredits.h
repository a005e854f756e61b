#pragma once

namespace Velmora {

// What the device's own player has been credited for the match under way, kept across scene
// loads: a rejoin reloads the game scene for the same match, which must not pay again, and a
// game-over panel shown twice pays once.
class MatchCredits {
 public:
  // The game scene starts: a new match (or a restored one) unless it reloads for a rejoin.
  static void OnGameSceneStart(bool rejoinReload);
  // True the first time only for the match under way.
  static bool TryCreditStart();
  static bool TryCreditGameOver();

 private:
  inline static bool _startCredited = false;
  inline static bool _gameOverCredited = false;
};

}  // namespace Velmora
