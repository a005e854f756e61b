#include "account/MatchPorts.h"

#include "account/Currency.h"
#include "account/PlayFabManager.h"
#include "account/PlayerProfile.h"
#include "match/PlayerProfilePort.h"
#include "match/Port.h"
#include "match/ProfilePort.h"

namespace account {
namespace {

class LocalCard : public Velmora::ProfilePort {
 public:
  Velmora::PlayerProfileCC LocalProfileCard() override { return PlayerProfile::GetProfileCC(); }
};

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
    if (AchievementsPort* a = m ? m->achievements : nullptr) a->IncrementAchievement(id, count);
  }
  void GetProfileImage(const std::string& playFabID, const std::string& avatarURL,
                       std::function<void(int)> callback) override {
    PlayFabManager* m = PlayFabManager::instance.get();
    if (!m || !callback) return;
    m->GetProfileAvatarIndex(playFabID, avatarURL, [callback](std::optional<int> index) {
      if (index) callback(*index);
    });
  }

 private:
  platform::Subscription _coins, _xp;
};

LocalCard& Card() {
  static LocalCard card;
  return card;
}
Credits& Profile() {
  static Credits credits;
  return credits;
}

template <class T, class Impl>
void Remove(Impl& impl) {
  if (&Velmora::Port<T>::Get() == &impl) Velmora::Port<T>::Install(nullptr);
}

}  // namespace

void InstallMatchPorts() {
  Velmora::Port<Velmora::ProfilePort>::Install(&Card());
  Velmora::Port<Velmora::PlayerProfilePort>::Install(&Profile());
}

void RemoveMatchPorts() {
  Remove<Velmora::ProfilePort>(Card());
  Remove<Velmora::PlayerProfilePort>(Profile());
}

}  // namespace account
