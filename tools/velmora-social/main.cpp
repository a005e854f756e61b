// The menu's social windows against a backend of their own (in this process, on loopback),
// played headless on the virtual clock and written to one PNG each: the friends window with a
// long list, the leaderboard, the achievements window, and the announcement of a completion. Every
// row comes from the real backend through the real managers.
// Usage: velmora-social --pictures DIR [--width W --height H] [--friends N]
#include <chrono>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "LocalBackend.h"
#include "account/AchievementsHandler.h"
#include "account/FriendItem.h"
#include "account/PlayFabManager.h"
#include "account/PlayerProfile.h"
#include "account/SocialWindows.h"
#include "account/UIFriendsPanel.h"
#include "common/PictureCanvas.h"
#include "common/PictureOptions.h"
#include "common/PictureStage.h"
#include "common/ScratchData.h"
#include "core/Game.h"
#include "core/PlayerPreference.h"
#include "platform/backend/BackendClient.h"
#include "ui/DialogBox.h"
#include "ui/UIController.h"

namespace {

struct Options {
  tools::PictureOptions pictures;
  int friends = 60;
};

// MakeFriend wraps its index at 24, the length of this list, so the two have to change together.
const char* const kNames[] = {"Marguerite", "Tobias", "Ines",  "Kwame",   "Yuki",  "Soren",
                              "Amara",      "Lucien", "Priya", "Mateo",   "Greta", "Oskar",
                              "Noor",       "Felix",  "Zadie", "Ruairi",  "Anouk", "Bastien",
                              "Leilani",    "Emeka",  "Sanne", "Dorotea", "Hugo",  "Ivana"};

// Adds nothing of its own to UIController; the window builders receive it, and Run shows and hides
// the windows through it.
class Windows : public UIController {};

// Run goes through the stages in a fixed order: friend accounts first, then the player's login,
// the friendships, the windows and finally the pictures. Each stage needs what the one before it
// left on the backend or in the scene.
class Pictures {
 public:
  explicit Pictures(const Options& o)
      : _options(o), _backend((_data.path() / "store.db").string()), _stage(o.pictures, 7) {}

  bool Run();

 private:
  bool Ask(const std::function<void(std::function<void()>)>& call);
  bool MakeFriend(int i, std::string& playerId);
  bool LogIn();
  void Build();

  // The order of the members matters: the backend's store file lies in the scratch directory, so
  // _data is built before _backend and destroyed after it.
  Options _options;
  tools::ScratchData _data{"velmora-social"};
  LocalBackend _backend;
  tools::PictureStage _stage;
  PlayFabManager* _manager = nullptr;
  AchievementsHandler* _achievements = nullptr;
  Windows* _windows = nullptr;
};

// Runs a call that answers through `done`, and waits for the answer.
bool Pictures::Ask(const std::function<void(std::function<void()>)>& call) {
  bool answered = false;
  call([&answered] { answered = true; });
  // The answer may come after the call has returned, so the stage has to keep running until the
  // flag is set.
  return _stage.Until([&] { return answered; });
}

bool Pictures::MakeFriend(int i, std::string& playerId) {
  // The updates below name no account, so they rely on this client having logged in as the friend
  // first.
  platform::BackendClient client(_backend.address());
  const std::string device = "social-friend-" + std::to_string(i);
  // From here on ok says that the calls were answered, and one without an answer skips the rest. A
  // login that was refused shows in playerId staying empty, which the return tests.
  bool ok = Ask([&](auto done) {
    client.LoginWithCustomId(device, true, "velmora", [&, done](auto r) {
      if (r) playerId = r->playerId;
      done();
    });
  });
  // Friend 1 is "Tobias" and friend 25 is "Tobias 25", so names stay distinct beyond the first 24.
  const std::string name = std::string(kNames[i % 24]) + (i >= 24 ? " " + std::to_string(i) : "");
  ok = ok && Ask([&](auto done) { client.UpdateDisplayName(name, [done](auto) { done(); }); });
  ok = ok && Ask([&](auto done) {
         client.UpdateAvatarUrl(std::to_string(i % 8), [done](auto) { done(); });
       });
  // Spreads the scores without a random source. Friend 2 gets 74 % 90 + 1 = 75 wins and a weekly
  // score of 75 % 23 + 1 = 7. As 37 and 90 share no factor, the first 90 friends all have
  // different win counts.
  const std::int64_t wins = (i * 37) % 90 + 1;
  ok = ok && Ask([&](auto done) {
         client.UpdateStatistics(
             {{Game::WEEKLYLEADERBOARD, wins % 23 + 1}, {Game::HIGHSCORELEADERBOARD, wins}},
             [done](auto) { done(); });
       });
  if (i % 4 == 0) {
    ok = ok && Ask([&](auto done) {
           client.RunFunction("setIsOnline", R"({"isonline": true})", [done](auto) { done(); });
         });
  }
  // Seen at times spread over the last days, some a few minutes ago.
  const auto now = std::chrono::system_clock::now();
  // Friend 0 was seen 7 minutes ago, friend 1 104 minutes ago and friend 59 5730 minutes ago, just
  // under four days. From friend 93 on the remainder wraps, and the longest absence possible is
  // 9006 minutes.
  const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(
                                now.time_since_epoch() - std::chrono::minutes(7 + (i * 97) % 9000))
                                .count();
  // Comes after the friend's own login above, so that this time is the one that stays.
  _backend.SetLastLogin(device, seconds);
  return ok && !playerId.empty();
}

bool Pictures::LogIn() {
  PlayerPreference::playerName("Rosalind");
  PlayerPreference::avatarIndex(3);
  auto* o = platform::SceneObject::Create("PlayFabManager");
  // Kept inactive until the address, the identity and both components are in place, so that
  // nothing starts up half configured.
  o->SetActive(false);
  _manager = o->AddComponent<PlayFabManager>();
  _manager->serverAddress = _backend.address();
  _manager->deviceIdentity = [] { return std::string("social-pictures-player"); };
  _achievements = o->AddComponent<AchievementsHandler>();
  o->SetActive(true);
  // Empty means no answer yet, which keeps it apart from an answer of false. The subscription is
  // made before Login, so an event raised during that call is not missed.
  std::optional<bool> setup;
  auto s = PlayFabManager::onPlayfabSetupCompleteEvent.Subscribe([&](bool ok) { setup = ok; });
  _manager->Login(LoginType::Guest);
  return _stage.Until([&] { return setup.has_value(); }) && *setup;
}

void Pictures::Build() {
  auto& scenes = *_stage.engine.scenes;
  scenes.BeginBatch();
  tools::FeltBackdrop();
  auto* canvas = tools::ScaledCanvas("Menu");
  // The controller comes first because each window builder below takes it.
  _windows = canvas->sceneObject()->AddComponent<Windows>();
  account::BuildFriendsWindow(*_windows, canvas);
  account::BuildLeaderboardWindow(*_windows, canvas);
  account::BuildAchievementsWindow(*_windows, canvas);
  tools::DialogCanvas();
  scenes.EndBatch();
  account::BuildSocialOverlay();
}

bool Pictures::Run() {
  // Reachability is a fixed yes and there is no connectivity check, since the only server involved
  // runs in this process.
  Game::networkReachability = [] { return true; };
  UIController::makeConnectivityCheck = [] { return nullptr; };
  // Sized up front because MakeFriend writes each id into its own slot.
  std::vector<std::string> friends(static_cast<std::size_t>(_options.friends));
  for (int i = 0; i < _options.friends; ++i) {
    if (!MakeFriend(i, friends[static_cast<std::size_t>(i)])) {
      std::cerr << "could not make friend " << i << "\n";
      return false;
    }
  }
  if (!LogIn()) {
    std::cerr << "the login failed\n";
    return false;
  }
  // Friendships need both sides: the ids come from the accounts made above, and the request goes
  // out as the player who has just logged in.
  for (const auto& id : friends) {
    if (!Ask([&](auto done) { _manager->AddFriend(id, [done](bool, std::string) { done(); }); }))
      return false;
  }
  PlayerProfile::winCount(17);
  Build();
  _stage.Step(0.5);

  _windows->ShowWindow(UIWindows::FriendsWindow);
  _stage.Until([] { return !DialogBox::showingLoadingScreen(); });
  _stage.Step(1.5);
  // Halfway down the list: the rows recycled on the way.
  if (auto* list = _windows->GetWindow(UIWindows::FriendsWindow)
                       ->sceneObject()
                       ->GetComponentInChildren<UIFriendsPanelScrollView>()) {
    list->scrollRect->SetVerticalNormalizedPosition(0.55f);
  }
  // Lets the list settle at its new position before the picture is taken.
  _stage.Step(0.5);
  bool ok = _stage.Shot("social-friends");
  _windows->HideAllWindows(true);

  // Waits until the manager has no writes under way, so that the leaderboard is not read ahead of
  // them.
  _stage.Until([&] { return _manager->pendingWriteCount() == 0; });
  _windows->ShowWindow(UIWindows::LeaderboardWindow);
  // Gives the loading screen time to come up; without it the wait below could be over at once.
  _stage.Step(0.3);
  _stage.Until([] { return !DialogBox::showingLoadingScreen(); });
  _stage.Step(1.5);
  // Shot stands before ok so that it runs even when an earlier picture failed. The other way
  // round, one failure would skip the rest.
  ok = _stage.Shot("social-leaderboard") && ok;
  _windows->HideAllWindows(true);

  for (const char* id : {"play1game", "win1game", "win5games", "completelevel2"})
    _achievements->IncrementAchievement(id, 5);
  _achievements->IncrementAchievement("play25games", 17);
  _achievements->IncrementAchievement("score2000xp", 1350);
  _achievements->IncrementAchievement("win10games", 7);
  // Leaves time for what these increments set off before the window is opened and pictured.
  _stage.Step(6);
  _windows->ShowWindow(UIWindows::AchievementsWindow);
  _stage.Step(1);
  ok = _stage.Shot("social-achievements") && ok;
  // Raised with the window already open and followed by only a short step, so that the
  // announcement is still on screen in the last picture.
  _achievements->IncrementAchievement("completelevel5", 4);
  _stage.Step(1.6);
  ok = _stage.Shot("social-achievement-unlocked") && ok;
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  const bool parsed =
      tools::ParsePictureOptions(argc, argv, options.pictures, [&](auto name, auto value) {
        // Any other option, or a number outside 1 to 500, makes this return false, and the usage
        // text is shown instead.
        return name == "--friends" && tools::ParseNumberIn(value, 1, 500, options.friends);
      });
  if (!parsed) return tools::PictureUsage("velmora-social", "[--friends N]");
  Pictures pictures(options);
  return pictures.Run() ? 0 : 1;
}
