#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/GameTypes.h"
#include "match/Deck.h"
#include "match/MatchMessages.h"
#include "match/MatchSettings.h"
#include "match/Player.h"
#include "match/RoomPort.h"
#include "platform/Cancellation.h"
#include "platform/Event.h"
#include "platform/Result.h"
#include "platform/Task.h"

namespace Velmora {

// One match: seats, deck, discard pile, whose turn it is. Serialized, it is also the offline
// save and the match record the master client sends. Definitions: VelmoraGame.cpp (record,
// lookups, deck and discard pile), VelmoraGameTurns.cpp (turn order), VelmoraGameHands.cpp
// (creation, deal, new hand, ranking).
class VelmoraGame {
 public:
  static constexpr int HANDCARDSSIZE = 10;
  static constexpr int kMinSeats = 2;
  static constexpr int kMaxSeats = 4;

  inline static platform::Event<int> onBuildPileCompleteEvent;

  VelmoraGame();
  VelmoraGame(int totalPlayersCount, PlayModes gameMode, bool testingGame, int numOfDecks,
              bool useGameTimer, const MatchSettings& settings = {});
  ~VelmoraGame();
  VelmoraGame(const VelmoraGame&) = delete;
  VelmoraGame& operator=(const VelmoraGame&) = delete;

  // --- properties
  int currentPlayerIndex() const { return _currentPlayerIndex; }
  Player* currentPlayer() const;
  int remainingCardsInDeck() const { return deck ? deck->remainingCards() : -1; }
  int discardPileCardsCount() const { return static_cast<int>(_discardPile.size()); }
  CardPtr topDeckCard() const;
  CardPtr topDiscardPileCard() const;
  CardList& discardPile() { return _discardPile; }
  const CardList& discardPile() const { return _discardPile; }
  const std::vector<PlayerPtr>& players() const { return _players; }
  PlayModes playMode() const { return _playMode; }
  bool isNewGame() const { return _isNewGame; }
  bool useGameTimer() const { return _useGameTimer; }
  int totalPlayers() const { return totalPlayersCount; }
  bool isOnline() const { return _playMode != PlayModes::Offline; }
  const MatchSettings& settings() const { return _settings; }
  // A restored or received match is played in this device's mode, with its settings.
  void PlayWith(PlayModes mode, const MatchSettings& settings);
  Player* offlineLocalPlayer() const { return SeatAt(0); }
  Player* networkLocalPlayer() const;

  // --- lookups
  Player* FindPlayerWithID(int id) const;
  Player* FindDisconnectedLocalPlayer() const;
  Player* GetNextPlayer(int playerID) const;
  Player* GetPrevPlayer(int playerID) const;
  Player* FindPlayerWhoFinishedHand() const;
  std::vector<Player*> GetAllOpponentsWhoFinishedCurrentPhase() const;
  std::vector<Player*> GetAllPlayerssWhoFinishedCurrentPhase() const;
  // The seat at index, or null for an index without a seat.
  Player* SeatAt(int index) const;

  // A snapshot of that seat's piles (the cards shared), or none for an unknown seat.
  std::optional<PUNBuildPilesSyncMessage> GetBuildPilesOfPlayer(int id) const;

  // --- deck and discard pile
  CardPtr GetTopCardFromDeck(bool getAndRemove);
  bool ExistsInDeck(int uniqueID) const;
  CardPtr MoveCardToDiscardPile(const CardPtr& card);
  CardList GetCardsFromDeckForHand(int count, bool fireNetworkEvent);
  void SyncDeckWithOtherPlayers();
  void RemoveCardFromDeck(const Card& card);
  void RemoveCardFromDiscardPile();
  void OnDeckTap(const CardPtr& topDeckCard);
  void OnDiscardPileTap(const CardPtr& topDiscardPileCard);
  void OnOpponentDeckTap(int oppID);
  void OnOpponentDiscardPileTap(int oppID);
  // The seat takes its skipped turn: the mark goes, and its view shows the skip.
  void OnTurnSetToSkippedPlayer(int playerID);
  // Neither pile can give the current seat a card: the deck keeps its last card back and a
  // skip on the discard pile can't be taken.
  bool CanDrawAnyCard() const;
  bool CanTakeTopDiscardPileCard() const;

  // --- match flow
  void CreateGame();
  void CreateOfflineGame();
  void LoadOfflineGame();
  void SetNextPlayerTurnWithDelay(double delay);
  void SetNextPlayerTurn();
  void SetNextPlayerTurnWithoutDelay();
  void SetOnlineGameNextPlayerTurn();
  void NetworkGameOnSetNextPlayer(int playerIndex);
  void CancelSetNextPlayerTurn();
  void onCurrentPlayerEndTurn(bool completedPhase);
  void CreateNewPhase(Player* completedPlayer);
  void _CreateNewPhase();
  void OnHandCompleteInOfflineGame(Player* completedPlayer);
  void OnPhaseCompleteInOfflineGame(Player* completedPlayer);
  void AddCardsToHandForTesting();
  std::vector<Player*> GetPlayersInWinningOrder();

  // The end of the current hand may begin: false when it already has (one emptied hand ends
  // the hand once) or the match is over.
  bool BeginHandEnd();
  // The tenth phase is down: no more turns or saves; the game over is raised once.
  void GameOver();
  bool isGameOver() const { return _isGameOver; }

  // Room records about a seat's turn, applied to the seat they name when it holds the turn.
  void OnNetworkPlayerTurnBegin(int playerID);
  // False when the seat named does not hold the turn: nothing was ended.
  bool OnNetworkPlayerTurnEnd(int playerID);
  void SyncBuildPiles(const PUNBuildPilesSyncMessage& piles);
  void CancelAsyncTasks();
  void Dispose();

  // --- online mirroring (VelmoraGameOnline.cpp): the master's creation, a received match, and
  // the other devices' steps applied to this copy
  void CreateOnlineGame(const OnlineSeating& seating);
  void CachePlayerProfiles() const;
  void LoadNetworkGame();
  // The received copy of a seat replaces this one's; holders of the old seat look it up again.
  // A seat this device plays takes the copy in place instead (Player::TakeCopy).
  void SyncPlayer(PlayerPtr player);
  void OnOpponentPlayerValidDrop(const PUNMoveMessage& move);
  void OnOpponentHitPlayer(const PUNOnOpponentHit& msg);
  void OnOpponentHitPlayerWithSkipCard(const PUNOnHitWithSkipCard& msg);
  void OnSyncDeck(std::shared_ptr<Deck> deck);
  void OnAddCardsToHandToOpponent(int count, CardDragSourceType source);
  void OnAddCardsToStockPile(int count);
  void OnBuildPileComplete(int buildPileIndex);
  // A seat's human left: the computer takes the seat, and the master repairs the turn.
  void OnPhotonPlayerLeftTheRoom(Player* leftPlayer);
  void ContinueToMainMenu();
  // A new master takes up the turn of a computer seat that the old master was playing.
  void RetakeComputerTurn();
  // A rejoined copy takes the master's current seat (-1: none); other values are ignored.
  void SetCurrentPlayerIndex(int index) {
    if (index == -1 || SeatAt(index)) _currentPlayerIndex = index;
  }
  // The deck's top card turned onto the discard pile, as at the deal.
  void MoveTopDeckCardToDiscardPile() { DealFirstDiscard(); }

  // A record that arrived from the save or the room: every seat, index and enum in range, no
  // card twice. The error says what is wrong.
  platform::Result<void> Validate() const;

  bool isTestingGame() const { return testingGame; }
  std::string ToString() const;

  template <class Self, class V>
  static void Fields(Self& self, V& v) {
    v("deck", self.deck);
    v("totalPlayersCount", self.totalPlayersCount);
    v("_playMode", self._playMode);
    v("_players", self._players);
    v("_currentPlayerIndex", self._currentPlayerIndex);
    v("_discardPile", self._discardPile);
    v("_isNewGame", self._isNewGame);
    v("_useGameTimer", self._useGameTimer);
  }

  std::shared_ptr<Deck> deck;

 private:
  friend struct Testing::PlayerAccess;
  platform::Task<> AdvanceAfter(double delay, platform::CancellationToken token);
  void RenewAdvanceSource();
  void AdvanceNow();
  bool OnlineAdvanceAllowed() const;
  void RepairTurnAfterLeaver(Player& leaver);
  void DealFirstDiscard();
  // The current seat may still draw: its turn, no draw, no discard, time left.
  static bool MayDraw(const Player* seat);
  void DealHands();
  // A new match's table: the seats shown, the first discard and the hands dealt, no turn yet.
  void DealTable();
  void ShowDeckTopCardFor(bool canTap);

  bool testingGame = false;
  MatchSettings _settings;
  int totalPlayersCount = 0;
  PlayModes _playMode = PlayModes::Offline;
  std::vector<PlayerPtr> _players;
  int _currentPlayerIndex = -1;
  CardList _discardPile;
  bool _isNewGame = false;
  bool _useGameTimer = false;
  std::optional<platform::CancellationTokenSource> setNextPlayerTurnCancelToken;
  int _handSerial = 0;
  int _handEndSerial = -1;
  int _handClosedSerial = -1;
  bool _isGameOver = false;
  platform::Subscription _turnEndSubscription;
};

}  // namespace Velmora
