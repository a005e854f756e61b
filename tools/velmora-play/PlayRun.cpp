/*
 * Plays a number of matches back to back on one table and gathers the outcome in a RunSummary. A
 * single loop steps the table by a frame, lets the watch check it, writes the pictures asked for
 * so far, and then reads the match for a new start, a landed deal, the end or a timeout. Seat 0 is
 * moved by a SeatDriver component that runs inside the table's frames and reports through a
 * DriverLog. A normal run goes on into one match more than was asked for and stops when its deal
 * has landed, which gives the closing object and memory figures.
 */
#include "PlayRun.h"

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>

#include "MatchWatch.h"
#include "PlayTable.h"
#include "SeatDriver.h"
#include "match/GameRules.h"
#include "match/Player.h"
#include "match/VelmoraGame.h"
#include "table/TableManager.h"
#include "table/UIPhaseCompleteTable.h"
#include "table/UIPlayer.h"

namespace Velmora::play {

namespace {

// The panel's icons have slid to their rows by then; the standings have come in.
constexpr double kPanelPictureAfter = 3.0;
constexpr double kGameOverPictureAfter = 2.5;
// Without a match for this long (the rematch reload takes about 13 s), the run is stuck.
constexpr double kNoMatchLimit = 60;

// The first two fields of statm are the total and the resident size in pages, so 2000 resident
// pages of 4096 bytes give 8192000. If the file can't be read, both stay 0 and so does the result.
std::size_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t size = 0, resident = 0;
  statm >> size >> resident;
  return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Counts the bytes malloc has handed out from its arenas; blocks it maps on their own are counted
// in a different field.
std::size_t HeapBytes() {
  return mallinfo2().uordblks;
}

// One picture per kind of moment, the first time it comes; written after the frame that shows it.
class Pictures {
 public:
  Pictures(PlayTable& table, std::string folder) : _table(table), _folder(std::move(folder)) {
    if (!_folder.empty()) std::filesystem::create_directories(_folder);
  }
  void Want(const std::string& moment) {
    // The insert doubles as the test for a first time: it reports false for a moment already
    // taken. An empty folder turns the whole class into a no-op.
    if (_folder.empty() || !_taken.insert(moment).second) return;
    _pending.push_back(moment);
  }
  void Flush(std::vector<std::string>& written) {
    for (const std::string& moment : _pending) {
      const std::string path = (std::filesystem::path(_folder) / (moment + ".png")).string();
      // A picture that could not be saved is left out of the list and not tried again, since its
      // name stays in _taken.
      if (_table.SavePng(path)) written.push_back(path);
    }
    _pending.clear();
  }

 private:
  PlayTable& _table;
  std::string _folder;
  std::set<std::string> _taken;
  std::vector<std::string> _pending;
};

// Asks for exactly a full hand of objects at seat 0 and at least two card objects besides. The
// hand's size changes with the first draw, so this holds for a while only, and the caller
// remembers the first time it was true.
bool DealLanded(PlayTable& table) {
  UIPlayer* hand = table.seat(0);
  TableManager* manager = table.manager();
  return table.match() && hand && manager &&
         hand->handCards.size() == static_cast<std::size_t>(VelmoraGame::HANDCARDSSIZE) &&
         manager->liveCardObjects() >= static_cast<std::size_t>(VelmoraGame::HANDCARDSSIZE) + 2;
}

int SeatsLaidDown(const VelmoraGame& match) {
  int laid = 0;
  for (const PlayerPtr& p : match.players()) laid += p->didCompleteCurPhase() ? 1 : 0;
  return laid;
}

// The moments of the table itself worth a picture (the driver asks for its own).
void TableMoments(PlayTable& table, Pictures& pictures, double panelSeconds) {
  VelmoraGame* match = table.match();
  Player* me = table.local();
  if (!match || !me) return;
  if (panelSeconds >= kPanelPictureAfter) pictures.Want("phase-panel");
  // Holds from the start of seat 0's turn until it draws, with no phase panel over the table.
  const bool myTurnBegun = me->isMyTurn() && me->playerTurnStarted() &&
                           !me->didTakeCardInMyTurn() && !UIPhaseCompleteTable::showingPanel;
  if (myTurnBegun) pictures.Want("deal");
  if (myTurnBegun && SeatsLaidDown(*match) >= 2) pictures.Want("two-laid-down");
}

}  // namespace

RunSummary PlayMatches(const RunOptions& options) {
  const auto wallStart = std::chrono::steady_clock::now();
  RunSummary summary;
  PlayTable table(options.seed, options.width, options.height);
  DriverLog log;
  Pictures pictures(table, options.pictures);
  log.moment = [&pictures](const std::string& moment) { pictures.Want(moment); };
  // The driver uses its table and log without checking them, so both are set before the batch ends
  // and the first frame runs. Marking the holder DontDestroyOnLoad lets the same driver go on
  // after the scenes are reloaded for a rematch.
  table.engine.scenes->BeginBatch();
  auto* holder = platform::SceneObject::Create("SeatDriver");
  table.engine.scenes->DontDestroyOnLoad(holder);
  auto* driver = holder->AddComponent<SeatDriver>();
  driver->table = &table;
  driver->log = &log;
  table.engine.scenes->EndBatch();
  MatchWatch watch(table);
  // The option counts from 1 and the enum from 0, so 10 becomes 9. It is set after the table's
  // constructor, which resets the game's statics, and before Open starts the match.
  Game::gameStartPhase = static_cast<GamePhases>(options.startPhase - 1);
  table.Open(options.seats);

  // Used for its address alone, to notice a new match, and not dereferenced.
  const VelmoraGame* current = nullptr;
  bool dealSeen = false, overSeen = false, afterLast = false;
  double begun = 0, overAt = 0, panelSince = -1, lastMatch = 0;
  for (;;) {
    table.Frame();
    watch.Frame();
    pictures.Flush(summary.picturesWritten);
    const double now = table.now();
    VelmoraGame* match = table.match();
    if (!match) {
      // Between matches there is none; the next one may come at the same address.
      current = nullptr;
      // lastMatch starts at 0, so the limit covers the first loading as well as the gaps between
      // matches.
      if (now - lastMatch > kNoMatchLimit) {
        summary.violations.push_back("no match came for a minute");
        break;
      }
      continue;
    }
    lastMatch = now;
    if (match != current) {
      current = match;
      dealSeen = overSeen = false;
      begun = now;
      // Tested before the count goes up. With two matches asked for, the first two raise the count
      // to 1 and 2; the third finds it at 2, is marked as the extra one and is not counted.
      afterLast = summary.matches == options.matches;
      if (!afterLast) ++summary.matches;
    }
    if (!dealSeen && DealLanded(table)) {
      dealSeen = true;
      const std::size_t objects = table.manager()->liveCardObjects();
      if (summary.matches == 1) summary.cardObjectsFirstDeal = objects;
      // The memory baseline is taken at the second deal, when whatever the first match loads once
      // is already in place. If one match was asked for, these two figures stay 0.
      if (summary.matches == 2 && !afterLast) {
        summary.residentAtMatchTwo = ResidentBytes();
        summary.heapAtMatchTwo = HeapBytes();
      }
      // The way out of a run that went well; the other breaks add a violation first.
      if (afterLast) {
        summary.cardObjectsLastDeal = objects;
        summary.residentAtEnd = ResidentBytes();
        summary.heapAtEnd = HeapBytes();
        break;
      }
    }
    if (!UIPhaseCompleteTable::showingPanel) {
      // A negative value means no panel is up. Otherwise it holds the time the panel was first
      // seen, so the seconds passed on start from 0 for each showing.
      panelSince = -1;
    } else if (panelSince < 0) {
      panelSince = now;
    }
    TableMoments(table, pictures, panelSince < 0 ? 0 : now - panelSince);
    // The game-over state lasts for many frames; overSeen makes it count once per match.
    if (match->isGameOver() && !overSeen) {
      overSeen = true;
      overAt = now;
      ++summary.completed;
      if (options.progress) {
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        options.progress("match " + std::to_string(summary.matches) + " over after " +
                         std::to_string(static_cast<int>(now - begun)) + " s of play (" +
                         std::to_string(static_cast<int>(wall)) + " s taken), " +
                         std::to_string(watch.turnStarts) + " turns so far");
      }
    }
    if (overSeen && now - overAt >= kGameOverPictureAfter) pictures.Want("game-over");
    // Measured on the virtual clock from the first frame the match was seen, so a slow machine
    // doesn't bring the limit nearer.
    if (!overSeen && now - begun > options.maxMatchSeconds) {
      summary.violations.push_back("match " + std::to_string(summary.matches) + " did not end");
      break;
    }
  }
  // The loop's own violations come first in the list, then those the watch found.
  summary.violations.insert(summary.violations.end(), watch.violations.begin(),
                            watch.violations.end());
  summary.refusedDrops = log.refused;
  summary.drags = log.drags;
  summary.taps = log.taps;
  summary.presses = log.presses;
  summary.turnStarts = watch.turnStarts;
  summary.seconds = table.now();
  summary.wallSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  return summary;
}

}  // namespace Velmora::play
