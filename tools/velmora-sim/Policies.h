#pragma once

#include <optional>
#include <string_view>

#include "match/Player.h"
#include "platform/Task.h"

namespace sim {

// Who plays a seat: the computer player, or the baseline that picks any legal move at random.
enum class Policy { Ai, Random };

std::optional<Policy> ParsePolicy(std::string_view name);
const char* PolicyName(Policy policy);

platform::Task<> PlayTurn(Policy policy, Velmora::Player& seat, float cardThrowDelay,
                          platform::CancellationToken token);

// The baseline: draws from a pile that can give a card, lays down a phase it holds half of the
// time, adds legal cards until it picks "stop", then discards a random card (a skip card skips a
// random seat that may be skipped). It keeps the computer's pauses.
platform::Task<> PlayRandomTurn(Velmora::Player& seat, float cardThrowDelay,
                                platform::CancellationToken token);

}  // namespace sim
