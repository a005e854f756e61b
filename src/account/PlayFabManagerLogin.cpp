/*
 * Logs the guest in and spreads the reply over the game's state. Login checks the connection,
 * LoginAsGuest sends the device's identity, and the answer ends in OnLoginSucceeded or
 * OnLoginFailed. Success first settles whose writes are waiting, then raises onLoginEvent, which
 * the manager listens to itself, and only then merges player data and title data. That order
 * matters because queued writes are dropped until the logged-in flag is set.
 * onPlayfabSetupCompleteEvent tells listeners that the data is ready, or that a returning player
 * plays on without it.
 */
#include <nlohmann/json.hpp>

#include "account/PlayFabManagerCalls.h"
#include "account/PlayerProfile.h"
#include "account/TextNumbers.h"
#include "core/Game.h"
#include "core/GameSkins.h"
#include "match/Port.h"
#include "platform/Log.h"
#include "platform/scene/SceneManager.h"
#include "ui/DialogBox.h"

namespace {

// The backend accepts custom ids of up to 30 characters from the game.
constexpr std::size_t kCustomIdLength = 30;

std::string Text(LKeys key) {
  return Game::GetLocTxt(key);
}

// A one-button notice whose answer runs `then`. When no notice can show (no overlay in the
// scene, or another dialog up, which would drop this one), `then` runs at once, so the flow
// never waits for an answer that cannot come.
void Notice(LKeys title, LKeys body, std::function<void()> then) {
  if (!DialogBox::mInst || DialogBox::showingDialog()) {
    if (then) then();
    return;
  }
  DialogBox::Show(Text(title), Text(body), Text(LKeys::OK), [then](bool, bool) {
    if (then) then();
  });
}

int CurrentSkinIndex() {
  auto skins = GameSkinData::gameSkin();
  // Without skin data the index is 0, so ReadShareUrls takes the first entry.
  return skins ? skins->currentSkinIndex() : 0;
}

}  // namespace

void PlayFabManager::Login(LoginType type) {
  if (!Game::isConnectedToInternet()) {
    Notice(LKeys::NONET, LKeys::CHECKCONNECTION, [] { platform::Application::Quit(); });
    return;
  }
  if (type == LoginType::Guest) LoginAsGuest();
}

void PlayFabManager::LoginAsGuest() {
  // One login at a time: a second request while the first is unanswered is ignored.
  if (!_client || _loginInFlight) return;
  Velmora::Port<IntroScreenPort>::Get().SetSplashStatus(Text(LKeys::LOGGINGIN));
  std::string customId = deviceIdentity ? deviceIdentity() : "";
  // A 36-character identity is sent as its first 30 characters, so identities must already differ
  // within those 30 to reach different accounts.
  if (customId.size() > kCustomIdLength) customId.resize(kCustomIdLength);
  // Fails before _loginInFlight is set, so a later attempt is not blocked.
  if (customId.empty()) {
    OnLoginFailed(platform::Error{0, "this installation has no identity to log in with"});
    return;
  }
  const GameData* data = GameSkinData::TryCurrentGameData();
  _loginInFlight = true;
  _client->LoginWithCustomId(customId, true, data ? data->playfabID() : "",
                             [this](platform::BackendResult<platform::LoginReply> result) {
                               // Cleared before the handlers run, so that a login started from one
                               // of them is not ignored.
                               _loginInFlight = false;
                               if (result) {
                                 _status->Reached();
                                 OnLoginSucceeded(*result);
                               } else {
                                 OnLoginFailed(result.error());
                               }
                             });
}

void PlayFabManager::OnLoginEvent(bool success, LoginType type, bool newAccount) {
  // Also cleared on failure, after which UpdateUserData and the other queued writes do nothing
  // until a login succeeds.
  _loggedInToCurrentSession = success;
  if (!success) return;
  PlayerPreference::loginType(type);
  PlayerPreference::isLoggedIn(true);
  isNewAccount = newAccount;
}

void PlayFabManager::OnLoginSucceeded(const platform::LoginReply& reply) {
  // Writes kept for another account must not reach this one; the coin changes still waiting
  // were made before the balance this reply brings.
  if (_pendingPlayer != reply.playerId) DropPendingWrites();
  _pendingPlayer = reply.playerId;
  _coins->MarkCarried();
  ExecCC_OnSetOnlineStatus(true);
  PlayerProfile::playFabID(reply.playerId);
  profileURL.clear();
  // Must come before the writes below: OnLoginEvent sets _loggedInToCurrentSession, and without it
  // UpdateUserTitleDisplayName and UpdateUserAvatarURL return without queuing anything.
  onLoginEvent.Invoke(true, LoginType::Guest, reply.newlyCreated, std::nullopt);
  PlayerPreference::loginType(LoginType::Guest);
  UpdateUserTitleDisplayName(PlayerProfile::playerName());
  // An index set before the account existed, say 4, is uploaded as "4". At -1 there is nothing to
  // send here and ProcessPlayerDataPayLoad fills the index instead.
  if (reply.newlyCreated && guestAvatarIndex != -1) {
    UpdateUserAvatarURL(std::to_string(guestAvatarIndex));
  }
  ProcessPlayerDataPayLoad(reply);
  GetAndUpdateFriendsData();
  // Comes last so that writes queued during this login, such as the display name or a first XP
  // value, go out with the older ones.
  FlushPendingWrites();
}

void PlayFabManager::OnLoginFailed(const platform::Error& error) {
  platform::Log::Warning("login failed: " + error.message);
  onLoginEvent.Invoke(false, LoginType::None, false, error);
  if (DialogBox::showingLoadingScreen()) DialogBox::HideLoadingScreen();
  // Set by an earlier successful login. OnLoginEvent leaves it alone on failure, so it still marks
  // a returning player after the event above.
  bool returning = PlayerPreference::isLoggedIn();
  // A returning player goes on with what this device keeps and is told once; a new one gets
  // the dialog, which says it.
  if (account::Unreachable(error)) _status->Lost(!returning);
  if (returning) {
    onPlayfabSetupCompleteEvent.Invoke(false);
    return;
  }
  Notice(LKeys::NETWORKERROR, LKeys::CONNECTFAILED,
         [] { Velmora::Port<IntroScreenPort>::Get().ShowLoginScreen(); });
}

void PlayFabManager::ProcessPlayerDataPayLoad(const platform::LoginReply& reply) {
  // A balance the reply does not carry readably leaves the one this device shows.
  if (auto coins = reply.currency.find(Game::CURRENCY_COINS); coins != reply.currency.end()) {
    PlayerProfile::InitCurrency(static_cast<int>(coins->second));
  }
  // Replaced as a whole, so keys from an earlier login do not linger. With "100" in the reply and
  // "120" still waiting for the same key, the merge leaves "120", and the steps below read that.
  completeUserData = reply.userData;
  // Writes not yet confirmed are newer than what the reply holds.
  for (const auto& write : _userData->Pending()) completeUserData[write.key].value = write.value;
  userAccountInfo = reply.accountInfo;
  completeTitleData = reply.titleData;

  auto progress = completeUserData.find(Game::PLAYERDATA_ACHIEVEMENTS);
  if (achievements) {
    if (progress != completeUserData.end() && !progress->second.value.empty()) {
      achievements->LoadAchievementsData(progress->second.value);
    } else {
      achievements->CreateNewAchievementsData();
    }
  }
  if (guestAvatarIndex == -1) {
    guestAvatarIndex = account::ParseIntOrZero(userAccountInfo.avatarUrl);
    if (PlayerPreference::loginType() == LoginType::Guest) {
      UpdateUserAvatarURL(std::to_string(PlayerPreference::avatarIndex()));
    }
  }
  // Looked up after the merge, so an XP write still waiting is found here and is not replaced by
  // the "0" that an account without the key gets.
  auto xp = completeUserData.find(Game::PLAYERDATA_PLAYERXP);
  if (xp != completeUserData.end()) {
    PlayerProfile::playerXP(account::ParseIntOrZero(xp->second.value));
  } else {
    UpdateUserData(Game::PLAYERDATA_PLAYERXP, "0", true);
  }
  if (PlayerPreference::loginType() == LoginType::Facebook && achievements) {
    achievements->MarkAchievementAsCompleted("loginwithfacebook");
  }
  ProcessTitleData();
  // Raised once the fields above are filled, since listeners may read them straight away.
  onPlayfabSetupCompleteEvent.Invoke(true);
}

void PlayFabManager::ProcessTitleData() {
  // Gives a pointer into completeTitleData, or null for a missing key. A missing key leaves the
  // setting at its previous value.
  auto value = [this](const char* key) -> const std::string* {
    auto it = completeTitleData.find(key);
    return it == completeTitleData.end() ? nullptr : &it->second;
  };
  if (auto* v = value(Game::PHOTONGAMEVERSION))
    Game::photonRemoteGameVersion = account::ParseIntOrZero(*v);
  if (auto* v = value(Game::ADMOBPRIORITY)) Game::admobPriority = account::ParseIntOrZero(*v);
  if (auto* v = value(Game::APPSHAREURLS); v && !v->empty()) ReadShareUrls(*v);
  if (auto* v = value(Game::GAME_REDIRECT_CONFIG)) _gameRedirectConfig = *v;
}

void PlayFabManager::ReadShareUrls(const std::string& text) {
  using nlohmann::json;
  // The last argument turns exceptions off: malformed text gives a discarded value, which is not
  // an array and so ends in the warning below.
  json list = json::parse(text, nullptr, false);
  // A negative index becomes a huge unsigned number and fails the bounds check. With two entries,
  // indexes 0 and 1 pass and 2 does not.
  const auto index = static_cast<std::size_t>(CurrentSkinIndex());
  if (!list.is_array() || index >= list.size() || !list[index].is_object()) {
    platform::Log::Warning("title data shareurlarray has no entry for this skin");
    return;
  }
  const json& entry = list[index];
  // A missing or non-text field reads as empty, which also replaces the value from an earlier
  // login.
  auto text_of = [&](const char* key) {
    auto it = entry.find(key);
    return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  _androidShareURL = text_of("androidshareurl");
  _iosShareURL = text_of("iosshareurl");
  _shareUrlAvailablePlatformsMessage = text_of("message");
}

const std::string& PlayFabManager::shareUrlAvailablePlatformsMessage() {
  // Composed from the two addresses when the title data brought no message, then kept until
  // ReadShareUrls sets the field again. The returned reference is to the member, so that call
  // changes what it shows.
  if (_shareUrlAvailablePlatformsMessage.empty()) {
    _shareUrlAvailablePlatformsMessage =
        "Android: " + _androidShareURL + " \n iOS: " + _iosShareURL;
  }
  return _shareUrlAvailablePlatformsMessage;
}
