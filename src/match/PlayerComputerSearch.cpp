// The computer player's meld searches: which sets, runs and colour groups a card list holds,
// and whether the hand holds the whole current phase.
#include <algorithm>
#include <functional>

#include "match/ComputerCards.h"
#include "match/ComputerResults.h"
#include "match/GameRules.h"
#include "match/Player.h"

namespace Velmora {

using computer::Contains;
using computer::HandShape;
using computer::OnePerRank;
using computer::StableSortByRank;
using computer::WildFlagCards;
using computer::WithoutSkipAndWildRank;

namespace {

using Joins = bool (*)(const Card& last, const Card& candidate);

bool SameRank(const Card& last, const Card& c) {
  return c.cardRank() == last.cardRank();
}
bool SameColor(const Card& last, const Card& c) {
  return c.cardColor() == last.cardColor();
}
bool NextRank(const Card& last, const Card& c) {
  return c.IsValidIncrementalCard(last);
}

// The walk behind all three searches. Each seed gathers every later-matching card; a kept meld
// leaves the list, and the index still moves on, so the card that slid into the seed's place
// is never a seed itself. Candidates are built in one reused list: only kept melds allocate.
std::vector<Meld> SeedWalk(CardList work, int minimum, Joins joins, BuildPhaseType kind,
                           bool complete) {
  std::vector<Meld> found;
  // Reused from walk to walk (walks never nest); emptied again before it returns.
  thread_local CardList candidate;
  for (std::size_t i = 0; i < work.size(); ++i) {
    candidate.assign(1, work[i]);
    for (std::size_t j = 0; j < work.size(); ++j) {
      if (j != i && joins(*candidate.back(), *work[j])) candidate.push_back(work[j]);
    }
    int size = static_cast<int>(candidate.size());
    if (size < minimum || !Game::IsValidMeld(kind, candidate, size, complete)) continue;
    std::erase_if(work, [&](const CardPtr& c) { return Contains(candidate, c); });
    found.emplace_back(std::make_shared<CardList>(candidate));
  }
  candidate.clear();
  return found;
}

// Stable, by insertion: there are a few melds at most, and the library's would allocate.
void SortLargestFirst(std::vector<Meld>& melds) {
  for (std::size_t i = 1; i < melds.size(); ++i) {
    Meld meld = std::move(melds[i]);
    std::size_t j = i;
    for (; j > 0 && meld.totalCards() > melds[j - 1].totalCards(); --j)
      melds[j] = std::move(melds[j - 1]);
    melds[j] = std::move(meld);
  }
}

// The first meld of exactly n cards, else the first longer one cut to n.
std::optional<Meld> ExactOrCut(std::vector<Meld>& melds, int n) {
  for (Meld& m : melds) {
    if (m.totalCards() == n) return m;
  }
  for (Meld& m : melds) {
    if (m.totalCards() > n) {
      m.TrimCards(n, m.totalCards() - n);
      return m;
    }
  }
  return std::nullopt;
}

// Tops a set or colour group up to n with the first wilds, which then stand for its key.
MeldSearchResult TopUpWithWilds(Meld meld, const CardList& wilds, int n,
                                const std::function<void(Card& wild, const Card& key)>& standFor) {
  int need = n - meld.totalCards();
  if (wilds.empty() || need <= 0 || static_cast<int>(wilds.size()) < need) return {};
  CardList added(wilds.begin(), wilds.begin() + need);
  meld.AddCards(added);
  if (meld.totalCards() != n) return {};
  for (const CardPtr& wild : added) standFor(*wild, *meld.firstCard());
  return {true, meld};
}

void StandForRank(Card& wild, const Card& key) {
  wild.UpdateWildCardRank(key.cardRank());
}
void StandForColor(Card& wild, const Card& key) {
  wild.UpdateWildCardColor(key.cardColor());
}

CardList SortedByColor(const CardList& cards) {
  CardList sorted = cards;
  std::stable_sort(sorted.begin(), sorted.end(), [](const CardPtr& a, const CardPtr& b) {
    return a->cardColor() < b->cardColor();
  });
  return sorted;
}

}  // namespace

std::vector<Meld> Player::GetAllSetsInHand(const CardList& cards, int minCardsRequired) {
  CardList work = WithoutSkipAndWildRank(cards);
  StableSortByRank(work);
  return SeedWalk(std::move(work), minCardsRequired, SameRank, BuildPhaseType::Set, true);
}

std::vector<Meld> Player::GetAllRunsInHand(const CardList& cards, int requiredCardsCountForRun,
                                           bool includeWildCards) {
  CardList work = WithoutSkipAndWildRank(cards);
  StableSortByRank(work);
  if (!includeWildCards) std::erase_if(work, [](const CardPtr& c) { return c->isWildCard(); });
  return SeedWalk(std::move(work), requiredCardsCountForRun, NextRank, BuildPhaseType::Run, false);
}

std::vector<Meld> Player::GetAllColorSetsInHand(const CardList& cards,
                                                int requiredCardsCountForSet) {
  CardList work = WithoutSkipAndWildRank(SortedByColor(cards));
  return SeedWalk(std::move(work), requiredCardsCountForSet, SameColor, BuildPhaseType::ColorSet,
                  false);
}

MeldSearchResult Player::CheckForFullSet(const CardList& cards, int requiredCardsCountForSet) {
  const int n = requiredCardsCountForSet;
  CardList wilds = WildFlagCards(cards);
  std::vector<Meld> sets = GetAllSetsInHand(cards, 1);
  if (!sets.empty()) {
    SortLargestFirst(sets);
    if (auto meld = ExactOrCut(sets, n)) return {true, *meld};
    return TopUpWithWilds(sets.front(), wilds, n, StandForRank);
  }
  if (wilds.empty()) return {};
  auto natural =
      std::find_if(cards.begin(), cards.end(), [](const CardPtr& c) { return c->isNaturalCard(); });
  if (natural == cards.end()) return {};
  Meld single;
  single.AddCard(*natural);
  return TopUpWithWilds(single, wilds, n, StandForRank);
}

MeldSearchResult Player::CheckForFullColorSet(const CardList& cards, int requiredCardsCountForSet) {
  const int n = requiredCardsCountForSet;
  std::vector<Meld> groups = GetAllColorSetsInHand(cards, 3);
  if (groups.empty()) return {};
  if (auto meld = ExactOrCut(groups, n)) return {true, *meld};
  return TopUpWithWilds(groups.front(), WildFlagCards(cards), n, StandForColor);
}

MeldSearchResult Player::CheckForFullRun(const CardList& cards, int requiredCardsCountForRun) {
  const int n = requiredCardsCountForRun;
  CardList wilds = WildFlagCards(cards);

  // Natural runs first, topped up with wilds at whichever end still fits.
  std::vector<Meld> runs = GetAllRunsInHand(cards, 3, false);
  if (!runs.empty()) {
    if (auto meld = ExactOrCut(runs, n)) return {true, *meld};
    Meld first = runs.front();
    int need = n - first.totalCards();
    if (!wilds.empty() && static_cast<int>(wilds.size()) >= need) {
      for (int k = 0; k < need; ++k)
        first.AddWildCardForRun(wilds[static_cast<std::size_t>(k)], *this);
      if (first.totalCards() == n) return {true, first};
    }
  }

  // Then the spread of the natural ranks with wilds in its gaps.
  CardList ranks = OnePerRank(cards);
  if (ranks.empty()) return {};
  int low = static_cast<int>(ranks.front()->cardRank());
  int high = static_cast<int>(ranks.back()->cardRank());
  std::vector<int> gaps;
  for (int r = low + 1; r < high; ++r) {
    bool present = std::any_of(ranks.begin(), ranks.end(), [r](const CardPtr& c) {
      return static_cast<int>(c->cardRank()) == r;
    });
    if (!present) gaps.push_back(r);
  }
  if (wilds.size() < gaps.size()) return {};
  Meld meld;
  meld.AddCards(ranks);
  for (std::size_t k = 0; k < gaps.size(); ++k) {
    wilds[k]->UpdateWildCardRank(static_cast<CardRank>(gaps[k]));
    meld.AddCard(wilds[k]);
  }
  wilds.erase(wilds.begin(), wilds.begin() + static_cast<std::ptrdiff_t>(gaps.size()));
  StableSortByRank(*meld.cards());

  if (meld.totalCards() > n) {
    if (!meld.isValidRun()) return {};
    for (const CardPtr& cut : meld.TrimCards(n, meld.totalCards() - n)) cut->ResetWildCard();
    return {true, meld};
  }
  if (meld.totalCards() < n) {
    if (wilds.empty()) return {};
    for (const CardPtr& wild : wilds) meld.AddWildCardForRun(wild, *this);
  }
  return {meld.totalCards() == n, meld};
}

PhaseSearchResult Player::HasCompletePhaseInHand() {
  auto search = [this](BuildPhaseType kind, const CardList& cards, int n) {
    switch (kind) {
      case BuildPhaseType::Set:
        return CheckForFullSet(cards, n);
      case BuildPhaseType::Run:
        return CheckForFullRun(cards, n);
      case BuildPhaseType::ColorSet:
        return CheckForFullColorSet(cards, n);
    }
    return MeldSearchResult{};
  };

  PhaseSearchResult result;
  auto [kindOne, kindTwo] = Game::GetGamePhaseType(_currentGamePhase);
  auto [sizeOne, sizeTwo] = Game::GetGamePhaseCardsCount(_currentGamePhase);
  if (kindOne && sizeOne && HandShape(hand).MayHoldPhase(_currentGamePhase)) {
    MeldSearchResult one = search(*kindOne, hand, *sizeOne);
    if (one.found && kindTwo && sizeTwo) {
      CardList rest;
      for (const CardPtr& c : hand) {
        if (!one.meld.Exists(c)) rest.push_back(c);
      }
      if (HandShape(rest).MayHold(*kindTwo, *sizeTwo)) {
        MeldSearchResult two = search(*kindTwo, rest, *sizeTwo);
        if (two.found) result = {true, one.meld, two.meld};
      }
    } else if (one.found) {
      result = {true, one.meld, std::nullopt};
    }
  }
  // A hand that cannot lay down holds its wilds as plain wilds again.
  if (!result.found) {
    for (const CardPtr& c : hand) c->ResetWildCard();
  }
  return result;
}

}  // namespace Velmora
