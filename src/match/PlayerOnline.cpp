/*
 * Brings a seat in line with what happened on other devices: their drops and draws, a newer record
 * of the seat, a player who left or became a computer seat, a skip hit, and time lost in a pause.
 * Remote drops set turn flags and raise events without touching the hand or piles here. A copied
 * record never overwrites this device's own turn state or player type.
 */
#include <type_traits>
#include <vector>

#include "match/MatchContext.h"
#include "match/MatchMessages.h"
#include "match/Player.h"
#include "match/VelmoraGame.h"

namespace Velmora {

// The drop is not checked again. A build pile drop leaves the turn running, while any other cell
// marks it as discarded and played.
void Player::OnOpponentValidDrop(const PUNMoveMessage& move) {
  _lastDroppedCardRank = move.card ? move.card->cardRank() : CardRank::Wild;
  _lastDroppedDropCellType = move.cardDropCellType;
  const bool onPile = move.cardDropCellType == CellType::BuildPile;
  Ctx::Sound().PlayOneShot(AudioClips::Ding, 1.0f);
  if (onPile) {
    onOpponentValidBuildPileDropEvent.Invoke(move.card, move.dropCellID, move.cardDragSourceType,
                                             move.cardDropCellType, move.DropCellSide);
  } else {
    _turn.didDiscard = true;
    onValidOpponentDiscardPileDropEvent.Invoke(move.card, move.dropCellID, move.cardDragSourceType,
                                               move.cardDropCellType, move.DropCellSide);
  }
  _turn.playerTurnStarted = onPile;
  _turn.playedCurrentTurn = !onPile;
}

// At most one card is added whatever the count says, and sources other than the deck and the
// discard pile add none.
void Player::OnNetworkPlayerCardsAddedToHand(int /*cardsCount*/, CardDragSourceType source) {
  VelmoraGame* match = Ctx::Match();
  if (!match) return;
  CardPtr card;
  if (source == CardDragSourceType::DiscardPile) card = match->topDiscardPileCard();
  if (source == CardDragSourceType::Deck) card = match->topDeckCard();
  // The deck card stays in the old deck until the drawer's deck record replaces it.
  if (card) AddCardsToHand({card}, source, false);
}

void Player::OnNetworkPlayerCardsAddedToStockPile(int count) {
  onCardsAddedToNetworkPlayersStockPileEvent.Invoke(count);
}

void Player::OnPlayerLeft() {
  // The piles of a completed phase stay. Those of an unfinished one are emptied, and their cards
  // do not return to the hand.
  if (_didCompleteCurrentPhase) return;
  _buildPileStackOne.clear();
  _buildPileStackTwo.clear();
}

namespace {

// The copy's cards in the order held here; a card held here too stays the object the views show.
CardList InHeldOrder(const CardList& held, const CardList& copy) {
  // Held 3, 1, 2 with copy 2, 3, 4 gives 3, 2, 4: card 1 is gone, and the new card 4 comes last.
  CardList cards;
  for (const CardPtr& card : held) {
    if (IndexOfUniqueID(copy, card->uniqueID()) >= 0) cards.push_back(card);
  }
  for (const CardPtr& card : copy) {
    if (IndexOfUniqueID(held, card->uniqueID()) < 0) cards.push_back(card);
  }
  return cards;
}

}  // namespace

void Player::TakeCopy(const Player& copy) {
  if (&copy == this) return;
  // Saved first, because the field loop below may overwrite them.
  const SeatTurn turn = _turn;
  const PlayerType type = _playerType;
  const CardList held = hand;
  // Every field of the record, in the one order both records list them.
  std::vector<const void*> fields;
  auto note = [&fields](const char*, const auto& field) { fields.push_back(&field); };
  Fields(copy, note);
  std::size_t next = 0;
  auto take = [&](const char*, auto& field) {
    // Pairs fields purely by position, so both visits must list the same fields with the same
    // types. A field listed under a condition would shift each later one onto the wrong type.
    field = *static_cast<const std::remove_cvref_t<decltype(field)>*>(fields[next++]);
  };
  Fields(*this, take);
  _turn = turn;
  _playerType = type;
  hand = InHeldOrder(held, copy.hand);
}

void Player::SetPlayerAsAI() {
  _isAI = true;
  _realPlayerChangedAsAI = true;
}

void Player::StopComputerTurn() {
  ReleaseSource(turnCancelToken);
  ReleaseSource(endTurnWithDelayCancelToken);
  CancelTurnTimer();
}

void Player::OnHitWithSkipCard(Player& playerWhoHit, const CardPtr& skipCard) {
  HitPlayerWithSkipCard();
  // Just the device that plays the hitter sends the hit, so it goes out once.
  if (!Ctx::IsOnline() || !playerWhoHit.IsDrivenHere()) return;
  PUNOnHitWithSkipCard skip;
  skip.playerWhoHit = playerWhoHit.shared_from_this();
  skip.playerWhoGotHit = shared_from_this();
  skip.hitCard = skipCard;
  Ctx::Room().PlayerHitWithSkip(skip);
}

void Player::HandleCardsCollisionAfterReconnect() {
  if (!isLocalPlayer()) return;
  TableView& table = Ctx::Table();
  // A seat that has drawn gets its hand back. Otherwise it must draw first, unless a skip has
  // taken its turn.
  if (_turn.didTakeCard) {
    table.ToggleHandInteractive(true);
    return;
  }
  if (_turn.hitWithSkipCard) return;
  table.ToggleHandInteractive(false);
  table.TopDiscardPileCardToggleInteractive(true);
  table.TopDeckCardToggleInteractive(true);
  table.ToggleDeckHighlight(true);
  table.ToggleDiscardPileHighlight(true);
}

void Player::CorrectTimerAfterPause(int totalPausedSeconds) {
  VelmoraGame* match = Ctx::Match();
  if (!match || !match->isOnline() || !isMyTurn() || turnTimer <= 0) return;
  if (Ctx::Room().GameState() <= PUNGameStates::JoinedGame) return;
  // With 20 s left, a pause of 8 leaves 12 and the countdown goes on. A pause of 25 gives -5, and
  // the timed-out move is played at once.
  turnTimer -= totalPausedSeconds;
  if (turnTimer > 0 || !match->useGameTimer()) return;
  _turn.didTimeout = true;
  // Stops the countdown before the automatic move, or it could play a second one.
  CancelTurnTimer();
  if (!turnCancelToken) turnCancelToken.emplace();
  DropCardFromHandToDiscardPileAndEndTurn(turnCancelToken->Token()).Detach();
}

}  // namespace Velmora
