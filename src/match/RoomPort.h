#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "match/CardTypes.h"
#include "match/PlayerProfileCC.h"
#include "platform/Event.h"

namespace Velmora {

class Deck;
class Player;
class VelmoraGame;
struct PUNMoveMessage;
struct PUNBuildPilesSyncMessage;
struct PUNOnOpponentHit;
struct PUNOnHitWithSkipCard;
struct OnLineFriendAddedMessage;

// Event codes of the room protocol (3 and 14 are unused).
enum class PunEvents : std::uint8_t {
  START_GAME = 0,
  SEND_LOCAL_PLAYER_PROFILE_TO_MC = 1,
  SEND_GAME_INSTANCE = 2,
  ADDED_AS_FRIEND = 4,
  SET_TURN = 5,
  SYNC_DECK = 6,
  ON_MY_TURN_BEGIN = 7,
  ON_VALID_DROP = 8,
  ON_MY_TURN_END = 9,
  SYNC_BUILD_PILES = 10,
  ON_CARD_ADDED_TO_HAND = 11,
  ON_CARD_ADDED_TO_STOCK_PILE = 12,
  ON_BUILD_PILE_COMPLETE = 13,
  ON_SYNC_PLAYER = 15,
  SEND_PLAYER_PROFILES = 16,
  ON_PLAYER_PAUSED = 17,
  ON_PLAYER_COMPLETED_PHASE = 18,
  ON_PLAYER_COMPLETED_HAND = 19,
  ON_CREATE_TOP_DECK_CARD = 20,
  ON_MOVE_TOP_DECK_CARD_TO_DISCARDPILE = 21,
  ON_LOCALPLAYER_HIT_OPP = 22,
  ON_PLAYER_COMPLETED_SKIP_CIRCLE = 23,
  ON_HIT_WITH_SKIP = 24,
  ON_LOCALPL_PLAYER_DECK_TAP = 25,
  ON_LOCALPL_PLAYER_DISCARDPILE_TAP = 26,
  ON_TURN_SET_TO_SKIP_PLAYER = 27,
  ON_PLAYER_RECONNECTED = 28,
  ON_MC_SENDS_LATEST_INSTANCE = 29,
  ON_DISCONNECTED_PLAYER_LOADED_THE_LATEST_STATE = 30,
  ON_MC_SENDS_CURRENT_PLAYER_DATA = 31,
  SEND_NEW_GAME_PHASE = 32,
};

// "All" includes the sending device, in order with the others.
enum class ReceiverGroup { Others, All };

// Where an online match stands, as the room manager keeps it.
enum class PUNGameStates : std::int32_t { None = 0, JoinedGame = 1, GameStarted = 2, GameOver = 3 };

// What the master needs of the room to seat a new match.
struct OnlineSeating {
  struct RoomSeat {
    int actorNumber = 0;
    bool isInactive = false;
  };
  // One answer of the start handshake: who joined, with what card and stake.
  struct Claim {
    int playerID = 0;  // the actor number
    PlayerProfileCC profile;
    int betAmount = 0;
  };
  int localActor = -1;
  std::vector<RoomSeat> roomPlayers;
  std::vector<Claim> roster;
  // The last match's seat cards by seat (null for an empty seat), for a rematch.
  std::vector<std::shared_ptr<PlayerProfileCC>> lastGameProfiles;
};

// What this device brings back to its turn timer after it rejoined its room.
struct RejoinedTurn {
  bool lostInOwnTurn = false;  // the link went while this device's seat was playing
  int secondsLeft = 0;         // what that turn's timer showed when the link went
};

// The room manager as the match uses it. The default is "no room": every send is dropped.
// The wire format of each payload is the room layer's business.
class RoomPort {
 public:
  virtual ~RoomPort() = default;

  virtual bool Exists() const { return false; }
  virtual bool IsMasterClient() const { return false; }
  virtual int LocalActorNumber() const { return -1; }

  // An event whose payload is one number (a seat id or a turn index).
  virtual void RaiseEvent(PunEvents /*code*/, int /*value*/, ReceiverGroup /*to*/) {}
  // ON_CARD_ADDED_TO_HAND to the others: {"count", "cardDragSourceType"}.
  virtual void SendCardsAddedToHand(int /*count*/, CardDragSourceType /*source*/) {}
  // SYNC_DECK to the others.
  virtual void SendDeck(const Deck& /*deck*/) {}
  // SEND_NEW_GAME_PHASE: the whole match after a new deal, to the others.
  virtual void SendNewGamePhase(const VelmoraGame& /*game*/) {}
  // Drops the pending check of a turn end after a master-client switch.
  virtual void CancelTurnEndCheck() {}

  // --- what the online match reads of the room
  virtual OnlineSeating Seating() const { return {}; }
  // The room's player list, inactive players who may rejoin included.
  virtual int TotalActivePlayers() const { return 0; }
  virtual PUNGameStates GameState() const { return PUNGameStates::None; }
  virtual int LastReceivedEvent() const { return 0; }
  // The rejoin the next turn timer picks up, given once; empty unless this device has just
  // rejoined its room.
  virtual std::optional<RejoinedTurn> TakeRejoinedTurn() { return std::nullopt; }
  // The seat cards of the match just made or loaded, kept for a rematch.
  virtual void CachePlayerProfiles(std::vector<std::shared_ptr<PlayerProfileCC>> /*profiles*/) {}
  virtual void ClearPlayerProfilesCache() {}
  virtual void LeaveRoom() {}
  // The master's new match: its stake paid, the match and the roster sent, the first turn.
  virtual void SendTheGameInstanceToOtherPlayers(VelmoraGame& /*game*/) {}
  // The master's random room starts over (a player left during the start handshake).
  virtual void CheckIfAnyRandomPlayerFound() {}

  // ON_VALID_DROP to the others, sendDelay seconds from now (the record's JSON made then).
  virtual void OnValidDrop(const PUNMoveMessage& /*move*/, double /*sendDelay*/) {}
  // SYNC_BUILD_PILES to the others.
  virtual void SendBuildPilesToOtherPlayers(const PUNBuildPilesSyncMessage& /*piles*/) {}
  // ON_LOCALPLAYER_HIT_OPP to the others.
  virtual void OnOppPlayerHitByLocalPlayer(const PUNOnOpponentHit& /*hit*/) {}
  // ON_PLAYER_HIT_WITH_SKIP to the others: a seat of this device hit a player with a skip.
  virtual void PlayerHitWithSkip(const PUNOnHitWithSkipCard& /*hit*/) {}
  // The player confirmed his phase: toast, then ON_PLAYER_COMPLETED_PHASE to all.
  virtual void CompletedCurrentPhase(Player& /*player*/) {}
  // The player emptied his hand: ON_PLAYER_COMPLETED_HAND to all.
  virtual void CompleteCurrentPhaseAndCreateNewPhase(Player& /*player*/) {}
  // ADDED_AS_FRIEND to the others: this player follows another seat's player now.
  virtual void OnAddedAsFriend(const OnLineFriendAddedMessage& /*message*/) {}
  // The table chat: one text to the others, with this player's backend id.
  virtual void SendMessageToRoomChat(const std::string& /*message*/) {}

  // Starting an online match from the game scene.
  virtual void JoinRoom(const std::string& /*roomName*/) {}
  virtual void JoinRandomRoom() {}
  virtual void ResetEventsReceived() {}
  virtual void SendStartPrivateGameMessage() {}
  virtual void RestartPrivateGame() {}
  virtual void RestartOnlineRandomGame() {}

  // What the game scene's controller asks of the room manager around a match.
  virtual bool InRoom() const { return false; }
  virtual void DisconnectFromPhoton(bool /*clearCache*/) {}
  // The round trip to the room service in milliseconds, whenever it is measured.
  platform::Event<int> onPhotonPingBroadcastEvent;
};

}  // namespace Velmora
