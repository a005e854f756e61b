/*
 * Keeps the local player's values in up to three places: this run's statics, the device's
 * preferences and the backend's user data. Getters pick the place by the build and, for coins, by
 * whether a balance has arrived. The setters for experience, games and wins change the run value,
 * send it to the backend in an Online build and write the preferences in either build, so the
 * device's copy stays current. InitCurrency makes a login's balance the live one and pays in the
 * coins that waited for it. The state is static, so it lasts until ResetRun clears it.
 */
#include "account/PlayerProfile.h"

#include <algorithm>
#include <utility>

#include "account/GuestAvatars.h"
#include "account/MatchPorts.h"
#include "account/PlayFabManager.h"
#include "core/Game.h"
#include "core/GameSkins.h"
#include "core/JSONHelper.h"
#include "core/PlayerPreference.h"
#include "core/SoundManager.h"

namespace {

// With no skin data loaded the build counts as Online, so the account's rules apply rather than
// the device-only ones.
bool OnlineBuild() {
  const GameData* data = GameSkinData::TryCurrentGameData();
  return !data || data->gameMode() == GameMode::Online;
}

bool OnlineWithInternet() {
  return OnlineBuild() && Game::isConnectedToInternet();
}

// The account's balance takes every change once a login brought it, internet or not (the
// wallet gets the change when the connection is back). Before that an Online build with
// internet has no balance to change; without internet the device's copy changes.
bool UsesAccountBalance() {
  return OnlineBuild() && (PlayerProfile::currency || Game::isConnectedToInternet());
}

// Null while no manager exists, so callers test the result before using it.
PlayFabManager* Manager() {
  return PlayFabManager::instance.get();
}

void WriteUserData(const char* key, int value) {
  if (PlayFabManager* m = Manager()) m->UpdateUserData(key, std::to_string(value), true);
}

void CoinSound() {
  if (SoundManager* sound = SoundManager::instance.get()) {
    sound->PlayOneShot(AudioClips::CoinJingle, 1.0f);
  }
}

// The run value, first read from the device's copy.
int& RunValue(std::optional<int>& value, int (*stored)()) {
  // The stored value is read once; later calls return the cached one, even if the preferences
  // change by another way, until a setter or ResetRun replaces it.
  if (!value) value = stored();
  return *value;
}

}  // namespace

std::string PlayerProfile::playFabID() {
  // Until this run sets an id, the one stored on the device answers.
  return _playFabID.empty() ? PlayerPreference::playfabID() : _playFabID;
}

void PlayerProfile::playFabID(const std::string& value) {
  _playFabID = value;
  PlayerPreference::playfabID(value);
}

std::string PlayerProfile::playerName() {
  return PlayerPreference::playerName();
}

void PlayerProfile::playerName(const std::string& value) {
  PlayerPreference::playerName(value);
  onPlayerNameUpdatedEvent.Invoke(value);
}

int PlayerProfile::totalCoins() {
  // An Online build without a balance falls through to the device's copy, so the total shown
  // before the login reply is the last one stored.
  if (OnlineBuild() && currency) return currency->totalCoins();
  return PlayerPreference::coins();
}

int PlayerProfile::playerXP() {
  // Without internet this reads the preferences directly; after a set both sources agree, because
  // the setter writes the same number to each.
  if (OnlineWithInternet()) return RunValue(_xp, PlayerPreference::playerXP);
  return PlayerPreference::playerXP();
}

void PlayerProfile::playerXP(int value) {
  // Experience can't go below zero: taking 50 from 30 stores, sends and announces 0, not -20.
  int xp = std::max(value, 0);
  _xp = xp;
  if (OnlineBuild()) WriteUserData(Game::PLAYERDATA_PLAYERXP, xp);
  PlayerPreference::playerXP(xp);
  onPlayerXPModifiedEvent.Invoke(xp);
}

int PlayerProfile::gamesPlayed() {
  if (OnlineBuild()) return RunValue(_gamesPlayed, PlayerPreference::gamesPlayed);
  return PlayerPreference::gamesPlayed();
}

void PlayerProfile::gamesPlayed(int value) {
  _gamesPlayed = value;
  if (OnlineBuild()) WriteUserData(Game::PLAYERDATA_GAMESPLAYEDCOUNT, value);
  PlayerPreference::gamesPlayed(value);
}

int PlayerProfile::winCount() {
  if (OnlineBuild()) return RunValue(_winCount, PlayerPreference::winCount);
  return PlayerPreference::winCount();
}

void PlayerProfile::winCount(int value) {
  _winCount = value;
  PlayFabManager* m = Manager();
  // The manager is tested here as well because the two statistics go to it directly. Both get the
  // new total, not the increase.
  if (OnlineBuild() && m) {
    WriteUserData(Game::PLAYERDATA_WINCOUNT, value);
    m->SubmitStatistic(Game::WEEKLYLEADERBOARD, value);
    m->SubmitStatistic(Game::HIGHSCORELEADERBOARD, value);
  }
  PlayerPreference::winCount(value);
}

std::string PlayerProfile::avatarURL() {
  PlayFabManager* m = Manager();
  // The result has two forms: a picture address for a Facebook login, empty without a manager, or
  // else the guest avatar's index as decimal text, such as "3".
  if (PlayerPreference::loginType() == LoginType::Facebook) return m ? m->profileURL : "";
  return std::to_string(m ? m->guestAvatarIndex : PlayerPreference::avatarIndex());
}

void PlayerProfile::InitCurrency(int startingBalance) {
  currency = std::make_unique<Currency>(startingBalance);
  PlayerPreference::coins(currency->totalCoins());
  // The exchange empties the waiting list before anything is paid, so a second login reply can't
  // pay the same coins again. The balance must exist first: waiting amounts of 50 and 20 become
  // two AddCoins calls on it, each with its own request key.
  for (auto& [amount, requestKey] : std::exchange(_awaitingBalance, {})) {
    currency->AddCoins(amount, requestKey);
  }
}

void PlayerProfile::AddCoins(int amount, const std::string& requestKey) {
  if (UsesAccountBalance()) {
    if (currency) {
      currency->AddCoins(amount, requestKey);
    } else if (amount > 0) {
      // Gains alone wait for the balance; a zero or negative amount before the login reply is
      // dropped.
      _awaitingBalance.emplace_back(amount, requestKey);
    }
    return;
  }
  PlayerPreference::coins(PlayerPreference::coins() + amount);
  CoinSound();
}

void PlayerProfile::SubtractCoins(int amount) {
  // Spending is capped at what the player has: 50 from a total of 30 takes 30 and leaves 0.
  amount = std::min(amount, totalCoins());
  if (UsesAccountBalance()) {
    // With internet but no login reply yet the call changes nothing, unlike a gain, which would
    // wait.
    if (currency) currency->SubtractCoins(amount);
    return;
  }
  PlayerPreference::coins(PlayerPreference::coins() - amount);
  CoinSound();
}

void PlayerProfile::UpdatePlayerXP(int amount, bool increase) {
  // Going through the setter applies the floor at zero, the saving and the event in one place.
  playerXP(increase ? playerXP() + amount : playerXP() - amount);
  if (!increase) return;
  PlayFabManager* m = Manager();
  if (AchievementsPort* a = m ? m->achievements : nullptr) {
    // Each achievement counts its own progress, so all three get the same step; a decrease returns
    // earlier and takes no progress back.
    for (const char* id : {"score2000xp", "score5000xp", "score10000xp"}) {
      a->IncrementAchievement(id, amount);
    }
  }
}

Velmora::PlayerProfileCC PlayerProfile::GetProfileCC() {
  PlayFabManager* m = Manager();
  return Velmora::PlayerProfileCC(PlayerPreference::playerName(), playFabID(),
                                  m ? m->guestAvatarIndex : PlayerPreference::avatarIndex(),
                                  m ? m->profileURL : "", totalCoins());
}

std::string PlayerProfile::GetProfileCCJSON() {
  return JSONHelper::SerializeJSON(GetProfileCC());
}

std::optional<Velmora::PlayerProfileCC> PlayerProfile::ParseProfileCCJSON(const std::string& json) {
  // Empty text is answered without parsing, and a JSON error becomes an empty result, so callers
  // need to test for a value but not catch that error.
  if (json.empty()) return std::nullopt;
  try {
    return JSONHelper::DeSerializeJSON<Velmora::PlayerProfileCC>(json);
  } catch (const JSONHelper::JsonError&) {
    return std::nullopt;
  }
}

void PlayerProfile::GetProfileImage(const std::string& playfabID, const std::string& avatarUrl,
                                    SpriteCallback callback) {
  if (PlayFabManager* m = Manager()) m->GetProfileImage(playfabID, avatarUrl, std::move(callback));
}

void PlayerProfile::GetLocalPlayerProfileImage(SpriteCallback callback) {
  if (OnlineBuild()) {
    if (PlayFabManager* m = Manager()) m->GetLocalPlayerProfileImage(std::move(callback));
    return;
  }
  // The offline picture is handed over before this method returns.
  if (callback) callback(GuestAvatars::Sprite(PlayerPreference::avatarIndex()));
}

void PlayerProfile::InstallHooks() {
  // The hooks capture nothing and look the manager up on each call, so they stay valid when it is
  // replaced or gone; without one the login flag reads false.
  PlayerPreference::loggedInToCurrentSession = [] {
    PlayFabManager* m = Manager();
    return m && m->loggedInToCurrentSession();
  };
  Game::playerXPSource = [] { return playerXP(); };
  account::InstallMatchPorts();
}

void PlayerProfile::RemoveHooks() {
  PlayerPreference::loggedInToCurrentSession = nullptr;
  Game::playerXPSource = nullptr;
  account::RemoveMatchPorts();
}

// The preferences are left alone, so the next getters start again from the device's copy. Coins
// still waiting for a balance are lost.
void PlayerProfile::ResetRun() {
  currency.reset();
  _awaitingBalance.clear();
  _playFabID.clear();
  _xp.reset();
  _gamesPlayed.reset();
  _winCount.reset();
}
