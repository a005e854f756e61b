#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Velmora::play {

struct RunOptions {
  int seats = 4;
  std::uint64_t seed = 1;
  int matches = 1;
  // A folder for a picture at each kind of moment; none when empty.
  std::string pictures;
  int width = 1280;
  int height = 720;
  // The phase every seat starts in, 1 to 10 (10: the first phase laid down ends the match).
  int startPhase = 1;
  // A match not over after this much play on the virtual clock is stuck.
  double maxMatchSeconds = 8 * 3600;
  // Told one line as each match ends.
  std::function<void(const std::string&)> progress;
};

struct RunSummary {
  int matches = 0;    // begun
  int completed = 0;  // reached their game over
  std::vector<std::string> violations;
  std::vector<std::string> refusedDrops;
  int drags = 0;
  int taps = 0;
  int presses = 0;
  int turnStarts = 0;
  double seconds = 0;      // played, on the virtual clock
  double wallSeconds = 0;  // taken
  // Live card objects once the first deal has landed, and once the deal after the last match has.
  std::size_t cardObjectsFirstDeal = 0;
  std::size_t cardObjectsLastDeal = 0;
  // Resident memory at the deal of match 2 and at the deal after the last match (bytes).
  std::size_t residentAtMatchTwo = 0;
  std::size_t residentAtEnd = 0;
  // The heap in use at the same moments: it tells a leak from memory the allocator keeps.
  std::size_t heapAtMatchTwo = 0;
  std::size_t heapAtEnd = 0;
  std::vector<std::string> picturesWritten;
};

// Plays `matches` offline matches in the real game scene, seat 0 by pointer (SeatDriver), the
// others by the computer player, through the phase panels, the game-over screens and the rematch
// countdowns, checking every turn start (MatchWatch).
RunSummary PlayMatches(const RunOptions& options);

}  // namespace Velmora::play
