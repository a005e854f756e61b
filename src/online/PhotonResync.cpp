/*
 * Gathers player records for the start of a game and brings a returning device back into a running
 * one. The rejoiner drops its match and asks the others; the master answers with the whole match,
 * the rejoiner reloads the scene and reports back, and the master then names the current seat.
 * _awaitingResync is true on the rejoiner from the moment it decides to ask until that last answer
 * or the final timeout. _resyncSerial dates the waits on both sides, so a timer whose number is
 * out of date does nothing.
 */
#include <algorithm>

#include "core/Game.h"
#include "match/MatchContext.h"
#include "match/Port.h"
#include "match/VelmoraGameManager.h"
#include "online/OnlinePorts.h"
#include "online/PhotonManager.h"
#include "platform/Log.h"

namespace Velmora {

namespace {

constexpr double kRosterStartDelay = 0.1;
constexpr double kAskDelay = 0.5;
constexpr double kAskDelayEmptyHand = 2.0;
constexpr double kRejoinFirstTurnDelay = 5;
constexpr double kAdvanceAfterRejoin = 0.1;
constexpr double kSyncCompleteDelay = 1.0;
constexpr float kToastSeconds = 2;
constexpr int kResyncAsks = 2;

OnlineShell& Shell() {
  return Port<OnlineShell>::Get();
}
VelmoraGameManager* Manager() {
  return VelmoraGameManager::instance;
}

// A dropped Skip is left out because the player who dropped it still has a choice pending, so the
// turn must not be moved on for him.
bool PlayedWithoutSkip(const Player& p) {
  return p.playedCurrentTurn() && p.lastDroppedCardRank() != CardRank::Skip;
}

}  // namespace

// --- the start handshake on the master

void PhotonManager::OnMCReceiveOtherPlayersProfile(const PUNOnJoinGameMessage& entry) {
  if (!isMasterClient()) return;
  // One record per actor, whatever the order or how often the answers come.
  auto same = std::find_if(_playerProfiles.begin(), _playerProfiles.end(),
                           [&](const auto& e) { return e.playerID == entry.playerID; });
  // A repeated answer updates the record and stops, so it cannot trigger the start again.
  if (same != _playerProfiles.end()) {
    *same = entry;
    return;
  }
  _playerProfiles.push_back(entry);
  // With three active players the third distinct record passes this test. Earlier ones just wait
  // in the list.
  if (static_cast<int>(_playerProfiles.size()) != totalActivePlayers()) return;
  // Answers arrive in any order; sorting by playerID gives the same roster whichever came first.
  std::sort(_playerProfiles.begin(), _playerProfiles.end(),
            [](const auto& a, const auto& b) { return a.playerID < b.playerID; });
  const char* start = Game::playMode() == PlayModes::OnlinePrivate
                          ? "StartTheOnlinePrivateGameWithDelay"
                          : "StartTheOnlineRandomGameWithDelay";
  CancelInvoke(start);
  Invoke(start, kRosterStartDelay);
}

// --- the rejoining device

void PhotonManager::RejoinAfterDisconnection() {
  _retryJoinRoomMaxCount = 3;
  _wasMasterClient = isMasterClient();
  VelmoraGameManager* manager = Manager();
  VelmoraGame* match = Ctx::Match();
  if (totalActivePlayers() <= 1) {
    // Alone in the room: the computer seats carry on here.
    Player* current = match ? match->currentPlayer() : nullptr;
    // Nobody else can answer a resync, so the match already here is kept. A computer seat that has
    // played is moved past, and one that has not gets its turn started again.
    if (current && current->isAI() && isMasterClient()) {
      if (current->playedCurrentTurn()) {
        manager->SetNextPlayerTurnWithDelay(1);
      } else {
        current->SetTurn();
      }
    }
    return;
  }
  // The seat id has to be read before DestroyGameInstance below removes the match it comes from.
  // Without a seat, -1 is sent.
  Player* own = manager ? manager->FindDisconnectedLocalPlayer() : nullptr;
  _rejoinedSeat = own ? own->id() : -1;
  const double delay = own && own->Hand().empty() ? kAskDelayEmptyHand : kAskDelay;
  if (manager) manager->DestroyGameInstance();
  _awaitingResync = true;
  _resyncTries = 0;
  InvokeDelayed(delay, [this] { AskForTheLatestMatch(); });
}

void PhotonManager::AskForTheLatestMatch() {
  // The request is delayed, and the rejoin may have ended in the meantime.
  if (!_awaitingResync) return;
  Raise(PunEvents::ON_PLAYER_RECONNECTED, EncodeInt(_rejoinedSeat), rooms::Receivers::Others);
  StartResyncWait();
}

void PhotonManager::StartResyncWait() {
  const int serial = ++_resyncSerial;
  InvokeDelayed(settings.resyncWaitSeconds, [this, serial] { ResyncTimedOut(serial); });
}

void PhotonManager::ResyncTimedOut(int serial) {
  if (serial != _resyncSerial || !_awaitingResync) return;
  // Tries start at 0. The first timeout makes it 1, below kResyncAsks, and asks again; the second
  // makes it 2 and gives up.
  if (++_resyncTries < kResyncAsks) {
    platform::Log::Warning("rooms: no answer from the master; asking again");
    AskForTheLatestMatch();
    return;
  }
  platform::Log::Warning("rooms: the master never sent the match; back to the menu");
  _awaitingResync = false;
  Shell().HideLoadingScreen();
  PunGotDisconnectedDialog();
}

void PhotonManager::LoadTheLatestGameState(GamePtr game) {
  if (!game) {
    _awaitingResync = false;
    ContinueToMainMenu();
    return;
  }
  ++_resyncSerial;  // the match came: the wait is over, the current seat still to come
  StartResyncWait();
  // Room events are held from here on. _resyncReload then keeps OnSceneLoaded from releasing them
  // before the master's match has been loaded.
  OnGameSceneLoading();
  _resyncReload = true;
  Shell().LoadGameScenes([this, game] {
    _resyncReload = false;
    if (VelmoraGameManager* manager = Manager()) {
      manager->DestroyGameInstance();
      manager->LoadNetworkGame(game);
      manager->LoadGameUIForNetworkPlayers(*game, !game->isNewGame(), false);
    }
    Ctx::Scene().SetPhasePanelShowing(false);
    // Held moves are released onto the match just loaded. The report to the others follows, so the
    // master names the current seat after this device has caught up.
    OnGameSceneReady();
    Raise(PunEvents::ON_DISCONNECTED_PLAYER_LOADED_THE_LATEST_STATE, EncodeBool(true),
          rooms::Receivers::Others);
  });
}

void PhotonManager::OnCurrentPlayerData(int currentId) {
  if (!_awaitingResync) {
    platform::Log::Warning(
        "rooms: a current seat arrived for a rejoin this device did not ask for");
    return;
  }
  _awaitingResync = false;
  // Retires the timer started in LoadTheLatestGameState, which would otherwise still be counting.
  ++_resyncSerial;
  VelmoraGameManager* manager = Manager();
  VelmoraGame* match = Ctx::Match();
  if (match) match->SetCurrentPlayerIndex(currentId);
  Game::completedPhase = false;
  Player* local = manager ? manager->FindDisconnectedLocalPlayer() : nullptr;
  if (local && match) {
    RestoreRejoinedSeat(*local, currentId);
  } else {
    // RestoreRejoinedSeat does not run without a seat, so the rejoin mark is cleared here instead.
    Game::rejoinedGameAfterDisconnection = false;
  }
  Shell().HideLoadingScreen();
}

void PhotonManager::RestoreRejoinedSeat(Player& local, int currentId) {
  // The caller has checked that a match exists; this dereference relies on it.
  VelmoraGame& match = *Ctx::Match();
  if (local.lastDroppedCardRank() == CardRank::Skip) {
    local.ResetStats();
    match.SyncPlayer(local.shared_from_this());
  }
  if (local.isMyTurn()) {
    // A player who has not discarded gets his turn back. One who has is given it back as well when
    // fewer than three are active; with three or more his turn is ended.
    if ((!local.didDropCardOnDiscardPileInMyTurn() &&
         local.lastDroppedCardRank() != CardRank::Skip) ||
        totalActivePlayers() < 3) {
      local.SetTurn();
      local.HandleCardsCollisionAfterReconnect();
    } else {
      local.ForceEndTurn();
    }
    return;
  }
  if (SeatView* view = Ctx::Table().FindUIPlayerWithID(local.id())) view->ToggleTurnTimer(false);
  Game::rejoinedGameAfterDisconnection = false;
  // On someone else's turn that seat is set going again first, then the table is told whose turn
  // has begun.
  if (Player* current = match.currentPlayer()) current->SetTurn();
  if (VelmoraGameManager* manager = Manager()) manager->OnNetworkPlayerTurnBegin(currentId);
}

// --- every other device, and the master's answers

void PhotonManager::OnPlayerReconnected(const PunEvent& e) {
  const int id = *e.As<int>();
  VelmoraGame* match = Ctx::Match();
  Player* seat = match ? match->FindPlayerWithID(id) : nullptr;
  if (seat && seat->lastDroppedCardRank() == CardRank::Skip) {
    if (SeatView* view = Ctx::Table().FindUIPlayerWithID(id)) view->ToggleTurnTimer(false);
  }
  if (isMasterClient()) {
    // The match is written out before the turn is advanced further down, so the copy may name a
    // seat that is already done. The later current-seat message settles that.
    const std::string json = match ? JSONHelper::SerializeJSON(*match) : std::string();
    Raise(PunEvents::ON_MC_SENDS_LATEST_INSTANCE, EncodeJson(json), rooms::Receivers::Targets,
          rooms::EventCaching::DoNotCache, {e.sender});
    // The game had not yet had its first turn, so it is started from here with a longer delay that
    // leaves the rejoiner time to load.
    if (_punGameState == PUNGameStates::JoinedGame && !json.empty())
      StartTheGame(kRejoinFirstTurnDelay);
    if (!json.empty()) {
      Shell().ShowLoadingScreen(Text(LKeys::PLEASEWAIT));
      // The rejoiner may never report back; the wait must not outlast it.
      const int serial = ++_resyncSerial;
      InvokeDelayed(settings.resyncWaitSeconds, [this, serial] {
        if (serial == _resyncSerial && !_awaitingResync) Shell().HideLoadingScreen();
      });
      Player* current = match->currentPlayer();
      if (current && PlayedWithoutSkip(*current)) {
        match->CancelSetNextPlayerTurn();
        match->SetNextPlayerTurnWithDelay(kAdvanceAfterRejoin);
      }
    }
  }
  CardPtr top = match ? match->topDiscardPileCard() : nullptr;
  Player* local = Manager() ? Manager()->localPlayer() : nullptr;
  // The skip choice belongs to the player whose turn it is, so his own device keeps the buttons.
  if (top && top->cardRank() == CardRank::Skip && !(local && local->isMyTurn()))
    Ctx::Table().HideAllSkipButtons();
}

void PhotonManager::OnDisconnectedPlayerLoaded(const PunEvent& e) {
  VelmoraGame* match = Ctx::Match();
  if (!match) return;
  if (isMasterClient()) {
    Player* current = match->currentPlayer();
    if (current && PlayedWithoutSkip(*current) && !Game::completedPhase)
      match->SetNextPlayerTurnWithoutDelay();
    // The current seat is read again because the line above may have moved the turn. If seat 1 had
    // finished and seat 2 follows, the rejoiner is told 2; with no current seat it is told -1.
    current = match->currentPlayer();
    Raise(PunEvents::ON_MC_SENDS_CURRENT_PLAYER_DATA, EncodeInt(current ? current->id() : -1),
          rooms::Receivers::Targets, rooms::EventCaching::DoNotCache, {e.sender});
    // Cancels the fallback timer set in OnPlayerReconnected, since the rejoiner did report back
    // and the screen is hidden below.
    ++_resyncSerial;
    InvokeDelayed(kSyncCompleteDelay, [] {
      Shell().HideLoadingScreen();
      Shell().ShowToast("Sync Complete", kToastSeconds);
    });
  }
  Player* finished = match->FindPlayerWhoFinishedHand();
  if (!finished) return;
  if (finished->playedCurrentTurn() && !Game::completedPhase)
    match->SetNextPlayerTurnWithoutDelay();
  Ctx::Table().HideAllplayersTurnTimers();
  // Every device stops the turn timers for a finished hand, but the master alone deals with the
  // next phase, and not once completedPhase is set.
  if (isMasterClient() && !Game::completedPhase) match->CreateNewPhase(finished);
}

}  // namespace Velmora
