#pragma once

#include <cstdint>

#include "core/EnumNames.h"

// Enumerations of the card model. All are stored and sent as their integer values, so a value
// read from a record may lie outside the named members: code that indexes or steps by one of
// them checks the range first (IsValidRank and friends).

namespace Velmora {

enum class CardRank : std::int32_t {
  Wild = 0,
  One = 1,
  Two = 2,
  Three = 3,
  Four = 4,
  Five = 5,
  Six = 6,
  Seven = 7,
  Eight = 8,
  Nine = 9,
  Ten = 10,
  Eleven = 11,
  Twleve = 12,
  Skip = 13,
};

enum class CardColors : std::int32_t {
  Black = 0,
  Blue = 1,
  Green = 2,
  Red = 3,
  Yellow = 4,
  White = 5,
};

enum class CardDragSourceType : std::int32_t {
  None = 0,
  Hand = 1,
  DiscardPile = 2,
  Deck = 3,
};

enum class GamePhases : std::int32_t {
  TwoSetsOfThree = 0,
  SetOfThreeAndRunOfFour = 1,
  SetOfFourAndRunOfFour = 2,
  RunOfSeven = 3,
  RunOfEight = 4,
  RunOfNine = 5,
  TwoSetsOfFour = 6,
  SevenCardsOfOneColor = 7,
  SetOfFiveAndSetOfTwo = 8,
  SetOfFiveAndSetOfThree = 9,
};

// clang-format off
VELMORA_ENUM_REFLECT(CardRank, Wild = 0, One = 1, Two = 2, Three = 3, Four = 4, Five = 5, Six = 6,
                     Seven = 7, Eight = 8, Nine = 9, Ten = 10, Eleven = 11, Twleve = 12, Skip = 13);
VELMORA_ENUM_REFLECT(CardColors, Black = 0, Blue = 1, Green = 2, Red = 3, Yellow = 4, White = 5);
VELMORA_ENUM_REFLECT(CardDragSourceType, None = 0, Hand = 1, DiscardPile = 2, Deck = 3);
VELMORA_ENUM_REFLECT(GamePhases, TwoSetsOfThree = 0, SetOfThreeAndRunOfFour = 1,
                     SetOfFourAndRunOfFour = 2, RunOfSeven = 3, RunOfEight = 4, RunOfNine = 5,
                     TwoSetsOfFour = 6, SevenCardsOfOneColor = 7, SetOfFiveAndSetOfTwo = 8,
                     SetOfFiveAndSetOfThree = 9);
// clang-format on

constexpr int kPhaseCount = 10;
constexpr GamePhases kLastPhase = GamePhases::SetOfFiveAndSetOfThree;

constexpr bool IsValidRank(CardRank r) {
  return static_cast<int>(r) >= 0 && static_cast<int>(r) <= static_cast<int>(CardRank::Skip);
}
constexpr bool IsValidColor(CardColors c) {
  return static_cast<int>(c) >= 0 && static_cast<int>(c) <= static_cast<int>(CardColors::White);
}
constexpr bool IsValidPhase(GamePhases p) {
  return static_cast<int>(p) >= 0 && static_cast<int>(p) < kPhaseCount;
}
constexpr bool IsValidDragSource(CardDragSourceType s) {
  return static_cast<int>(s) >= 0 &&
         static_cast<int>(s) <= static_cast<int>(CardDragSourceType::Deck);
}

// Rank order for the wild rules: the enumeration order, wrapping at both ends.
constexpr CardRank NextRank(CardRank r) {
  return static_cast<CardRank>((static_cast<int>(r) + 1) % 14);
}
constexpr CardRank PrevRank(CardRank r) {
  return static_cast<CardRank>((static_cast<int>(r) + 13) % 14);
}

}  // namespace Velmora

enum class BuildPhaseType : std::int32_t { Set = 0, Run = 1, ColorSet = 2 };

enum class PhaseCompleResult : std::int32_t { NA = 0, Complete = 1, NotComplete = 2 };

enum class PlayerType : std::int32_t { LocalPlayer = 0, Opponent = 1 };
VELMORA_ENUM_REFLECT(PlayerType, LocalPlayer = 0, Opponent = 1);

// The side of a build pile a card goes to (the drop cells of the table use the same values).
enum class DropCellSides : std::int32_t { Left = 0, Right = 1, Both = 2, None = 3 };

// Kind of drop target; the table's drop cell names it as its CellType.
enum class CellType : std::int32_t { DiscardPile = 0, BuildPile = 1, SkipPlayer = 2 };

constexpr bool IsValidCellType(CellType t) {
  return static_cast<int>(t) >= 0 && static_cast<int>(t) <= static_cast<int>(CellType::SkipPlayer);
}
