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

// Counts what the scene is asked to show.
class CountingScene : public SceneControllerPort {
 public:
  int gameOvers = 0;
  void ShowGameOverScreen() override { ++gameOvers; }
};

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
  // Plays until the game over or until `seconds` have passed.
  void RunFor(double seconds);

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
  CountingScene scene;
  MemorySaveStore saves;
  int handsEnded = 0;

 private:
  platform::Task<> PlayTurn(Player& player, float cardThrowDelay,
                            platform::CancellationToken token) override;
  platform::Task<> Play(Player& player, platform::CancellationToken token);

  platform::ScopedRuntime _runtime;
  ScopedPort<TableView> _tablePort{table};
  ScopedPort<SoundPort> _soundPort{sound};
  ScopedPort<SceneControllerPort> _scenePort{scene};
  ScopedPort<ComputerTurnPort> _turnPort{*this};
  ScopedPort<SaveStore> _savePort{saves};
  VelmoraGameManager _manager;
  int _seats;
  SeatPolicy _policy;
  platform::Subscription _localTurn;
  platform::SubscriptionList _handEnds;
  // Each seat's phase and lay-down when the last hand ended, and the hands dealt so far.
  struct SeatAtHandEnd {
    GamePhases phase;
    bool laidDown;
  };
  std::vector<SeatAtHandEnd> _atHandEnd;
  int _handsDealt = 0;
  bool _handEndPending = false;
};

// "seat 2 at 14.2 s: ..." style summary lines of where the match stands.
std::string Summary(VelmoraGame& game, int turnStarts);

}  // namespace Velmora::Testing
