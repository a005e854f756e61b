#pragma once

#include <memory>
#include <string>

#include "match/Card.h"
#include "match/Player.h"

namespace Velmora {

// Records of the room protocol that the match itself makes. Every one starts with the id of
// the player it concerns.
struct PUNMessage {
  int playerID = 0;

  template <class Self, class V>
  static void Fields(Self& self, V& v) {
    v("playerID", self.playerID);
  }
};

// A drop on a pile or the discard pile, with the acting player's whole record.
struct PUNMoveMessage : PUNMessage {
  CellType cardDropCellType = CellType::DiscardPile;
  int dropCellID = 0;
  CardDragSourceType cardDragSourceType = CardDragSourceType::None;
  DropCellSides DropCellSide = DropCellSides::None;
  CardPtr card;
  PlayerPtr player;

  template <class Self, class V>
  static void Fields(Self& self, V& v) {
    PUNMessage::Fields(self, v);
    v("cardDropCellType", self.cardDropCellType);
    v("dropCellID", self.dropCellID);
    v("cardDragSourceType", self.cardDragSourceType);
    v("DropCellSide", self.DropCellSide);
    v("card", self.card);
    v("player", self.player);
  }
  std::string ToString() const;
};

// A player's two build piles. The lists share the card objects with the player; the lists
// themselves are a snapshot (Player::GetBuildPile gives the live ones).
struct PUNBuildPilesSyncMessage : PUNMessage {
  CardList BuildPileStackOne;
  CardList BuildPileStackTwo;

  bool hasCardInBuildPiles() const {
    return !BuildPileStackOne.empty() || !BuildPileStackTwo.empty();
  }

  template <class Self, class V>
  static void Fields(Self& self, V& v) {
    PUNMessage::Fields(self, v);
    v("BuildPileStackOne", self.BuildPileStackOne);
    v("BuildPileStackTwo", self.BuildPileStackTwo);
  }
};

// A card laid on another player's laid-down pile.
struct PUNOnOpponentHit : PUNMessage {
  PlayerPtr playerWhoHit;
  PlayerPtr playerWhoGotHit;
  CardPtr hitCard;
  DropCellSides dropCellSide = DropCellSides::None;
  int dropCellID = 0;

  template <class Self, class V>
  static void Fields(Self& self, V& v) {
    PUNMessage::Fields(self, v);
    v("playerWhoHit", self.playerWhoHit);
    v("playerWhoGotHit", self.playerWhoGotHit);
    v("hitCard", self.hitCard);
    v("dropCellSide", self.dropCellSide);
    v("dropCellID", self.dropCellID);
  }
  std::string ToString() const;
};

// A skip card played on a player.
struct PUNOnHitWithSkipCard : PUNMessage {
  PlayerPtr playerWhoHit;
  PlayerPtr playerWhoGotHit;
  CardPtr hitCard;

  template <class Self, class V>
  static void Fields(Self& self, V& v) {
    PUNMessage::Fields(self, v);
    v("playerWhoHit", self.playerWhoHit);
    v("playerWhoGotHit", self.playerWhoGotHit);
    v("hitCard", self.hitCard);
  }
};

// One player added another as a friend; only the addressee's device shows it.
struct OnLineFriendAddedMessage : PUNMessage {
  std::string playfabIDOfPlayerWhoAdded;
  std::string playfabIDOfPlayerWhoGotAdded;
  std::string nameOfPlayerWhoAdded;

  template <class Self, class V>
  static void Fields(Self& self, V& v) {
    PUNMessage::Fields(self, v);
    v("playfabIDOfPlayerWhoAdded", self.playfabIDOfPlayerWhoAdded);
    v("playfabIDOfPlayerWhoGotAdded", self.playfabIDOfPlayerWhoGotAdded);
    v("nameOfPlayerWhoAdded", self.nameOfPlayerWhoAdded);
  }
};

}  // namespace Velmora
