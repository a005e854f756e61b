/*
 * Checks how a card view paints its rank, colours and back, and how a flip runs over time. Each
 * test makes a Card and passes it to Show, which spawns a view on the open table and sets it up.
 * The test then reads the view's texts, colours and active objects directly.
 */
#include "TableFixture.h"

namespace Velmora::Testing {
namespace {

class CardFace : public TableFixture {
 protected:
  // Show and Colour use the table and its manager, so the table is opened before each test body.
  void SetUp() override { Open(2); }
  UICard& Show(const CardPtr& card, bool opponentsWild) {
    UICard* view = manager().SpawnCard(table().deckParent(), {});
    views.push_back(view);
    return *view->SetupCard(card, CardDragSourceType::None, opponentsWild);
  }
  // Expected colours come from the same asset table by index, so a changed palette doesn't break
  // the tests.
  platform::Color Colour(int index) { return manager().gameAssetsReference().CardColor(index); }
  std::vector<UICard*> views;
};

// Covers 65 cards, 13 ranks in 5 colours; rank 13 shows a word in place of its number.
TEST_F(CardFace, EveryRankAndColourIsPaintedInItsColour) {
  const platform::Color white = platform::Color::white();
  for (int rank = 1; rank <= 13; ++rank) {
    for (int color = 0; color <= 4; ++color) {
      auto card = std::make_shared<Card>(static_cast<CardRank>(rank), false, 0,
                                         static_cast<CardColors>(color), rank * 10 + color);
      UICard& view = Show(card, false);
      const std::string where = std::to_string(rank) + "/" + std::to_string(color);
      EXPECT_EQ(view.cardRankBigImage->text, rank == 13 ? "SKIP" : std::to_string(rank)) << where;
      EXPECT_EQ(view.cardFaceColorImage->color, Colour(color)) << where;
      EXPECT_EQ(view.cardRankBigImage->color, Colour(color)) << where;
      EXPECT_EQ(view.cardRankSmallTLImage->color, white) << where;
      EXPECT_TRUE(view.cardRankWindowImage->sceneObject()->activeSelf())
          << where << ": a symbol in the plate's colour sits on the white window";
      EXPECT_FALSE(view.cardFlipped()) << where;
    }
  }
}

TEST_F(CardFace, WildsShowTheirSymbolUnlessTheyStandForARank) {
  struct Row {
    const char* name;
    bool opponents;
    // 0 means the wild has not been laid as a rank.
    int standsFor;
    std::string big;
    platform::Color plate, symbol, corner;
  };
  const platform::Color white = platform::Color::white();
  const std::vector<Row> rows = {
      {"own wild in hand", false, 0, "WILD", Colour(0), Colour(5), Colour(5)},
      {"opponent's wild on a pile", true, 7, "WILD", Colour(0), white, white},
      {"own wild laid as a 7", false, 7, "7", Colour(0), Colour(0), white},
  };
  for (const Row& r : rows) {
    auto card = std::make_shared<Card>(CardRank::Wild, true, 0, CardColors::Black, 900);
    // Must come before Show, which paints the card as it is at that moment. The second row has a
    // rank too, yet the opponents flag keeps "WILD" on its face.
    if (r.standsFor) card->UpdateWildCardRank(static_cast<CardRank>(r.standsFor));
    UICard& view = Show(card, r.opponents);
    EXPECT_EQ(view.cardRankBigImage->text, r.big) << r.name;
    EXPECT_EQ(view.cardFaceColorImage->color, r.plate) << r.name;
    EXPECT_EQ(view.cardRankBigImage->color, r.symbol) << r.name;
    EXPECT_EQ(view.cardRankSmallBRImage->color, r.corner) << r.name;
  }
}

TEST_F(CardFace, AFlipTurnsAtHalfTimeAndEndsSquare) {
  auto card = std::make_shared<Card>(CardRank::Four, false, 0, CardColors::Blue, 77);
  UICard& view = Show(card, false);
  // Width and height start unequal so that the end shows which one wins: x grows from 0.3 to match
  // y at 0.5.
  view.rect()->SetLocalScale({0.3f, 0.5f, 1});
  view.FlipCard();
  EXPECT_TRUE(view.tweeningFlipCard());
  Frames(3, 0.05);  // 0.15 s: the first half still runs, the face still shows
  EXPECT_FALSE(view.cardBGImage->sceneObject()->activeSelf());
  Frames(2, 0.05);  // past 0.2 s: the back shows
  EXPECT_TRUE(view.cardBGImage->sceneObject()->activeSelf());
  EXPECT_TRUE(view.tweeningFlipCard());
  // Brings the total to 0.5 s, leaving a margin past the end of the flip.
  Frames(5, 0.05);  // past 0.4 s
  EXPECT_FALSE(view.tweeningFlipCard());
  EXPECT_EQ(view.rect()->localScale(), platform::Vector3(0.5f, 0.5f, 1))
      << "back to a square scale";
}

}  // namespace
}  // namespace Velmora::Testing
