#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Fakes.h"
#include "match/Player.h"
#include "match/Port.h"
#include "match/VelmoraGame.h"
#include "match/VelmoraGameManager.h"
#include "platform/Runtime.h"

namespace Velmora::Testing {

// Every Game switch the match reads, back to its start value.
void ResetGameStatics();

// What a scripted seat does with its turn, once it has begun.
using SeatPolicy = std::function<platform::Task<>(Player&, platform::CancellationToken)>;

// Draws (the deck, else the discard pile), then ends the turn.
platform::Task<> DrawThenEndTurn(Player& seat, platform::CancellationToken token);

// An offline match on the virtual clock in which a policy plays every seat: the local seat
// when its turn begins, the computer seats in place of the computer player. The invariants are
// checked at every turn start.
class HeadlessMatch : public ComputerTurnPort {
 public:
  HeadlessMatch(int seats, std::uint64_t seed, SeatPolicy policy = DrawThenEndTurn);
  ~HeadlessMatch() override;

  void Start();
  void RunFor(double seconds) { _runtime->scheduler.Advance(seconds); }

  platform::Runtime& runtime() { return *_runtime; }
  VelmoraGameManager& manager() { return _manager; }
  VelmoraGame& game() { return *_manager.gameInstance(); }
  Player& seat(int id) { return *game().players().at(static_cast<std::size_t>(id)); }

  // Adds a line per broken invariant.
  void CheckInvariants();

  int turnStarts = 0;
  std::vector<std::string> violations;
  RecordingTable table;
  RecordingSound sound;
  SceneControllerPort scene;

 private:
  platform::Task<> PlayTurn(Player& player, float cardThrowDelay, platform::CancellationToken token) override;
  platform::Task<> Play(Player& player, platform::CancellationToken token);

  platform::ScopedRuntime _runtime;
  ScopedPort<TableView> _tablePort{table};
  ScopedPort<SoundPort> _soundPort{sound};
  ScopedPort<SceneControllerPort> _scenePort{scene};
  ScopedPort<ComputerTurnPort> _turnPort{*this};
  VelmoraGameManager _manager;
  int _seats;
  SeatPolicy _policy;
  platform::Subscription _localTurn;
};

// "seat 2 at 14.2 s: ..." style summary lines of where the match stands.
std::string Summary(VelmoraGame& game, int turnStarts);

}  // namespace Velmora::Testing
