/*
 * Implements the shared state changes and queries: screen switches with their event, level
 * progress, and answers about network, camera and advert ids. Where a query has an installable
 * hook, the hook is asked first and the built-in answer serves only while it is empty.
 */
#include "core/Game.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <algorithm>
#include <climits>
#include <string>

#include "core/AdCipher.h"
#include "core/GameSkins.h"
#include "core/Localization.h"
#include "core/PlayerPreference.h"
#include "platform/Log.h"

namespace Game {

// Both fields change before the event fires, so a listener already reads the new screen and the
// one it replaced.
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
// Sums the steps 50, 75, 100 and so on: level 3 starts at 150 + 75 = 225. The sum runs in 64 bits
// and is capped at INT_MAX.
int LevelMin(long long level) {
  long long xp = 50 * level + 25 * level * (level - 1) / 2;
  return static_cast<int>(std::min<long long>(xp, INT_MAX));
}
}  // namespace

// With xp 130, taking 50 leaves 80 and taking 75 leaves 5, but 100 no longer fits: level 2, from
// 125 up to 225. Zero or negative xp gives level 0.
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

void GetPlayerLevel(const OnPlayerXPUpdated& callback) {
  int xp = playerXPSource ? playerXPSource() : PlayerPreference::playerXP();
  int levelMin = 0, nextLevelMax = 0;
  curLevel = FindMyLevel(xp, levelMin, nextLevelMax);
  // A stored 0 means unset, so the first call of a run never reports a rise.
  if (prevLevel == 0) prevLevel = curLevel;
  bool didLevelup = prevLevel < curLevel;
  // Moves even without a callback, so a rise computed then is not reported later.
  if (didLevelup) prevLevel = curLevel;
  // The share of the level already covered: xp 130 gives (130 - 125) / (225 - 125) = 0.05.
  normalizedXP = static_cast<float>(static_cast<double>(xp - levelMin) / (nextLevelMax - levelMin));
  if (callback) {
    callback(curLevel, normalizedXP, didLevelup, static_cast<float>(xp),
             static_cast<float>(nextLevelMax));
  }
}

std::string GetLocTxt(LKeys key) {
  return Localization::Instance().Get(enums::Name(key));
}

namespace {
bool AnyInterfaceUp() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool up = false;
  for (ifaddrs* i = list; i && !up; i = i->ifa_next) {
    // An interface can be listed without an address; such an entry does not count.
    up = i->ifa_addr && (i->ifa_flags & IFF_UP) && (i->ifa_flags & IFF_RUNNING) &&
         !(i->ifa_flags & IFF_LOOPBACK);
  }
  freeifaddrs(list);
  return up;
}
}  // namespace

bool isConnectedToInternet() {
  bool reachable = networkReachability ? networkReachability() : AnyInterfaceUp();
  return reachable || isConnentedToGoogle;
}

bool isPortrait() {
  std::optional<float> aspect = mainCameraAspect ? mainCameraAspect() : std::nullopt;
  if (!aspect) {
    platform::Log::Error("Set at least one camera tag as main camera in every scene");
    return false;
  }
  return *aspect < 1;
}

std::string ADSDECRYPTKEY() {
  return AdCipherSettings::Load().password;
}

std::string DecryptAdID(const std::string& id) {
  if (id.empty()) return id;
  const GameData* data = GameSkinData::TryCurrentGameData();
  if (!data || !data->didEncryptAdIDs()) return id;
  // The cipher settings are loaded only once the skin says its ids are enciphered.
  return DecryptUtf16Base64(id, AdCipherSettings::Load());
}

void Log(std::string_view message, const char* memberName, int sourceLineNumber) {
  std::string text = "\n\n";
  text.append(message);
  text += " : => member name: ";
  text += memberName;
  text += " : => source line number: " + std::to_string(sourceLineNumber) + "\n";
  platform::Log::Debug(text);
}

}  // namespace Game
