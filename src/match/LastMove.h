/*
 * Carries one drop as a plain record: the card, the pile index and where the card was dragged
 * from, with Fields naming the same three members to whichever visitor walks the record.
 */
#pragma once

#include "match/Card.h"

namespace Velmora {

// A player's last own build-pile drop.
struct LastMove {
  LastMove() = default;
  LastMove(CardPtr card, CardDragSourceType cardDragSourceType, int buildPileDropIndex)
      : card(std::move(card)),
        buildPileDropIndex(buildPileDropIndex),
        cardDragSourceType(cardDragSourceType) {}

  CardPtr card;
  int buildPileDropIndex = 0;
  CardDragSourceType cardDragSourceType = CardDragSourceType::None;

  template <class Self, class V>
  static void Fields(Self& self, V& v) {
    v("card", self.card);
    v("buildPileDropIndex", self.buildPileDropIndex);
    v("cardDragSourceType", self.cardDragSourceType);
  }
};

}  // namespace Velmora
