// The computer's turn: one awaited chain on the seat's turn token, pausing between moves so the
// table can show each one. Every move goes through the same entries a human's drop uses.
#include <algorithm>

#include "core/Game.h"
#include "match/ComputerCards.h"
#include "match/ComputerResults.h"
#include "match/GameRules.h"
#include "match/MatchContext.h"
#include "match/Player.h"
#include "match/Text.h"
#include "match/VelmoraGame.h"
#include "match/VelmoraGameManager.h"
#include "platform/Runtime.h"

namespace Velmora {

using computer::RandomCardOf;
using platform::Delay;

namespace {

constexpr double kMoveDelay = 1.0;
constexpr double kPileDelay = 0.7;
constexpr double kComputerDrawInDiscard = 0.5;
constexpr double kForcedDiscardPause = 1.2;
constexpr double kLateHandEndDelay = 1.0;

// Gives null when the rank is absent, which the callers test in the same condition. With
// duplicates the card nearest the front of the list wins.
CardPtr FirstOfRank(const CardList& cards, int rank) {
  auto it = std::find_if(cards.begin(), cards.end(), [rank](const CardPtr& c) {
    return static_cast<int>(c->cardRank()) == rank;
  });
  return it == cards.end() ? nullptr : *it;
}

// The result is a separate list, so callers can walk it across pauses while their drops take cards
// out of the hand.
CardList AllOfRank(const CardList& cards, CardRank rank) {
  CardList out;
  for (const CardPtr& c : cards) {
    if (c->cardRank() == rank) out.push_back(c);
  }
  return out;
}

// The hand cards that join a set or colour pile whose first card is `first`.
CardList MatchingFirst(const CardList& cards, const Card& first, BuildPhaseType kind) {
  CardList out;
  for (const CardPtr& c : cards) {
    // Colour decides only for a colour group; any other kind is matched by rank.
    bool same = kind == BuildPhaseType::ColorSet ? c->cardColor() == first.cardColor()
                                                 : c->cardRank() == first.cardRank();
    if (same) out.push_back(c);
  }
  return out;
}

int RankOf(const CardPtr& c) {
  return static_cast<int>(c->cardRank());
}

// Where a wild goes on a pile: the wanted end, else the other one when the wanted one would give
// it no rank; none keeps the card in hand.
std::optional<DropCellSides> SideForWild(const Player& owner, int pile, const CardPtr& wild,
                                         DropCellSides wanted) {
  DropCellSides other = wanted == DropCellSides::Left ? DropCellSides::Right : DropCellSides::Left;
  if (owner.CanMoveCardToBuildPile(pile, wild, wanted)) return wanted;
  if (owner.CanMoveCardToBuildPile(pile, wild, other)) return other;
  return std::nullopt;
}

}  // namespace

// Throwing rather than returning unwinds the whole awaited chain up through PlayAITurn, so no
// later hit, skip or discard step runs on an empty hand.
void Player::StopIfHandEnded() const {
  // The drop that emptied the hand has asked for the end of hand; nothing of this turn is left.
  if (hand.empty()) throw platform::TaskCanceled();
}

// The game over screen counts by itself, even when there is no match object to ask.
bool Player::MatchIsOver() {
  VelmoraGame* match = Ctx::Match();
  return Ctx::Scene().IsGameOverScreenShowing() || (match && match->isGameOver());
}

// Runs draw, sort, lay down, own piles, other seats' piles, skip, discard, in that order. Each
// step reads the hand and turn flags left by the one before, and all pauses share the token, so
// cancelling it stops the chain at its next pause.
platform::Task<> Player::PlayAITurn(float cardThrowDelay, CancellationToken token) {
  if (_turn.playedCurrentTurn || MatchIsOver()) co_return;
  co_await Delay(cardThrowDelay, token);

  // A card may already have been taken this turn; the flag prevents a second draw.
  if (!_turn.didTakeCard) DrawForComputerTurn();
  SortCards(0);
  co_await Delay(cardThrowDelay, token);

  // The search also fixes what each wild stands for, so its melds are laid down at once.
  // DrawCompletePhase sets the flag tested next, which lets a seat lay down and add further cards
  // in the same turn.
  if (!_didCompleteCurrentPhase) {
    PhaseSearchResult phase = HasCompletePhaseInHand();
    if (phase.found) co_await DrawCompletePhase(phase.partOne, phase.partTwo, token);
  }

  bool skipped = false;
  if (_didCompleteCurrentPhase && !_turn.didDiscard) {
    co_await MoveCardsToBuildPileIfPossible(token);
    co_await TryAndDropCardsOnOtherCompletedPlayers(token);
    skipped = co_await TryToHitOthersWithSkipCard(true, token);
  }

  // The tenth phase laid down offline has ended the match: no discard follows.
  if (!Ctx::IsOnline() && _didCompleteCurrentPhase && _currentGamePhase == kLastPhase) co_return;
  if (skipped) {
    // The skip drop has ended the turn, or the hand when it was the last card.
    if (hand.empty() && _realPlayerChangedAsAI) {
      // Started detached on EndTurnToken() instead of this turn's token, because this chain
      // returns straight afterwards.
      CompletedHandMoveToNextPhase(kLateHandEndDelay, EndTurnToken()).Detach();
    }
    co_return;
  }
  co_await Delay(kMoveDelay, token);
  co_await DropCardFromHandToDiscardPileAndEndTurn(token);
  CancelTurnTimer();
}

// Takes the top discard if it is useful and was not thrown by this seat, otherwise the top of the
// deck. Without a match it returns with didTakeCard unset, and the discard step then tries a draw
// of its own.
void Player::DrawForComputerTurn() {
  VelmoraGame* match = Ctx::Match();
  if (!match) return;
  CardPtr top = match->topDiscardPileCard();
  // Recorded before the choice, so it holds the pile's top card, or null, even when the deck is
  // drawn from instead.
  _topDiscardPileCardSelectedByAI = top;
  // Not a card this seat threw away itself: computer seats that take back each other's throws
  // could pass the same few cards round for ever while the deck stays full.
  bool takeDiscard = top && match->discardPileCardsCount() >= 1 &&
                     top->cardRank() != CardRank::Skip && IsCardUseful(top) &&
                     top != _lastDiscardedAICard && !DiscardedThisHand(top);
  if (takeDiscard) {
    match->OnDiscardPileTap(top);
  } else if (CardPtr deckTop = match->topDeckCard();
             deckTop && match->remainingCardsInDeck() >= 1) {
    match->OnDeckTap(deckTop);
  }
  // Set even when neither pile gave a card, so the discard step does not try to draw again.
  _turn.didTakeCard = true;
}

// Moves the found melds from the hand to the build piles, then tells the table, the room or the
// offline manager. An absent second meld leaves its pile untouched, as in a phase with one group.
platform::Task<> Player::DrawCompletePhase(std::optional<Meld> setOne, std::optional<Meld> setTwo,
                                           CancellationToken token) {
  // Set ahead of the save and the notices below, so they already see the phase as complete.
  _didCompleteCurrentPhase = true;
  auto layDown = [this](const std::optional<Meld>& meld, CardList& pile) {
    if (!meld) return;
    // The pile gets the meld's own card objects, not new cards, so wilds keep the rank or colour
    // the search gave them.
    pile = *meld->cards();
    std::erase_if(hand, [&](const CardPtr& c) { return meld->Exists(c); });
  };
  layDown(setOne, _buildPileStackOne);
  layDown(setTwo, _buildPileStackTwo);

  if (!Ctx::IsOnline()) {
    Ctx::Dialogs().ShowToastMessage(CompletedPhaseText(_playerName), 2.0f);
    if (VelmoraGameManager* manager = Ctx::Manager()) {
      // Saved only after both piles and the hand have changed; an earlier save would hold the
      // melds still in the hand.
      manager->SaveOfflineGameToDisk();
      manager->OnPhaseCompleteInOfflineGame(this);
    }
  }
  if (SeatView* view = Ctx::Table().FindUIPlayerWithID(_id)) view->OnOpponentCompletedPhase();
  if (Ctx::IsOnline() && Ctx::IsMaster()) {
    Ctx::Room().CompletedCurrentPhase(*this);
  } else {
    Ctx::Sound().PlayOneShot(AudioClips::StockPileComplete, 0.5f);
  }
  co_await Delay(kMoveDelay, token);
}

// A refused drop changes nothing in the view and simply returns. An accepted one that empties the
// hand does not return at all: StopIfHandEnded throws through the caller's loop.
void Player::DropOnOwnPile(const CardPtr& card, int pile, DropCellSides side) {
  if (!OnPlayerValidDrop(CellType::BuildPile, pile, card, CardDragSourceType::Hand, side,
                         _playerType, true)) {
    return;
  }
  if (SeatView* view = Ctx::Table().FindUIPlayerWithID(_id)) {
    view->OnOpponentValidBuildPileDrop(card, pile, CardDragSourceType::Hand, side);
  }
  StopIfHandEnded();
}

bool Player::HitOpponentPile(Player& opponent, const CardPtr& card, int pile, DropCellSides side) {
  // The callers' card lists were gathered before pauses, so a card may have left the hand since.
  // Only a card still held goes on to the opponent.
  if (!MayMove() || std::find(hand.begin(), hand.end(), card) == hand.end()) return false;
  std::erase(hand, card);
  // A refused hit hands the card back.
  return opponent.OnOppPlayerHitMe(card, pile, side, this);
}

// The same index picks both the group's kind and its pile. A phase with a single group has no
// second kind, and that round is skipped.
platform::Task<> Player::MoveCardsToBuildPileIfPossible(CancellationToken token) {
  auto [kindOne, kindTwo] = Game::GetGamePhaseType(_currentGamePhase);
  const std::optional<BuildPhaseType> kinds[] = {kindOne, kindTwo};
  for (int index = 0; index < 2; ++index) {
    if (!kinds[index]) continue;
    CardList& pile = *Pile(index);
    if (*kinds[index] == BuildPhaseType::Run) {
      co_await TryFindAndMoveCardsToBuildPileRun(pile, index, kPileDelay, token);
    } else {
      co_await TryFindAndMoveCardsToBuildPileSet(pile, index, *kinds[index], kPileDelay, token);
    }
  }
}

// Plays the matching natural cards first, then the wilds. The key is the pile's first card, and
// the matching list is built once before the first pause.
platform::Task<> Player::TryFindAndMoveCardsToBuildPileSet(CardList& cards, int buildPileIndex,
                                                           BuildPhaseType buildPhaseType,
                                                           float iterationDelay,
                                                           CancellationToken token) {
  if (cards.empty()) co_return;
  for (const CardPtr& card : MatchingFirst(hand, *cards.front(), buildPhaseType)) {
    co_await Delay(iterationDelay, token);
    DropOnOwnPile(card, buildPileIndex, DropCellSides::Left);
  }
  // Listed only now, from what the drops above left in the hand. A wild that fits neither end is
  // kept, and the loop goes on to the next one.
  for (const CardPtr& wild : AllOfRank(hand, CardRank::Wild)) {
    co_await Delay(iterationDelay, token);
    if (auto side = SideForWild(*this, buildPileIndex, wild, DropCellSides::Left)) {
      DropOnOwnPile(wild, buildPileIndex, *side);
    }
  }
}

// Extends the run at both ends, pass by pass. With 4 5 6 on the pile and 3, 7, 8 in hand, the
// first pass offers 3 and 7; if both are accepted, the second pass reads the ends as 3 and 7 and
// offers 8.
platform::Task<> Player::TryFindAndMoveCardsToBuildPileRun(CardList& cards, int buildPileIndex,
                                                           float iterationDelay,
                                                           CancellationToken token) {
  // A pass that helps places at least one card, so the starting hand size is enough passes. The
  // fixed bound also ends the loop when a drop keeps being refused.
  const std::size_t passes = hand.size();
  for (std::size_t pass = 0; pass < passes && !cards.empty(); ++pass) {
    int first = RankOf(cards.front());
    int last = RankOf(cards.back());
    // A run cannot go below One or above Twleve, so no neighbour is looked for past those ends.
    if (first > static_cast<int>(CardRank::One)) {
      if (CardPtr below = FirstOfRank(hand, first - 1)) {
        DropOnOwnPile(below, buildPileIndex, DropCellSides::Left);
        co_await Delay(iterationDelay, token);
      }
    }
    if (last < static_cast<int>(CardRank::Twleve)) {
      if (CardPtr above = FirstOfRank(hand, last + 1)) {
        DropOnOwnPile(above, buildPileIndex, DropCellSides::Right);
        co_await Delay(iterationDelay, token);
      }
    }
  }
  for (const CardPtr& wild : AllOfRank(hand, CardRank::Wild)) {
    if (cards.empty()) break;
    // Worked out anew for each wild, since the one before may have changed the front. On a run 2
    // to 5 the first wild is offered on the left as 1; once it lies there, the next is offered on
    // the right as 6.
    DropCellSides wanted = RankOf(cards.front()) > static_cast<int>(CardRank::One)
                               ? DropCellSides::Left
                               : DropCellSides::Right;
    if (auto side = SideForWild(*this, buildPileIndex, wild, wanted)) {
      DropOnOwnPile(wild, buildPileIndex, *side);
    }
    co_await Delay(iterationDelay, token);
  }
}

namespace {
// A seat of the match, or none when it has gone; online a seat's record is replaced by the
// one its device sends, so a pointer kept across a pause may point at a released record.
Player* SeatNow(int id) {
  VelmoraGame* match = Ctx::Match();
  return match ? match->FindPlayerWithID(id) : nullptr;
}
}  // namespace

// Visits the other seats that have laid down and hits their piles with whatever fits. Seats are
// kept as ids and looked up again after pauses.
platform::Task<> Player::TryAndDropCardsOnOtherCompletedPlayers(CancellationToken token) {
  VelmoraGame* match = Ctx::Match();
  if (!match) co_return;
  std::vector<int> seatIds;
  for (Player* seat : match->GetAllPlayerssWhoFinishedCurrentPhase()) {
    if (seat != this) seatIds.push_back(seat->_id);
  }
  for (int seatId : seatIds) {
    Player* seat = SeatNow(seatId);
    // Tested again because the earlier seats' pauses may have let this one leave or change its
    // state.
    if (!seat || !seat->_didCompleteCurrentPhase) continue;
    auto [kindOne, kindTwo] = Game::GetGamePhaseType(seat->_currentGamePhase);
    const std::optional<BuildPhaseType> kinds[] = {kindOne, kindTwo};
    for (int index = 0; index < 2; ++index) {
      if (!kinds[index]) continue;
      if (*kinds[index] == BuildPhaseType::Run) {
        co_await TryFindMacthingCardAndHitOpponentRun(seatId, index, kPileDelay, token);
      } else {
        co_await TryFindMacthingCardAndHitOpponentSet(seatId, index, *kinds[index], kPileDelay,
                                                      token);
      }
    }
    // HitOpponentPile takes cards from the hand without telling this seat's view, so the shown
    // count is refreshed after each seat.
    if (SeatView* view = Ctx::Table().FindUIPlayerWithID(_id)) view->UpdateOppHandCardsCount();
  }
  // Hits leave the hitter's hand outside the drop path, so the end of hand is asked for here.
  if (hand.empty()) {
    CompletedHandMoveToNextPhase(kLateHandEndDelay, EndTurnToken()).Detach();
    // Ends the turn's chain as well; otherwise PlayAITurn would go on to its skip and discard
    // steps.
    StopIfHandEnded();
  }
}

platform::Task<> Player::TryFindMacthingCardAndHitOpponentSet(int opponentId, int buildPileIndex,
                                                              BuildPhaseType buildPhaseType,
                                                              float iterationDelay,
                                                              CancellationToken token) {
  Player* opponent = SeatNow(opponentId);
  if (!opponent || opponent->Pile(buildPileIndex)->empty()) co_return;
  const CardList matching =
      MatchingFirst(hand, *opponent->Pile(buildPileIndex)->front(), buildPhaseType);
  for (const CardPtr& card : matching) {
    co_await Delay(iterationDelay, token);
    // Looked up after every pause and before any use, and a seat that has gone ends the search.
    if (!(opponent = SeatNow(opponentId))) co_return;
    HitOpponentPile(*opponent, card, buildPileIndex, DropCellSides::Left);
  }
  for (const CardPtr& wild : AllOfRank(hand, CardRank::Wild)) {
    co_await Delay(iterationDelay, token);
    if (!(opponent = SeatNow(opponentId))) co_return;
    // The opponent is asked, not this seat, because the index names one of the opponent's piles.
    if (auto side = SideForWild(*opponent, buildPileIndex, wild, DropCellSides::Left)) {
      HitOpponentPile(*opponent, wild, buildPileIndex, *side);
    }
  }
}

// Works like the run search on the own pile, but pauses at the start of each pass and then fetches
// the seat and its pile again. The reference to the pile is therefore used only up to the next
// pause.
platform::Task<> Player::TryFindMacthingCardAndHitOpponentRun(int opponentId, int buildPileIndex,
                                                              float iterationDelay,
                                                              CancellationToken token) {
  const std::size_t passes = hand.size();
  for (std::size_t pass = 0; pass < passes; ++pass) {
    co_await Delay(iterationDelay, token);
    Player* opponent = SeatNow(opponentId);
    if (!opponent) co_return;
    const CardList& cards = *opponent->Pile(buildPileIndex);
    // An empty pile uses up the pass instead of ending the loop; front and back must not be read
    // on an empty list.
    if (cards.empty()) continue;
    int first = RankOf(cards.front());
    int last = RankOf(cards.back());
    if (first > static_cast<int>(CardRank::One)) {
      if (CardPtr below = FirstOfRank(hand, first - 1)) {
        HitOpponentPile(*opponent, below, buildPileIndex, DropCellSides::Left);
      }
    }
    if (last < static_cast<int>(CardRank::Twleve)) {
      if (CardPtr above = FirstOfRank(hand, last + 1)) {
        HitOpponentPile(*opponent, above, buildPileIndex, DropCellSides::Right);
      }
    }
  }
  for (const CardPtr& wild : AllOfRank(hand, CardRank::Wild)) {
    co_await Delay(iterationDelay, token);
    Player* opponent = SeatNow(opponentId);
    if (!opponent) co_return;
    if (auto side = SideForWild(*opponent, buildPileIndex, wild, DropCellSides::Left)) {
      HitOpponentPile(*opponent, wild, buildPileIndex, *side);
    }
  }
}

// True tells PlayAITurn that the skip takes the place of the discard. False means there was no
// skip card, no match or no seat to hit, and the normal discard follows.
platform::Task<bool> Player::TryToHitOthersWithSkipCard(bool discardCardToDiscardPile,
                                                        CancellationToken token) {
  VelmoraGame* match = Ctx::Match();
  CardPtr skip = FirstOfRank(hand, static_cast<int>(CardRank::Skip));
  if (!match || !skip) co_return false;
  std::vector<Player*> targets;
  for (const PlayerPtr& seat : match->players()) {
    if (seat && seat.get() != this && seat->_didCompleteCurrentPhase &&
        !seat->_turn.hitWithSkipCard) {
      targets.push_back(seat.get());
    }
  }
  if (targets.empty()) co_return false;
  // Fewest cards first, with ties left in seat order: for hands of 5, 2 and 2 the earlier seat
  // holding 2 is chosen.
  std::stable_sort(targets.begin(), targets.end(), [](const Player* a, const Player* b) {
    return a->handCardsCount() < b->handCardsCount();
  });
  Player* target = targets.front();
  co_await Delay(kMoveDelay, token);
  if (!discardCardToDiscardPile) co_return true;
  PlaySkipCard(skip, *target);
  co_return true;
}

void Player::PlaySkipCard(const CardPtr& skip, Player& target) {
  // A refused drop must stop here, before the target is marked as hit or either view shows the
  // card leaving.
  if (!EngineDrop(CellType::SkipPlayer, skip, PlayerType::Opponent)) return;
  target.OnHitWithSkipCard(*this, skip);
  if (SeatView* view = Ctx::Table().FindUIPlayerWithID(_id)) {
    if (isLocalPlayer()) {
      view->OnEndTurnByDiscardingTheHandCard(skip);
    } else {
      view->OnAIEndTurnByDiscardingTheHandCard(skip);
    }
  }
  if (SeatView* view = Ctx::Table().FindUIPlayerWithID(target._id))
    view->HitPlayerWithSkipCard(skip);
}

// Picks at random among the other seats not yet hit by a skip, limited to those that have laid
// down when laidDownOnly is set.
Player* Player::RandomSkipTarget(bool laidDownOnly) {
  VelmoraGame* match = Ctx::Match();
  if (!match) return nullptr;
  std::vector<Player*> targets;
  for (const PlayerPtr& seat : match->players()) {
    if (!seat || seat.get() == this || seat->_turn.hitWithSkipCard) continue;
    if (laidDownOnly && !seat->_didCompleteCurrentPhase) continue;
    targets.push_back(seat.get());
  }
  if (!targets.empty()) {
    return targets[static_cast<std::size_t>(
        platform::CurrentRandom().Range(0, static_cast<int>(targets.size())))];
  }
  // Nobody qualified, so the seat after this one is used without the tests above; it may not have
  // laid down, or may have been hit already.
  return match->GetNextPlayer(_id + 1);
}

void Player::RememberDiscard(const CardPtr& card) {
  _lastDiscardedAICard = card;
  // The list holds weak pointers, so it keeps no card alive; entries whose card is gone are
  // dropped here to stop it growing.
  std::erase_if(_cardsDiscardedByAI, [](const std::weak_ptr<Card>& c) { return c.expired(); });
  _cardsDiscardedByAI.push_back(card);
}

// Compares card objects, so another card of equal rank and colour does not count. An expired entry
// locks to null and would match a null card, which is why DrawForComputerTurn tests the card
// first.
bool Player::DiscardedThisHand(const CardPtr& card) const {
  return std::any_of(_cardsDiscardedByAI.begin(), _cardsDiscardedByAI.end(),
                     [&](const std::weak_ptr<Card>& c) { return c.lock() == card; });
}

void Player::DrawInsideDiscardStep() {
  VelmoraGameManager* manager = Ctx::Manager();
  if (!manager) return;
  if (CardPtr card = manager->GetTopCardFromDeck(true)) {
    AddCardsToHand({card}, CardDragSourceType::Deck, true);
  }
  manager->SyncDeck();
  Ctx::Table().ShowDeckTopCard(manager->topDeckCard(), false);
}

// Throws one card for a computer seat or for a local player whose turn must be finished, drawing
// first if none was taken. A skip is played on a seat instead of going to the discard pile.
platform::Task<> Player::DropCardFromHandToDiscardPileAndEndTurn(CancellationToken token) {
  if (hand.empty()) {
    if (_isAI && turnCancelToken) turnCancelToken->Cancel();
    co_return;
  }
  // Read once before the pauses, so the branches below act on whose turn it was at the start.
  const bool myTurn = isMyTurn();
  if (isLocalPlayer() && !_didCompleteCurrentPhase) {
    SeatView* local = Ctx::Table().LocalSeatView();
    if (local && local->hasAnyCardsInBuildPile()) {
      local->CancelBuildPileDrop();
      local->ToggleHandInteractive(false);
      co_await Delay(kForcedDiscardPause, token);
    }
  }
  // Picked after the pending build pile drop is cancelled. The local player's branch throws this
  // random card, while a computer seat replaces it on its own turn.
  CardPtr card = RandomCardOf(hand);

  if (_isAI && myTurn) {
    // Chosen before the late draw, so a card drawn in this step is not the one thrown.
    card = GetLeastUseFulCardToDiscard();
    if (!_turn.didTakeCard) {
      DrawInsideDiscardStep();
      co_await Delay(kComputerDrawInDiscard, token);
    }
    if (card->cardRank() != CardRank::Skip) {
      RememberDiscard(card);
      EngineDrop(CellType::DiscardPile, card, PlayerType::LocalPlayer);
      if (SeatView* view = Ctx::Table().FindUIPlayerWithID(_id)) {
        view->OnAIEndTurnByDiscardingTheHandCard(card);
      }
    } else if (Player* target = RandomSkipTarget(true)) {
      PlaySkipCard(card, *target);
    }
  } else if (isLocalPlayer() && myTurn) {
    card->UpdateCard(CardDragSourceType::DiscardPile, -1);
    if (!_turn.didTakeCard) {
      DrawInsideDiscardStep();
      co_await Delay(kForcedDiscardPause, token);
    }
    // Tested after the pause, during which the player may have discarded. If so, nothing more is
    // thrown and the turn is only ended, provided cards remain; otherwise a skip goes to a seat
    // and any other card to the pile.
    if (card->cardRank() != CardRank::Skip || _turn.didDiscard) {
      if (!_turn.didDiscard) {
        RememberDiscard(card);
        EngineDrop(CellType::DiscardPile, card, PlayerType::LocalPlayer);
        if (SeatView* view = Ctx::Table().LocalSeatView())
          view->OnEndTurnByDiscardingTheHandCard(card);
      } else if (!hand.empty()) {
        EndTurnWithDelay(0.0001, token).Detach();
      }
    } else if (Player* target = RandomSkipTarget(false)) {
      PlaySkipCard(card, *target);
    }
  }

  _turn.Reset(SeatTurn::Moment::TurnEnd);
  // Cancelled last, since a pause awaited on the turn's token after this would be cut off.
  if (_isAI && turnCancelToken) turnCancelToken->Cancel();
}

}  // namespace Velmora
