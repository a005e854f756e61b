/*
 * Plays whole online matches between simulated devices and checks that their copies of the match
 * agree. Players log in once, then each match gets fresh devices that share one World, which
 * counts sends and turns and holds the records to compare. The match loop steps every device by a
 * fixed slice of game time, waits for the room to deliver what was sent, and then injects any
 * planned fault. When play ends, the records of each turn are held against those of the turn's
 * sender, and the totals go into a summary printed as text or JSON.
 */
#include "OnlineSim.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "Device.h"
#include "World.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/backend/BackendClient.h"

namespace onlinesim {

namespace {

using Clock = std::chrono::steady_clock;

// The background and settle times are game time, counted in steps; the stuck limit and the two
// waits below are real time.
constexpr double kBackgroundSeconds = 20;
constexpr double kSettleSeconds = 5;
constexpr double kStuckRealSeconds = 30;
constexpr int kBarrierRounds = 6;
constexpr auto kProbeWait = std::chrono::seconds(3);
constexpr auto kPaceWhileWaiting = std::chrono::microseconds(500);

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

struct Slot {
  std::string userId;
  std::string ticket;
};

// One backend login per simulated player.
platform::Result<std::vector<Slot>> LogIn(const SimOptions& o) {
  platform::ScopedRuntime runtime(o.seed);
  std::vector<Slot> slots;
  for (int i = 0; i < o.clients; ++i) {
    platform::BackendClient client(o.server, 10);
    bool done = false;
    std::string error;
    std::string userId;
    // The id is built from the seed and the player number, so a run with the same seed logs in
    // under the same ids.
    client.LoginWithCustomId("velmora-sim-" + std::to_string(o.seed) + "-" + std::to_string(i),
                             true, "", [&](platform::BackendResult<platform::LoginReply> r) {
                               if (r) {
                                 userId = r->playerId;
                               } else {
                                 error = r.error().message;
                               }
                               done = true;
                             });
    const auto start = Clock::now();
    // The reply arrives through a callback, so the scheduler has to be run here until it does, for
    // at most 20 real seconds.
    while (!done && Seconds(start) < 20) {
      runtime->scheduler.RunDue();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One failed login ends the whole run, since every match needs all its players.
    if (!done || !error.empty())
      return platform::Error{
          1, "login of player " + std::to_string(i) + " failed: " + (done ? error : "no answer")};
    slots.push_back({userId, client.ticket()});
  }
  return slots;
}

// The first place two records differ, for the report.
std::string FirstDifference(const std::string& a, const std::string& b) {
  // The patch leads from a to b, so the values shown are b's. For {"x":1} and {"x":2} the text is
  // " /x=2"; a removed field has no value and ends at the equals sign.
  nlohmann::json patch = nlohmann::json::diff(nlohmann::json::parse(a), nlohmann::json::parse(b));
  if (patch.empty()) return "?";
  std::string all;
  for (const auto& op : patch)
    all += " " + op.value("path", "?") + "=" + (op.contains("value") ? op["value"].dump() : "");
  return all;
}

struct MatchOutcome {
  bool completed = false;
  int divergences = 0;
  int rejoins = 0;
  int takeovers = 0;
  int masterChanges = 0;
  int turns = 0;
  std::vector<std::string> problems;
};

class MatchRun {
 public:
  // Each device gets its own seed: with seed 1, match 2 and player 3 it is 1000 + 2 * 16 + 3 =
  // 1035. The step of 16 keeps the matches of a run apart for up to 16 players.
  MatchRun(const SimOptions& o, const std::vector<Slot>& slots, int index, World& world)
      : _o(o), _index(index), _world(world), _rng(o.seed * 7919 + static_cast<unsigned>(index)) {
    _world.ResetMatch();
    for (int i = 0; i < o.clients; ++i) {
      DeviceConfig config{i, o.server, slots[static_cast<std::size_t>(i)].ticket,
                          slots[static_cast<std::size_t>(i)].userId,
                          o.seed * 1000 + static_cast<std::uint64_t>(index * 16 + i)};
      _devices.push_back(std::make_unique<Device>(config, world));
      _world.devices.push_back(_devices.back().get());
    }
    PlanFaults();
  }

  MatchOutcome Play() {
    const auto start = Clock::now();
    StartNext();
    int lastTurns = 0;
    double lastTurnAt = 0;
    auto lastTurnReal = Clock::now();
    // Below zero means the match is not over yet. Once set it stays set, and play goes on for the
    // settle time so that late messages and records still come in.
    double settleUntil = -1;
    while (true) {
      StartNext();
      bool waiting = false;
      for (auto& d : _devices) {
        if (!d) continue;
        d->Step(_o.stepSeconds);
        waiting |= d->waitingForService();
      }
      _now += _o.stepSeconds;
      // Must follow the steps of all devices: it holds game time still until what they sent has
      // arrived, so network delay does not eat into the players' turn time.
      if (_world.sendsSinceBarrier > 0) Barrier();
      // Game time runs as fast as the loop does, so without this pause many game seconds could
      // pass during one real connection attempt.
      if (waiting) std::this_thread::sleep_for(kPaceWhileWaiting);
      InjectFaults();
      // Both clocks restart at a new turn, because the stuck test needs both limits passed: game
      // time alone can race ahead while the server is still waiting in real time.
      if (_world.turnsStarted != lastTurns) {
        lastTurns = _world.turnsStarted;
        lastTurnAt = _now;
        lastTurnReal = Clock::now();
      }
      if (settleUntil < 0 && AllDone()) settleUntil = _now + kSettleSeconds;
      if (settleUntil >= 0 && _now >= settleUntil) break;
      // Some waits are the server's, on the wall clock (a lost player's seat is kept 10 s).
      if (_now - lastTurnAt > _o.stuckAfterSeconds && Seconds(lastTurnReal) > kStuckRealSeconds) {
        Problem("stuck: no turn for " + std::to_string(static_cast<int>(_o.stuckAfterSeconds)) +
                " s of game time after turn " + std::to_string(lastTurns) + DeviceStates());
        break;
      }
      if (Seconds(start) > _o.realSecondsPerMatch) {
        Problem("ran out of time after turn " + std::to_string(lastTurns) + DeviceStates());
        break;
      }
    }
    return Outcome();
  }

  // The world holds plain pointers to the devices, so each is forgotten before it is freed.
  ~MatchRun() {
    for (auto& d : _devices) {
      if (d) _world.Forget(*d);
      d.reset();
    }
  }

 private:
  void Problem(const std::string& what) {
    _outcome.problems.push_back("match " + std::to_string(_index) + ": " + what);
  }

  std::string DeviceStates() const {
    std::string out;
    for (const auto& d : _devices) {
      if (!d) continue;
      out += "; player " + std::to_string(d->index()) +
             (d->inRoom() ? " in room" : " not in a room") +
             (d->waitingForService() ? ", waiting for the service" : "") +
             (d->match() ? ", with a match" : "") + (d->report.gameOver ? ", game over" : "");
    }
    return out;
  }

  // Random rooms fill one player at a time, so that all meet in the first player's room.
  void StartNext() {
    if (_started == 0) {
      if (_o.mode == RoomMode::Random) {
        _devices[0]->StartRandomMatch();
      } else {
        // The room has as many seats as there are devices, so it fills when the last one joins.
        _devices[0]->CreatePrivateRoom(static_cast<int>(_devices.size()));
      }
      _started = 1;
      return;
    }
    if (_started >= static_cast<int>(_devices.size())) return;
    if (_o.mode == RoomMode::Private) {
      const std::string& code = _devices[0]->report.privateCode;
      // The code appears only after the first device has its room; until then each step tries
      // again. The others then join together, since the code leads them all to the same room.
      if (code.empty()) return;
      for (std::size_t i = 1; i < _devices.size(); ++i) _devices[i]->JoinPrivateRoom(code);
      _started = static_cast<int>(_devices.size());
      return;
    }
    Device& previous = *_devices[static_cast<std::size_t>(_started - 1)];
    // Starting the next player before this one is settled in a room could open a second room and
    // split the match.
    if (!previous.inRoom() || previous.waitingForService()) return;
    _devices[static_cast<std::size_t>(_started)]->StartRandomMatch();
    ++_started;
  }

  // Every device in a room sends itself a probe, twice: when the first comes back the room has
  // taken in all it sent before, and when the second does it has also handed out everything
  // that was on its way to it. Steps that sent something repeat this until nothing new goes.
  void Barrier() {
    for (int round = 0; round < kBarrierRounds && _world.sendsSinceBarrier > 0; ++round) {
      // Cleared before the probes, so that anything the devices send while taking in messages
      // raises it again and brings another round. At most 6 rounds of 2 passes run, each waiting
      // up to 3 seconds, so a silent room can hold this for about 36 seconds.
      _world.sendsSinceBarrier = 0;
      for (int pass = 0; pass < 2; ++pass) ProbeAndWait();
    }
  }

  void ProbeAndWait() {
    std::vector<std::pair<Device*, int>> waitFor;
    for (auto& d : _devices) {
      if (!d || !d->inRoom()) continue;
      // The target is read before the probe goes out, so that an answer cannot be counted into it.
      waitFor.emplace_back(d.get(), d->probesAnswered() + 1);
      d->Probe();
    }
    const auto deadline = Clock::now() + kProbeWait;
    while (Clock::now() < deadline) {
      bool all = true;
      for (auto& [d, want] : waitFor) {
        d->Pump();
        // A device that drops out of its room will get no answer, so it is no longer waited for.
        // When the deadline passes, the match simply goes on.
        all &= d->probesAnswered() >= want || !d->inRoom();
      }
      if (all) return;
      std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
  }

  void PlanFaults() {
    std::uniform_int_distribution<int> early(8, 24);
    _faultTurn = early(_rng);
    // The second drop comes 28 to 48 turns after the first: draws of 10 and 12 give turns 10 and
    // 42. A match that ends sooner never reaches it.
    _secondDropTurn = _faultTurn + 20 + early(_rng);
  }

  Device* RandomAlive() {
    std::vector<Device*> alive;
    for (auto& d : _devices) {
      if (d && d->inRoom()) alive.push_back(d.get());
    }
    if (alive.empty()) return nullptr;
    return alive[std::uniform_int_distribution<std::size_t>(0, alive.size() - 1)(_rng)];
  }

  void InjectFaults() {
    const int turn = _world.turnsStarted;
    // Checked before new faults, so the device comes back once its game time is up, whatever turn
    // it is.
    if (_awayDevice && _now >= _awayUntil) {
      _awayDevice->Background(false);
      _awayDevice = nullptr;
    }
    if (_o.fault == Fault::Drop && (turn == _faultTurn || turn == _secondDropTurn) &&
        _lastFaultTurn != turn) {
      // A turn lasts many steps, so the turn is noted to keep the fault from firing again at each
      // of them.
      _lastFaultTurn = turn;
      if (Device* d = RandomAlive()) d->Cut();
    }
    if (_o.fault == Fault::Kill && turn == _faultTurn && _lastFaultTurn != turn) {
      _lastFaultTurn = turn;
      if (Device* d = RandomAlive()) Kill(*d);
    }
    if (_o.fault == Fault::Background && turn == _faultTurn && _lastFaultTurn != turn) {
      _lastFaultTurn = turn;
      for (auto& d : _devices) {
        if (!d || !d->isMaster()) continue;
        d->Background(true);
        _awayDevice = d.get();
        _awayUntil = _now + kBackgroundSeconds;
        break;
      }
    }
  }

  void Kill(Device& victim) {
    for (auto& d : _devices) {
      if (d.get() != &victim) continue;
      _world.Forget(victim);
      // The slot stays in the list, empty, so the other devices keep their positions; this is why
      // the loops over devices test for null.
      d.reset();
      ++_killed;
    }
  }

  bool AllDone() const {
    bool any = false;
    for (const auto& d : _devices) {
      if (!d) continue;
      any = true;
      // A device that was told of a failure counts as done too, since it may never see the end of
      // the game. With no device left the answer is false.
      if (!d->report.gameOver && d->report.failures.empty()) return false;
    }
    return any;
  }

  MatchOutcome Outcome() {
    // This is the same object that Problem appends to, so the final test also sees problems noted
    // during play.
    MatchOutcome& o = _outcome;
    o.turns = _world.turnsStarted;
    bool allOver = true;
    for (const auto& d : _devices) {
      if (!d) continue;
      allOver &= d->report.gameOver;
      for (const std::string& f : d->report.failures)
        Problem("player " + std::to_string(d->index()) + " was told: " + f);
      o.rejoins += d->report.rejoins;
      // Devices in one room see the same change of master, so the highest count is taken instead
      // of a sum; takeovers are treated alike, while rejoins belong to one device and are added
      // up.
      o.masterChanges = std::max(o.masterChanges, d->report.masterChanges);
      if (const Velmora::VelmoraGame* m = d->match()) {
        int handed = 0;
        for (const auto& seat : m->players()) handed += seat && seat->realPlayerChangedAsAI();
        o.takeovers = std::max(o.takeovers, handed);
      }
    }
    for (const auto& [turn, record] : _world.turns) {
      // The turn's sender is the reference. If it left no record, there is nothing to compare with
      // and the turn is passed over.
      auto master = record.records.find(record.sender);
      if (master == record.records.end()) continue;
      for (const auto& [device, text] : record.records) {
        if (device == record.sender || text == master->second) continue;
        // Every difference is counted, but only the first five are described, to keep the report
        // short.
        if (++o.divergences <= 5) {
          Problem("turn " + std::to_string(turn) + ": player " + std::to_string(device->index()) +
                  " differs from the master at " + FirstDifference(master->second, text));
        }
      }
    }
    o.completed = allOver && o.divergences == 0 && o.problems.empty();
    return o;
  }

  const SimOptions& _o;
  int _index;
  World& _world;
  std::mt19937_64 _rng;
  std::vector<std::unique_ptr<Device>> _devices;
  MatchOutcome _outcome;
  int _started = 0;
  double _now = 0;
  int _faultTurn = 0;
  int _secondDropTurn = 0;
  int _lastFaultTurn = -1;
  int _killed = 0;
  Device* _awayDevice = nullptr;
  double _awayUntil = 0;
};

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t i = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
  return values[i];
}

}  // namespace

// The match is exact and case-sensitive; any other text gives no value, which leaves the error to
// the caller.
std::optional<RoomMode> ParseMode(const std::string& text) {
  if (text == "random") return RoomMode::Random;
  if (text == "private") return RoomMode::Private;
  return std::nullopt;
}

std::optional<Fault> ParseFault(const std::string& text) {
  if (text == "none") return Fault::None;
  if (text == "drop") return Fault::Drop;
  if (text == "kill") return Fault::Kill;
  if (text == "background") return Fault::Background;
  return std::nullopt;
}

platform::Result<SimSummary> RunOnlineSim(const SimOptions& options) {
  const auto start = Clock::now();
  auto slots = LogIn(options);
  if (!slots) return slots.error();
  SimSummary summary;
  World world;
  for (int m = 0; m < options.matches; ++m) {
    MatchOutcome outcome;
    {
      // The inner block destroys the run and its devices before the next match is set up in the
      // same world; the outcome is declared outside so that it survives.
      MatchRun run(options, *slots, m, world);
      outcome = run.Play();
    }
    ++summary.matches;
    summary.completed += outcome.completed;
    summary.divergences += outcome.divergences;
    summary.rejoins += outcome.rejoins;
    summary.takeovers += outcome.takeovers;
    summary.masterChanges += outcome.masterChanges;
    summary.turns += outcome.turns;
    summary.problems.insert(summary.problems.end(), outcome.problems.begin(),
                            outcome.problems.end());
  }
  summary.events = world.events;
  summary.p50EventMs = Percentile(world.latenciesMs, 0.50);
  summary.p99EventMs = Percentile(world.latenciesMs, 0.99);
  // Includes the logins, as the clock was started before them.
  summary.seconds = Seconds(start);
  return summary;
}

std::string SimSummary::Text() const {
  std::ostringstream out;
  out << "matches " << matches << ", completed " << completed << ", divergences " << divergences
      << ", rejoins " << rejoins << ", takeovers " << takeovers << ", master changes "
      << masterChanges << "\n"
      << "turns " << turns << ", events " << events << ", event latency p50 " << p50EventMs
      << " ms, p99 " << p99EventMs << " ms, " << seconds << " s\n";
  for (const std::string& p : problems) out << "  " << p << "\n";
  return out.str();
}

std::string SimSummary::Json() const {
  // Only the number of problems goes in here; their wording is in Text.
  nlohmann::json j = {{"matches", matches},
                      {"completed", completed},
                      {"divergences", divergences},
                      {"rejoins", rejoins},
                      {"takeovers", takeovers},
                      {"master_changes", masterChanges},
                      {"turns", turns},
                      {"events", events},
                      {"p50_event_ms", p50EventMs},
                      {"p99_event_ms", p99EventMs},
                      {"seconds", seconds},
                      {"problems", problems.size()}};
  return j.dump();
}

}  // namespace onlinesim
