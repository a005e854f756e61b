#pragma once

#include "match/Player.h"
#include "platform/Task.h"

namespace onlinesim {

// A person's turn at the table, played with the computer player's judgement but through the
// entry points the table uses for a person: taps on the deck or the discard pile, drops on the
// own piles one card at a time, the confirm button, hits, the skip drop and the discard. While
// the device is away (in the background) nothing is played; the turn timer does what it does.
platform::Task<> PlayHumanTurn(Velmora::PlayerPtr seat, const bool* away,
                               platform::CancellationToken token);

}  // namespace onlinesim
