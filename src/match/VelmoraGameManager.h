#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "match/VelmoraGame.h"

namespace Velmora {

// The game scene's owner of the current match and the one way in for everybody else. Every
// forwarder answers its no-match value while there is no match.
class VelmoraGameManager {
 public:
  inline static VelmoraGameManager* instance = nullptr;

  VelmoraGameManager();
  ~VelmoraGameManager();
  VelmoraGameManager(const VelmoraGameManager&) = delete;
  VelmoraGameManager& operator=(const VelmoraGameManager&) = delete;

  VelmoraGame* gameInstance() const { return game.get(); }
  const std::shared_ptr<VelmoraGame>& gameShared() const { return game; }

  // --- life of the component
  // Starts the match for the chosen play mode half a second later.
  void Start();
  void OnApplicationPause(bool paused);
  void OnApplicationQuit() { DestroyGameInstance(); }

  // --- match control
  void CreateGame();
  void CreateOfflineGame();
  void CreateOnlineRandomGame();
  void CreateOnlinePrivateGame();
  void LoadOfflineGame();
  void LoadNetworkGame(std::shared_ptr<VelmoraGame> networkGame);
  void LoadGameUIForNetworkPlayers(VelmoraGame& game, bool isNextPhase, bool showPhaseDialog);
  void CreateLoadedGame(std::shared_ptr<VelmoraGame> loadedGame);
  void PrepareGameUI(const std::vector<PlayerPtr>& players, bool isNextPhase, bool showPhaseDialog);
  void DestroyGameInstance();
  void SaveOfflineGameToDisk();
  void DeleteSaveFile();
  // The match is over: the offline save goes, then the game-over screen.
  void OnGameOver();

  // --- facade over the match
  int remainingCardsInDeck() const { return game ? game->remainingCardsInDeck() : -1; }
  int discardPileCardsCount() const { return game ? game->discardPileCardsCount() : -1; }
  const std::vector<PlayerPtr>* players() const { return game ? &game->players() : nullptr; }
  Player* currentPlayer() const { return game ? game->currentPlayer() : nullptr; }
  CardPtr topDeckCard() const { return game ? game->topDeckCard() : nullptr; }
  CardPtr topDiscardPileCard() const { return game ? game->topDiscardPileCard() : nullptr; }
  Player* localPlayer() const;
  Player* FindDisconnectedLocalPlayer() const {
    return game ? game->FindDisconnectedLocalPlayer() : nullptr;
  }
  Player* FindPlayerWhoFinishedHand() const {
    return game ? game->FindPlayerWhoFinishedHand() : nullptr;
  }
  Player* FindPlayerWithID(int id) const { return game ? game->FindPlayerWithID(id) : nullptr; }
  std::vector<Player*> GetAllOpponentsWhoFinishedCurrentPhase() const;
  std::vector<Player*> GetAllPlayerssWhoFinishedCurrentPhase() const;
  std::vector<Player*> GetPlayersInWinningOrder() const;
  CardPtr GetTopCardFromDeck(bool getAndRemove) const;
  CardList GetCardsFromDeckForHand(int count, bool fireNetworkEvent) const;
  CardPtr MoveCardToDiscardPile(const CardPtr& card) const;
  bool ExistsInDeck(int uniqueID) const { return game && game->ExistsInDeck(uniqueID); }
  void OnDeckTap(const CardPtr& card) const;
  void OnDiscardPileTap(const CardPtr& card) const;
  void SetNextPlayerTurnWithDelay(double delay) const;
  void CancelSetNextPlayerTurnWithDelay() const;
  void CreateNewPhase(Player* completedPlayer) const;
  void OnPhaseCompleteInOfflineGame(Player* completedPlayer) const;
  void SyncDeck() const;
  void ShowGameOverScreen() const;
  // Room events about the match, forwarded to it (nothing without a match).
  void SyncBuildPiles(const PUNBuildPilesSyncMessage& record) const;
  void NetworkGameOnSetNextPlayer(int index) const;
  void OnNetworkPlayerTurnBegin(int id) const;
  bool OnNetworkPlayerTurnEnd(int id) const;
  void OnOpponentDeckTap(int id) const;
  void OnOpponentDiscardPileTap(int id) const;
  void OnTurnSetToSkippedPlayer(int id) const;
  void RecheckIfBuildPileCompletedWithDelay(bool didDisconnect) const;
  void OnPlayerValidDrop(const PUNMoveMessage& move) const;
  void SyncPlayer(PlayerPtr player) const;
  void SyncDeck(std::shared_ptr<Deck> deck) const;
  void OnAddCardsToHandToOpponent(int count, CardDragSourceType source) const;
  void OnAddCardsToHandToUIOpponent(int count, CardDragSourceType source) const;
  void OnCardsAddedToStockPile(int count) const;
  void OnBuildPileComplete(int index) const;
  void OnOpponentHitPlayer(const PUNOnOpponentHit& msg) const;
  void OnOpponentHitPlayerWithSkipCard(const PUNOnHitWithSkipCard& msg) const;
  void MoveTopDeckCardToDiscardPile(bool syncWithNetworkPlayers) const;
  // A player left the room: his seat (null for none) goes to the computer.
  void OnPhotonPlayerLeftTheRoom(Player* player) const;
  std::optional<PUNBuildPilesSyncMessage> GetBuildPilesOfPlayer(int playerIndex) const;

 private:
  // A delayed call of this component; dropped with it.
  void After(double seconds, std::function<void()> fn);
  void StartNewMatch(PlayModes mode);
  static platform::Task<> CallAfter(double seconds, std::function<void()> fn,
                                    platform::CancellationToken token);

  std::shared_ptr<VelmoraGame> game;
  platform::CancellationTokenSource _delayedCalls;
};

}  // namespace Velmora
