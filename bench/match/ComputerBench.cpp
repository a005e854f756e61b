// The computer player's cost: one discard decision, one whole turn, one whole match.
#include <benchmark/benchmark.h>

#include <memory>

#include "MatchRunner.h"
#include "core/Game.h"
#include "match/ComputerResults.h"
#include "match/ComputerSeats.h"
#include "match/Deck.h"
#include "match/Player.h"
#include "match/Port.h"
#include "match/VelmoraGameManager.h"
#include "platform/Runtime.h"

namespace {

using namespace Velmora;

// Ten cards off a shuffled deck, for a seat in `phase`.
std::unique_ptr<Player> SeatWithDealtHand(GamePhases phase) {
  auto seat = std::make_unique<Player>(PlayerType::Opponent, 1, true, 0);
  seat->SetGamePhase(phase);
  std::shared_ptr<Deck> deck = PrepareDeck(1, true, false);
  seat->AddCardsToHand(deck->GetRandomCards(10), CardDragSourceType::Deck, false);
  return seat;
}

void BM_DiscardChoice(benchmark::State& state) {
  platform::ScopedRuntime rt(7);
  // A spread of hands, so that no one lucky layout decides the figure.
  std::vector<std::unique_ptr<Player>> seats;
  for (int i = 0; i < 64; ++i)
    seats.push_back(SeatWithDealtHand(static_cast<GamePhases>(state.range(0))));
  std::size_t next = 0;
  for (auto _ : state) {
    Player& seat = *seats[next++ % seats.size()];
    benchmark::DoNotOptimize(seat.GetLeastUseFulCardToDiscard());
  }
}
BENCHMARK(BM_DiscardChoice)->Arg(0)->Arg(1)->Arg(3)->Arg(7);

void BM_PhaseSearch(benchmark::State& state) {
  platform::ScopedRuntime rt(7);
  std::vector<std::unique_ptr<Player>> seats;
  for (int i = 0; i < 64; ++i)
    seats.push_back(SeatWithDealtHand(static_cast<GamePhases>(state.range(0))));
  std::size_t next = 0;
  for (auto _ : state) {
    Player& seat = *seats[next++ % seats.size()];
    benchmark::DoNotOptimize(seat.HasCompletePhaseInHand().found);
  }
}
BENCHMARK(BM_PhaseSearch)->Arg(0)->Arg(1)->Arg(3)->Arg(7);

// Plays the seats of a match by one policy and counts the turns begun.
class CountingTurns : public ComputerTurnPort {
 public:
  explicit CountingTurns(sim::Policy policy) : _policy(policy) {}
  int started = 0;
  platform::Task<> PlayTurn(Player& player, float delay,
                            platform::CancellationToken token) override {
    ++started;
    return sim::PlayTurn(_policy, player, delay, token);
  }

 private:
  sim::Policy _policy;
};

// One whole turn, from its start to the start of the next one, somewhere in the first forty
// turns of a four-seat match: the computer player (argument 0) or the random baseline (1).
void BM_ComputerTurn(benchmark::State& state) {
  const sim::Policy policy = state.range(0) == 0 ? sim::Policy::Ai : sim::Policy::Random;
  state.SetLabel(sim::PolicyName(policy));
  int target = 1;
  for (auto _ : state) {
    state.PauseTiming();
    {
      platform::ScopedRuntime rt(static_cast<std::uint64_t>(target));
      CountingTurns turns(policy);
      ScopedPort<ComputerTurnPort> port(turns);
      Game::totalPlayers = 4;
      Game::computerPlaysLocalSeat = true;
      Game::useSaveGameFeature = false;
      VelmoraGameManager manager;
      manager.CreateOfflineGame();
      while (turns.started < target) rt->scheduler.Advance(0.25);
      state.ResumeTiming();
      while (turns.started == target && rt->scheduler.PendingCount() > 0)
        rt->scheduler.Advance(0.25);
      state.PauseTiming();
      manager.DestroyGameInstance();
      Game::computerPlaysLocalSeat = false;
    }
    target = target % 40 + 1;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ComputerTurn)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A whole match of four seats, every pause awaited on the virtual clock: the computer player
// (argument 0), or the random baseline that only picks legal moves (argument 1), whose turn is
// the floor of what a turn costs without judgement.
void BM_FourSeatMatch(benchmark::State& state) {
  const sim::Policy policy = state.range(0) == 0 ? sim::Policy::Ai : sim::Policy::Random;
  state.SetLabel(sim::PolicyName(policy));
  std::uint64_t seed = 1;
  long long turns = 0;
  for (auto _ : state) {
    sim::MatchResult r = sim::PlayMatch({4, seed++, std::vector<sim::Policy>(4, policy)});
    turns += r.turns;
    benchmark::DoNotOptimize(r.winner);
  }
  state.counters["turns_per_match"] =
      benchmark::Counter(static_cast<double>(turns) / state.iterations());
  // One whole computer turn, on average over the matches played.
  state.counters["us_per_turn"] = benchmark::Counter(
      static_cast<double>(turns), benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
      benchmark::Counter::kIs1000);
}
BENCHMARK(BM_FourSeatMatch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
