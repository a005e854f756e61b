/*
 * Connects the match's port interfaces to the account layer. Three adapters forward calls to
 * PlayerProfile and PlayFabManager, and the balance and experience events are passed on through
 * the port's own events. InstallMatchPorts registers the adapters and RemoveMatchPorts takes them
 * out again. The adapters are local statics, built on first use and kept until the program ends.
 */
#include "account/MatchPorts.h"

#include "account/Currency.h"
#include "account/PlayFabManager.h"
#include "account/PlayerProfile.h"
#include "core/Game.h"
#include "match/PlayerProfilePort.h"
#include "match/Port.h"
#include "match/ProfilePort.h"
#include "match/SocialPort.h"

namespace account {
namespace {

class LocalCard : public Velmora::ProfilePort {
 public:
  Velmora::PlayerProfileCC LocalProfileCard() override { return PlayerProfile::GetProfileCC(); }
};

// The constructor subscribes and the members hold the subscriptions, so events are forwarded from
// the first Profile() call on, even while the port is not installed.
class Credits : public Velmora::PlayerProfilePort {
 public:
  Credits() {
    _coins = Currency::OnPlayerCoinsUpdatedEvent.Subscribe(
        [this](int old, int now) { onPlayerCoinsUpdatedEvent.Invoke(old, now); });
    _xp = PlayerProfile::onPlayerXPModifiedEvent.Subscribe(
        [this](int xp) { onPlayerXPModifiedEvent.Invoke(xp); });
  }
  int TotalCoins() override { return PlayerProfile::totalCoins(); }
  void AddCoins(int amount) override { PlayerProfile::AddCoins(amount); }
  void UpdatePlayerXP(int amount, bool increase) override {
    PlayerProfile::UpdatePlayerXP(amount, increase);
  }
  void AddWin() override { PlayerProfile::winCount(PlayerProfile::winCount() + 1); }
  void AddGamePlayed() override { PlayerProfile::gamesPlayed(PlayerProfile::gamesPlayed() + 1); }
  void IncrementAchievement(const std::string& id, int count) override {
    PlayFabManager* m = PlayFabManager::instance.get();
    // Progress is dropped when there is no manager or it has no achievements port.
    if (AchievementsPort* a = m ? m->achievements : nullptr) a->IncrementAchievement(id, count);
  }
  void GetProfileImage(const std::string& playFabID, const std::string& avatarURL,
                       std::function<void(int)> callback) override {
    PlayFabManager* m = PlayFabManager::instance.get();
    // The callback runs only when an avatar index was found. In the other cases it is not called
    // at all, so a caller must not wait for it.
    if (!m || !callback) return;
    m->GetProfileAvatarIndex(playFabID, avatarURL, [callback](std::optional<int> index) {
      if (index) callback(*index);
    });
  }

 private:
  platform::Subscription _coins, _xp;
};

class Social : public Velmora::SocialPort {
 public:
  std::string LocalPlayFabID() override { return PlayerProfile::playFabID(); }
  std::string LocalPlayerName() override { return PlayerProfile::playerName(); }
  bool IsFriend(const std::string& playfabID) override {
    PlayFabManager* m = PlayFabManager::instance.get();
    // Without a manager nobody counts as a friend.
    return m && m->isFriend(playfabID);
  }
  void AddFriend(const std::string& playfabID, std::function<void(bool)> done) override {
    PlayFabManager* m = PlayFabManager::instance.get();
    // Without a session the backend manager answers nothing; the seat's button waits for one.
    if (!m || m->sessionTicket().empty() || !Game::isConnectedToInternet()) {
      done(false);
      return;
    }
    m->AddFriend(playfabID, [done](bool ok, const std::string&) { done(ok); });
  }
  void LogAddAsFriend(bool success) override {
    if (PlayFabManager* m = PlayFabManager::instance.get())
      m->LogEvent(GameEvents::AddAsFriend, {"result", success ? "Success" : "Failed"});
  }
};

// Card, Profile and Friends each return the single adapter of their type, so installing and
// removing work with the same address.
LocalCard& Card() {
  static LocalCard card;
  return card;
}
Credits& Profile() {
  static Credits credits;
  return credits;
}
Social& Friends() {
  static Social social;
  return social;
}

template <class T, class Impl>
void Remove(Impl& impl) {
  // Takes the adapter out only if it is still the installed one; a port that something else has
  // replaced in the meantime stays in place.
  if (&Velmora::Port<T>::Get() == &impl) Velmora::Port<T>::Install(nullptr);
}

}  // namespace

void InstallMatchPorts() {
  Velmora::Port<Velmora::ProfilePort>::Install(&Card());
  Velmora::Port<Velmora::PlayerProfilePort>::Install(&Profile());
  Velmora::Port<Velmora::SocialPort>::Install(&Friends());
}

void RemoveMatchPorts() {
  Remove<Velmora::ProfilePort>(Card());
  Remove<Velmora::PlayerProfilePort>(Profile());
  Remove<Velmora::SocialPort>(Friends());
}

}  // namespace account
