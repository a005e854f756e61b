#include "core/Game.h"

#include <algorithm>
#include <climits>
#include <string>

#include "platform/Log.h"

namespace Game {

void SetUIState(UIScreens state) {
  _prevUIScreen = _uiScreen;
  _uiScreen = state;
  onUIStateChangedEvent.Invoke(state);
}

PlayModes SetGameMode(PlayModes mode) {
  _playMode = mode;
  return _playMode;
}

namespace {
int LevelMin(long long level) {
  long long xp = 50 * level + 25 * level * (level - 1) / 2;
  return static_cast<int>(std::min<long long>(xp, INT_MAX));
}
}  // namespace

int FindMyLevel(int xp, int& levelMin, int& nextLevelMax) {
  int level = 0;
  long long rest = xp;
  // Each subtraction that leaves zero or more is one level; a rest of exactly zero ends it.
  for (long long step = 50; rest > 0; step += 25) {
    rest -= step;
    if (rest >= 0) ++level;
  }
  levelMin = LevelMin(level);
  nextLevelMax = LevelMin(level + 1);
  return level;
}

void Log(std::string_view message, std::source_location where) {
  std::string text = "\n\n";
  text.append(message);
  text += " : => member name: ";
  text += where.function_name();
  text += " : => source line number: " + std::to_string(where.line()) + "\n";
  platform::Log::Debug(text);
}

}  // namespace Game
