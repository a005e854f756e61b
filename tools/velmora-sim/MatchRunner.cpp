/*
 * Plays one seeded match to its end on a virtual clock and gathers broken rules as lines of text.
 * PlayMatch sets up a runtime, the game's static switches and the ports, then advances the clock
 * step by step while the match calls back into Referee, which stands behind three ports at once.
 * Referee compares the seats as a hand is cleared with the same seats at the next deal, and counts
 * the cards when a turn starts. The ports and the log sink have to be in place before the manager
 * creates the game.
 */
#include "MatchRunner.h"

#include <sstream>

#include "core/Game.h"
#include "match/ComputerSeats.h"
#include "match/GameRules.h"
#include "match/MatchContext.h"
#include "match/ProfilePort.h"
#include "match/VelmoraGame.h"
#include "match/VelmoraGameManager.h"
#include "platform/Log.h"
#include "platform/Runtime.h"

namespace sim {

using namespace Velmora;

namespace {

// Virtual time per step of the main loop. The loop looks at the turn count and the game over only
// between steps, so more than one turn can fit into a step.
constexpr double kStep = 30.0;
// After the game over, pending steps may still run; this long is enough to see them all.
constexpr double kSettleAfterGameOver = 120.0;

// A seat as it stood when its hand was cleared, copied by value because the player itself has
// moved on by the time the next deal is checked.
struct SeatSnapshot {
  GamePhases phase;
  bool laidDown;
};

// Stands in for the table and the scene around the match, and plays each computer seat with its
// policy. Every check that fails adds a line.
class Referee : public TableView, public SceneControllerPort, public ComputerTurnPort {
 public:
  explicit Referee(const MatchSetup& setup) : _setup(setup) {}

  int turns = 0;
  int hands = 0;
  int gameOvers = 0;
  std::vector<std::string> violations;

  void PreparePlayersUI(const std::vector<PlayerPtr>& players, bool isNextPhase) override {
    ++hands;
    // The opening deal follows no finished hand, so there is no snapshot to hold it against; it
    // only counts.
    if (!isNextPhase) return;
    if (!_cleared) Violation("a new hand was dealt without the last one ending");
    if (_turnsThisHand == 0) Violation("a hand ended twice (no turn between two deals)");
    for (std::size_t i = 0; i < players.size() && i < _snapshot.size(); ++i) {
      int before = static_cast<int>(_snapshot[i].phase);
      // A seat that laid down moves up exactly one phase, and the others stay: value 3 becomes 4
      // after laying down and remains 3 without. The min keeps a seat at kLastPhase, which has no
      // successor.
      int expected =
          _snapshot[i].laidDown ? std::min(before + 1, static_cast<int>(kLastPhase)) : before;
      int now = static_cast<int>(players[i]->currentGamePhase());
      if (now != expected) {
        Violation("seat " + std::to_string(i) + " went from phase " + std::to_string(before) +
                  " to " + std::to_string(now) +
                  (_snapshot[i].laidDown ? " after laying down" : " without laying down"));
      }
    }
    _cleared = false;
    _turnsThisHand = 0;
  }

  void ClearCurrentPhase(int /*playersCount*/) override {
    if (_cleared) Violation("a hand was cleared twice");
    _cleared = true;
    // The snapshot is taken here because the players still carry the phase and the laid-down flag
    // of the hand that is ending.
    _snapshot.clear();
    if (VelmoraGame* match = Ctx::Match()) {
      for (const PlayerPtr& p : match->players())
        _snapshot.push_back({p->currentGamePhase(), p->didCompleteCurPhase()});
    }
  }

  void ShowGameOverScreen() override {
    // The first call ends PlayMatch's loop. Later ones can still arrive while the clock runs on to
    // settle, and those are reported.
    if (++gameOvers > 1) Violation("game over raised " + std::to_string(gameOvers) + " times");
  }
  bool IsGameOverScreenShowing() const override { return gameOvers > 0; }

  platform::Task<> PlayTurn(Player& seat, float cardThrowDelay,
                            platform::CancellationToken token) override {
    // The counters go up before the checks so that a violation names the turn it belongs to. The
    // checks come before the policy moves a card, and a seat id without a policy makes at() throw.
    ++turns;
    ++_turnsThisHand;
    if (gameOvers > 0)
      Violation("seat " + std::to_string(seat.id()) + " got a turn after the game over");
    CheckTurnStart(seat);
    return sim::PlayTurn(_setup.policies.at(static_cast<std::size_t>(seat.id())), seat,
                         cardThrowDelay, token);
  }

 private:
  void Violation(const std::string& what) {
    std::ostringstream line;
    line << "seed " << _setup.seed << ", turn " << turns << ", hand " << hands << ": " << what;
    violations.push_back(line.str());
  }

  // Walks the deck, the discard pile, the hands and both build piles. Each id from 0 to
  // kCardsPerDeck - 1 has to turn up exactly once among them.
  void CheckTurnStart(Player& seat) {
    VelmoraGame* match = Ctx::Match();
    if (!match) return Violation("a turn began without a match");
    std::vector<int> seen(Deck::kCardsPerDeck, 0);
    int cards = 0;
    bool outOfRange = false;
    auto count = [&](const CardList& list) {
      for (const CardPtr& c : list) {
        ++cards;
        if (c->uniqueID() < 0 || c->uniqueID() >= Deck::kCardsPerDeck) {
          outOfRange = true;
        } else {
          ++seen[static_cast<std::size_t>(c->uniqueID())];
        }
      }
    };
    count(match->deck->cards());
    count(match->discardPile());
    for (const PlayerPtr& p : match->players()) {
      count(p->Hand());
      count(p->buildPileStackOne());
      count(p->buildPileStackTwo());
      // Only hands are held to this: a wild lying on a build pile may stand for another card.
      for (const CardPtr& c : p->Hand()) {
        if (c->isWildCard() &&
            (c->cardRank() != CardRank::Wild || c->cardColor() != CardColors::Black)) {
          Violation("a wild in seat " + std::to_string(p->id()) +
                    "'s hand still stands for a value");
        }
      }
    }
    // The total alone would not be enough: with card 5 in two places and card 9 in none the total
    // is still right, but seen[5] is 2 and seen[9] is 0.
    bool distinct = std::all_of(seen.begin(), seen.end(), [](int n) { return n == 1; });
    if (cards != Deck::kCardsPerDeck || outOfRange || !distinct) {
      Violation(std::to_string(cards) +
                " cards on the table, not the 108 distinct ids of one deck");
    }
    if (!seat.isMyTurn()) Violation("seat " + std::to_string(seat.id()) + " plays out of turn");
  }

  // Held by reference, so the setup has to outlive the referee.
  const MatchSetup& _setup;
  // True from the clearing of a hand until the next deal, which is how a second clearing or a deal
  // without one is noticed.
  bool _cleared = false;
  int _turnsThisHand = 0;
  std::vector<SeatSnapshot> _snapshot;
};

// Every switch the match reads, as an offline match between computer seats needs it.
void SetUpStatics(int seats) {
  // Written anew for each match because these statics outlive it. PlayMatch resets only
  // computerPlaysLocalSeat afterwards.
  Game::_playMode = PlayModes::Offline;
  Game::totalPlayers = seats;
  Game::isNewGame = true;
  Game::saveLoadedGame = false;
  Game::useSaveGameFeature = false;  // a simulated match never touches the player's save
  Game::showingTutorial = false;
  Game::testingGame = false;
  Game::testingPhases = false;
  Game::shuffleDeck = true;
  Game::gameStartPhase = GamePhases::TwoSetsOfThree;
  Game::computerPlaysLocalSeat = true;
}

}  // namespace

MatchResult PlayMatch(const MatchSetup& setup) {
  MatchResult result;
  result.seed = setup.seed;
  // Declared before the referee and the ports, so it is destroyed after them.
  platform::ScopedRuntime runtime(setup.seed);
  SetUpStatics(setup.seats);
  Referee referee(setup);
  ScopedPort<TableView> table(referee);
  ScopedPort<SceneControllerPort> scene(referee);
  ScopedPort<ComputerTurnPort> turns(referee);
  // A fresh name pool per match: the pool keeps its place between matches, which would make a
  // match depend on the ones played before it.
  ProfilePort profiles;
  ScopedPort<ProfilePort> profilePort(profiles);
  // A failed step is logged and ends that step only: in a simulated match it is a fault to report.
  platform::Log::Sink previousSink =
      platform::Log::SetSink([&](platform::LogLevel level, std::string_view line) {
        // Lines below Error are dropped here rather than passed on to the previous sink.
        if (level >= platform::LogLevel::Error)
          referee.violations.push_back("seed " + std::to_string(setup.seed) + ": logged " +
                                       std::string(line));
      });
  {
    // The inner block destroys the manager while the sink is still in place, so an error logged
    // during its teardown also becomes a violation.
    VelmoraGameManager manager;
    manager.CreateOfflineGame();
    while (referee.gameOvers == 0 && referee.turns < setup.maxTurns) {
      // With nothing scheduled, advancing the clock could not bring another turn or a game over,
      // and the loop would never end.
      if (runtime->scheduler.PendingCount() == 0) {
        referee.violations.push_back("seed " + std::to_string(setup.seed) +
                                     ": the match stopped with nothing pending");
        break;
      }
      runtime->scheduler.Advance(kStep);
    }
    // A match that stopped with nothing pending enters neither branch: it has its violation
    // already and stays not completed.
    if (referee.gameOvers > 0) {
      runtime->scheduler.Advance(kSettleAfterGameOver);
      result.completed = true;
      std::vector<Player*> order = manager.GetPlayersInWinningOrder();
      // The winner stays -1 when the order is empty.
      if (!order.empty()) result.winner = order.front()->id();
    } else if (referee.turns >= setup.maxTurns) {
      referee.violations.push_back("seed " + std::to_string(setup.seed) +
                                   ": stuck, no game over after " + std::to_string(setup.maxTurns) +
                                   " turns");
    }
    manager.DestroyGameInstance();
  }
  // The sink's lambda refers to the referee and the setup, so it has to be replaced before they go
  // away and before the violations are moved out below.
  platform::Log::SetSink(std::move(previousSink));
  Game::computerPlaysLocalSeat = false;
  result.turns = referee.turns;
  result.hands = referee.hands;
  result.violations = std::move(referee.violations);
  return result;
}

}  // namespace sim
