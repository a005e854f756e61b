/*
 * Owns the current match and carries everything from scene and room to it. Start leads to
 * CreateGame after a short delay, which makes or restores an offline match directly but online
 * just sends a request to the room. New and received matches both replace the old one, which is
 * disposed of first, and the new match is stored in game before it deals or loads, because it
 * calls back into PrepareGameUI while doing so. Delayed work shares one cancellation token that
 * the destructor cancels. The rest hands calls on to the match, if there is one.
 */
#include "match/VelmoraGameManager.h"

#include "core/Game.h"
#include "match/ComputerSeats.h"
#include "match/GameRules.h"
#include "match/MatchContext.h"
#include "match/OfflineSave.h"
#include "platform/Log.h"

namespace Velmora {

namespace {
constexpr double kCreateGameDelay = 0.5;
// How long saveLoadedGame and the loading screen outlast the restoring of a save.
constexpr double kRestoreSettleDelay = 1.2;
constexpr double kNetworkLoadingHideDelay = 0.5;
constexpr double kFadeCoverTime = 1.0;
// Shorter than kFadeCoverTime, so the panel is asked for at 0.3 s while the fade is still up until
// 1.0 s.
constexpr double kPhasePanelDelay = 0.3;

// The menu's choices as they stand when a match is made or installed; the only place the
// match's settings are read from the hub.
MatchSettings SettingsFromHub() {
  // Copied by value, so a menu change made later doesn't reach a match already running.
  MatchSettings s;
  s.startPhase = Game::gameStartPhase;
  s.shuffleDeck = Game::shuffleDeck;
  s.testingPhases = Game::testingPhases;
  s.computerPlaysLocalSeat = Game::computerPlaysLocalSeat;
  s.restoringSave = Game::saveLoadedGame;
  s.showingTutorial = Game::showingTutorial;
  s.tutorialStep = Game::tutorialStep;
  return s;
}
}  // namespace

// The first manager alive takes the instance; a second one leaves it alone and, on its way out,
// doesn't clear it.
VelmoraGameManager::VelmoraGameManager() {
  if (!instance) instance = this;
}

VelmoraGameManager::~VelmoraGameManager() {
  // Cancelled first, since a waiting call may hold this object's pointer.
  _delayedCalls.Cancel();
  DestroyGameInstance();
  if (instance == this) instance = nullptr;
}

// Static and with parameters taken by value: the coroutine's frame keeps its own function and
// token across the wait, whatever happens to the caller's.
platform::Task<> VelmoraGameManager::CallAfter(double seconds, std::function<void()> fn,
                                               platform::CancellationToken token) {
  co_await platform::Delay(seconds, token);
  fn();
}

// Nobody awaits the detached task; the shared token is the one handle on it, and cancelling it
// concerns every delayed call of this manager together.
void VelmoraGameManager::After(double seconds, std::function<void()> fn) {
  CallAfter(seconds, std::move(fn), _delayedCalls.Token()).Detach();
}

Player* VelmoraGameManager::localPlayer() const {
  if (!game) return nullptr;
  return game->isOnline() ? game->networkLocalPlayer() : game->offlineLocalPlayer();
}

void VelmoraGameManager::Start() {
  // A scene reloaded by a rejoin gets the master's match instead of making one.
  if (Game::isOnlineGame() && Game::rejoinedGameAfterDisconnection) return;
  After(kCreateGameDelay, [this] { CreateGame(); });
}

void VelmoraGameManager::OnApplicationPause(bool paused) {
  Ctx::Scene().OnAppPause(paused);
}

// Chooses by play mode and by whether this is a new game or a replay. The online branches leave
// game untouched; the match is installed later through the online create or load methods.
void VelmoraGameManager::CreateGame() {
  RoomPort& room = Ctx::Room();
  switch (Game::playMode()) {
    case PlayModes::OnlinePrivate:
      // An invite accepted while already in the game scene: the invited room is joined first, then
      // the count of received events starts over.
      if (Game::joiningPrivatePushNotificationGameFromGameScene && Game::acceptingInvite) {
        room.JoinRoom(Game::roomCodeForInvitedGame);
        room.ResetEventsReceived();
      } else if (!Game::isNewGame) {
        // On a replay each client resets its received events, but the restart is sent by the
        // master alone so that it goes out once.
        room.ResetEventsReceived();
        if (room.IsMasterClient()) room.RestartPrivateGame();
      } else if (room.IsMasterClient()) {
        room.SendStartPrivateGameMessage();
      }
      return;
    case PlayModes::OnlineRandom:
      if (Game::isNewGame) {
        // Set before joining, because StartNewMatch later sizes the match from totalPlayers.
        Game::totalPlayers = Game::randomRoomSeats;
        room.JoinRandomRoom();
      } else {
        room.ResetEventsReceived();
        if (room.IsMasterClient()) room.RestartOnlineRandomGame();
      }
      return;
    case PlayModes::Offline:
      break;
  }
  if (!Game::saveLoadedGame) {
    CreateOfflineGame();
    return;
  }
  LoadOfflineGame();
  // The flag stays up through the whole load and is lowered only once the table has settled.
  After(kRestoreSettleDelay, [] {
    Game::saveLoadedGame = false;
    Ctx::Dialogs().HideLoadingScreen();
  });
}

// Callers set totalPlayers and useMultiplayerTimer beforehand, as both are read from the hub here
// and fixed in the match.
void VelmoraGameManager::StartNewMatch(PlayModes mode) {
  // An offline match plays this voice itself, and leaves it out during the tutorial.
  if (mode != PlayModes::Offline) Ctx::Sound().PlayOneShot(AudioClips::VoiceLetsPlay, 1.0f);
  Game::SetGameMode(mode);
  DestroyGameInstance();
  game = std::make_shared<VelmoraGame>(Game::totalPlayers, mode, Game::testingGame, 1,
                                       Game::useMultiplayerTimer, SettingsFromHub());
  // Runs after the assignment to game: dealing calls PrepareGameUI, which cancels the pending turn
  // through that member.
  game->CreateGame();
}

void VelmoraGameManager::CreateOfflineGame() {
  // Has to precede StartNewMatch, which passes the timer choice to the match's constructor.
  Game::useMultiplayerTimer = false;
  StartNewMatch(PlayModes::Offline);
  Ctx::Dialogs().HideLoadingScreen();
}

void VelmoraGameManager::CreateOnlineRandomGame() {
  Game::useMultiplayerTimer = true;
  StartNewMatch(PlayModes::OnlineRandom);
}

void VelmoraGameManager::CreateOnlinePrivateGame() {
  // Unlike the random game, this keeps whatever timer choice the hub already holds.
  StartNewMatch(PlayModes::OnlinePrivate);
}

// Resumes the saved match, or starts a fresh one when the save can't be read. With the save
// feature switched off it does nothing.
void VelmoraGameManager::LoadOfflineGame() {
  if (!Game::useSaveGameFeature) return;
  OfflineSave::MatchResult loaded = OfflineSave::Read();
  if (!loaded) {
    // Never an empty table: a save that can't be used gives way to a new match.
    platform::Log::Warning("The saved match can't be resumed (" + loaded.error().message +
                           "); starting a new match");
    CreateOfflineGame();
    return;
  }
  // The save's seat count replaces the menu's, so the hub agrees with the match about to be
  // installed.
  Game::totalPlayers = loaded.value()->totalPlayers();
  // Done on the record while it is still outside the manager, before any view is built from it.
  for (const PlayerPtr& seat : loaded.value()->players()) seat->RestWildCardsInhand();
  CreateLoadedGame(std::move(loaded).value());
}

void VelmoraGameManager::LoadNetworkGame(std::shared_ptr<VelmoraGame> networkGame) {
  After(kNetworkLoadingHideDelay, [] { Ctx::Dialogs().HideLoadingScreen(); });
  CreateLoadedGame(std::move(networkGame));
  Ctx::Sound().PlayOneShot(AudioClips::VoiceLetsPlay, 1.0f);
}

// Works on the match passed in, not on the member. The seats' UI is prepared before the table is
// filled from the match, the same order as in an offline restore.
void VelmoraGameManager::LoadGameUIForNetworkPlayers(VelmoraGame& match, bool isNextPhase,
                                                     bool showPhaseDialog) {
  PrepareGameUI(match.players(), isNextPhase, showPhaseDialog);
  Ctx::Table().LoadGameUI(match);
}

void VelmoraGameManager::CreateLoadedGame(std::shared_ptr<VelmoraGame> loadedGame) {
  // A null match leaves the current one running, since nothing has been torn down yet.
  if (!loadedGame) return;
  if (Game::playMode() == PlayModes::Offline) Ctx::Dialogs().HideLoadingScreen();
  DestroyGameInstance();
  // A loaded match takes this device's play mode and menu settings before it starts.
  loadedGame->PlayWith(Game::playMode(), SettingsFromHub());
  // Installed before loading, because the offline load calls back into this manager.
  game = std::move(loadedGame);
  if (Game::playMode() == PlayModes::Offline) {
    game->LoadOfflineGame();
  } else {
    game->LoadNetworkGame();
  }
}

// Covers the table with the fade, rebuilds the seats' UI under it and, if asked, brings up the
// phase panel shortly after.
void VelmoraGameManager::PrepareGameUI(const std::vector<PlayerPtr>& players, bool isNextPhase,
                                       bool showPhaseDialog) {
  SceneControllerPort& scene = Ctx::Scene();
  scene.SetPhasePanelShowing(true);
  scene.ShowScreenFadeInAnimation();
  After(kFadeCoverTime, [] { Ctx::Scene().HideScreenFadeInAnimation(); });
  if (showPhaseDialog) {
    // Keeps a turn from starting behind the panel. A caller that wants a delayed turn has to
    // schedule it after this call.
    if (game) game->CancelSetNextPlayerTurn();
    After(kPhasePanelDelay, [isNextPhase] { Ctx::Scene().ShowPhaseCompletePanel(isNextPhase); });
  }
  Ctx::Table().PreparePlayersUI(players, isNextPhase);
}

// Disposes of the table first and the match second, so the views let go while the seats still
// exist. The match is disposed of explicitly because another shared_ptr may keep the object alive
// after the reset.
void VelmoraGameManager::DestroyGameInstance() {
  if (game) {
    Ctx::Table().Dispose();
    game->Dispose();
  }
  game.reset();
  Game::GCCollect();
}

void VelmoraGameManager::SaveOfflineGameToDisk() {
  // Online matches and finished ones are not written; a finished match would otherwise come back
  // on the next resume.
  if (!Game::useSaveGameFeature || !game || game->isOnline() || game->isGameOver()) return;
  // A failed write is logged and play goes on.
  if (platform::Result<void> saved = OfflineSave::Write(*game); !saved)
    platform::Log::Warning("The offline match could not be saved: " + saved.error().message);
}

void VelmoraGameManager::DeleteSaveFile() {
  if (platform::Result<void> gone = OfflineSave::Delete(); !gone)
    platform::Log::Warning("The offline save could not be deleted: " + gone.error().message);
}

void VelmoraGameManager::OnGameOver() {
  // The save belongs to the offline match, so the end of an online one leaves it on disk.
  if (game && !game->isOnline()) DeleteSaveFile();
  ShowGameOverScreen();
}

void VelmoraGameManager::SyncBuildPiles(const PUNBuildPilesSyncMessage& record) const {
  if (game) game->SyncBuildPiles(record);
}

void VelmoraGameManager::NetworkGameOnSetNextPlayer(int index) const {
  if (game) game->NetworkGameOnSetNextPlayer(index);
}

void VelmoraGameManager::OnNetworkPlayerTurnBegin(int id) const {
  if (game) game->OnNetworkPlayerTurnBegin(id);
}

// Answers false both without a match and when the match itself refuses the end of the turn.
bool VelmoraGameManager::OnNetworkPlayerTurnEnd(int id) const {
  return game && game->OnNetworkPlayerTurnEnd(id);
}

void VelmoraGameManager::OnOpponentDeckTap(int id) const {
  if (game) game->OnOpponentDeckTap(id);
}

void VelmoraGameManager::OnOpponentDiscardPileTap(int id) const {
  if (game) game->OnOpponentDiscardPileTap(id);
}

void VelmoraGameManager::OnTurnSetToSkippedPlayer(int id) const {
  if (game) game->OnTurnSetToSkippedPlayer(id);
}

// Goes to the local seat rather than the match, and does nothing when that seat can't be found.
void VelmoraGameManager::RecheckIfBuildPileCompletedWithDelay(bool didDisconnect) const {
  if (Player* local = localPlayer()) local->RecheckIfBuildPileCompletedWithDelay(didDisconnect);
}

std::optional<PUNBuildPilesSyncMessage> VelmoraGameManager::GetBuildPilesOfPlayer(
    int playerIndex) const {
  return game ? game->GetBuildPilesOfPlayer(playerIndex) : std::nullopt;
}

std::vector<Player*> VelmoraGameManager::GetAllOpponentsWhoFinishedCurrentPhase() const {
  return game ? game->GetAllOpponentsWhoFinishedCurrentPhase() : std::vector<Player*>{};
}

std::vector<Player*> VelmoraGameManager::GetAllPlayerssWhoFinishedCurrentPhase() const {
  return game ? game->GetAllPlayerssWhoFinishedCurrentPhase() : std::vector<Player*>{};
}

// Not a plain query despite being const: the match rewrites the seats' standings on each call.
std::vector<Player*> VelmoraGameManager::GetPlayersInWinningOrder() const {
  return game ? game->GetPlayersInWinningOrder() : std::vector<Player*>{};
}

CardPtr VelmoraGameManager::GetTopCardFromDeck(bool getAndRemove) const {
  return game ? game->GetTopCardFromDeck(getAndRemove) : nullptr;
}

CardList VelmoraGameManager::GetCardsFromDeckForHand(int count, bool fireNetworkEvent) const {
  return game ? game->GetCardsFromDeckForHand(count, fireNetworkEvent) : CardList{};
}

CardPtr VelmoraGameManager::MoveCardToDiscardPile(const CardPtr& card) const {
  return game ? game->MoveCardToDiscardPile(card) : nullptr;
}

void VelmoraGameManager::OnDeckTap(const CardPtr& card) const {
  if (game) game->OnDeckTap(card);
}

void VelmoraGameManager::OnDiscardPileTap(const CardPtr& card) const {
  if (game) game->OnDiscardPileTap(card);
}

void VelmoraGameManager::SetNextPlayerTurnWithDelay(double delay) const {
  if (game) game->SetNextPlayerTurnWithDelay(delay);
}

void VelmoraGameManager::CancelSetNextPlayerTurnWithDelay() const {
  if (game) game->CancelSetNextPlayerTurn();
}

void VelmoraGameManager::CreateNewPhase(Player* completedPlayer) const {
  if (game) game->CreateNewPhase(completedPlayer);
}

void VelmoraGameManager::OnPhaseCompleteInOfflineGame(Player* completedPlayer) const {
  if (game) game->OnPhaseCompleteInOfflineGame(completedPlayer);
}

// The sending direction: the match passes its deck to the other players. The overload that takes a
// deck is the receiving one.
void VelmoraGameManager::SyncDeck() const {
  if (game) game->SyncDeckWithOtherPlayers();
}

void VelmoraGameManager::ShowGameOverScreen() const {
  Ctx::Scene().ShowGameOverScreen();
}

}  // namespace Velmora

namespace Velmora {

void VelmoraGameManager::OnPlayerValidDrop(const PUNMoveMessage& move) const {
  if (game) game->OnOpponentPlayerValidDrop(move);
}

// Ownership is shared with the match, which may put this record in the seat's place or just copy
// from it.
void VelmoraGameManager::SyncPlayer(PlayerPtr player) const {
  if (game) game->SyncPlayer(std::move(player));
}

void VelmoraGameManager::SyncDeck(std::shared_ptr<Deck> deck) const {
  if (game) game->OnSyncDeck(std::move(deck));
}

void VelmoraGameManager::OnAddCardsToHandToOpponent(int count, CardDragSourceType source) const {
  if (game) game->OnAddCardsToHandToOpponent(count, source);
}

// Goes straight to the table without touching the match, so it also works while there is none.
void VelmoraGameManager::OnAddCardsToHandToUIOpponent(int count, CardDragSourceType source) const {
  Ctx::Table().OnAddCardsToHandToUIOpponent(count, source);
}

void VelmoraGameManager::OnCardsAddedToStockPile(int count) const {
  if (game) game->OnAddCardsToStockPile(count);
}

void VelmoraGameManager::OnBuildPileComplete(int index) const {
  if (game) game->OnBuildPileComplete(index);
}

void VelmoraGameManager::OnOpponentHitPlayer(const PUNOnOpponentHit& msg) const {
  if (game) game->OnOpponentHitPlayer(msg);
}

void VelmoraGameManager::OnOpponentHitPlayerWithSkipCard(const PUNOnHitWithSkipCard& msg) const {
  if (game) game->OnOpponentHitPlayerWithSkipCard(msg);
}

// The move comes first, so the deck sent to the others already lacks the card.
void VelmoraGameManager::MoveTopDeckCardToDiscardPile(bool syncWithNetworkPlayers) const {
  if (!game) return;
  game->MoveTopDeckCardToDiscardPile();
  if (syncWithNetworkPlayers) game->SyncDeckWithOtherPlayers();
}

// With a match and a known seat, the match deals with the leaver. Otherwise, if fewer than two
// players remain or the room hasn't got past JoinedGame, the user is told and taken back to the
// intro. The scene hears of it in both cases, possibly with a null player.
void VelmoraGameManager::OnPhotonPlayerLeftTheRoom(Player* player) const {
  RoomPort& room = Ctx::Room();
  SceneControllerPort& scene = Ctx::Scene();
  if (player && game) {
    game->OnPhotonPlayerLeftTheRoom(player);
  } else if ((room.TotalActivePlayers() < 2 || room.GameState() <= PUNGameStates::JoinedGame) &&
             (scene.IsGameplayScreenShowing() || Game::acceptingInvite)) {
    Ctx::Dialogs().ShowMessage(Game::GetLocTxt(LKeys::ALERT),
                               Game::GetLocTxt(LKeys::OPPLEFTTHEGAME), Game::GetLocTxt(LKeys::OK),
                               [] {
                                 // The room is fetched again because this runs when the user
                                 // presses OK, well after the outer call has returned.
                                 RoomPort& r = Ctx::Room();
                                 r.ClearPlayerProfilesCache();
                                 r.LeaveRoom();
                                 Ctx::Scene().LoadIntroScene();
                               });
  }
  scene.OnPhotonPlayerLeftTheRoom(player);
}

}  // namespace Velmora
