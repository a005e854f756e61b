#pragma once

#include <cstddef>
#include <optional>

#include "match/Card.h"

namespace Velmora {

class Player;

// Which end of a laid-down part may take a dragged card: the rules behind the drop preview.
// Pure functions of the part, so the preview can be checked case by case.
namespace DropRules {

enum class PartKind { Set, Run, ColorSet, None };

struct SideResult {
  bool valid = false;
  DropCellSides side = DropCellSides::None;
  friend bool operator==(const SideResult&, const SideResult&) = default;
};

PartKind PartKindOf(GamePhases phase, int part);
// Cards a part needs; -1 for a part the phase does not have.
int GetRequiredCardsCountInPhase(GamePhases phase, int zoneID);

// The rule of the part's kind for the end card pile[endIndex] and the dragged card c.
SideResult SideRule(PartKind kind, const CardList& pile, std::size_t endIndex, const Card& c);

// One end's test: none when a guard refuses before the rule is asked (a complete part before
// its owner laid down, two wilds finishing a part with wilds only), else the rule's answer.
std::optional<SideResult> AdjacentTest(const Player& owner, GamePhases phase, int part,
                                       const CardList& pile, std::size_t endIndex,
                                       const CardPtr& c);

}  // namespace DropRules
}  // namespace Velmora
