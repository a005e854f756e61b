/*
 * Takes raw room events, decodes and checks them, and applies them to the match. OnEvent stamps
 * each decoded event with the current master and either dispatches it or, while the game scene
 * loads, queues it. OnGameSceneReady later releases the queue in arrival order. Dispatch handles
 * room, roster and rejoin events itself and passes a seat's moves to ApplyMatchEvent, while whole
 * matches go to ApplyGame and finished phases or hands to ApplyPlayerDone. The payload type read
 * with As must fit the event code, which is why decoding and admission come first.
 */
#include "core/Game.h"
#include "match/MatchContext.h"
#include "match/Port.h"
#include "match/Text.h"
#include "match/VelmoraGameManager.h"
#include "online/EventGate.h"
#include "online/OnlinePorts.h"
#include "online/PhotonManager.h"
#include "platform/Log.h"

namespace Velmora {

namespace {

constexpr double kStartedMatchKeepAlive = 30;
constexpr double kMatchOverKeepAlive = 5;
constexpr double kNextTurnDelay = 1;
constexpr float kToastSeconds = 2;
// Codes above this still get dispatched, but they leave _lastReceivedEvent as it was, so they do
// not steer MasterRecovery.
constexpr int kHighestRecordedCode = 199;
// Upper limit on how long events wait for a scene. After it they are applied whether or not the
// scene has reported in.
constexpr double kLongestHoldSeconds = 10;

OnlineShell& Shell() {
  return Port<OnlineShell>::Get();
}
OnlineAccount& Account() {
  return Port<OnlineAccount>::Get();
}
VelmoraGameManager* Manager() {
  return VelmoraGameManager::instance;
}

}  // namespace

void PhotonManager::OnEvent(std::uint8_t code, const std::optional<std::string>& content,
                            std::int32_t sender) {
  if (!Game::isConnectedToInternet() || !inRoom()) return;
  auto decoded = DecodeEvent(code, content, sender);
  if (!decoded) {
    platform::Log::Warning("rooms: dropped from actor " + std::to_string(sender) + ": " +
                           decoded.error().message);
    return;
  }
  // Who is master is part of the room's order: an event waiting for the table keeps the master
  // of the moment it came.
  decoded->master = currentRoom() ? currentRoom()->masterClientId : 0;
  // Applied now, the event would reach a table that is about to be replaced. The queue keeps
  // arrival order, which matters because moves build on one another.
  if (_sceneLoading) {
    _held.push_back(std::move(*decoded));
    return;
  }
  Dispatch(*decoded);
}

void PhotonManager::OnGameSceneLoading() {
  _sceneLoading = true;
  // A scene that never comes must not keep the room's events for ever.
  const int serial = ++_holdSerial;
  InvokeDelayed(kLongestHoldSeconds, [this, serial] {
    if (!_sceneLoading || serial != _holdSerial) return;
    platform::Log::Warning("rooms: the game scene took too long; its events apply now");
    OnGameSceneReady();
  });
}

void PhotonManager::OnSceneLoaded(const std::string& scene) {
  // Applied on the next frame, once the scene's components have started; a rejoin's reload
  // releases them itself, after the master's match is in.
  if (scene != Game::GAMESCENENAME || !_sceneLoading || _resyncReload) return;
  // Both flags are tested again because a frame has passed: the queue may have been released
  // already, or a rejoin's reload may have begun.
  InvokeDelayed(0, [this] {
    if (_sceneLoading && !_resyncReload) OnGameSceneReady();
  });
}

void PhotonManager::OnGameSceneReady() {
  _sceneLoading = false;
  // A dispatched event can itself start another scene load. The loop then stops, and the remaining
  // events stay queued for the new scene.
  while (!_held.empty() && !_sceneLoading) {
    PunEvent next = std::move(_held.front());
    // The event leaves the queue before it runs, so a release started from inside Dispatch
    // continues with the next one instead of repeating this one.
    _held.pop_front();
    Dispatch(next);
  }
}

void PhotonManager::Dispatch(const PunEvent& e) {
  // Admission is judged against the master stored with the event, not the present one, so a held
  // event from a master who has since handed over is still measured by the role at its arrival. A
  // rejected event changes nothing, not even _lastReceivedEvent.
  auto admitted = AdmitEvent(e, RoomFacts{e.master}, Ctx::Match());
  if (!admitted) {
    platform::Log::Warning(Format("rooms: event {0} from actor {1} dropped: {2}",
                                  static_cast<int>(e.code), e.sender, admitted.error().message));
    return;
  }
  // A pause notice says nothing about how far the match has come. Recording it would hide the step
  // MasterRecovery has to resume from.
  if (e.code <= kHighestRecordedCode && e.event() != PunEvents::ON_PLAYER_PAUSED)
    _lastReceivedEvent = e.code;
  using E = PunEvents;
  switch (e.event()) {
    case E::START_GAME:
      // A rejoining device gets its match through the resync exchange, so it does not answer the
      // start message with a profile.
      if (Game::rejoinedGameAfterDisconnection) return;
      Raise(E::SEND_LOCAL_PLAYER_PROFILE_TO_MC, EncodeRecord(OwnJoinRecord()),
            rooms::Receivers::MasterClient);
      if (onMasterClientSwitchedEvent.Count() > 0) onMasterClientSwitchedEvent.Invoke(e.master);
      return;
    case E::SEND_LOCAL_PLAYER_PROFILE_TO_MC:
      if (isMasterClient()) OnMCReceiveOtherPlayersProfile(*e.As<PUNOnJoinGameMessage>());
      return;
    case E::SEND_GAME_INSTANCE:
      return ApplyGame(e, false);
    case E::SEND_NEW_GAME_PHASE:
      return ApplyGame(e, true);
    case E::ADDED_AS_FRIEND: {
      const auto& m = *e.As<OnLineFriendAddedMessage>();
      // The message names one recipient, and every other device that receives it stops here.
      if (m.playfabIDOfPlayerWhoGotAdded != Account().PlayFabID()) return;
      Shell().ShowToast(m.nameOfPlayerWhoAdded + " " + Text(LKeys::STARTEDFOLLOWINGYOU),
                        kToastSeconds);
      Account().RefreshFriends();
      return;
    }
    case E::SEND_PLAYER_PROFILES:
      // The received roster replaces the local one whole; nothing is merged.
      _playerProfiles = *e.As<Roster>();
      return;
    case E::ON_PLAYER_PAUSED:
      // Acts on a pause, not on a resume, and on the master alone.
      if (*e.As<bool>() && isMasterClient() && Game::uiScreen() == UIScreens::GameplayScreen) {
        if (VelmoraGameManager* manager = Manager())
          manager->RecheckIfBuildPileCompletedWithDelay(false);
      }
      return;
    case E::ON_PLAYER_COMPLETED_PHASE:
    case E::ON_PLAYER_COMPLETED_HAND:
      return ApplyPlayerDone(e);
    case E::ON_PLAYER_RECONNECTED:
      return OnPlayerReconnected(e);
    case E::ON_MC_SENDS_LATEST_INSTANCE:
      // The match is taken only between the rejoin request and the current-seat answer that ends
      // it. At any other time it would overwrite a match in progress.
      if (!_awaitingResync) {
        platform::Log::Warning("rooms: a match arrived for a rejoin this device did not ask for");
        return;
      }
      return LoadTheLatestGameState(*e.As<GamePtr>());
    case E::ON_DISCONNECTED_PLAYER_LOADED_THE_LATEST_STATE:
      return OnDisconnectedPlayerLoaded(e);
    case E::ON_MC_SENDS_CURRENT_PLAYER_DATA:
      return OnCurrentPlayerData(*e.As<int>());
    default:
      return ApplyMatchEvent(e);
  }
}

// The events that only forward a seat's step to the match.
void PhotonManager::ApplyMatchEvent(const PunEvent& e) {
  VelmoraGameManager* manager = Manager();
  if (!manager) return;
  using E = PunEvents;
  switch (e.event()) {
    case E::SET_TURN:
      // The first turn marks the start of the match. Other states are left alone, so a late turn
      // event cannot turn GameOver back into GameStarted.
      if (_punGameState == PUNGameStates::JoinedGame) _punGameState = PUNGameStates::GameStarted;
      manager->NetworkGameOnSetNextPlayer(*e.As<int>());
      return;
    case E::SYNC_DECK:
      manager->SyncDeck(*e.As<DeckPtr>());
      return;
    case E::ON_MY_TURN_BEGIN:
      manager->OnNetworkPlayerTurnBegin(*e.As<int>());
      return;
    case E::ON_VALID_DROP:
      // Between hands a late drop belongs to the hand that is over.
      if (!Game::completedPhase) manager->OnPlayerValidDrop(*e.As<PUNMoveMessage>());
      return;
    // The turn end is applied first in the condition, so it runs on every device. The master test
    // comes second and decides who schedules the next turn.
    case E::ON_MY_TURN_END:
      // A turn end that ended nothing (a late or repeated one) must not move the turn on.
      if (manager->OnNetworkPlayerTurnEnd(*e.As<int>()) && isMasterClient())
        manager->SetNextPlayerTurnWithDelay(kNextTurnDelay);
      return;
    case E::SYNC_BUILD_PILES:
      manager->SyncBuildPiles(*e.As<PUNBuildPilesSyncMessage>());
      return;
    case E::ON_CARD_ADDED_TO_HAND: {
      // One message feeds two updates, the opponent's hand in the match and its display, both with
      // the same count and source.
      const auto& a = *e.As<CardsAddedToHand>();
      const auto source = static_cast<CardDragSourceType>(a.cardDragSourceType);
      manager->OnAddCardsToHandToOpponent(a.count, source);
      manager->OnAddCardsToHandToUIOpponent(a.count, source);
      return;
    }
    case E::ON_CARD_ADDED_TO_STOCK_PILE:
      manager->OnCardsAddedToStockPile(*e.As<int>());
      return;
    case E::ON_BUILD_PILE_COMPLETE:
      manager->OnBuildPileComplete(*e.As<int>());
      return;
    case E::ON_MOVE_TOP_DECK_CARD_TO_DISCARDPILE:
      manager->MoveTopDeckCardToDiscardPile(false);
      return;
    case E::ON_LOCALPLAYER_HIT_OPP:
      Ctx::Sound().PlayOneShot(AudioClips::ClickSharp, 0.5f);
      manager->OnOpponentHitPlayer(*e.As<PUNOnOpponentHit>());
      return;
    case E::ON_HIT_WITH_SKIP:
      manager->OnOpponentHitPlayerWithSkipCard(*e.As<PUNOnHitWithSkipCard>());
      return;
    case E::ON_LOCALPL_PLAYER_DECK_TAP:
      manager->OnOpponentDeckTap(*e.As<int>());
      return;
    case E::ON_LOCALPL_PLAYER_DISCARDPILE_TAP:
      manager->OnOpponentDiscardPileTap(*e.As<int>());
      return;
    case E::ON_TURN_SET_TO_SKIP_PLAYER:
      manager->OnTurnSetToSkippedPlayer(*e.As<int>());
      return;
    default:
      return;  // unused codes, and the top deck card record, which is read and dropped
  }
}

void PhotonManager::ApplyGame(const PunEvent& e, bool newHand) {
  _lastReceivedEvent = 0;
  VelmoraGameManager* manager = Manager();
  // The master skips a new hand, since CreateNewPhase is run by the master in its recovery and
  // rejoin paths. A first match is not filtered by role.
  if (!manager || (newHand && isMasterClient())) return;
  GamePtr game = *e.As<GamePtr>();
  // The old match goes before the new one is loaded, and the table is drawn last because it shows
  // the loaded match.
  manager->DestroyGameInstance();
  manager->LoadNetworkGame(game);
  manager->LoadGameUIForNetworkPlayers(*game, !game->isNewGame(), true);
  // The bet is taken for a new game, not for one already under way. The last finisher is cleared
  // for a first match but kept for a new hand.
  if (game->isNewGame()) {
    Account().SubtractCoins(Game::selectedBetAmount);
    if (!newHand) Game::playerIndexWhoFinishedTheLastPhaseHand = -1;
  }
  _keepAliveInBackground = kStartedMatchKeepAlive;
}

void PhotonManager::ApplyPlayerDone(const PunEvent& e) {
  VelmoraGameManager* manager = Manager();
  VelmoraGame* match = Ctx::Match();
  if (!manager || !match) return;
  const PlayerPtr& record = *e.As<PlayerPtr>();
  const int id = record->id();
  // The sender's own device has already made this step, so the incoming record is copied into the
  // match on the other devices only.
  const bool fromElsewhere = e.sender != localPlayerID();
  const bool tenth = record->currentGamePhase() == kLastPhase;
  if (e.event() == PunEvents::ON_PLAYER_COMPLETED_PHASE) {
    Ctx::Sound().PlayOneShot(AudioClips::StockPileComplete, 0.5f);
    if (fromElsewhere) {
      manager->SyncPlayer(record);
      if (SeatView* view = Ctx::Table().FindUIPlayerWithID(id)) view->OnOpponentCompletedPhase();
      if (!tenth) {
        Shell().ShowToast(CompletedPhaseText(record->playerName()), kToastSeconds);
      }
    }
  } else {
    _keepAliveInBackground = kMatchOverKeepAlive;
    Game::playerIndexWhoFinishedTheLastPhaseHand = id;
    if (fromElsewhere) manager->SyncPlayer(record);
    if (!tenth) {
      // The finisher is looked up in this device's match by id, because the record in the event is
      // a separate object.
      manager->CreateNewPhase(match->FindPlayerWithID(id));
      return;
    }
  }
  // Below the last phase a completed phase ends here and play goes on. At kLastPhase either event
  // falls through to game over, which is also why the toast and the new hand above are skipped for
  // it.
  if (!tenth) return;
  _keepAliveInBackground = kMatchOverKeepAlive;
  _punGameState = PUNGameStates::GameOver;
  match->GameOver();
}

}  // namespace Velmora
