#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "account/Currency.h"
#include "match/PlayerProfileCC.h"
#include "platform/Event.h"
#include "platform/gfx/Sprite.h"

// The local player's profile for the whole run: backend id, name, experience, games played,
// wins and the online coin balance. Where a value lives depends on the build (the skin's game
// mode) and on whether a login brought the account in this run:
//
//   Online build, logged in: coins are the account's balance (each change goes to the wallet
//     and the preferences); experience, games and wins are run values written to the user data
//     (wins also to both leaderboards) and the preferences. Without internet the backend's
//     copy waits and is sent when the connection is back.
//   Online build, no login yet: coins are the preferences' (with internet there is no balance
//     to change until the login reply); the rest as above, the backend's copy dropped.
//   Offline build: the preferences alone.
//
// The run values start as the preferences' copy, so nothing this device keeps reads as 0
// before (or without) a login; the login reply then brings the account's values.
class PlayerProfile {
 public:
  using SpriteCallback = std::function<void(const platform::Sprite*)>;

  static inline platform::Event<std::string> onPlayerNameUpdatedEvent;
  // Nothing raises it: the social network's pictures are not fetched.
  static inline platform::Event<const platform::Sprite*> onPlayerFBImageUpdatedEvent;
  static inline platform::Event<int> onPlayerXPModifiedEvent;
  // None until the first login reply of the run.
  static inline std::unique_ptr<Currency> currency;

  static std::string playFabID();
  static void playFabID(const std::string& value);
  static std::string playerName();
  static void playerName(const std::string& value);
  static int totalCoins();
  static int playerXP();
  static void playerXP(int value);
  static int gamesPlayed();
  static void gamesPlayed(int value);
  static int winCount();
  static void winCount(int value);
  static std::string avatarURL();

  static void InitCurrency(int startingBalance);
  // A request key makes the wallet pay the change once per player (an achievement's reward);
  // without one every call is a change of its own. Coins earned before this run's login
  // brought the balance wait for it and are paid into it then.
  static void AddCoins(int amount, const std::string& requestKey = {});
  static void SubtractCoins(int amount);
  static void UpdatePlayerXP(int amount, bool increase);

  static Velmora::PlayerProfileCC GetProfileCC();
  static std::string GetProfileCCJSON();
  // Nothing for an empty or unreadable text.
  static std::optional<Velmora::PlayerProfileCC> ParseProfileCCJSON(const std::string& json);

  static void GetProfileImage(const std::string& playfabID, const std::string& avatarUrl,
                              SpriteCallback callback);
  static void GetLocalPlayerProfileImage(SpriteCallback callback);

  // Where the layers below read the profile (the hub's experience, the preferences' login
  // flag, the match's local card); installed by the backend manager.
  static void InstallHooks();
  static void RemoveHooks();
  // Forgets this run's values (a new run, or a test).
  static void ResetRun();

 private:
  static inline std::string _playFabID;
  static inline std::optional<int> _xp;
  static inline std::optional<int> _gamesPlayed;
  static inline std::optional<int> _winCount;
  static inline std::vector<std::pair<int, std::string>> _awaitingBalance;
};
