/*
 * Runs an offline match on a virtual clock with a scripted policy in every seat, and notes broken
 * rules as text instead of stopping. The local seat enters through its turn-begin event and the
 * computer seats through PlayTurn; both meet in Play, which checks the invariants and then runs
 * the policy. The hand-end handlers store each seat's phase, and the check at a later turn start
 * compares it with the phase after the new deal. Start must come before RunFor or any use of the
 * game or its seats.
 */
#include "HeadlessMatch.h"

#include <algorithm>
#include <set>
#include <sstream>

#include "core/Game.h"
#include "match/GameRules.h"

namespace Velmora::Testing {

// The switches are static and outlive a single match, so a value left by one test would otherwise
// reach the next.
void ResetGameStatics() {
  Game::_playMode = PlayModes::Offline;
  Game::totalPlayers = 2;
  Game::isNewGame = false;
  Game::saveLoadedGame = false;
  Game::useSaveGameFeature = true;
  Game::useMultiplayerTimer = true;
  Game::showingTutorial = false;
  Game::tutorialStep = 0;
  Game::completedPhase = false;
  Game::localPlayerID = -1;
  Game::rejoinedGameAfterDisconnection = false;
  Game::remaingTimeWhenDisconnected = 0;
  Game::disconnectedInMyTurn = false;
  Game::testingGame = false;
  Game::testingPhases = false;
  Game::shuffleDeck = true;
  Game::gameStartPhase = GamePhases::TwoSetsOfThree;
}

platform::Task<> DrawThenEndTurn(Player& seat, platform::CancellationToken token) {
  co_await platform::Delay(1.0, token);
  VelmoraGameManager& manager = *VelmoraGameManager::instance;
  // The discard pile is used only when the deck has no top card and the rules allow the take;
  // failing both, the turn ends without a draw.
  if (CardPtr top = manager.topDeckCard()) {
    manager.OnDeckTap(top);
  } else if (manager.gameInstance()->CanTakeTopDiscardPileCard()) {
    manager.OnDiscardPileTap(manager.topDiscardPileCard());
  }
  co_await platform::Delay(1.0, token);
  // The end of the turn runs detached under the seat's own end-turn token, so the policy finishes
  // without waiting for it.
  seat.EndTurnWithDelay(0.2, seat.EndTurnToken()).Detach();
}

HeadlessMatch::HeadlessMatch(int seats, std::uint64_t seed, SeatPolicy policy)
    : _runtime(seed), _seats(seats), _policy(std::move(policy)) {
  ResetGameStatics();
}

// The subscriptions go first because their handlers capture this object and the local seat, which
// must not be called while the game is torn down.
HeadlessMatch::~HeadlessMatch() {
  _localTurn.Reset();
  _handEnds.Clear();
  _manager.DestroyGameInstance();
  ResetGameStatics();
}

void HeadlessMatch::Start() {
  // The seat count has to be set before the game is created.
  Game::totalPlayers = _seats;
  _manager.CreateOfflineGame();
  for (const PlayerPtr& p : game().players()) {
    _handEnds += p->onMyTurnEndEvent.Subscribe([this](bool handEnded) {
      if (!handEnded) return;
      ++handsEnded;
      if (_handEndPending) violations.push_back("a second end of the same hand");
      _handEndPending = true;
      // The snapshot is taken at the end of the hand, before a new deal can change the phases or
      // lay-down marks it will be compared with.
      _atHandEnd.clear();
      for (const PlayerPtr& s : game().players())
        _atHandEnd.push_back({s->currentGamePhase(), s->didCompleteCurPhase()});
    });
  }
  Player& local = seat(0);
  _localTurn = local.onMyTurnBeginEvent.Subscribe([this, &local](bool) {
    // Without a turn token no turn is played and turnStarts does not rise.
    if (auto token = local.TurnToken()) Play(local, *token).Detach();
  });
}

void HeadlessMatch::RunFor(double seconds) {
  // Time moves in steps of at most 10 s, so 25 s becomes 10, 10 and 5. The game over is looked at
  // between steps only, and the clock can therefore run on for the rest of a step.
  for (double left = seconds; left > 0 && !game().isGameOver(); left -= 10) {
    _runtime->scheduler.Advance(std::min(10.0, left));
  }
}

platform::Task<> HeadlessMatch::PlayTurn(Player& player, float, platform::CancellationToken token) {
  return Play(player, token);
}

platform::Task<> HeadlessMatch::Play(Player& player, platform::CancellationToken token) {
  // Counted before the check, so a violation names the turn that is just starting.
  ++turnStarts;
  CheckInvariants();
  co_await _policy(player, token);
}

void HeadlessMatch::CheckInvariants() {
  VelmoraGame& match = game();
  std::ostringstream at;
  at << "turn " << turnStarts << " at " << _runtime->clock.unscaledTime() << " s: ";
  std::set<int> ids;
  int cards = 0;
  auto take = [&](const CardList& list) {
    for (const CardPtr& card : list) {
      ids.insert(card->uniqueID());
      ++cards;
    }
  };
  take(match.deck->cards());
  take(match.discardPile());
  int turns = 0;
  for (const PlayerPtr& p : match.players()) {
    take(p->Hand());
    take(p->buildPileStackOne());
    take(p->buildPileStackTwo());
    for (const CardPtr& card : p->Hand()) {
      // A wild may stand for a rank or colour only while it lies on a pile; in a hand it must be
      // back to Wild and Black.
      if (card->isWildCard() &&
          (card->cardRank() != CardRank::Wild || card->cardColor() != CardColors::Black)) {
        violations.push_back(at.str() + "a wild in seat " + std::to_string(p->id()) +
                             "'s hand stands for a value");
      }
    }
    if (p->isMyTurn()) ++turns;
    if (!p->isMyTurn() && p->playerTurnStarted()) {
      violations.push_back(at.str() + "seat " + std::to_string(p->id()) +
                           " has a started turn out of turn");
    }
  }
  // Both numbers are needed: if one card were lost and another doubled, the total would still
  // match but there would be one distinct id too few.
  if (cards != Deck::kCardsPerDeck || static_cast<int>(ids.size()) != Deck::kCardsPerDeck) {
    violations.push_back(at.str() + std::to_string(cards) + " cards, " +
                         std::to_string(ids.size()) + " distinct ids");
  }
  if (turns != 1) violations.push_back(at.str() + std::to_string(turns) + " seats have the turn");
  if (match.isGameOver() || scene.gameOvers > 0)
    violations.push_back(at.str() + "a turn after the game over");
  // A change in the table's clear count marks a new hand, so the phase comparison runs once per
  // hand and not at every turn.
  if (table.clears != _handsDealt) {
    if (!_handEndPending) violations.push_back(at.str() + "a new hand without an end of hand");
    for (std::size_t i = 0; i < _atHandEnd.size() && i < match.players().size(); ++i) {
      int before = static_cast<int>(_atHandEnd[i].phase);
      int now = static_cast<int>(match.players()[i]->currentGamePhase());
      // A seat moves up by exactly one phase if it had laid down, and stays otherwise: from 3 it
      // goes to 4 or remains at 3.
      if (now != before + (_atHandEnd[i].laidDown ? 1 : 0)) {
        violations.push_back(at.str() + "seat " + std::to_string(i) + " went from phase " +
                             std::to_string(before) + " to " + std::to_string(now));
      }
    }
    _handsDealt = table.clears;
    _handEndPending = false;
  }
}

std::string Summary(VelmoraGame& game, int turnStarts) {
  std::ostringstream out;
  out << "seats " << game.totalPlayers() << ", turns started " << turnStarts << ", deck "
      << game.remainingCardsInDeck() << ", discard pile " << game.discardPileCardsCount()
      << ", current seat " << game.currentPlayerIndex() << "\n";
  // Seats are listed by standing and not by id, and phases are printed from 1 although the enum
  // value starts at 0.
  for (Player* p : game.GetPlayersInWinningOrder()) {
    out << "  place " << p->winnerStanding() << ": seat " << p->id() << " " << p->playerName()
        << ", phase " << static_cast<int>(p->currentGamePhase()) + 1
        << (p->didCompleteCurPhase() ? " (laid down)" : "") << ", " << p->handCardsCount()
        << " cards in hand\n";
  }
  return out.str();
}

}  // namespace Velmora::Testing
