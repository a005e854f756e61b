/*
 * Turns the steps of a match into room events. A step picks its code, encodes its value or record
 * and names its receivers; Raise then checks that there is an online game and a room, and hands it
 * to the room client. The master's methods send the whole match and schedule the first turn. Chat
 * takes another way, as a remote call whose author is checked on arrival against the room's own
 * player list.
 */
#include "core/Game.h"
#include "match/MatchMessages.h"
#include "match/Port.h"
#include "match/Text.h"
#include "match/VelmoraGame.h"
#include "match/VelmoraGameManager.h"
#include "online/OnlinePorts.h"
#include "online/PhotonManager.h"
#include "platform/Log.h"
#include "platform/Runtime.h"

namespace Velmora {

namespace {

constexpr double kFirstTurnDelay = 10;
// Replaces the longer allowance CreateRoom gave the waiting room, once a new phase is sent.
constexpr double kStartedMatchKeepAlive = 30;
constexpr float kToastSeconds = 2;

OnlineShell& Shell() {
  return Port<OnlineShell>::Get();
}
OnlineAccount& Account() {
  return Port<OnlineAccount>::Get();
}

// Anything other than All becomes Others, so a new group needs its own case here.
rooms::Receivers To(ReceiverGroup group) {
  return group == ReceiverGroup::All ? rooms::Receivers::All : rooms::Receivers::Others;
}

}  // namespace

void PhotonManager::Raise(PunEvents code, std::optional<std::string> content, rooms::Receivers to,
                          rooms::EventCaching caching, std::vector<std::int32_t> targets) {
  // Outside an online game, without internet or outside a room the event is dropped without a word
  // or a retry. Callers get no result, so they can't count on delivery.
  if (!Game::isOnlineGame() || !Game::isConnectedToInternet() || !inRoom()) return;
  rooms::RaiseEventOptions options;
  options.receivers = to;
  options.caching = caching;
  options.targetActors = std::move(targets);
  Room().RaiseEvent(static_cast<std::uint8_t>(code), std::move(content), options);
}

// --- the match's steps, through the room port

void PhotonManager::RaiseEvent(PunEvents code, int value, ReceiverGroup to) {
  // Both clocks are read before the event goes, so the start of the turn is recorded even if Raise
  // drops it. One is the system's time, the other the runtime's own clock.
  if (code == PunEvents::ON_MY_TURN_BEGIN) {
    pauseTime = std::chrono::system_clock::now();
    _pauseGameTime = platform::CurrentClock().time();
  }
  Raise(code, EncodeInt(value), To(to));
}

void PhotonManager::SetTurn(int playerIndex) {
  // All includes the sender, so the client that sets the turn receives the event too. The deck and
  // discard pile taps go to Others, as the tapping player has already acted.
  RaiseEvent(PunEvents::SET_TURN, playerIndex, ReceiverGroup::All);
}
void PhotonManager::OnMyTurnBegin(int myIndex) {
  RaiseEvent(PunEvents::ON_MY_TURN_BEGIN, myIndex, ReceiverGroup::All);
}
void PhotonManager::OnMyTurnEnd(int playerID) {
  RaiseEvent(PunEvents::ON_MY_TURN_END, playerID, ReceiverGroup::All);
}
void PhotonManager::OnLocalPlayerDeckTap(int playerID) {
  RaiseEvent(PunEvents::ON_LOCALPL_PLAYER_DECK_TAP, playerID, ReceiverGroup::Others);
}
void PhotonManager::OnLocalPlayerDiscardPileTap(int playerID) {
  RaiseEvent(PunEvents::ON_LOCALPL_PLAYER_DISCARDPILE_TAP, playerID, ReceiverGroup::Others);
}
void PhotonManager::TurnSetToSkippedPlayer(int playerID) {
  RaiseEvent(PunEvents::ON_TURN_SET_TO_SKIP_PLAYER, playerID, ReceiverGroup::All);
}

void PhotonManager::OnValidDrop(const PUNMoveMessage& move, double sendDelay) {
  // The record is made when it goes, so that a pile record sent in the same step comes first.
  InvokeDelayed(sendDelay, [this, move] { RaiseOnValidDrop(move); });
}

void PhotonManager::RaiseOnValidDrop(const PUNMoveMessage& move) {
  Raise(PunEvents::ON_VALID_DROP, EncodeRecord(move), rooms::Receivers::Others);
}

void PhotonManager::SendDeckToOtherPlayers(const Deck& deck) {
  Raise(PunEvents::SYNC_DECK, EncodeRecord(deck), rooms::Receivers::Others);
}

void PhotonManager::SendBuildPilesToOtherPlayers(const PUNBuildPilesSyncMessage& piles) {
  Raise(PunEvents::SYNC_BUILD_PILES, EncodeRecord(piles), rooms::Receivers::Others);
}

void PhotonManager::SendCardsAddedToHand(int count, CardDragSourceType source) {
  OnCardAddedToHand(count, source);
}

void PhotonManager::OnCardAddedToHand(int count, CardDragSourceType source) {
  Raise(PunEvents::ON_CARD_ADDED_TO_HAND,
        EncodeRecord(CardsAddedToHand{count, static_cast<int>(source)}), rooms::Receivers::Others);
}

void PhotonManager::OnOppPlayerHitByLocalPlayer(const PUNOnOpponentHit& hit) {
  Raise(PunEvents::ON_LOCALPLAYER_HIT_OPP, EncodeRecord(hit), rooms::Receivers::Others);
}

void PhotonManager::PlayerHitWithSkip(const PUNOnHitWithSkipCard& hit) {
  Raise(PunEvents::ON_HIT_WITH_SKIP, EncodeRecord(hit), rooms::Receivers::Others);
}

void PhotonManager::CompletedCurrentPhase(Player& player) {
  // The toast is shown here directly and doesn't depend on the event, which comes back to this
  // client as well because it goes to All.
  Shell().ShowToast(CompletedPhaseText(player.playerName()), kToastSeconds);
  Raise(PunEvents::ON_PLAYER_COMPLETED_PHASE, EncodeRecord(player), rooms::Receivers::All);
}

void PhotonManager::CompleteCurrentPhaseAndCreateNewPhase(Player& player) {
  Raise(PunEvents::ON_PLAYER_COMPLETED_HAND, EncodeRecord(player), rooms::Receivers::All);
}

void PhotonManager::OnAddedAsFriend(const OnLineFriendAddedMessage& message) {
  Raise(PunEvents::ADDED_AS_FRIEND, EncodeRecord(message), rooms::Receivers::Others);
}

void PhotonManager::MoveTopDeckCardToDiscardPileForOthers() {
  Raise(PunEvents::ON_MOVE_TOP_DECK_CARD_TO_DISCARDPILE, std::nullopt, rooms::Receivers::Others);
}

// --- the master's match

void PhotonManager::SendTheGameInstanceToOtherPlayers(VelmoraGame& game) {
  Shell().HideLoadingScreen();
  if (game.isNewGame()) Account().SubtractCoins(Game::selectedBetAmount);
  Raise(PunEvents::SEND_GAME_INSTANCE, EncodeRecord(game), rooms::Receivers::Others);
  Raise(PunEvents::SEND_PLAYER_PROFILES, EncodeRoster(_playerProfiles), rooms::Receivers::Others);
  StartTheGame(kFirstTurnDelay);
}

// Unlike the first send, this carries no roster and schedules no turn; a caller that needs one
// must call StartTheGame itself.
void PhotonManager::SendNewGamePhaseToOthers(const VelmoraGame& game) {
  if (game.isNewGame()) Account().SubtractCoins(Game::selectedBetAmount);
  _keepAliveInBackground = kStartedMatchKeepAlive;
  Raise(PunEvents::SEND_NEW_GAME_PHASE, EncodeRecord(game), rooms::Receivers::Others);
}

void PhotonManager::StartTheGame(double startTimeDelay) {
  // Guests may call this freely: only the master hands out turns, so two clients don't both
  // schedule one.
  if (!isMasterClient()) return;
  if (VelmoraGameManager* manager = VelmoraGameManager::instance)
    manager->SetNextPlayerTurnWithDelay(startTimeDelay);
}

// --- chat

void PhotonManager::SendMessageToRoomChat(const std::string& message) {
  if (!Game::isOnlineGame() || !inRoom()) return;
  // The order, text and then author, is what OnRemoteCall expects in args[0] and args[1].
  Room().CallRemote(CHATMESSAGE, {message, Account().PlayFabID()}, rooms::Receivers::Others);
}

void PhotonManager::ChatMessage(const std::string& message, const std::string& senderPlayfabID) {
  if (Game::onMessageRecievedEvent.Count() > 0)
    Game::onMessageRecievedEvent.Invoke(senderPlayfabID, message);
}

void PhotonManager::OnRemoteCall(const std::string& method, const std::vector<std::string>& args,
                                 std::int32_t sender) {
  // The size is checked before args[1] is read below; a call with one argument or three is dropped
  // here.
  if (method != CHATMESSAGE || args.size() != 2) {
    platform::Log::Warning("rooms: a remote call " + method + " from actor " +
                           std::to_string(sender) + " is not one this game makes; dropped");
    return;
  }
  // The server knows who sent it; a message that names someone else as its author is dropped.
  const rooms::RoomInfo* room = currentRoom();
  const rooms::RoomPlayer* from = room ? room->Find(sender) : nullptr;
  // No room or an unknown actor leaves from null, and the message is dropped as well. For example,
  // if actor 2 is listed with user id A, a message from actor 2 signed B goes no further.
  if (!from || from->userId != args[1]) {
    platform::Log::Warning("rooms: a chat message from actor " + std::to_string(sender) +
                           " names another author; dropped");
    return;
  }
  ChatMessage(args[0], args[1]);
}

}  // namespace Velmora
