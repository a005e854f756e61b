/*
 * Checks the make-up of a Deck, the ways cards leave and return to it, the event that reports
 * those moves, and how PrepareDeck orders the result. The front of cards() is the top of the deck.
 * Tests with random draws run under a ScopedRuntime, whose seed makes a deck repeatable. The last
 * tests cover single cards: what a wild may turn into and how a card prints.
 */
#include <gtest/gtest.h>

#include <set>

#include "match/Deck.h"
#include "platform/Runtime.h"

using namespace Velmora;

namespace {

struct DeckCardCase {
  int id;
  CardRank rank;
  CardColors color;
  bool wild;
};

}  // namespace

TEST(Deck, ComposesOneDeckInIdOrder) {
  Deck deck(1);
  ASSERT_EQ(deck.remainingCards(), 108);
  // Ids 0 to 95 are twelve ranks in four colors with two copies each, so id = 8 * rank step + 2 *
  // color step + copy: 95 is 8 * 11 + 2 * 3 + 1, the second yellow of the last rank. Eight wilds
  // follow from 96 and four skips from 104, which makes 108.
  const DeckCardCase cases[] = {
      {0, CardRank::One, CardColors::Blue, false},
      {1, CardRank::One, CardColors::Blue, false},
      {2, CardRank::One, CardColors::Green, false},
      {3, CardRank::One, CardColors::Green, false},
      {4, CardRank::One, CardColors::Red, false},
      {5, CardRank::One, CardColors::Red, false},
      {6, CardRank::One, CardColors::Yellow, false},
      {7, CardRank::One, CardColors::Yellow, false},
      {8, CardRank::Two, CardColors::Blue, false},
      {95, CardRank::Twleve, CardColors::Yellow, false},
      {96, CardRank::Wild, CardColors::Black, true},
      {103, CardRank::Wild, CardColors::Black, true},
      {104, CardRank::Skip, CardColors::Black, false},
      {107, CardRank::Skip, CardColors::Black, false},
  };
  for (const auto& c : cases) {
    const Card& card = *deck.cards()[static_cast<std::size_t>(c.id)];
    SCOPED_TRACE(c.id);
    EXPECT_EQ(card.uniqueID(), c.id);
    EXPECT_EQ(card.cardRank(), c.rank);
    EXPECT_EQ(card.cardColor(), c.color);
    // Skips are black like the wilds but do not count as wild, so color alone cannot tell the two
    // apart.
    EXPECT_EQ(card.isWildCard(), c.wild);
    EXPECT_EQ(card.handPileIndex(), -1);
    EXPECT_EQ(card.cardDragSourceType(), CardDragSourceType::Hand);
  }
}

TEST(Deck, NeverHandsOutItsLastCard) {
  platform::ScopedRuntime rt;
  Deck one;
  one.cards().push_back(std::make_shared<Card>(CardRank::Five, false, 0, CardColors::Red, 1));
  // GetCard refuses when a single card is left, whichever flag is passed, and also refuses a
  // negative index. GetRandomCard does not keep to that limit.
  EXPECT_EQ(one.GetCard(0, false), nullptr);
  EXPECT_EQ(one.GetCard(0, true), nullptr);
  EXPECT_EQ(one.GetCard(-1, false), nullptr);
  EXPECT_NE(one.GetRandomCard(), nullptr) << "a one-card deck gives its only card at random";

  Deck five(1);
  five.cards().resize(5);
  // Ten are asked for and five are there, so four are handed out and one stays behind. A request
  // that is too large is cut short and does not fail.
  EXPECT_EQ(five.GetRandomCards(10).size(), 4u);
  EXPECT_EQ(five.remainingCards(), 1);

  Deck empty;
  EXPECT_TRUE(empty.GetRandomCards(10).empty());
  EXPECT_EQ(empty.GetRandomCard(), nullptr);
}

TEST(Deck, RaisesItsEventAfterEveryMove) {
  Deck deck(1);
  std::vector<std::pair<int, int>> seen;
  auto sub = Deck::onTakeCardsFromDeck.Subscribe(
      [&](int taken, int left) { seen.emplace_back(taken, left); });
  deck.GetCard(0, false);
  deck.GetRandomCards(10);
  deck.GetCardByRank(CardRank::Skip);
  deck.ReturnCardToDeck(std::make_shared<Card>());
  // After the first pair the second number follows the moves: down 10 to 98, down 1 to 97, up 1 to
  // 98. A returned card also reports 1, so the direction can be read only from the second number.
  std::vector<std::pair<int, int>> expected = {{1, 108}, {10, 98}, {1, 97}, {1, 98}};
  EXPECT_EQ(seen, expected);
}

TEST(Deck, PreparedDeckNeverShowsASkipOnTop) {
  // Four of the 108 cards are skips, so plain shuffles would put one on top about seven times in
  // 200 seeds. That makes this many runs enough to notice a missing rule.
  for (std::uint64_t seed = 1; seed <= 200; ++seed) {
    platform::ScopedRuntime rt(seed);
    auto deck = PrepareDeck(1, true, false);
    ASSERT_EQ(deck->remainingCards(), 108);
    ASSERT_NE(deck->cards().front()->cardRank(), CardRank::Skip) << "seed " << seed;
  }
  // Two seeds may share a top card by chance, so more than 10 different ones out of 20 is enough.
  std::set<int> tops;
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    platform::ScopedRuntime rt(seed);
    tops.insert(PrepareDeck(1, true, false)->cards().front()->uniqueID());
  }
  EXPECT_GT(tops.size(), 10u) << "seeds give different decks";
}

TEST(Deck, UnshuffledDeckIsInOrderOrReversed) {
  EXPECT_EQ(PrepareDeck(1, false, false)->cards().front()->uniqueID(), 0);
  // The third argument reverses the order. Id 107 is a skip, so the rule against a skip on top
  // applies to shuffled decks and not to this path.
  EXPECT_EQ(PrepareDeck(1, false, true)->cards().front()->uniqueID(), 107);
}

TEST(Card, OnlyAWildChangesItsValue) {
  Card natural(CardRank::Five, false, 0, CardColors::Red, 3);
  // Both calls are silently ignored, because the card was not created as a wild.
  natural.UpdateWildCardRank(CardRank::Nine);
  natural.UpdateWildCardColor(CardColors::Blue);
  EXPECT_EQ(natural.cardRank(), CardRank::Five);
  EXPECT_EQ(natural.cardColor(), CardColors::Red);

  Card wild(CardRank::Wild, true, 0, CardColors::Black, 96);
  EXPECT_FALSE(wild.isNaturalCard());
  wild.UpdateWildCardRank(CardRank::Nine);
  EXPECT_TRUE(wild.isNaturalCard()) << "a wild standing for a number counts as natural";
  // Brings back the wild rank and the black color, so the card can stand for something else next
  // time.
  wild.ResetWildCard();
  EXPECT_EQ(wild.cardRank(), CardRank::Wild);
  EXPECT_EQ(wild.cardColor(), CardColors::Black);
}

TEST(Card, ReadsLikeTheLog) {
  Card card(CardRank::Seven, true, 0, CardColors::Black, 97);
  // The text is compared whole, so field order, spacing and the capital in "True" are all fixed.
  // The index -1 is what a new card carries before it has a place in a hand.
  EXPECT_EQ(card.ToString(),
            "Card Rank Seven color Black _isWild True _deckID 0 _handPileIndex -1 "
            "_cardDragSourceType Hand uniqueID 97");
}
