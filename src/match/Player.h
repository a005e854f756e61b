#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "match/Card.h"
#include "match/LastMove.h"
#include "match/PlayerProfileCC.h"
#include "match/SaveList.h"
#include "match/SeatTurn.h"
#include "platform/Cancellation.h"
#include "platform/Event.h"
#include "platform/Task.h"

namespace Velmora {

class Meld;
struct ShareResult;
struct MeldSearchResult;
struct PhaseSearchResult;
class VelmoraGame;
struct PUNBuildPilesSyncMessage;
struct PUNMoveMessage;
struct RejoinedTurn;
namespace Testing {
struct PlayerAccess;
}

// One seat of a match: the local human, a remote human or a computer player. Its definitions
// are split by concern: Player.cpp (record, profile, state), PlayerHand.cpp (hand and draws),
// PlayerTurn.cpp (turn cycle), PlayerTimer.cpp (online turn timer), PlayerBuildPiles.cpp
// (phase checks and wild rules), PlayerMoves.cpp (drops, piles, hits, end of hand),
// PlayerComputer*.cpp (the computer player).
class Player : public std::enable_shared_from_this<Player> {
 public:
  static constexpr int PLAYERTURNTIMER = 40;

  using CancellationTokenSource = platform::CancellationTokenSource;
  using CancellationToken = platform::CancellationToken;

  // Seat views follow a player only through these.
  platform::Event<int> onTimerTickEvent;
  platform::Event<const CardList&, CardDragSourceType> onCardsAddedToHandEvent;
  platform::Event<int> onCardsAddedToNetworkPlayersStockPileEvent;
  platform::Event<bool> onMyTurnBeginEvent;
  platform::Event<bool> onMyTurnEndEvent;
  // (card, drop cell id, source, cell type, side)
  platform::Event<const CardPtr&, int, CardDragSourceType, CellType, DropCellSides>
      onOpponentValidBuildPileDropEvent;
  platform::Event<const CardPtr&, int, CardDragSourceType, CellType, DropCellSides>
      onValidOpponentDiscardPileDropEvent;

  Player();
  Player(PlayerType playerType, int id, bool isAI, int betAmount);
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // --- read-only properties
  bool isMyTurn() const;
  bool isLocalPlayer() const;
  const CardList& Hand() const { return hand; }
  const std::shared_ptr<LastMove>& lastMove() const { return _lastMove; }
  int id() const { return _id; }
  int betAmount() const { return _betAmount; }
  int remainingTime() const { return turnTimer; }
  int winnerStanding() const { return _winnerStanding; }
  int avatarID() const { return _avatarID; }
  bool isAI() const { return _isAI; }
  bool realPlayerChangedAsAI() const { return _realPlayerChangedAsAI; }
  bool playerTurnStarted() const { return _turn.playerTurnStarted; }
  bool playedCurrentTurn() const { return _turn.playedCurrentTurn; }
  const std::string& playerName() const { return _playerName; }
  PlayerType playerType() const { return _playerType; }
  const std::shared_ptr<PlayerProfileCC>& playerProfile() const { return _playerProfile; }
  bool didTimeout() const { return _turn.didTimeout; }
  bool lastGamesGhost() const { return _lastGamesGhost; }
  bool didTakeCardInMyTurn() const { return _turn.didTakeCard; }
  bool didCompleteCurPhase() const { return _didCompleteCurrentPhase; }
  bool didDropCardOnDiscardPileInMyTurn() const { return _turn.didDiscard; }
  bool hitWithSkipCard() const { return _turn.hitWithSkipCard; }
  bool canBeHitWithSkipCard() const { return !_turn.hitWithSkipCard; }
  GamePhases currentGamePhase() const { return _currentGamePhase; }
  CardRank lastDroppedCardRank() const { return _lastDroppedCardRank; }
  CellType lastDroppedDropCellType() const { return _lastDroppedDropCellType; }
  int handCardsCount() const { return static_cast<int>(hand.size()); }
  const CardList& buildPileStackOne() const { return _buildPileStackOne; }
  const CardList& buildPileStackTwo() const { return _buildPileStackTwo; }

  // --- state setters
  void SetPlayedCurrentTurn(bool played) { _turn.playedCurrentTurn = played; }
  void SetDidDropCardOnDiscardPileInMyTurn(bool dropped) { _turn.didDiscard = dropped; }
  void SetDidTakeCardInMyTurn(bool take) { _turn.didTakeCard = take; }
  void SetTurnStarted(bool started) { _turn.playerTurnStarted = started; }
  void UpdateNetworkPlayerType(PlayerType playerType) { _playerType = playerType; }
  void UpdateWinnerStanding(int standing) { _winnerStanding = standing; }
  void HitPlayerWithSkipCard() { _turn.hitWithSkipCard = true; }
  void OnTurnSetToSkippedPlayer() { _turn.hitWithSkipCard = false; }
  void SetGamePhase(GamePhases phase);
  void ResetStats();
  // The one way the per-turn flags are cleared; the moment says which of them.
  void ResetTurn(SeatTurn::Moment moment) { _turn.Reset(moment); }
  void CreatePlayerProfile(const PlayerProfileCC& profileCC, bool isLastGamesGhost);

  // --- hand
  void AddCardsToHand(const CardList& cards, CardDragSourceType cardDragSourceType,
                      bool fireNetworkEvent);
  void AddCardToHand(const CardPtr& card);
  void InsertCardsToHand(const CardPtr& card, int insertIndex);
  void SortCards(int sortType);
  platform::Task<> AddCardsToHandWithDelay(double delay, bool fireNetworkEvent,
                                           CancellationToken token);
  void OnDeckTap(const CardPtr& topDeckCard);
  void OnDiscardPileTap(const CardPtr& topDiscardPileCard);
  // Wild cards in hand stand for nothing: rank Wild, colour Black.
  void RestWildCardsInhand();
  // Between hands: hand and piles emptied, per-turn flags and the skip mark cleared.
  void EndPlayerCurrentPhase();

  // --- turn
  void SetTurn();
  void InvokeOnTurnBegin();
  void InvokeOnTurnEnd();
  platform::Task<> EndTurnWithDelay(double delay, CancellationToken cancelToken);
  void ForceEndTurn();
  void EndPlayersTurnAfterHittingSkipCardButton();
  platform::Task<> HandleTurnTimers();
  void CancelTurnTimer();
  void RestoreTimerAfterRejoin(const RejoinedTurn& rejoin);
  void CancelAsyncTasks();
  void Dispose() { CancelAsyncTasks(); }
  // The seat may make a move of its own now: it holds the turn, has neither discarded nor ended
  // it, and its time has not run out. Moves and draws that arrive otherwise change nothing.
  bool MayMove() const;
  // The end-turn token, made first when the seat has none.
  CancellationToken EndTurnToken();
  // The token of the turn the seat is playing; none once the seat is released.
  std::optional<CancellationToken> TurnToken() const;

  // --- build piles: phase checks and wild rules
  bool ValidateCurrentPhase() const;
  std::pair<PhaseCompleResult, PhaseCompleResult> ValidateCurrentPhaseIndividually() const;
  bool IsValidDroppableCard(const Card& card, int zoneID) const;
  // False, and nothing moves, when the placement is refused (the wild could stand for no rank).
  bool MoveCardToBuildPile(CardList& buildPile, const CardPtr& card, int buildPileIndex,
                           DropCellSides dropCellSide, GamePhases gamePhase);
  // Whether MoveCardToBuildPile would place the card; changes nothing.
  bool CanMoveCardToBuildPile(int buildPileIndex, const CardPtr& card,
                              DropCellSides dropCellSide) const;
  // Whether a hit by `hitter` may land on this seat's pile: both have laid down their phase and
  // the pile takes the card there. Changes nothing.
  bool CanTakeHit(int buildPileIndex, const CardPtr& card, DropCellSides dropCellSide,
                  const Player* hitter) const;
  bool UpdateRankForWildCard(CardList& cards, const CardPtr& droppedCard,
                             DropCellSides dropCellSide, GamePhases gamePhase, int zoneID);
  bool UpdateWildCardsRankForTypeSet(CardList& cards, const CardPtr& droppedCard,
                                     DropCellSides side);
  bool UpdateWildCardRanksForTypeRun(CardList& cards, const CardPtr& droppedCard,
                                     DropCellSides side);
  bool UpdateWildCardsRankForTypeColor(CardList& cards, const CardPtr& droppedCard,
                                       DropCellSides side);
  // Pile 0 or 1 (live); null for any other index.
  const CardList* GetBuildPile(int buildPileIndex) const;

  // --- moves (PlayerMoves.cpp): drops, piles, hits, end of hand
  // False when the drop was refused before anything moved (card not in the hand, no such
  // pile, a wild that could stand for no rank).
  bool OnPlayerValidDrop(CellType dropCellType, int dropCellID, const CardPtr& card,
                         CardDragSourceType cardDragSourceType, DropCellSides dropCellSide,
                         PlayerType playerDroppedOn, bool endTurnWithSkipCardDrop);
  void MoveCardToDiscardPile(const CardPtr& card);
  void OnValidBuildPileDrop(const CardPtr& card, int buildCellID,
                            CardDragSourceType cardDragSourceType, DropCellSides dropCellSide,
                            PlayerType playerDroppedOn);
  platform::Task<> CheckIfBuildPileCompletedWithDelay(int buildCellID, double delay,
                                                      CancellationToken token);
  void RecheckIfBuildPileCompletedWithDelay(bool didDisconnect);
  void CompletedCurrentPhase();
  void CancelBuildPileDrop();
  // False, with the card handed back to the hitter, when the pile refuses the card.
  bool OnOppPlayerHitMe(const CardPtr& card, int buildPileIndex, DropCellSides dropCellSide,
                        Player* playerWhoHit);
  // Lays a hand card on another seat's laid-down pile. False when the card is not in the hand or
  // the seat may not move now, or when that pile refuses it (the card goes back to the end of
  // the hand).
  bool HitOpponentPile(Player& opponent, const CardPtr& card, int pile, DropCellSides side);
  void SyncBuildPilesWithOtherPlayers();
  void OnSyncBuildPiles(const PUNBuildPilesSyncMessage& buildPiles);
  PUNBuildPilesSyncMessage GetBuildPiles(int playerIndex) const;
  platform::Task<> CompletedHandMoveToNextPhase(double delay, CancellationToken token);
  void CompletedHandMoveToNextPhase();
  void EndCurrentPhase();

  // --- computer player: judgement (PlayerComputerAnalysis.cpp, PlayerComputerSearch.cpp,
  // PlayerComputerDiscard.cpp) and turn (PlayerComputerTurn.cpp)
  bool IsCardUseful(const CardPtr& card);
  PhaseSearchResult HasCompletePhaseInHand();
  // Needs a card in hand.
  CardPtr GetLeastUseFulCardToDiscard();
  ShareResult IsCardUsefulForSet(const CardList& cards, const CardPtr& card,
                                 int requiredCardsCountForSet, int requiredPercentage);
  ShareResult IsCardUsefulForColorSet(const CardList& cards, const CardPtr& card,
                                      int requiredCardsCountForSet, int requiredPercentage);
  ShareResult IsCardUsefulForRun(const CardList& cards, const CardPtr& card,
                                 int requiredCardsCountForRun, bool removeCardAndCheck);
  MeldSearchResult CheckForFullSet(const CardList& cards, int requiredCardsCountForSet);
  MeldSearchResult CheckForFullRun(const CardList& cards, int requiredCardsCountForRun);
  MeldSearchResult CheckForFullColorSet(const CardList& cards, int requiredCardsCountForSet);
  std::vector<Meld> GetAllSetsInHand(const CardList& cards, int minCardsRequired);
  std::vector<Meld> GetAllRunsInHand(const CardList& cards, int requiredCardsCountForRun,
                                     bool includeWildCards);
  std::vector<Meld> GetAllColorSetsInHand(const CardList& cards, int requiredCardsCountForSet);
  CardPtr GetARandomNatualCardFromHand();
  CardPtr GetACardNotUsedInSet(bool isColorSet);
  CardPtr GetACardNotUsedInRun();

  platform::Task<> PlayAITurn(float cardThrowDelay, CancellationToken token);
  platform::Task<> DrawCompletePhase(std::optional<Meld> setOne, std::optional<Meld> setTwo,
                                     CancellationToken token);
  platform::Task<> MoveCardsToBuildPileIfPossible(CancellationToken token);
  platform::Task<> TryFindAndMoveCardsToBuildPileSet(CardList& cards, int buildPileIndex,
                                                     BuildPhaseType buildPhaseType,
                                                     float iterationDelay, CancellationToken token);
  platform::Task<> TryFindAndMoveCardsToBuildPileRun(CardList& cards, int buildPileIndex,
                                                     float iterationDelay, CancellationToken token);
  platform::Task<> TryAndDropCardsOnOtherCompletedPlayers(CancellationToken token);
  // The opponent is named by id: an online seat's record can be replaced while a hit waits,
  // so it is looked up again after every pause.
  platform::Task<> TryFindMacthingCardAndHitOpponentSet(int opponentId, int buildPileIndex,
                                                        BuildPhaseType buildPhaseType,
                                                        float iterationDelay,
                                                        CancellationToken token);
  platform::Task<> TryFindMacthingCardAndHitOpponentRun(int opponentId, int buildPileIndex,
                                                        float iterationDelay,
                                                        CancellationToken token);
  platform::Task<bool> TryToHitOthersWithSkipCard(bool discardCardToDiscardPile,
                                                  CancellationToken token);
  platform::Task<> DropCardFromHandToDiscardPileAndEndTurn(CancellationToken token);

  // --- online mirroring (PlayerOnline.cpp): another device's steps applied to this seat, and
  // the hand-over of a seat whose human left
  void OnOpponentValidDrop(const PUNMoveMessage& move);
  void OnNetworkPlayerCardsAddedToHand(int cardsCount, CardDragSourceType source);
  void OnNetworkPlayerCardsAddedToStockPile(int count);
  // The human left for good: piles laid out but not confirmed are gone with him.
  void OnPlayerLeft();
  // A peer's copy of a seat this device plays, taken in place: what the copy says of the table
  // comes in, while the turn that runs here (its flags, timer and pending steps, the views'
  // subscriptions) goes on. The hand keeps the order it has here.
  void TakeCopy(const Player& copy);
  void SetPlayerAsAI();
  // This device no longer plays the computer seat: its pending steps end here.
  void StopComputerTurn();
  // This seat is skipped by playerWhoHit's skip card; the device that plays the hitter tells
  // the room.
  void OnHitWithSkipCard(Player& playerWhoHit, const CardPtr& skipCard);
  // Names the seat that the skip card this seat has just played hits: marks it and tells the
  // room. False, and nothing changes, unless this seat is playing its turn with a skip that has
  // not hit anybody yet, and the target is another seat that may be hit.
  bool HitOpponentWithSkipCard(Player& target);
  bool skipAwaitsTarget() const { return _turn.skipAwaitsTarget; }
  void HandleCardsCollisionAfterReconnect();
  void CorrectTimerAfterPause(int totalPausedSeconds);

  std::string ToString() const;

  template <class Self, class V>
  static void Fields(Self& self, V& v) {
    if (SaveListScope::Active()) {
      SaveFields(self, v);
      return;
    }
    v("_playerProfile", self._playerProfile);
    v("_playerType", self._playerType);
    v("_playerName", self._playerName);
    v("_playedCurrentTurn", self._turn.playedCurrentTurn);
    v("_currentGamePhase", self._currentGamePhase);
    v("_isAI", self._isAI);
    v("_realPlayerChangedAsAI", self._realPlayerChangedAsAI);
    v("_avatarID", self._avatarID);
    v("_id", self._id);
    v("_betAmount", self._betAmount);
    v("_winnerStanding", self._winnerStanding);
    v("hand", self.hand);
    v("_buildPileStackOne", self._buildPileStackOne);
    v("_buildPileStackTwo", self._buildPileStackTwo);
    v("_lastMove", self._lastMove);
    v("_didTimeout", self._turn.didTimeout);
    v("_playerTurnStarted", self._turn.playerTurnStarted);
    v("_didTakeCardInMyTurn", self._turn.didTakeCard);
    v("_didDropCardOnDiscardPileInMyTurn", self._turn.didDiscard);
    v("_didCompleteCurrentPhase", self._didCompleteCurrentPhase);
    v("_lastGamesGhost", self._lastGamesGhost);
    v("_lastDroppedCardRank", self._lastDroppedCardRank);
    v("_lastDroppedDropCellType", self._lastDroppedDropCellType);
    v("_hitWithSkipCard", self._turn.hitWithSkipCard);
  }

  // The offline save keeps a different list: no bet, last move or hand-over mark, but the timer.
  template <class Self, class V>
  static void SaveFields(Self& self, V& v) {
    v("_playerProfile", self._playerProfile);
    v("_playerType", self._playerType);
    v("_playerName", self._playerName);
    v("_playedCurrentTurn", self._turn.playedCurrentTurn);
    v("_currentGamePhase", self._currentGamePhase);
    v("_isAI", self._isAI);
    v("_avatarID", self._avatarID);
    v("_id", self._id);
    v("_winnerStanding", self._winnerStanding);
    v("hand", self.hand);
    v("_buildPileStackOne", self._buildPileStackOne);
    v("_buildPileStackTwo", self._buildPileStackTwo);
    v("_didTimeout", self._turn.didTimeout);
    v("_playerTurnStarted", self._turn.playerTurnStarted);
    v("_didTakeCardInMyTurn", self._turn.didTakeCard);
    v("_didDropCardOnDiscardPileInMyTurn", self._turn.didDiscard);
    v("_didCompleteCurrentPhase", self._didCompleteCurrentPhase);
    v("_lastGamesGhost", self._lastGamesGhost);
    v("_lastDroppedCardRank", self._lastDroppedCardRank);
    v("_hitWithSkipCard", self._turn.hitWithSkipCard);
    v("turnTimer", self.turnTimer);
  }

 private:
  // Computer turn helpers (PlayerComputerTurn.cpp).
  void DrawForComputerTurn();
  void DrawInsideDiscardStep();
  void DropOnOwnPile(const CardPtr& card, int pile, DropCellSides side);
  void PlaySkipCard(const CardPtr& skip, Player& target);
  Player* RandomSkipTarget(bool laidDownOnly);
  void StopIfHandEnded() const;
  static bool MatchIsOver();
  void RememberDiscard(const CardPtr& card);
  bool DiscardedThisHand(const CardPtr& card) const;

  friend class Meld;
  friend class VelmoraGame;
  friend struct Testing::PlayerAccess;

  platform::Task<> TurnStartStep(CancellationToken token);
  platform::Task<> TimedAutoPlay(CancellationToken timerToken, CancellationToken turnToken);
  void ApplyDrawFirstRule();
  bool IsDropAcceptable(CellType dropCellType, int dropCellID, const CardPtr& card,
                        DropCellSides dropCellSide, PlayerType playerDroppedOn) const;
  CardPtr TakeFromHand(int uniqueID);
  void SendMove(CellType cellType, int cellID, const CardPtr& card, CardDragSourceType source,
                DropCellSides side);
  // The seat is played on this device: the local human, or a computer seat offline or here
  // on the master client.
  bool IsDrivenHere() const;
  static void ReleaseSource(std::optional<CancellationTokenSource>& source);
  static void RenewSource(std::optional<CancellationTokenSource>& source);
  void ClearEvents();
  CardList* Pile(int buildPileIndex);
  // A drop the engine makes for the seat itself (the automatic play once the time has run out).
  bool EngineDrop(CellType cellType, const CardPtr& card, PlayerType droppedOn);

  std::shared_ptr<PlayerProfileCC> _playerProfile;
  PlayerType _playerType = PlayerType::LocalPlayer;
  std::string _playerName;
  GamePhases _currentGamePhase = GamePhases::TwoSetsOfThree;
  bool _isAI = false;
  bool _realPlayerChangedAsAI = false;
  int _avatarID = 0;
  int _id = 0;
  int _betAmount = 0;
  int _winnerStanding = 0;
  CardList hand;
  CardList _buildPileStackOne;
  CardList _buildPileStackTwo;
  std::shared_ptr<LastMove> _lastMove;
  SeatTurn _turn;
  bool _didCompleteCurrentPhase = false;
  bool _lastGamesGhost = false;
  CardRank _lastDroppedCardRank = CardRank::Wild;
  CellType _lastDroppedDropCellType = CellType::DiscardPile;
  // Set only while the engine's own drop for the seat runs.
  bool _engineMove = false;

  std::optional<CancellationTokenSource> turnCancelToken;
  std::optional<CancellationTokenSource> turnTimerCancelToken;
  std::optional<CancellationTokenSource> addCardsToHandWithDelayCancelToken;
  std::optional<CancellationTokenSource> endTurnWithDelayCancelToken;
  std::optional<CancellationTokenSource> CheckIfBuildPileCompletedCancelToken;
  int turnTimer = 0;
  CardPtr _lastDiscardedAICard;
  CardPtr _topDiscardPileCardSelectedByAI;
  // Every card the computer has thrown away in this hand (a new hand brings new card objects,
  // so older ones expire by themselves). Not part of any record.
  std::vector<std::weak_ptr<Card>> _cardsDiscardedByAI;
};

using PlayerPtr = std::shared_ptr<Player>;

// Who plays a computer seat's turn: the built-in computer player unless a driver is installed
// (the headless harness scripts seats through it).
class ComputerTurnPort {
 public:
  virtual ~ComputerTurnPort() = default;
  virtual platform::Task<> PlayTurn(Player& player, float cardThrowDelay,
                                    platform::CancellationToken token) {
    return player.PlayAITurn(cardThrowDelay, token);
  }
};

}  // namespace Velmora
