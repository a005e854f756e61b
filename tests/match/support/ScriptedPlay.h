#pragma once

#include <optional>
#include <utility>

#include "match/Player.h"

namespace Velmora::Testing {

// The cards of a hand that form a seat's whole phase (pile 0, pile 1), laid out in the order
// they are to be dropped on the right end; none when the hand doesn't hold it.
std::optional<std::pair<CardList, CardList>> FindPhaseInHand(const CardList& hand,
                                                             GamePhases phase);

// A full scripted turn: draw, lay the phase down when the hand holds it, add to the own
// piles, hit other laid-down seats, play a skip card on one of them, else discard.
platform::Task<> PlayWholeTurn(Player& seat, platform::CancellationToken token);

}  // namespace Velmora::Testing
