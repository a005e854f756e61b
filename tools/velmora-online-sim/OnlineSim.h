#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Result.h"

namespace onlinesim {

enum class RoomMode { Random, Private };
enum class Fault { None, Drop, Kill, Background };

struct SimOptions {
  std::string server;  // the server's base address: http://host:port
  int clients = 4;
  int matches = 1;
  std::uint64_t seed = 1;
  RoomMode mode = RoomMode::Random;
  Fault fault = Fault::None;
  double stepSeconds = 0.05;         // of game time per step of every device
  double stuckAfterSeconds = 900;    // of game time without a new turn
  double realSecondsPerMatch = 600;  // the longest a match may take on the wall clock
};

std::optional<RoomMode> ParseMode(const std::string& text);
std::optional<Fault> ParseFault(const std::string& text);

struct SimSummary {
  int matches = 0;
  int completed = 0;
  int divergences = 0;
  int rejoins = 0;
  int takeovers = 0;
  int masterChanges = 0;
  int events = 0;
  int turns = 0;
  double p50EventMs = 0;
  double p99EventMs = 0;
  double seconds = 0;
  std::vector<std::string> problems;

  std::string Text() const;
  std::string Json() const;
};

// Plays matches between simulated players against a velmora-server: every client logs in to the
// backend, joins through the room service and plays its seat through the table's entry points,
// while the computer plays the computer seats on the master.
platform::Result<SimSummary> RunOnlineSim(const SimOptions& options);

}  // namespace onlinesim
