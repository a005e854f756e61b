/*
 * Deals the cards of a match: the first table, each later hand and the resumed offline table. Both
 * ways of creating a match fill _players and then go through DealTable, which lays the first
 * discard before the hands and leaves the turn index at -1. A finished hand either ends the match
 * or reaches CreateNewPhase, which closes the current hand serial, clears the table and lets one
 * device deal again. Turns start through a delayed advance that PrepareGameUI can cancel, so the
 * advance is scheduled after the UI is prepared.
 */
#include <algorithm>
#include <numeric>

#include "core/Game.h"
#include "match/MatchContext.h"
#include "match/VelmoraGame.h"
#include "match/VelmoraGameManager.h"
#include "platform/Log.h"

namespace Velmora {

namespace {

constexpr double kFirstTurnWithoutHud = 2.0;
constexpr double kRestoredTurnDelay = 1.5;

// One pick of the testing deal: the first card of a rank, or of a colour.
struct Pick {
  // Tells which enum the value was cast from: CardColors when true, CardRank when false.
  bool byColor;
  int value;
};
using Batch = std::vector<Pick>;

Pick R(CardRank rank) {
  return {false, static_cast<int>(rank)};
}
Pick C(CardColors color) {
  return {true, static_cast<int>(color)};
}

// Repeats whole batches, not picks: a batch of three repeated three times gives three batches and
// nine cards.
std::vector<Batch> Repeat(int times, const Batch& batch) {
  return std::vector<Batch>(static_cast<std::size_t>(times), batch);
}

// Both ends are included, so Singles(1, 4) gives four batches of one card each.
std::vector<Batch> Singles(int from, int to) {
  std::vector<Batch> batches;
  for (int r = from; r <= to; ++r) batches.push_back({R(static_cast<CardRank>(r))});
  return batches;
}

std::vector<Batch> Join(std::initializer_list<std::vector<Batch>> parts) {
  std::vector<Batch> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Crafted hands for seat 0, one per phase, each of ten cards.
std::vector<Batch> TestingHandFor(GamePhases phase) {
  using CR = CardRank;
  const Pick W = R(CR::Wild), S = R(CR::Skip);
  // The batches of a case add up to ten cards: case 0 is 3 x 3 + 1, case 8 is 5 + 2 + 3.
  switch (static_cast<int>(phase)) {
    case 0:
      return Join({Repeat(3, {W, R(CR::One), R(CR::Two)}), {{S}}});
    case 1:
      return Join({Repeat(3, {R(CR::Twleve), W}), Singles(1, 4)});
    case 2:
      return Join({Repeat(4, {R(CR::Nine)}), Singles(1, 4), {{W, S}}});
    case 3:
      return Join({Singles(1, 4), Repeat(6, {W})});
    case 4:
      return Join({Singles(1, 8), {{W, S}}});
    case 5:
      return Join({Singles(1, 9), {{W}}});
    case 6:
      return Join({Repeat(4, {R(CR::One), R(CR::Two)}), {{W, S}}});
    case 7:
      return Join({Repeat(7, {C(CardColors::Red)}), {{W, S}}, {{C(CardColors::Red)}}});
    case 8:
      return Join({Repeat(5, {R(CR::One)}), Repeat(2, {R(CR::Two)}), {{W, W, S}}});
    case 9:
      return Join({Repeat(5, {R(CR::One)}), Repeat(3, {R(CR::Two)}), {{W, S}}});
  }
  // A phase outside 0 to 9 has no batches, so seat 0 would be dealt nothing.
  return {};
}

// Tie-break score, lower being better: a wild adds nothing, another card adds its rank value held
// within 0 to 13. Rank values 5 and 12 beside a wild give 17.
int HandSum(const Player& seat) {
  return std::accumulate(
      seat.Hand().begin(), seat.Hand().end(), 0, [](int sum, const CardPtr& card) {
        return sum +
               (card->isWildCard() ? 0 : std::clamp(static_cast<int>(card->cardRank()), 0, 13));
      });
}

// Stops at kLastPhase, so a seat on the last phase stays there instead of running past the enum.
GamePhases NextPhase(GamePhases phase) {
  return static_cast<GamePhases>(
      std::min(static_cast<int>(phase) + 1, static_cast<int>(kLastPhase)));
}

}  // namespace

void VelmoraGame::CreateGame() {
  if (_playMode == PlayModes::Offline) {
    CreateOfflineGame();
    return;
  }
  // One client deals for the whole room, since separate shuffles would give each client a
  // different deck; CreateOnlineGame sends the result to the others.
  if (!Ctx::IsMaster()) {
    platform::Log::Warning("An online match is created by the room's master client");
    return;
  }
  CreateOnlineGame(Ctx::Room().Seating());
}

// The card leaves the deck here, so the hands are dealt from what remains. With an empty deck the
// pile stays empty and the table isn't told.
void VelmoraGame::DealFirstDiscard() {
  CardPtr card = GetTopCardFromDeck(true);
  if (!card) return;
  MoveCardToDiscardPile(card);
  Ctx::Table().ShowFirstDiscard(card);
}

void VelmoraGame::DealHands() {
  for (const PlayerPtr& seat : _players) {
    CardList cards = deck->GetRandomCards(HANDCARDSSIZE);
    SortByRank(cards);
    seat->AddCardsToHand(cards, CardDragSourceType::Deck, false);
  }
}

void VelmoraGame::DealTable() {
  if (VelmoraGameManager* manager = Ctx::Manager()) manager->PrepareGameUI(_players, false, true);
  DealFirstDiscard();
  if (testingGame) {
    AddCardsToHandForTesting();
  } else {
    DealHands();
  }
  ShowDeckTopCardFor(true);
  // No seat has the turn yet; one step forward from -1 is seat 0.
  _currentPlayerIndex = -1;
}

void VelmoraGame::CreateOfflineGame() {
  for (int id = 0; id < totalPlayersCount; ++id) {
    const bool local = id == 0;
    const bool computer = !local || _settings.computerPlaysLocalSeat;
    auto seat = std::make_shared<Player>(local ? PlayerType::LocalPlayer : PlayerType::Opponent, id,
                                         computer, 0);
    seat->CreatePlayerProfile(
        local ? Ctx::Profiles().LocalProfileCard() : Ctx::Profiles().RandomComputerProfile(false),
        false);
    _players[static_cast<std::size_t>(id)] = std::move(seat);
  }
  DealTable();
  // Has to follow DealTable, whose PrepareGameUI call asks for the phase panel and so cancels a
  // pending turn.
  if (!Ctx::Scene().IsHudSceneLoaded()) SetNextPlayerTurnWithDelay(kFirstTurnWithoutHud);
  if (!_settings.showingTutorial) Ctx::Sound().PlayOneShot(AudioClips::VoiceLetsPlay, 1.0f);
}

void VelmoraGame::LoadOfflineGame() {
  for (const PlayerPtr& seat : _players) {
    seat->CreatePlayerProfile(seat->playerProfile() ? *seat->playerProfile() : PlayerProfileCC(),
                              false);
  }
  if (VelmoraGameManager* manager = Ctx::Manager()) manager->PrepareGameUI(_players, false, false);
  Ctx::Table().LoadGameUI(*this);
  // The delayed advance moves on one seat, so stepping back first returns the turn to the seat
  // that had it: 2 becomes 1, then 2 again.
  _currentPlayerIndex -= 1;
  SetNextPlayerTurnWithDelay(kRestoredTurnDelay);
  Ctx::Sound().PlayOneShot(AudioClips::VoiceLetsPlay, 1.0f);
}

void VelmoraGame::OnHandCompleteInOfflineGame(Player* completedPlayer) {
  if (!completedPlayer) return;
  if (completedPlayer->currentGamePhase() == kLastPhase) {
    GameOver();
    return;
  }
  CreateNewPhase(completedPlayer);
}

// Completing the last phase ends the match at once, without waiting for the hand to be emptied.
void VelmoraGame::OnPhaseCompleteInOfflineGame(Player* completedPlayer) {
  if (completedPlayer && completedPlayer->currentGamePhase() == kLastPhase) GameOver();
}

// Closes the hand of a seat that has no cards left and starts the next one. With a null seat it
// clears the discard pile and the new-game mark, then stops without dealing.
void VelmoraGame::CreateNewPhase(Player* completedPlayer) {
  if (_isGameOver) return;
  // A hand ends once: a second request, or a late one after the next deal, changes nothing.
  if (completedPlayer && (_handClosedSerial == _handSerial || !completedPlayer->Hand().empty())) {
    platform::Log::Info("The hand has already ended; a second request is ignored");
    return;
  }
  _discardPile.clear();
  _isNewGame = false;
  if (!completedPlayer) return;
  // With hand 4 marked closed, another request for it returns above; the deal then raises the
  // serial to 5, which is open again.
  _handClosedSerial = _handSerial;
  // Read before the seats end their phase, so the Skip test below doesn't depend on what that call
  // resets.
  const CardRank lastDropped = completedPlayer->lastDroppedCardRank();
  for (const PlayerPtr& seat : _players) seat->EndPlayerCurrentPhase();
  Ctx::Table().ClearCurrentPhase(totalPlayersCount);
  if (lastDropped == CardRank::Skip) _currentPlayerIndex = completedPlayer->id();

  VelmoraGameManager* manager = Ctx::Manager();
  const bool online = Ctx::IsOnline();
  // Offline this device deals; online the master does, and sends the match only after dealing so
  // that it carries the new deck and hands.
  if (!online || Ctx::IsMaster()) {
    _CreateNewPhase();
    if (online) CancelSetNextPlayerTurn();
    if (manager) manager->PrepareGameUI(_players, true, true);
    if (online) Ctx::Room().SendNewGamePhase(*this);
  }
  Game::completedPhase = true;
  // Without the HUD no phase panel closes to start the hand; it starts as the first one did.
  if (!online && !Ctx::Scene().IsHudSceneLoaded()) SetNextPlayerTurnWithDelay(kFirstTurnWithoutHud);
}

void VelmoraGame::_CreateNewPhase() {
  ++_handSerial;
  deck = PrepareDeck(1, _settings.shuffleDeck, false);
  DealFirstDiscard();
  if (testingGame) {
    // Phases move on before the deal here, because the crafted hand is chosen by the seat's
    // current phase.
    for (const PlayerPtr& seat : _players) {
      if (seat->didCompleteCurPhase()) seat->SetGamePhase(NextPhase(seat->currentGamePhase()));
    }
    AddCardsToHandForTesting();
  } else {
    for (const PlayerPtr& seat : _players) {
      CardList cards = deck->GetRandomCards(HANDCARDSSIZE);
      SortByRank(cards);
      seat->AddCardsToHand(cards, CardDragSourceType::Deck, false);
      // A seat that didn't complete its phase plays the same one again.
      if (seat->didCompleteCurPhase()) seat->SetGamePhase(NextPhase(seat->currentGamePhase()));
    }
  }
  ShowDeckTopCardFor(true);
}

void VelmoraGame::AddCardsToHandForTesting() {
  for (const PlayerPtr& seat : _players) {
    if (seat->id() == 0 && _settings.testingPhases) {
      for (const Batch& batch : TestingHandFor(seat->currentGamePhase())) {
        CardList cards;
        for (const Pick& pick : batch) {
          CardPtr card = pick.byColor ? deck->GetCardByColor(static_cast<CardColors>(pick.value))
                                      : deck->GetCardByRank(static_cast<CardRank>(pick.value));
          // A pick the deck can no longer supply is left out, which makes the hand shorter than
          // ten.
          if (card) cards.push_back(card);
        }
        seat->AddCardsToHand(cards, CardDragSourceType::Deck, false);
      }
      continue;
    }
    // The other seats, and seat 0 without testingPhases, draw card by card and unsorted; an
    // exhausted deck leaves them short.
    for (int i = 0; i < HANDCARDSSIZE; ++i) {
      if (CardPtr card = deck->GetCard(0, true))
        seat->AddCardsToHand({card}, CardDragSourceType::Deck, false);
    }
  }
}

// Ranks by higher phase, then by completed phase, then by lower hand sum. On equal phases, a seat
// that completed it with 30 points in hand still beats one that didn't with 5. The call also
// writes each seat's standing, 0 for the leader; the returned pointers stay owned by _players.
std::vector<Player*> VelmoraGame::GetPlayersInWinningOrder() {
  std::vector<Player*> order;
  for (const PlayerPtr& seat : _players) {
    if (seat) order.push_back(seat.get());
  }
  // Stable, so seats equal on all three counts keep their table order.
  std::stable_sort(order.begin(), order.end(), [](const Player* a, const Player* b) {
    if (a->currentGamePhase() != b->currentGamePhase())
      return a->currentGamePhase() > b->currentGamePhase();
    if (a->didCompleteCurPhase() != b->didCompleteCurPhase()) return a->didCompleteCurPhase();
    return HandSum(*a) < HandSum(*b);
  });
  for (std::size_t i = 0; i < order.size(); ++i)
    order[i]->UpdateWinnerStanding(static_cast<int>(i));
  return order;
}

}  // namespace Velmora
