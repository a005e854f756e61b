/*
 * Decides whether an event received from the room may be applied, judging its sender and payload
 * against the room and the local match. AdmitEvent is the way in: it passes ignored codes, holds
 * master-only codes to the master, checks join, reconnect and whole-match messages itself, and
 * sends events that touch a seat or the table to CheckSeatStep. The small checks build on one
 * another, from card to player to hit or move, and the first failure is returned with its reason.
 * Payloads are dereferenced without a null test, so each event must already carry the type that
 * belongs to its code.
 */
#include "online/EventGate.h"

#include <set>

#include "match/Text.h"
#include "match/VelmoraGame.h"

namespace Velmora {

namespace {

using platform::Error;
using platform::Ok;
using platform::Result;

Error Refuse(std::string why) {
  return Error{0, std::move(why)};
}

// The value may be any integer cast to the enum, so it is checked by range. This relies on None
// being the last side; one added after it would be refused.
bool IsValidSide(DropCellSides side) {
  return static_cast<int>(side) >= 0 &&
         static_cast<int>(side) <= static_cast<int>(DropCellSides::None);
}

bool IsOnlineMode(PlayModes mode) {
  return mode == PlayModes::OnlineRandom || mode == PlayModes::OnlinePrivate;
}

Result<void> CheckCard(const CardPtr& card) {
  if (!card) return Refuse("a card is missing");
  // Ids run from 0 to kCardsPerDeck - 1.
  if (card->uniqueID() < 0 || card->uniqueID() >= Deck::kCardsPerDeck)
    return Refuse(Format("card id {0} is not a card of the deck", card->uniqueID()));
  if (!IsValidRank(card->cardRank()) || !IsValidColor(card->cardColor()) ||
      !IsValidDragSource(card->cardDragSourceType()))
    return Refuse(Format("card {0} has an unknown rank, colour or source", card->uniqueID()));
  return Ok();
}

// Every card valid, and none twice across the lists.
Result<void> CheckCards(std::initializer_list<const CardList*> lists) {
  // One set serves all the lists of a call, so a card held both in a hand and in a pile counts as
  // a duplicate.
  std::set<int> seen;
  for (const CardList* list : lists) {
    for (const CardPtr& card : *list) {
      // Has to come before the insert, which reads the id through a pointer that may be null.
      if (auto ok = CheckCard(card); !ok) return ok;
      if (!seen.insert(card->uniqueID()).second)
        return Refuse(Format("card {0} appears twice", card->uniqueID()));
    }
  }
  return Ok();
}

Result<void> CheckPlayer(const PlayerPtr& player, const VelmoraGame& match) {
  if (!player) return Refuse("a player record is missing");
  // Looks the seat up in the local match, not in anything the event carries.
  if (!match.SeatAt(player->id())) return Refuse(Format("seat {0} does not exist", player->id()));
  if (!IsValidPhase(player->currentGamePhase()) || !IsValidRank(player->lastDroppedCardRank()) ||
      !IsValidCellType(player->lastDroppedDropCellType()))
    return Refuse(Format("seat {0} has an unknown phase or last drop", player->id()));
  if (player->playerType() != PlayerType::LocalPlayer &&
      player->playerType() != PlayerType::Opponent)
    return Refuse(Format("seat {0} has an unknown player type", player->id()));
  // The hand and both build piles are checked together, as a card can be in only one of them.
  return CheckCards({&player->Hand(), &player->buildPileStackOne(), &player->buildPileStackTwo()});
}

Result<void> CheckGame(const GamePtr& game) {
  if (!game) return Refuse("the match is missing");
  // Checked ahead of Validate, so a match in any other mode is turned away whatever its contents.
  if (!IsOnlineMode(game->playMode())) return Refuse("the match is not an online one");
  if (Result<void> sound = game->Validate(); !sound) return Refuse(sound.error().message);
  return Ok();
}

// The seat must exist, and the sender must be the device that plays it.
Result<void> CheckOwner(const VelmoraGame& match, int seatId, const PunEvent& e,
                        const RoomFacts& room) {
  const Player* seat = match.SeatAt(seatId);
  if (!seat) return Refuse(Format("seat {0} does not exist", seatId));
  // The seat's owner is worked out from the local match and the room, so the payload has no say in
  // who may act for it.
  if (OwnerOf(*seat, room.masterActor) != e.sender)
    return Refuse(Format("actor {0} does not play seat {1}", e.sender, seatId));
  return Ok();
}

Result<void> CheckOwnerOfCurrent(const VelmoraGame& match, int seatId, const PunEvent& e,
                                 const RoomFacts& room) {
  if (auto ok = CheckOwner(match, seatId, e, room); !ok) return ok;
  // Owning the seat is not enough for these steps; by the local match it must also hold the turn.
  if (match.currentPlayerIndex() != seatId)
    return Refuse(
        Format("seat {0} acts while seat {1} holds the turn", seatId, match.currentPlayerIndex()));
  return Ok();
}

Result<void> CheckMove(const PUNMoveMessage& m, const VelmoraGame& match, const PunEvent& e,
                       const RoomFacts& room) {
  if (auto ok = CheckOwnerOfCurrent(match, m.playerID, e, room); !ok) return ok;
  if (auto ok = CheckPlayer(m.player, match); !ok) return ok;
  // The move names its seat twice. Ownership was checked for playerID, so the record has to be of
  // that same seat or it would go in unchecked.
  if (m.player->id() != m.playerID)
    return Refuse(Format("a move of seat {0} carries seat {1}", m.playerID, m.player->id()));
  if (!IsValidCellType(m.cardDropCellType) || !IsValidDragSource(m.cardDragSourceType) ||
      !IsValidSide(m.DropCellSide))
    return Refuse("a move names an unknown cell, source or side");
  // The id is held to 0 or 1 only for a build pile; for other cell types it is not looked at.
  if (m.cardDropCellType == CellType::BuildPile && m.dropCellID != 0 && m.dropCellID != 1)
    return Refuse(Format("pile {0} does not exist", m.dropCellID));
  return CheckCard(m.card);
}

// A template because the two hit messages are separate types that share these field names. Both
// records are checked before their ids are read, since either pointer may be null.
template <class Hit>
Result<void> CheckHitters(const Hit& h, const VelmoraGame& match, const PunEvent& e,
                          const RoomFacts& room) {
  if (auto ok = CheckPlayer(h.playerWhoHit, match); !ok) return ok;
  if (auto ok = CheckPlayer(h.playerWhoGotHit, match); !ok) return ok;
  if (h.playerWhoHit->id() == h.playerWhoGotHit->id()) return Refuse("a seat hits itself");
  // The one who hits must be played by the sender and hold the turn; nothing of the kind is asked
  // of the seat that was hit.
  if (auto ok = CheckOwnerOfCurrent(match, h.playerWhoHit->id(), e, room); !ok) return ok;
  return CheckCard(h.hitCard);
}

Result<void> CheckSeatStep(const PunEvent& e, const RoomFacts& room, const VelmoraGame& match) {
  using E = PunEvents;
  // Read before the switch for every event, but dereferenced only in cases whose payload is a
  // plain int.
  const int* id = e.As<int>();
  switch (e.event()) {
    case E::SET_TURN:
      if (!match.SeatAt(*id)) return Refuse(Format("seat {0} does not exist", *id));
      return Ok();
    case E::ON_MC_SENDS_CURRENT_PLAYER_DATA:
      // -1 is let through as naming no seat; SET_TURN above has no such exception.
      if (*id != -1 && !match.SeatAt(*id)) return Refuse(Format("seat {0} does not exist", *id));
      return Ok();
    case E::ON_MY_TURN_BEGIN:
    case E::ON_MY_TURN_END:
      // Beginning and ending a turn need only the seat's owner, not that the local match already
      // has the turn at that seat.
      return CheckOwner(match, *id, e, room);
    case E::ON_LOCALPL_PLAYER_DECK_TAP:
    case E::ON_LOCALPL_PLAYER_DISCARDPILE_TAP:
    case E::ON_TURN_SET_TO_SKIP_PLAYER:
      return CheckOwnerOfCurrent(match, *id, e, room);
    case E::ON_CARD_ADDED_TO_HAND: {
      const auto& a = *e.As<CardsAddedToHand>();
      if (a.count < 0 || !IsValidDragSource(static_cast<CardDragSourceType>(a.cardDragSourceType)))
        return Refuse("a draw names an unknown count or source");
      // The payload names no seat, so the draw is taken as the current player's and the sender
      // must be the one who plays that seat.
      return CheckOwnerOfCurrent(match, match.currentPlayerIndex(), e, room);
    }
    case E::ON_CARD_ADDED_TO_STOCK_PILE:
      return CheckOwnerOfCurrent(match, match.currentPlayerIndex(), e, room);
    case E::ON_BUILD_PILE_COMPLETE:
      if (*id != 0 && *id != 1) return Refuse(Format("pile {0} does not exist", *id));
      return CheckOwnerOfCurrent(match, match.currentPlayerIndex(), e, room);
    case E::SYNC_DECK: {
      const DeckPtr& deck = *e.As<DeckPtr>();
      if (!deck) return Refuse("the deck is missing");
      // The master may send the deck at any time; another actor only while it plays the seat that
      // holds the turn.
      if (e.sender != room.masterActor) {
        if (auto ok = CheckOwnerOfCurrent(match, match.currentPlayerIndex(), e, room); !ok)
          return ok;
      }
      return CheckCards({&deck->cards()});
    }
    case E::ON_VALID_DROP:
      return CheckMove(*e.As<PUNMoveMessage>(), match, e, room);
    case E::SYNC_BUILD_PILES: {
      const auto& p = *e.As<PUNBuildPilesSyncMessage>();
      if (auto ok = CheckOwnerOfCurrent(match, p.playerID, e, room); !ok) return ok;
      return CheckCards({&p.BuildPileStackOne, &p.BuildPileStackTwo});
    }
    case E::ON_PLAYER_COMPLETED_PHASE:
    case E::ON_PLAYER_COMPLETED_HAND: {
      // CheckPlayer goes first because it rules out a null record before its id is read. The turn
      // is not checked here.
      const PlayerPtr& player = *e.As<PlayerPtr>();
      if (auto ok = CheckPlayer(player, match); !ok) return ok;
      return CheckOwner(match, player->id(), e, room);
    }
    case E::ON_LOCALPLAYER_HIT_OPP: {
      const auto& h = *e.As<PUNOnOpponentHit>();
      if (h.dropCellID != 0 && h.dropCellID != 1)
        return Refuse(Format("pile {0} does not exist", h.dropCellID));
      if (!IsValidSide(h.dropCellSide)) return Refuse("a hit names an unknown side");
      return CheckHitters(h, match, e, room);
    }
    case E::ON_HIT_WITH_SKIP: {
      const auto& h = *e.As<PUNOnHitWithSkipCard>();
      if (auto ok = CheckHitters(h, match, e, room); !ok) return ok;
      // CheckHitters has already shown that the card is there and its rank is known, so reading
      // the rank here can't meet a null.
      if (h.hitCard->cardRank() != CardRank::Skip) return Refuse("a skip without a skip card");
      return Ok();
    }
    // ON_MOVE_TOP_DECK_CARD_TO_DISCARDPILE ends up here: it needs a match and the master as
    // sender, but has no checks of its own.
    default:
      return Ok();
  }
}

// Events that change a seat or the table need a match to check them against.
bool NeedsMatch(PunEvents code) {
  using E = PunEvents;
  // An event with a case in CheckSeatStep must be listed here as well, or AdmitEvent lets it
  // through before those checks run.
  switch (code) {
    case E::SET_TURN:
    case E::SYNC_DECK:
    case E::ON_MY_TURN_BEGIN:
    case E::ON_VALID_DROP:
    case E::ON_MY_TURN_END:
    case E::SYNC_BUILD_PILES:
    case E::ON_CARD_ADDED_TO_HAND:
    case E::ON_CARD_ADDED_TO_STOCK_PILE:
    case E::ON_BUILD_PILE_COMPLETE:
    case E::ON_PLAYER_COMPLETED_PHASE:
    case E::ON_PLAYER_COMPLETED_HAND:
    case E::ON_MOVE_TOP_DECK_CARD_TO_DISCARDPILE:
    case E::ON_LOCALPLAYER_HIT_OPP:
    case E::ON_HIT_WITH_SKIP:
    case E::ON_LOCALPL_PLAYER_DECK_TAP:
    case E::ON_LOCALPL_PLAYER_DISCARDPILE_TAP:
    case E::ON_TURN_SET_TO_SKIP_PLAYER:
    case E::ON_MC_SENDS_CURRENT_PLAYER_DATA:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool IsMasterOnly(PunEvents code) {
  using E = PunEvents;
  // SYNC_DECK is left out because the current player may send it too; CheckSeatStep sorts out its
  // senders.
  switch (code) {
    case E::SEND_GAME_INSTANCE:
    case E::SET_TURN:
    case E::SEND_PLAYER_PROFILES:
    case E::ON_MOVE_TOP_DECK_CARD_TO_DISCARDPILE:
    case E::ON_MC_SENDS_LATEST_INSTANCE:
    case E::ON_MC_SENDS_CURRENT_PLAYER_DATA:
    case E::SEND_NEW_GAME_PHASE:
      return true;
    default:
      return false;
  }
}

int OwnerOf(const Player& seat, int masterActor) {
  // Seats count from 0 and actors from 1, so the person in seat 2 is actor 3. AI seats belong to
  // whoever is master, so they change owner when the master changes.
  return seat.isAI() ? masterActor : seat.id() + 1;
}

Result<void> AdmitEvent(const PunEvent& e, const RoomFacts& room, const VelmoraGame* match) {
  using E = PunEvents;
  // Comes before the sender is checked or the payload read, so an ignored code passes whoever sent
  // it.
  if (KindOf(e.code) == PayloadKind::Ignored) return Ok();
  if (IsMasterOnly(e.event()) && e.sender != room.masterActor)
    return Refuse(Format("only the master sends event {0}; actor {1} is not the master",
                         static_cast<int>(e.code), e.sender));
  switch (e.event()) {
    case E::SEND_LOCAL_PLAYER_PROFILE_TO_MC: {
      const auto& join = *e.As<PUNOnJoinGameMessage>();
      // A device may announce only its own actor number.
      if (join.playerID != e.sender)
        return Refuse(Format("actor {0} answers for actor {1}", e.sender, join.playerID));
      if (join.betAmount < 0) return Refuse("a negative bet");
      return Ok();
    }
    case E::SEND_GAME_INSTANCE:
    case E::SEND_NEW_GAME_PHASE:
      return CheckGame(*e.As<GamePtr>());
    case E::ON_MC_SENDS_LATEST_INSTANCE:
      // Here a null match is accepted, while the two events above refuse one through CheckGame.
      return *e.As<GamePtr>() ? CheckGame(*e.As<GamePtr>()) : Ok();
    case E::ON_PLAYER_RECONNECTED: {
      const int id = *e.As<int>();
      // The reverse of OwnerOf for a person's seat: actor 3 may name seat 2, or -1 for none.
      if (id != -1 && id != e.sender - 1)
        return Refuse(Format("actor {0} reconnects for seat {1}", e.sender, id));
      return Ok();
    }
    default:
      break;
  }
  // Events left over that touch neither a seat nor the table need no match and pass with no
  // further checks.
  if (!NeedsMatch(e.event())) return Ok();
  if (!match) return Refuse("there is no match to apply it to");
  return CheckSeatStep(e, room, *match);
}

}  // namespace Velmora
