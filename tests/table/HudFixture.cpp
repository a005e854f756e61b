/*
 * Sets up a headless table HUD and gives tests the means to start and drive a match on it. The
 * constructor clears the shared game state, installs idle computer seats, then builds the
 * managers, the canvas and the controller; the destructor ends the match and clears the same state
 * again. Tests first run the HUD's scene, then create an offline or online match, and move time on
 * in fixed frames. Scene loads and sounds are recorded as they happen, so tests can count them.
 */
#include "HudFixture.h"

#include "platform/Log.h"
#include "platform/storage/PreferencesStore.h"
#include "platform/ui/EventSystem.h"
#include "table/UIPhaseCompleteTable.h"
#include "ui/DialogBox.h"
#include "ui/DialogTemplate.h"

namespace Velmora::Testing {

namespace {
// Computer seats wait: the tests drive the match themselves.
class IdleSeats : public ComputerTurnPort {
 public:
  platform::Task<> PlayTurn(Player&, float, platform::CancellationToken) override { co_return; }
};
IdleSeats idleSeats;
}  // namespace

void OverlayDialogs::ShowToastMessage(std::string_view text, float seconds) {
  DialogBox::ShowToastMessage(std::string(text), seconds);
}

void OverlayDialogs::HideLoadingScreen() {
  DialogBox::HideLoadingScreen();
}

Dialog& HudFixture::dialog() {
  return *DialogBox::mInst->messageBox();
}

HudFixture::HudFixture() : _logLevel(platform::Log::MinimumLevel()) {
  platform::storage::PreferencesStore::ResetShared("");
  ResetGameStatics();
  Game::_uiScreen = UIScreens::SplashScreen;
  UIPhaseCompleteTable::showingPanel = false;
  Port<ComputerTurnPort>::Install(&idleSeats);
  TransitionLock::Release();
  for (const char* name : {Game::INTROSCENENAME, Game::GAMESCENENAME, Game::GAMESCENEHUDNAME}) {
    // Loading one of these scenes builds nothing and just appends its name to `sceneLoads`. The
    // name is captured by value because the loop variable is gone when a load runs.
    engine.scenes->RegisterScene(name,
                                 [this, name](platform::Scene&) { sceneLoads.push_back(name); });
  }
  engine.scenes->BeginBatch();
  platform::SceneObject* managers = platform::SceneObject::Create("GameManager");
  managers->AddComponent<GameManager>();
  auto* sound = platform::SceneObject::Create("Sound")->AddComponent<SoundManager>();
  sound->musicSource = &music;
  sound->sfxSource = &sfx;
  auto* canvas = platform::RectTransform::Create("Canvas");
  canvas->sceneObject()->AddComponent<platform::Canvas>();
  canvas->sceneObject()->AddComponent<DialogBox>()->prefab = BuildDialogOverlay;
  engine.scenes->EndBatch();
  // Built after the batch ends, when the managers and the canvas it hangs on already exist.
  controller = BuildGameSceneUI(canvas);
}

HudFixture::~HudFixture() {
  // The match goes first, while the engine, the fakes and their scoped ports, all members, are
  // still alive. The computer port has no scoped holder, so it is cleared by hand.
  manager.DestroyGameInstance();
  Port<ComputerTurnPort>::Install(nullptr);
  TransitionLock::Release();
  ResetGameStatics();
  platform::Log::SetMinimumLevel(_logLevel);
}

void HudFixture::RunFor(double seconds) {
  // The tiny slack keeps rounding from adding a frame. One second is 32 frames, while 0.1 s is 3.2
  // frames and so runs 4, or 0.125 s.
  const double end = Now() + seconds - 1e-9;
  while (Now() < end) Frame();
}

void HudFixture::StartHud() {
  Frame();
}

VelmoraGame& HudFixture::StartOffline(int seats) {
  // Set before the match is created, since `CreateOfflineGame` takes no seat count.
  Game::totalPlayers = seats;
  manager.CreateOfflineGame();
  return *manager.gameInstance();
}

VelmoraGame& HudFixture::StartOnline(int seats, PlayModes mode, int betAmount) {
  Game::_playMode = mode;
  Game::totalPlayers = seats;
  room.master = true;
  room.localActor = 1;
  auto game = std::make_shared<VelmoraGame>(seats, mode, false, 1, true);
  for (int id = 0; id < seats; ++id) {
    auto seat = std::make_shared<Player>(id == 0 ? PlayerType::LocalPlayer : PlayerType::Opponent,
                                         id, id == seats - 1, betAmount);
    seat->CreatePlayerProfile(PlayerProfileCC("Seat" + std::to_string(id), "", id, "", 0), false);
    PlayerAccess::players(*game)[static_cast<std::size_t>(id)] = std::move(seat);
  }
  manager.CreateLoadedGame(game);
  return *manager.gameInstance();
}

void HudFixture::SetPhases(const std::vector<int>& phases) {
  const auto& seats = manager.gameInstance()->players();
  // Needs a started match. Stops at the shorter list, so seats without a given phase keep theirs.
  for (std::size_t i = 0; i < phases.size() && i < seats.size(); ++i)
    PlayerAccess::SetPhase(*seats[i], static_cast<GamePhases>(phases[i]));
}

void HudFixture::PressBack() {
  ui.events().InjectKey(platform::Key::Escape);
  Frame();
}

std::vector<std::string> HudFixture::Ticks() const {
  // Counts from the fixture's start, so a test that wants the ticks of one span compares sizes
  // before and after.
  std::vector<std::string> out;
  for (const auto& shot : sfx.shots) {
    if (shot.clip == "FX/CoinTick") out.push_back(shot.clip);
  }
  return out;
}

}  // namespace Velmora::Testing
