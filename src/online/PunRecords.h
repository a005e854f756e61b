#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Nrbf.h"
#include "match/Card.h"
#include "match/MatchMessages.h"
#include "match/PlayerProfileCC.h"

namespace Velmora {

// A joining player's answer to the start of a match: who he is and what he stakes. On the wire
// as JSON (to the master) and as an object (the roster the master sends on).
struct PUNOnJoinGameMessage : PUNMessage {
  static constexpr const char* WireTypeName = "Velmora.PUNOnJoinGameMessage";
  std::shared_ptr<Velmora::PlayerProfileCC> PlayerProfileCC;
  int betAmount = 0;

  template <class Self, class V>
  static void Fields(Self& self, V& v) {
    PUNMessage::Fields(self, v);
    v("PlayerProfileCC", self.PlayerProfileCC);
    v("betAmount", self.betAmount);
  }
};

// The draw notice: how many cards the current player took, and from where.
struct CardsAddedToHand {
  int count = 0;
  int cardDragSourceType = 0;

  template <class Self, class V>
  static void Fields(Self& self, V& v) {
    v("count", self.count);
    v("cardDragSourceType", self.cardDragSourceType);
  }
};

// Defined by the protocol and never sent; kept so every record of it has one home.
struct PUNOnCardAddedToHandMessage : PUNMessage {
  CardList cards;

  template <class Self, class V>
  static void Fields(Self& self, V& v) {
    PUNMessage::Fields(self, v);
    v("cards", self.cards);
  }
};
struct PUNOnCardAddedToStockPileMessage : PUNOnCardAddedToHandMessage {};

}  // namespace Velmora

// The profile card travels as an object under its own short name.
template <>
struct nrbf::WireType<Velmora::PlayerProfileCC> {
  static constexpr const char* name = "PlayerProfileCC";
};
