/*
 * Keeps the match's seats, deck and discard pile consistent while cards are drawn and turns begin
 * and end. A draw first checks that the current seat may still take a card, then that the tapped
 * card really is the top one; the seat takes it before the pile loses it, and the table view is
 * updated after that. Turn and build-pile messages from the room are applied only to the seat that
 * holds the turn, and others are logged and dropped. A loaded or received record can be checked as
 * a whole, stopping at the first fault found.
 */
#include "match/VelmoraGame.h"

#include <algorithm>
#include <set>

#include "core/Game.h"
#include "match/MatchContext.h"
#include "match/Text.h"
#include "match/VelmoraGameManager.h"
#include "platform/Log.h"

namespace Velmora {

// Engages the optional at once, so a cancellation source exists before any turn change is
// scheduled.
VelmoraGame::VelmoraGame() : setNextPlayerTurnCancelToken(std::in_place) {}

VelmoraGame::VelmoraGame(int totalPlayersCount, PlayModes gameMode, bool testingGame,
                         int numOfDecks, bool useGameTimer, const MatchSettings& settings)
    : VelmoraGame() {
  this->testingGame = testingGame;
  _settings = settings;
  _isNewGame = true;
  // An out-of-range count is logged and clamped, so 6 plays as 4 and 1 as 2. This has to come
  // before the seat list is sized from the count.
  if (totalPlayersCount < kMinSeats || totalPlayersCount > kMaxSeats) {
    platform::Log::Error(Format("A match has 2 to 4 seats, not {0}; playing with {1}",
                                totalPlayersCount,
                                std::clamp(totalPlayersCount, kMinSeats, kMaxSeats)));
    totalPlayersCount = std::clamp(totalPlayersCount, kMinSeats, kMaxSeats);
  }
  this->totalPlayersCount = totalPlayersCount;
  _playMode = gameMode;
  // The seats start as null slots, which is why the lookups below test each pointer before using
  // it.
  _players.assign(static_cast<std::size_t>(totalPlayersCount), nullptr);
  // The last argument is true only for a testing game whose settings leave shuffling off.
  deck = PrepareDeck(numOfDecks, _settings.shuffleDeck, testingGame && !_settings.shuffleDeck);
  _useGameTimer = useGameTimer;
}

VelmoraGame::~VelmoraGame() {
  CancelAsyncTasks();
}

void VelmoraGame::PlayWith(PlayModes mode, const MatchSettings& settings) {
  _playMode = mode;
  _settings = settings;
}

// The list keeps ownership of the seat, so the returned pointer shouldn't be held across a change
// that replaces the seat. An index of -1, meaning no current seat, gives null here.
Player* VelmoraGame::SeatAt(int index) const {
  if (index < 0 || index >= static_cast<int>(_players.size())) return nullptr;
  return _players[static_cast<std::size_t>(index)].get();
}

Player* VelmoraGame::currentPlayer() const {
  return SeatAt(_currentPlayerIndex);
}

CardPtr VelmoraGame::topDeckCard() const {
  if (!deck || deck->isDeckEmpty()) return nullptr;
  return deck->GetCard(0, false);
}

CardPtr VelmoraGame::topDiscardPileCard() const {
  return _discardPile.empty() ? nullptr : _discardPile.back();
}

Player* VelmoraGame::networkLocalPlayer() const {
  RoomPort& room = Ctx::Room();
  if (!room.Exists()) return nullptr;
  // Room actor numbers are one higher than seat ids: actor 1 plays seat 0, actor 4 plays seat 3.
  return FindPlayerWithID(room.LocalActorNumber() - 1);
}

Player* VelmoraGame::FindPlayerWithID(int id) const {
  for (const PlayerPtr& seat : _players) {
    if (seat && seat->id() == id) return seat.get();
  }
  return nullptr;
}

// Uses the stored local id instead of asking the room, so it still finds the seat when there is no
// room.
Player* VelmoraGame::FindDisconnectedLocalPlayer() const {
  return FindPlayerWithID(Game::localPlayerID);
}

// Takes the candidate id, already stepped forward by the caller, and only wraps it: with 4 seats,
// 4 gives seat 0 but 2 gives seat 2 itself.
Player* VelmoraGame::GetNextPlayer(int playerID) const {
  return FindPlayerWithID(playerID > totalPlayersCount - 1 ? 0 : playerID);
}

// The mirror of GetNextPlayer: the caller has already subtracted one, so with 4 seats -1 wraps to
// seat 3.
Player* VelmoraGame::GetPrevPlayer(int playerID) const {
  return FindPlayerWithID(playerID < 0 ? totalPlayersCount - 1 : playerID);
}

// Returns the first seat in list order with no cards. A seat that hasn't been dealt to also
// counts, so the answer means a finished hand only after the deal.
Player* VelmoraGame::FindPlayerWhoFinishedHand() const {
  for (const PlayerPtr& seat : _players) {
    if (seat && seat->Hand().empty()) return seat.get();
  }
  return nullptr;
}

std::vector<Player*> VelmoraGame::GetAllOpponentsWhoFinishedCurrentPhase() const {
  std::vector<Player*> result;
  for (const PlayerPtr& seat : _players) {
    if (seat && seat->playerType() == PlayerType::Opponent && seat->didCompleteCurPhase()) {
      result.push_back(seat.get());
    }
  }
  return result;
}

std::vector<Player*> VelmoraGame::GetAllPlayerssWhoFinishedCurrentPhase() const {
  std::vector<Player*> result;
  for (const PlayerPtr& seat : _players) {
    if (seat && seat->didCompleteCurPhase()) result.push_back(seat.get());
  }
  return result;
}

CardPtr VelmoraGame::GetTopCardFromDeck(bool getAndRemove) {
  return deck ? deck->GetCard(0, getAndRemove) : nullptr;
}

bool VelmoraGame::ExistsInDeck(int uniqueID) const {
  return deck && deck->GetCardByUniqueID(uniqueID) != nullptr;
}

// The back of the list is the top of the pile. The card isn't taken out of the place it came from;
// the caller must do that, or the record holds it twice and Validate rejects it.
CardPtr VelmoraGame::MoveCardToDiscardPile(const CardPtr& card) {
  if (!card) return nullptr;
  card->UpdateCard(CardDragSourceType::DiscardPile, -1);
  _discardPile.push_back(card);
  return card;
}

CardList VelmoraGame::GetCardsFromDeckForHand(int count, bool fireNetworkEvent) {
  if (!deck) return {};
  CardList cards = deck->GetRandomCards(count);
  // A caller dealing several hands can pass false and send the deck once afterwards, rather than
  // after each hand.
  if (Ctx::IsOnline() && fireNetworkEvent) SyncDeckWithOtherPlayers();
  return cards;
}

void VelmoraGame::SyncDeckWithOtherPlayers() {
  if (Ctx::IsOnline() && deck) Ctx::Room().SendDeck(*deck);
}

void VelmoraGame::RemoveCardFromDeck(const Card& card) {
  if (!deck) return;
  // The card goes first because both the event and the deck sent to the room must show the state
  // after the draw.
  deck->RemoveCardFromDeck(card);
  Deck::onTakeCardsFromDeck.Invoke(0, deck->remainingCards());
  SyncDeckWithOtherPlayers();
}

void VelmoraGame::RemoveCardFromDiscardPile() {
  if (_discardPile.empty()) {
    platform::Log::Warning("Discard top Card  does not exist");
    return;
  }
  int index = IndexOfUniqueID(_discardPile, _discardPile.back()->uniqueID());
  if (index < 0) {
    platform::Log::Warning(
        Format("Card {0} not found in discard pile", _discardPile.back()->uniqueID()));
  } else {
    _discardPile.erase(_discardPile.begin() + index);
  }
  Ctx::Table().RemoveTopDiscardPileCard();
}

bool VelmoraGame::CanTakeTopDiscardPileCard() const {
  CardPtr top = topDiscardPileCard();
  return top && top->cardRank() != CardRank::Skip;
}

// Two cards left in the deck are enough to draw; with one left, the answer depends on the discard
// pile, and a skip on top of it makes this false.
bool VelmoraGame::CanDrawAnyCard() const {
  return (deck && deck->remainingCards() > 1) || CanTakeTopDiscardPileCard();
}

void VelmoraGame::ShowDeckTopCardFor(bool canTap) {
  Ctx::Table().ShowDeckTopCard(topDeckCard(), canTap);
}

bool VelmoraGame::MayDraw(const Player* seat) {
  if (seat && seat->MayMove() && !seat->didTakeCardInMyTurn()) return true;
  // A second tap after a successful draw is refused silently; the warning is kept for a seat that
  // hasn't drawn but may no longer move.
  if (seat && !seat->didTakeCardInMyTurn())
    platform::Log::Warning(Format("A draw for seat {0} after its turn; ignored", seat->id()));
  return false;
}

void VelmoraGame::OnDeckTap(const CardPtr& tapped) {
  Player* seat = currentPlayer();
  if (!MayDraw(seat)) return;
  // Looks up the deck's own object by unique id, so a tapped copy of the top card still passes the
  // pointer comparison below.
  CardPtr card = tapped ? (deck ? deck->GetCardByUniqueID(tapped->uniqueID()) : nullptr) : nullptr;
  CardPtr top = topDeckCard();
  if (!top) {
    // The deck keeps its last card back; with nothing to take anywhere the draw counts as made.
    if (!CanTakeTopDiscardPileCard()) {
      seat->OnDeckTap(nullptr);
      if (seat->isLocalPlayer()) Ctx::Table().ToggleHandInteractive(true);
    }
    return;
  }
  if (!card || card != top) {
    platform::Log::Warning("A deck draw named a card that is not on top of the deck; ignored");
    return;
  }
  // The seat takes the card before the deck drops it, and the local pointer keeps it alive in
  // between. The table is refreshed last, so it shows the new top card, which can't be tapped.
  seat->OnDeckTap(card);
  RemoveCardFromDeck(*card);
  ShowDeckTopCardFor(false);
}

void VelmoraGame::OnDiscardPileTap(const CardPtr& tapped) {
  Player* seat = currentPlayer();
  if (!MayDraw(seat)) return;
  CardPtr top = topDiscardPileCard();
  // Compares ids instead of pointers, then hands on the pile's own object, so the hand never
  // receives the caller's copy.
  if (!tapped || !top || top->uniqueID() != tapped->uniqueID()) {
    platform::Log::Warning(
        "A discard-pile draw named a card that is not on top of the pile; ignored");
    return;
  }
  if (top->cardRank() == CardRank::Skip) return;
  seat->OnDiscardPileTap(top);
  RemoveCardFromDiscardPile();
}

// Only marks the draw on the seat; no card moves here.
void VelmoraGame::OnOpponentDeckTap(int oppID) {
  if (Player* seat = FindPlayerWithID(oppID)) seat->SetDidTakeCardInMyTurn(true);
}

void VelmoraGame::OnOpponentDiscardPileTap(int oppID) {
  if (Player* seat = FindPlayerWithID(oppID)) seat->SetDidTakeCardInMyTurn(true);
}

void VelmoraGame::OnTurnSetToSkippedPlayer(int playerID) {
  Player* seat = FindPlayerWithID(playerID);
  if (!seat) return;
  seat->OnTurnSetToSkippedPlayer();
  Ctx::Table().OnTurnSetToSkippedPlayer(playerID);
}

namespace {

using Check = platform::Result<void>;

// Every card sound and seen once across the whole record.
Check CheckCards(const CardList& cards, const char* where, std::set<int>& ids) {
  for (const CardPtr& card : cards) {
    if (!card) return Check::Fail(Format("an empty card in {0}", where));
    if (!IsValidRank(card->cardRank()) || !IsValidColor(card->cardColor()) ||
        !IsValidDragSource(card->cardDragSourceType())) {
      return Check::Fail(
          Format("card {0} in {1} has an unknown rank, colour or source", card->uniqueID(), where));
    }
    // The same set is passed through the deck, the discard pile and the seats, so a card with id
    // 17 in the deck and again in a hand fails at the second sighting.
    if (!ids.insert(card->uniqueID()).second)
      return Check::Fail(Format("card {0} appears twice", card->uniqueID()));
  }
  return platform::Ok();
}

Check CheckSeat(const Player* seat, int index, std::set<int>& ids) {
  if (!seat) return Check::Fail(Format("seat {0} is empty", index));
  // Seats are reached both by list index and by id, so the two must agree or the lookups would
  // return different seats.
  if (seat->id() != index) return Check::Fail(Format("seat {0} carries id {1}", index, seat->id()));
  if (!IsValidPhase(seat->currentGamePhase()))
    return Check::Fail(Format("seat {0} has an unknown phase", index));
  if (seat->playerType() != PlayerType::LocalPlayer && seat->playerType() != PlayerType::Opponent)
    return Check::Fail(Format("seat {0} has an unknown player type", index));
  if (!IsValidRank(seat->lastDroppedCardRank()) ||
      !IsValidCellType(seat->lastDroppedDropCellType())) {
    return Check::Fail(Format("seat {0} has an unknown last drop", index));
  }
  for (const CardList* cards :
       {&seat->Hand(), &seat->buildPileStackOne(), &seat->buildPileStackTwo()}) {
    if (Check c = CheckCards(*cards, "a seat", ids); !c) return c;
  }
  return platform::Ok();
}

}  // namespace

// The size checks come first because the seat loop indexes the list by totalPlayersCount.
platform::Result<void> VelmoraGame::Validate() const {
  if (totalPlayersCount < kMinSeats || totalPlayersCount > kMaxSeats)
    return Check::Fail(Format("{0} seats (2 to 4 allowed)", totalPlayersCount));
  if (static_cast<int>(_players.size()) != totalPlayersCount)
    return Check::Fail(
        Format("{0} seat records for {1} seats", _players.size(), totalPlayersCount));
  if (static_cast<int>(_playMode) < 0 || static_cast<int>(_playMode) > 2)
    return Check::Fail("unknown play mode");
  // -1 is valid and means no seat has the turn yet; with 4 seats the accepted range is -1 to 3.
  if (_currentPlayerIndex < -1 || _currentPlayerIndex >= totalPlayersCount)
    return Check::Fail(Format("current seat {0} out of range", _currentPlayerIndex));
  if (!deck) return Check::Fail("no deck");
  std::set<int> ids;
  if (Check c = CheckCards(deck->cards(), "the deck", ids); !c) return c;
  if (Check c = CheckCards(_discardPile, "the discard pile", ids); !c) return c;
  for (int i = 0; i < totalPlayersCount; ++i) {
    if (Check c = CheckSeat(_players[static_cast<std::size_t>(i)].get(), i, ids); !c) return c;
  }
  return platform::Ok();
}

std::string VelmoraGame::ToString() const {
  return Format("Game totalPlayersCount {0} playMode {1} testingGame {2}", totalPlayersCount,
                _playMode, testingGame);
}

}  // namespace Velmora

namespace Velmora {

std::optional<PUNBuildPilesSyncMessage> VelmoraGame::GetBuildPilesOfPlayer(int id) const {
  Player* seat = FindPlayerWithID(id);
  if (!seat) return std::nullopt;
  return seat->GetBuildPiles(id);
}

// The serials start at 0 and -1, so the first call stores 0 and returns true, and a repeat returns
// false. It can succeed again only once _handSerial has changed.
bool VelmoraGame::BeginHandEnd() {
  if (_isGameOver || _handEndSerial == _handSerial) return false;
  _handEndSerial = _handSerial;
  return true;
}

void VelmoraGame::GameOver() {
  if (_isGameOver) return;
  // Set before the manager is told, so a call back into this method returns at once. The pending
  // turn change and the turn-end subscription are also dropped first.
  _isGameOver = true;
  CancelSetNextPlayerTurn();
  _turnEndSubscription.Reset();
  if (VelmoraGameManager* manager = Ctx::Manager()) manager->OnGameOver();
}

void VelmoraGame::OnNetworkPlayerTurnBegin(int playerID) {
  Player* current = currentPlayer();
  if (!current || current->id() != playerID) {
    platform::Log::Warning(Format("Turn begin for seat {0} while seat {1} holds the turn; ignored",
                                  playerID, current ? current->id() : -1));
    return;
  }
  // Clears the played mark on the other seats, leaving the current seat's own mark alone, before
  // listeners hear that the turn began.
  for (const PlayerPtr& seat : _players) {
    if (seat->id() != playerID) seat->SetPlayedCurrentTurn(false);
  }
  current->InvokeOnTurnBegin();
}

bool VelmoraGame::OnNetworkPlayerTurnEnd(int playerID) {
  Player* current = currentPlayer();
  if (!current || current->id() != playerID) {
    platform::Log::Warning(Format("Turn end for seat {0} while seat {1} holds the turn; ignored",
                                  playerID, current ? current->id() : -1));
    return false;
  }
  // The reset comes before the event, so listeners already see the seat marked as played. A
  // time-out or skip mark survives it.
  current->ResetTurn(SeatTurn::Moment::TurnEnd);
  current->InvokeOnTurnEnd();
  return true;
}

// Piles for a seat that doesn't hold the turn are dropped, so a late message can't overwrite that
// seat's piles.
void VelmoraGame::SyncBuildPiles(const PUNBuildPilesSyncMessage& piles) {
  Player* current = currentPlayer();
  if (!current || current->id() != piles.playerID) {
    platform::Log::Warning(
        Format("Build piles of seat {0} arrived while seat {1} holds the turn; ignored",
               piles.playerID, current ? current->id() : -1));
    return;
  }
  current->OnSyncBuildPiles(piles);
}

}  // namespace Velmora
