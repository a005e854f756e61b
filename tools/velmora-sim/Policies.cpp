/*
 * Carries out one turn for a computer seat, either through the seat's own AI or through a random
 * baseline. The baseline draws, may lay down its phase, adds cards to piles and discards, in that
 * order, and awaits a delay between its steps. Its choices come from the current runtime's random
 * source, so they follow the seed the match was given. Each step works on the live match, which is
 * why legal moves are looked up again after each addition.
 */
#include "Policies.h"

#include <vector>

#include "match/ComputerResults.h"
#include "match/GameRules.h"
#include "match/MatchContext.h"
#include "match/VelmoraGame.h"
#include "platform/Runtime.h"

namespace sim {

using namespace Velmora;

namespace {

// The pause before each added card; kMoveDelay is the one before the discard.
constexpr double kPileDelay = 0.7;
constexpr double kMoveDelay = 1.0;

// Callers use the result as an index, so it has to lie between 0 and count - 1, and count must be
// at least 1.
int Pick(int count) {
  return platform::CurrentRandom().Range(0, count);
}
bool Coin() {
  return Pick(2) == 0;
}

struct Addition {
  Player* owner;
  CardPtr card;
  int pile;
  DropCellSides side;
};

// Every legal card addition to a laid-down pile, own or another seat's.
std::vector<Addition> LegalAdditions(Player& seat, VelmoraGame& match) {
  std::vector<Addition> out;
  for (Player* owner : match.GetAllPlayerssWhoFinishedCurrentPhase()) {
    for (int pile = 0; pile < 2; ++pile) {
      if (!owner->GetBuildPile(pile) || owner->GetBuildPile(pile)->empty()) continue;
      for (const CardPtr& card : seat.Hand()) {
        if (!owner->IsValidDroppableCard(*card, pile)) continue;
        // A card that fits both ends gives two entries and is therefore twice as likely to be
        // picked as one that fits a single end.
        for (DropCellSides side : {DropCellSides::Left, DropCellSides::Right}) {
          if (owner->CanMoveCardToBuildPile(pile, card, side))
            out.push_back({owner, card, pile, side});
        }
      }
    }
  }
  return out;
}

void Add(Player& seat, const Addition& a) {
  // A seat's own pile takes the card as an ordinary drop from the hand; another seat's pile is
  // reached through a hit.
  if (a.owner == &seat) {
    seat.OnPlayerValidDrop(CellType::BuildPile, a.pile, a.card, CardDragSourceType::Hand, a.side,
                           seat.playerType(), true);
    return;
  }
  seat.HitOpponentPile(*a.owner, a.card, a.pile, a.side);
}

void Draw(Player& seat, VelmoraGame& match) {
  // One entry for each pile that can give a card. With both open the pick is even, with one it is
  // certain, and with none the draw is passed over.
  std::vector<bool> fromDiscard;
  if (match.CanTakeTopDiscardPileCard()) fromDiscard.push_back(true);
  if (match.topDeckCard()) fromDiscard.push_back(false);
  if (!fromDiscard.empty()) {
    if (fromDiscard[static_cast<std::size_t>(Pick(static_cast<int>(fromDiscard.size())))]) {
      match.OnDiscardPileTap(match.topDiscardPileCard());
    } else {
      match.OnDeckTap(match.topDeckCard());
    }
  }
  // Set even when neither pile could give a card, so the turn can go on.
  seat.SetDidTakeCardInMyTurn(true);
}

void Discard(Player& seat, VelmoraGame& match) {
  // Needs a card in hand. PlayRandomTurn returns before this point when an addition has emptied
  // the hand.
  CardPtr card = seat.Hand()[static_cast<std::size_t>(Pick(seat.handCardsCount()))];
  if (card->cardRank() != CardRank::Skip) {
    seat.OnPlayerValidDrop(CellType::DiscardPile, 0, card, CardDragSourceType::Hand,
                           DropCellSides::None, PlayerType::LocalPlayer, true);
    return;
  }
  // A skip card needs a target as well. It is picked before the card leaves the hand, at random
  // among the other seats that may be skipped, and GetNextPlayer supplies one when there are none.
  std::vector<Player*> targets;
  for (const PlayerPtr& p : match.players()) {
    if (p.get() != &seat && p->canBeHitWithSkipCard()) targets.push_back(p.get());
  }
  Player* target = targets.empty()
                       ? match.GetNextPlayer(seat.id() + 1)
                       : targets[static_cast<std::size_t>(Pick(static_cast<int>(targets.size())))];
  seat.OnPlayerValidDrop(CellType::SkipPlayer, 0, card, CardDragSourceType::Hand,
                         DropCellSides::None, PlayerType::Opponent, true);
  if (target) target->HitPlayerWithSkipCard();
}

}  // namespace

std::optional<Policy> ParsePolicy(std::string_view name) {
  if (name == "ai") return Policy::Ai;
  if (name == "random") return Policy::Random;
  return std::nullopt;
}

// Summary uses these names as keys and ParsePolicy accepts the same two, so the pair has to stay
// in step.
const char* PolicyName(Policy policy) {
  return policy == Policy::Ai ? "ai" : "random";
}

platform::Task<> PlayTurn(Policy policy, Player& seat, float cardThrowDelay,
                          platform::CancellationToken token) {
  if (policy == Policy::Ai) return seat.PlayAITurn(cardThrowDelay, token);
  return PlayRandomTurn(seat, cardThrowDelay, token);
}

platform::Task<> PlayRandomTurn(Player& seat, float cardThrowDelay,
                                platform::CancellationToken token) {
  VelmoraGame* match = Ctx::Match();
  if (!match || seat.playedCurrentTurn()) co_return;
  co_await platform::Delay(cardThrowDelay, token);
  if (!seat.didTakeCardInMyTurn()) Draw(seat, *match);
  co_await platform::Delay(cardThrowDelay, token);

  // The coin is tossed only while the phase is open. If it fails, the seat keeps the phase in hand
  // and may try again on a later turn.
  if (!seat.didCompleteCurPhase() && Coin()) {
    PhaseSearchResult phase = seat.HasCompletePhaseInHand();
    if (phase.found) co_await seat.DrawCompletePhase(phase.partOne, phase.partTwo, token);
  }
  // Asked afresh rather than in an else, so a seat that has just laid down can add cards in the
  // same turn.
  if (seat.didCompleteCurPhase()) {
    for (;;) {
      std::vector<Addition> moves = LegalAdditions(seat, *match);
      // With three moves the pick runs from 0 to 3, and 3 means stop, a chance of one in four.
      // With no moves the only pick is 0, which equals the size, so the loop ends.
      int choice = Pick(static_cast<int>(moves.size()) + 1);
      if (choice == static_cast<int>(moves.size())) break;  // "stop" is one of the choices
      co_await platform::Delay(kPileDelay, token);
      Add(seat, moves[static_cast<std::size_t>(choice)]);
      if (seat.Hand().empty()) {
        // Hits end the hand through the seat; own-pile drops have asked already.
        if (moves[static_cast<std::size_t>(choice)].owner != &seat) {
          seat.CompletedHandMoveToNextPhase(1.0, seat.EndTurnToken()).Detach();
        }
        co_return;
      }
    }
  }
  // Offline, a seat that has laid down the last phase ends its turn here without a discard.
  if (!Ctx::IsOnline() && seat.didCompleteCurPhase() && seat.currentGamePhase() == kLastPhase)
    co_return;
  co_await platform::Delay(kMoveDelay, token);
  Discard(seat, *match);
}

}  // namespace sim
