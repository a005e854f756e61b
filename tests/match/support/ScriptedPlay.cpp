/*
 * Plays complete turns for a scripted seat: draw, lay down the phase if the hand holds it, add
 * what fits to finished piles, then skip someone or discard. FindPhaseInHand picks the melds from
 * a copy of the hand, and PlayWholeTurn makes the moves through the same Player and manager calls
 * for local and computer seats, except when hitting another seat's pile. Waits on the virtual
 * clock separate the steps, and the token passed in is handed to each wait. An emptied hand ends
 * the script without a discard.
 */
#include "ScriptedPlay.h"

#include <algorithm>
#include <map>

#include "match/GameRules.h"
#include "match/VelmoraGame.h"
#include "match/VelmoraGameManager.h"

namespace Velmora::Testing {

namespace {

bool IsPlainWild(const CardPtr& c) {
  return c->isWildCard();
}
// A skip is neither a number nor a wild, so it cannot enter a meld.
bool IsNumber(const CardPtr& c) {
  return !c->isWildCard() && c->cardRank() != CardRank::Skip;
}

void Remove(CardList& from, const CardList& cards) {
  // Each card must be present in the list, because erasing at end() is undefined. One entry is
  // removed per card, which leaves equal ranks in place.
  for (const CardPtr& c : cards) from.erase(std::find(from.begin(), from.end(), c));
}

CardList Wilds(const CardList& pool) {
  CardList w;
  std::copy_if(pool.begin(), pool.end(), std::back_inserter(w), IsPlainWild);
  return w;
}

// Naturals of one key (rank or colour) first, then wilds to fill; at least one natural.
template <class Key>
std::optional<CardList> GroupOf(const CardList& pool, int size, Key key) {
  std::map<int, CardList> groups;
  for (const CardPtr& c : pool) {
    if (IsNumber(c)) groups[key(*c)].push_back(c);
  }
  CardList wilds = Wilds(pool);
  const CardList* best = nullptr;
  for (const auto& [k, cards] : groups) {
    // The comparison is strict, so of two groups of equal size the one with the lower key wins.
    if (!best || cards.size() > best->size()) best = &cards;
  }
  // Three Fives and one wild can make a set of four, but not one of five. This check also keeps
  // the wilds[i] below in range.
  if (!best || static_cast<int>(best->size() + wilds.size()) < size) return std::nullopt;
  // Takes no more naturals than needed: of four Fives for a set of three, one stays in the pool.
  CardList meld(
      best->begin(),
      best->begin() + std::min<std::ptrdiff_t>(size, static_cast<std::ptrdiff_t>(best->size())));
  for (std::size_t i = 0; static_cast<int>(meld.size()) < size; ++i) meld.push_back(wilds[i]);
  return meld;
}

// Consecutive ranks, wilds in the gaps, lowest rank first.
std::optional<CardList> RunOf(const CardList& pool, int size) {
  std::map<int, CardPtr> byRank;
  for (const CardPtr& c : pool) {
    // emplace keeps the first card of each rank, so a second Five is left for the other pile.
    if (IsNumber(c)) byRank.emplace(static_cast<int>(c->cardRank()), c);
  }
  CardList wilds = Wilds(pool);
  // The last start is 13 minus the size, so a run of seven starts at 1 to 6 and does not pass 12.
  for (int start = 1; start + size - 1 <= 12; ++start) {
    CardList run;
    std::size_t used = 0;
    // For size four with 3, 5, 6 and one wild, start 1 spends the wild on 1 and fails at 2, start
    // 2 fails at 4, and start 3 gives 3, wild, 5, 6. The wilds are counted afresh for each start.
    for (int r = start; r < start + size; ++r) {
      auto it = byRank.find(r);
      if (it != byRank.end()) {
        run.push_back(it->second);
      } else if (used < wilds.size()) {
        run.push_back(wilds[used++]);
      } else {
        break;
      }
    }
    // A run broken off early is too short and is dropped here, as is one made of wilds alone.
    if (static_cast<int>(run.size()) == size && !std::all_of(run.begin(), run.end(), IsPlainWild))
      return run;
  }
  return std::nullopt;
}

std::optional<CardList> MeldOf(BuildPhaseType type, const CardList& pool, int size) {
  switch (type) {
    case BuildPhaseType::Set:
      return GroupOf(pool, size, [](const Card& c) { return static_cast<int>(c.cardRank()); });
    case BuildPhaseType::ColorSet:
      return GroupOf(pool, size, [](const Card& c) { return static_cast<int>(c.cardColor()); });
    case BuildPhaseType::Run:
      return RunOf(pool, size);
  }
  return std::nullopt;
}

PlayerType OwnDropTarget(const Player& seat) {
  return seat.isAI() ? seat.playerType() : PlayerType::LocalPlayer;
}

DropCellSides SideFor(const CardList& pile, const CardPtr& card, BuildPhaseType type) {
  // A wild has no rank to compare yet, so it starts on the right and the caller tries the left
  // afterwards.
  if (type != BuildPhaseType::Run || pile.empty() || card->isWildCard())
    return DropCellSides::Right;
  // On a run from 4 to 6, a Three goes left and a Seven right. A rank that fits neither end also
  // gets a side here and is left to the caller's check.
  return card->cardRank() < pile.front()->cardRank() ? DropCellSides::Left : DropCellSides::Right;
}

std::optional<BuildPhaseType> KindOf(const Player& seat, int pile) {
  auto kinds = Game::GetGamePhaseType(seat.currentGamePhase());
  return pile == 0 ? kinds.first : kinds.second;
}

// Cards of `seat`'s hand that fit one of `target`'s laid-down piles; each is placed through
// `place`, one at a time, until nothing fits.
template <class Place>
void AddWhatFits(Player& seat, Player& target, Place place) {
  for (bool placed = true; placed && !seat.Hand().empty();) {
    placed = false;
    // Walks a copy of the hand, because place takes cards out of the real one.
    for (const CardPtr& card : CardList(seat.Hand())) {
      for (int pile = 0; pile < 2 && !placed; ++pile) {
        std::optional<BuildPhaseType> kind = KindOf(target, pile);
        const CardList& cards = pile == 0 ? target.buildPileStackOne() : target.buildPileStackTwo();
        if (!kind || cards.empty() || card->cardRank() == CardRank::Skip) continue;
        DropCellSides side = SideFor(cards, card, *kind);
        if (card->isWildCard() && !target.CanMoveCardToBuildPile(pile, card, side))
          side = DropCellSides::Left;
        if (!target.IsValidDroppableCard(*card, pile) ||
            !target.CanMoveCardToBuildPile(pile, card, side))
          continue;
        placed = place(card, pile, side);
      }
      // Starts over after each placed card, since it may open the way for one passed over before:
      // on 4-5-6 an Eight does not fit until the Seven is down.
      if (placed || seat.Hand().empty()) break;
    }
  }
}

}  // namespace

std::optional<std::pair<CardList, CardList>> FindPhaseInHand(const CardList& hand,
                                                             GamePhases phase) {
  auto [kinds, sizes] =
      std::pair(Game::GetGamePhaseType(phase), Game::GetGamePhaseCardsCount(phase));
  if (!kinds.first) return std::nullopt;
  CardList pool = hand;
  std::optional<CardList> one = MeldOf(*kinds.first, pool, *sizes.first);
  if (!one) return std::nullopt;
  // The first meld leaves the pool before the second is sought, so no card or wild is used twice.
  // The first choice is not tried again if the second fails.
  Remove(pool, *one);
  CardList two;
  if (kinds.second) {
    std::optional<CardList> found = MeldOf(*kinds.second, pool, *sizes.second);
    if (!found) return std::nullopt;
    two = *found;
  }
  return std::pair(*one, two);
}

platform::Task<> PlayWholeTurn(Player& seat, platform::CancellationToken token) {
  VelmoraGameManager& manager = *VelmoraGameManager::instance;
  co_await platform::Delay(1.0, token);
  if (!seat.didTakeCardInMyTurn()) {
    // Once the deck is dry the discard pile is left alone, so hands shrink and the hand ends.
    if (CardPtr top = manager.topDeckCard()) manager.OnDeckTap(top);
    // Set even when there was no card to draw, so the turn counts as having taken one and can go
    // on to the discard.
    seat.SetDidTakeCardInMyTurn(true);
  }
  co_await platform::Delay(0.5, token);

  const PlayerType own = OwnDropTarget(seat);
  if (!seat.didCompleteCurPhase()) {
    if (auto phase = FindPhaseInHand(seat.Hand(), seat.currentGamePhase())) {
      // For a phase with one pile the second list is empty and its round does nothing.
      for (int pile = 0; pile < 2; ++pile) {
        for (const CardPtr& card : pile == 0 ? phase->first : phase->second) {
          seat.OnPlayerValidDrop(CellType::BuildPile, pile, card, CardDragSourceType::Hand,
                                 DropCellSides::Right, own, false);
        }
      }
      // The melds were picked by this file's own search, so a mismatch with the match rules is
      // raised as an error and not played on.
      if (!seat.ValidateCurrentPhase())
        throw std::logic_error("the scripted lay-down does not form the phase");
      seat.CompletedCurrentPhase();
      co_await platform::Delay(0.5, token);
    }
  }
  if (manager.gameInstance()->isGameOver()) co_return;

  // Asked again and not joined to the branch above, so a seat that laid down in an earlier turn
  // can also add cards.
  if (seat.didCompleteCurPhase()) {
    AddWhatFits(seat, seat, [&](const CardPtr& card, int pile, DropCellSides side) {
      return seat.OnPlayerValidDrop(CellType::BuildPile, pile, card, CardDragSourceType::Hand, side,
                                    own, false);
    });
    for (Player* other : manager.GetAllPlayerssWhoFinishedCurrentPhase()) {
      if (other == &seat || seat.Hand().empty()) continue;
      AddWhatFits(seat, *other, [&](const CardPtr& card, int pile, DropCellSides side) {
        // A computer seat hits the pile in one call and must start the move to the next phase
        // itself once its hand is empty. The local seat first drops the card on its own side, and
        // only a valid drop is passed on to the other player.
        if (seat.isAI()) {
          const bool hit = seat.HitOpponentPile(*other, card, pile, side);
          if (seat.Hand().empty())
            seat.CompletedHandMoveToNextPhase(1.0, seat.EndTurnToken()).Detach();
          return hit;
        }
        if (!seat.OnPlayerValidDrop(CellType::BuildPile, pile, card, CardDragSourceType::Hand, side,
                                    PlayerType::Opponent, false)) {
          return false;
        }
        return other->OnOppPlayerHitMe(card, pile, side, &seat);
      });
    }
  }
  if (seat.Hand().empty()) co_return;

  co_await platform::Delay(0.5, token);
  auto skip = std::find_if(seat.Hand().begin(), seat.Hand().end(),
                           [](const CardPtr& c) { return c->cardRank() == CardRank::Skip; });
  if (skip != seat.Hand().end()) {
    Player* target = nullptr;
    for (const PlayerPtr& p : manager.gameInstance()->players()) {
      // Looks for the seat with the fewest cards that is not already hit by a skip; on a tie the
      // earlier seat stays the target.
      if (p.get() != &seat && !p->hitWithSkipCard() &&
          (!target || p->handCardsCount() < target->handCardsCount())) {
        target = p.get();
      }
    }
    if (target) {
      // Copies the pointer before the drop, since the iterator points into the hand that the drop
      // may change.
      CardPtr card = *skip;
      seat.OnPlayerValidDrop(CellType::SkipPlayer, 0, card, CardDragSourceType::Hand,
                             DropCellSides::None, PlayerType::Opponent, true);
      target->HitPlayerWithSkipCard();
      // The skip card takes the place of the discard, so the turn must not throw a second card.
      co_return;
    }
  }
  // Throws the highest card that is neither wild nor skip, else anything.
  CardList candidates;
  std::copy_if(seat.Hand().begin(), seat.Hand().end(), std::back_inserter(candidates), IsNumber);
  // With only wilds and skips left, any card may be thrown, so the list is not empty as long as
  // the hand holds a card.
  if (candidates.empty()) candidates = seat.Hand();
  // Of equal top ranks, max_element returns the first in the hand, which keeps the choice the same
  // for the same hand.
  CardPtr discard = *std::max_element(
      candidates.begin(), candidates.end(),
      [](const CardPtr& a, const CardPtr& b) { return a->cardRank() < b->cardRank(); });
  seat.OnPlayerValidDrop(CellType::DiscardPile, 0, discard, CardDragSourceType::Hand,
                         DropCellSides::None, PlayerType::LocalPlayer, true);
}

}  // namespace Velmora::Testing
