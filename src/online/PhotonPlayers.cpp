/*
 * Keeps a running match going while people join, drop out, hand over the master role or put the
 * app in the background. Joins and leaves turn into toasts and seat changes, and on the master a
 * full room starts the game. When the master role moves, the new holder waits a moment and then
 * picks up from _lastReceivedEvent, the code that Dispatch records for incoming events. Pausing
 * gives the role away by the same route and notes two clocks, which the resume path compares to
 * correct the turn timer. Delayed steps are cancelled by name before they are scheduled again, so
 * one copy is pending.
 */
#include <algorithm>

#include "core/Compression.h"
#include "core/Game.h"
#include "match/MatchContext.h"
#include "match/Port.h"
#include "match/Text.h"
#include "match/VelmoraGameManager.h"
#include "online/OnlinePorts.h"
#include "online/PhotonManager.h"
#include "platform/Runtime.h"

namespace Velmora {

namespace {

constexpr float kToastSeconds = 2;
constexpr double kLeftToastDelay = 2.5;
constexpr double kRecoveryDelay = 3.0;
constexpr double kStuckTurnCheckDelay = 3.0;
constexpr double kRandomRestartDelay = 5.0;
constexpr double kStartedMatchKeepAlive = 30;

OnlineShell& Shell() {
  return Port<OnlineShell>::Get();
}

// An absent property gives nullopt before the decompressor is reached, so callers test the result
// before they read it and can treat "never set" as its own case.
template <class T>
std::optional<T> Unwrapped(const std::optional<std::string>& value) {
  if (!value) return std::nullopt;
  return Compression::TryUnzip<T>(Compression::Bytes(value->begin(), value->end()));
}

VelmoraGameManager* Manager() {
  return VelmoraGameManager::instance;
}

}  // namespace

// --- players entering and leaving

void PhotonManager::OnPlayerEntered(const rooms::RoomPlayer& player) {
  auto known = std::find_if(_playerProfiles.begin(), _playerProfiles.end(),
                            [&](const auto& e) { return e.playerID == player.actorNumber; });
  // A roster record with this actor number means a return, not a new arrival. Leaving here keeps a
  // rejoin from running the room-full check and starting the game a second time.
  if (known != _playerProfiles.end()) {
    const std::string name = known->PlayerProfileCC ? known->PlayerProfileCC->playerName() : "";
    Shell().ShowToast(name + " " + Text(LKeys::REJOINEDTHEGAME), kToastSeconds);
    return;
  }
  const int count = totalActivePlayers();
  Shell().ShowToast(Format("{0}/{1} {2}", count, Game::totalPlayers, Text(LKeys::JOINEDTHEGAME)),
                    kToastSeconds);
  // With three of four seats filled the toast reads 3/4 and nothing more happens. At 4/4 the
  // master alone goes on, so a full room gets one start rather than one from each device.
  if (count != Game::totalPlayers || !isMasterClient()) return;
  if (Game::playMode() == PlayModes::OnlineRandom) {
    // The check may already be waiting on a timer. It is cancelled because the direct call below
    // does its work now, and the timer would run it again.
    CancelInvoke("CheckIfAnyRandomPlayerFound");
    Shell().ShowLoadingScreen(Text(LKeys::STARTINGTHEGAME));
    CheckIfAnyRandomPlayerFound();
  } else if (Game::playMode() == PlayModes::OnlinePrivate) {
    Shell().ShowLoadingScreen(Text(LKeys::STARTINGTHEGAME));
    CancelInvoke("CloseRoomAndStartPrivateGame");
    Invoke("CloseRoomAndStartPrivateGame", 0.1);
  }
}

void PhotonManager::PlayerLeftToast(const std::string& name) {
  Shell().ShowToast(
      name + " " + Text(LKeys::LEFTTHEGAME) + ". \n" + Text(LKeys::AIWILLPLAYAS) + " " + name + ".",
      kToastSeconds);
}

void PhotonManager::OnPlayerLeft(const rooms::RoomPlayer& player) {
  // A player whose link went is kept (inactive) for his time-to-live and may come back; his
  // seat and the cards he laid out wait for him until he is gone for good.
  if (player.isInactive) return;
  VelmoraGameManager* manager = Manager();
  // Seat ids run one below actor numbers: actor 3 sits in seat 2. The seat stays null when there
  // is no manager or no such seat.
  Player* seat = manager ? manager->FindPlayerWithID(player.actorNumber - 1) : nullptr;
  const auto card = Unwrapped<PlayerProfileCC>(GetCustomProperties(PLAYERPROFILECC, player));
  if (seat) seat->OnPlayerLeft();
  if (manager) manager->OnPhotonPlayerLeftTheRoom(seat);
  // With no seat to act on, the name comes from the leaver's own profile property. It is copied
  // into the callback because the player reference need not last until the delay has passed.
  if (!seat && card) {
    const std::string name = card->playerName();
    InvokeDelayed(kLeftToastDelay, [this, name] { PlayerLeftToast(name); });
  }
  if (isMasterClient() && Game::uiScreen() == UIScreens::GameplayScreen && manager)
    manager->RecheckIfBuildPileCompletedWithDelay(true);
}

// --- the master role

void PhotonManager::SwitchMasterClient() {
  const rooms::RoomInfo* room = currentRoom();
  if (!room) return;
  for (const auto& [actor, player] : room->players) {
    if (actor == room->masterClientId || player.isInactive) continue;
    const auto away = Unwrapped<bool>(GetCustomProperties(PLAYERWENTTOBG, player));
    if (away && *away) continue;
    if (Room().SetMasterClient(actor)) return;
  }
}

void PhotonManager::OnMasterClientSwitched(const rooms::RoomPlayer& newMaster) {
  onMasterClientSwitchedEvent.Invoke(newMaster.actorNumber);
  // _wasMasterClient still holds the role from before this switch, so this must run ahead of the
  // assignment further down. It picks out the device that has just lost the role.
  if (_wasMasterClient && !newMaster.isLocal) {
    // Whatever this device would still do for a computer seat, the room would not accept.
    if (VelmoraGame* match = Ctx::Match()) {
      for (const PlayerPtr& seat : match->players()) {
        if (seat && seat->isAI()) seat->StopComputerTurn();
      }
    }
  }
  _wasMasterClient = newMaster.isLocal;
  if (newMaster.isLocal) {
    // Two switches in quick succession leave one recovery pending, counted from the later one.
    CancelInvoke("MasterRecovery");
    Invoke("MasterRecovery", kRecoveryDelay);
  }
  CancelInvoke("HandleTurnEndedCallWhenMCSwitched");
  Invoke("HandleTurnEndedCallWhenMCSwitched", kStuckTurnCheckDelay);
}

void PhotonManager::CancelHandleTurnEndedCallWhenMCSwitched() {
  CancelInvoke("HandleTurnEndedCallWhenMCSwitched");
}

void PhotonManager::HandleTurnEndedCallWhenMCSwitched() {
  VelmoraGameManager* manager = Manager();
  Player* current = manager ? manager->currentPlayer() : nullptr;
  const UIScreens screen = Game::uiScreen();
  if (!current || (screen != UIScreens::GameplayScreen && screen != UIScreens::GameOverScreen))
    return;
  // Covers a human seat that has played but not discarded when the role moved. Any pending advance
  // is cancelled first, so the turn moves on once, a second from now.
  if (current->playedCurrentTurn() && !current->isAI() &&
      !current->didDropCardOnDiscardPileInMyTurn()) {
    manager->CancelSetNextPlayerTurnWithDelay();
    manager->SetNextPlayerTurnWithDelay(1);
  }
}

void PhotonManager::MasterRecovery() {
  // The role may have moved again during the recovery delay, in which case the newer master does
  // this work.
  if (!isMasterClient()) return;
  VelmoraGameManager* manager = Manager();
  const bool panel = Ctx::Scene().IsPhasePanelShowing();
  switch (static_cast<PunEvents>(_lastReceivedEvent)) {
    case PunEvents::SEND_GAME_INSTANCE:
      StartTheGame(10);
      return;
    case PunEvents::START_GAME:
    case PunEvents::SEND_LOCAL_PLAYER_PROFILE_TO_MC:
      if (panel) return;
      if (Game::playMode() == PlayModes::OnlinePrivate &&
          _punGameState < PUNGameStates::GameStarted) {
        // The roster starts over with this device's own record. The other players' answers are
        // then added one by one in OnMCReceiveOtherPlayersProfile until the count matches the
        // active players.
        _playerProfiles = {OwnJoinRecord()};
        SendStartPrivateGameMessage();
      } else if (Game::playMode() == PlayModes::OnlineRandom) {
        CancelInvoke("CheckIfAnyRandomPlayerFound");
        Invoke("CheckIfAnyRandomPlayerFound", kRandomRestartDelay);
      }
      if (_punGameState == PUNGameStates::GameStarted && manager)
        manager->SetNextPlayerTurnWithDelay(1);
      return;
    case PunEvents::SEND_PLAYER_PROFILES:
      // The panel's remaining countdown serves as the delay, so the first turn does not begin
      // while the panel is still up.
      if (panel && manager) manager->SetNextPlayerTurnWithDelay(Ctx::Scene().PhasePanelCountdown());
      return;
    case PunEvents::ON_PLAYER_COMPLETED_HAND:
      if (!panel && manager) manager->CreateNewPhase(manager->FindPlayerWhoFinishedHand());
      return;
    default:
      // A computer seat in the middle of its turn was being played by the old master.
      if (VelmoraGame* match = Ctx::Match()) match->RetakeComputerTurn();
      return;
  }
}

// --- background and resume

void PhotonManager::OnApplicationPause(bool paused) {
  VelmoraGameManager* manager = Manager();
  Player* local = manager ? manager->localPlayer() : nullptr;
  if (paused) {
    if (Game::uiScreen() != UIScreens::GameplayScreen) return;
    if (local && local->isMyTurn()) {
      pauseTime = std::chrono::system_clock::now();
      _pauseGameTime = platform::CurrentClock().time();
    }
    if (!Game::isConnectedToInternet()) return;
    if (_punGameState > PUNGameStates::JoinedGame || Ctx::Scene().IsPhasePanelShowing())
      _keepAliveInBackground = kStartedMatchKeepAlive;
    if (!inRoom()) return;
    // The flag stays on the player while he is away, so whichever device next looks for a master
    // passes him over. It is cleared on resume.
    UpdateCustomProperties(PLAYERWENTTOBG, EncodeBool(true));
    if (isMasterClient()) SwitchMasterClient();
    Raise(PunEvents::ON_PLAYER_PAUSED, EncodeBool(true), rooms::Receivers::Others);
    return;
  }
  if (inRoom()) UpdateCustomProperties(PLAYERWENTTOBG, EncodeBool(false));
  if (Game::uiScreen() == UIScreens::GameplayScreen && _punGameState > PUNGameStates::None) {
    // Only the seconds the game's own clock did not see: a loop that kept running while in
    // the background has counted them on the turn timer already.
    const double wall =
        std::chrono::duration<double>(std::chrono::system_clock::now() - pauseTime).count();
    const double seen = platform::CurrentClock().time() - _pauseGameTime;
    // If 40 seconds passed on the wall and the game clock saw 12 of them, the timer is corrected
    // by 28. The zero floor covers a wall clock that was set back, and fractions are cut off.
    const int paused = static_cast<int>(std::max(0.0, wall - seen));
    if (local) local->CorrectTimerAfterPause(paused);
    // Both marks move to now together, so a later resume does not count the same seconds again.
    pauseTime = std::chrono::system_clock::now();
    _pauseGameTime = platform::CurrentClock().time();
  }
  if (isConnectedAndReady() && inRoom())
    Raise(PunEvents::ON_PLAYER_PAUSED, EncodeBool(false), rooms::Receivers::Others);
}

}  // namespace Velmora
