/*
 * Keeps a match in step between the clients of a room. The master seats and deals, then sends the
 * match; a receiving client relabels the seats from its own point of view. Incoming moves bring
 * whole seat records, which are merged through SyncPlayer before the seats are looked up again,
 * because merging may replace the objects. When a player leaves, his seat goes to the computer and
 * the master gets a stalled turn moving again.
 */
#include <algorithm>
#include <utility>

#include "core/Game.h"
#include "match/MatchContext.h"
#include "match/Text.h"
#include "match/VelmoraGame.h"
#include "match/VelmoraGameManager.h"
#include "platform/Log.h"

namespace Velmora {

namespace {

// The bet given to a seat that has no claim in the roster.
constexpr int kBetWithoutClaim = 100;
constexpr double kAdvanceAfterRepair = 0.1;
constexpr float kCompleteAnimationDelay = 0.5f;

// The pointer leads into the seating passed in and lasts as long as that does; null means the
// actor isn't in the room.
const OnlineSeating::RoomSeat* RoomSeatOf(const OnlineSeating& s, int actor) {
  auto it = std::find_if(s.roomPlayers.begin(), s.roomPlayers.end(),
                         [actor](const auto& p) { return p.actorNumber == actor; });
  return it == s.roomPlayers.end() ? nullptr : &*it;
}

const OnlineSeating::Claim* ClaimOf(const OnlineSeating& s, int actor) {
  auto it = std::find_if(s.roster.begin(), s.roster.end(),
                         [actor](const auto& c) { return c.playerID == actor; });
  return it == s.roster.end() ? nullptr : &*it;
}

std::string LeftTheGameText(const std::string& name) {
  return name + " " + Game::GetLocTxt(LKeys::LEFTTHEGAME) + ". \n" +
         Game::GetLocTxt(LKeys::AIWILLPLAYAS) + " " + name + ".";
}

}  // namespace

// Seat i belongs to actor i + 1. With actors 1 and 2 present and claimed in a three-seat match,
// seat 2 finds no actor 3 and becomes a computer seat with a bet of 100.
void VelmoraGame::CreateOnlineGame(const OnlineSeating& seating) {
  for (int i = 0; i < totalPlayersCount; ++i) {
    const int actor = i + 1;
    const OnlineSeating::RoomSeat* roomPlayer = RoomSeatOf(seating, actor);
    const OnlineSeating::Claim* claim = ClaimOf(seating, actor);
    const bool local = actor == seating.localActor;
    // The local seat stays human even without a claim; another seat needs both its room entry and
    // its claim.
    const bool isAI = (roomPlayer && claim) ? false : !local;
    auto seat = std::make_shared<Player>(local ? PlayerType::LocalPlayer : PlayerType::Opponent, i,
                                         isAI, claim ? claim->betAmount : kBetWithoutClaim);
    const auto& last = seating.lastGameProfiles;
    // An inactive player keeps a human seat but not his claimed profile: last game's profile for
    // that seat comes next, then a random computer one.
    if (roomPlayer && !roomPlayer->isInactive && claim) {
      seat->CreatePlayerProfile(claim->profile, false);
    } else if (static_cast<std::size_t>(i) < last.size() && last[static_cast<std::size_t>(i)]) {
      // The true marks the profile as a ghost of the last game, a mark that LoadNetworkGame
      // carries over.
      seat->CreatePlayerProfile(*last[static_cast<std::size_t>(i)], true);
    } else {
      seat->CreatePlayerProfile(Ctx::Profiles().RandomComputerProfile(false), false);
    }
    _players[static_cast<std::size_t>(i)] = std::move(seat);
  }
  CachePlayerProfiles();
  DealTable();
  // Sent last, so the others receive the seats with their hands, the deck and the first discard
  // already in place.
  Ctx::Room().SendTheGameInstanceToOtherPlayers(*this);
}

void VelmoraGame::CachePlayerProfiles() const {
  std::vector<std::shared_ptr<PlayerProfileCC>> profiles;
  // An empty seat still adds a null, which keeps list position and seat index the same.
  for (const PlayerPtr& seat : _players) profiles.push_back(seat ? seat->playerProfile() : nullptr);
  Ctx::Room().CachePlayerProfiles(std::move(profiles));
}

// Here the match sets the hub's timer and seat count, the reverse of creating one, so this client
// follows the master's choices.
void VelmoraGame::LoadNetworkGame() {
  Game::useMultiplayerTimer = _useGameTimer;
  Game::totalPlayers = totalPlayersCount;
  Player* local = networkLocalPlayer();
  if (local) {
    Game::localPlayerID = local->id();
  } else {
    Ctx::Dialogs().ShowMessage(Game::GetLocTxt(LKeys::ALERT),
                               Game::GetLocTxt(LKeys::PUNGOTDISCONNECTED),
                               Game::GetLocTxt(LKeys::OK), [] {
                                 // The match is looked up when OK is pressed, as the one that
                                 // showed the message may be gone by then.
                                 if (VelmoraGame* match = Ctx::Match()) match->ContinueToMainMenu();
                               });
  }
  CachePlayerProfiles();
  for (const PlayerPtr& seat : _players) {
    // The record carries the types as its sender saw them, so each client marks its own seat as
    // local and the rest as opponents.
    seat->UpdateNetworkPlayerType(seat.get() == local ? PlayerType::LocalPlayer
                                                      : PlayerType::Opponent);
    seat->CreatePlayerProfile(seat->playerProfile() ? *seat->playerProfile() : PlayerProfileCC(),
                              seat->lastGamesGhost());
  }
}

// Takes in a seat record from the room. A seat played on this device keeps its object and copies
// the values; another seat is exchanged for the new record. Pointers to a seat taken before this
// call may therefore be stale after it.
void VelmoraGame::SyncPlayer(PlayerPtr player) {
  if (!player || !SeatAt(player->id())) {
    platform::Log::Warning("A seat record for a seat this match does not have; ignored");
    return;
  }
  // Actor numbers start at 1 and seat ids at 0.
  const int localId = Ctx::Room().LocalActorNumber() - 1;
  player->UpdateNetworkPlayerType(player->id() == localId ? PlayerType::LocalPlayer
                                                          : PlayerType::Opponent);
  Player& seat = *_players[static_cast<std::size_t>(player->id())];
  // Computer seats run on the master, a human seat on its owner's client. The present seat decides
  // this, not the incoming record.
  const bool playedHere = seat.isAI() ? Ctx::IsMaster() : seat.id() == localId;
  if (playedHere && &seat != player.get()) {
    // Exchanging the record would end what runs on it here: the turn's timer and steps, and
    // the views bound to it.
    seat.TakeCopy(*player);
    return;
  }
  // The seat's view finds its seat through the record it shows: that one must live until the
  // view has taken the new record.
  const PlayerPtr shown = std::exchange(_players[static_cast<std::size_t>(player->id())], player);
  Ctx::Table().SyncUIPlayer(*player);
}

void VelmoraGame::OnOpponentPlayerValidDrop(const PUNMoveMessage& move) {
  SyncPlayer(move.player);
  // Looked up after the sync, which may have put another object in the seat.
  Player* player = FindPlayerWithID(move.playerID);
  if (!player) return;
  player->OnOpponentValidDrop(move);
  Player* current = currentPlayer();
  if (current && current->ValidateCurrentPhase()) {
    Ctx::Table().PlayBuildDeckAnimation("complete", move.dropCellID, kCompleteAnimationDelay,
                                        false);
  }
  // A card dropped on a build pile stays there; any other drop ends on the discard pile.
  if (move.cardDropCellType != CellType::BuildPile) MoveCardToDiscardPile(move.card);
}

void VelmoraGame::OnOpponentHitPlayer(const PUNOnOpponentHit& msg) {
  // Both records go in before either lookup, so that hit and hitter are the current objects.
  SyncPlayer(msg.playerWhoGotHit);
  SyncPlayer(msg.playerWhoHit);
  Player* hit = msg.playerWhoGotHit ? FindPlayerWithID(msg.playerWhoGotHit->id()) : nullptr;
  Player* hitter = msg.playerWhoHit ? FindPlayerWithID(msg.playerWhoHit->id()) : nullptr;
  if (!hit || !hitter) return;
  if (SeatView* view = Ctx::Table().FindUIPlayerWithID(hit->id()))
    view->OnOpponentHitPlayer(msg.hitCard, *hitter, msg.dropCellID, msg.dropCellSide);
}

// Uses the record just for its id, without merging it, so the mark goes onto the seat as this
// client holds it.
void VelmoraGame::OnOpponentHitPlayerWithSkipCard(const PUNOnHitWithSkipCard& msg) {
  Player* hit = msg.playerWhoGotHit ? FindPlayerWithID(msg.playerWhoGotHit->id()) : nullptr;
  if (!hit) return;
  // The model takes the mark; the seat view only shows it.
  hit->HitPlayerWithSkipCard();
  if (SeatView* view = Ctx::Table().FindUIPlayerWithID(hit->id())) view->OnHitPlayerWithSkipCard();
}

void VelmoraGame::OnSyncDeck(std::shared_ptr<Deck> received) {
  if (!received) return;
  deck = std::move(received);
  // Zero cards taken: listeners just learn the new remaining count.
  Deck::onTakeCardsFromDeck.Invoke(0, deck->remainingCards());
  Player* local = networkLocalPlayer();
  // The top card is shown for play only on the local player's own turn; without a local seat it
  // counts as not his.
  ShowDeckTopCardFor(local && local->isMyTurn());
}

void VelmoraGame::OnAddCardsToHandToOpponent(int count, CardDragSourceType source) {
  Player* current = currentPlayer();
  if (!current) return;
  current->OnNetworkPlayerCardsAddedToHand(count, source);
  Deck::onTakeCardsFromDeck.Invoke(count, remainingCardsInDeck());
  // Cards taken from the discard pile also have to leave this client's copy of it.
  if (source == CardDragSourceType::DiscardPile) RemoveCardFromDiscardPile();
}

void VelmoraGame::OnAddCardsToStockPile(int count) {
  if (Player* current = currentPlayer()) current->OnNetworkPlayerCardsAddedToStockPile(count);
}

void VelmoraGame::OnBuildPileComplete(int buildPileIndex) {
  onBuildPileCompleteEvent.Invoke(buildPileIndex);
}

// What a departure means depends on the room's state: before the start the master looks for
// players again, during play the computer takes the seat, and after the end the seat is merely
// marked.
void VelmoraGame::OnPhotonPlayerLeftTheRoom(Player* leftPlayer) {
  if (!leftPlayer || !isOnline()) return;
  const bool isMaster = Ctx::IsMaster();
  RoomPort& room = Ctx::Room();
  SceneControllerPort& scene = Ctx::Scene();
  // Asked before SetPlayerAsAI below, after which the leaver would count as a computer and get no
  // message.
  if (!leftPlayer->isAI())
    Ctx::Dialogs().ShowToastMessage(LeftTheGameText(leftPlayer->playerName()), 2.0f);
  switch (room.GameState()) {
    case PUNGameStates::None:
      if (scene.IsGameplayScreenShowing() && _isNewGame) {
        Ctx::Dialogs().ShowMessage(Game::GetLocTxt(LKeys::ALERT),
                                   Game::GetLocTxt(LKeys::OPPLEFTTHEGAME),
                                   Game::GetLocTxt(LKeys::OK), [] {
                                     if (VelmoraGame* match = Ctx::Match())
                                       match->ContinueToMainMenu();
                                   });
      }
      return;
    case PUNGameStates::JoinedGame:
      if (!isMaster) return;
      if (_playMode == PlayModes::OnlinePrivate) {
        room.SendStartPrivateGameMessage();
      } else {
        room.CheckIfAnyRandomPlayerFound();
      }
      return;
    case PUNGameStates::GameStarted:
      if (!scene.IsGameplayScreenShowing()) return;
      // Comes before the repair, which restarts the turn on the understanding that the computer
      // now plays it.
      leftPlayer->SetPlayerAsAI();
      if (leftPlayer->isMyTurn() && leftPlayer->playedCurrentTurn()) {
        if (SeatView* view = Ctx::Table().FindUIPlayerWithID(leftPlayer->id()))
          view->ToggleTurnTimer(false);
      }
      // A single client repairs the turn; several doing so would each schedule an advance.
      if (isMaster) RepairTurnAfterLeaver(*leftPlayer);
      return;
    case PUNGameStates::GameOver:
      leftPlayer->SetPlayerAsAI();
      return;
  }
}

// Works out where the turn stood when the player left and resumes it from there. A leaver with an
// empty hand had finished, so his hand is completed for him first.
void VelmoraGame::RepairTurnAfterLeaver(Player& leaver) {
  if (leaver.Hand().empty()) {
    leaver.CompletedHandMoveToNextPhase();
    return;
  }
  if (Ctx::Scene().IsPhasePanelShowing()) return;
  // With no event received yet, or a hand just completed, there is no turn in progress to repair.
  const int last = Ctx::Room().LastReceivedEvent();
  Player* current = currentPlayer();
  if (last == 0 || last == static_cast<int>(PunEvents::ON_PLAYER_COMPLETED_HAND) ||
      (current && current->Hand().empty()))
    return;
  if (leaver.isMyTurn()) {
    if (!leaver.playedCurrentTurn()) {
      leaver.SetTurn();  // now played by the computer
      return;
    }
    // He had already played, so the turn simply passes to the next seat.
    leaver.ResetStats();
    CancelSetNextPlayerTurn();
    SetNextPlayerTurnWithDelay(kAdvanceAfterRepair);
    return;
  }
  // Before the first turn the index is -1. It becomes 0 here, and if that seat hasn't started, the
  // last branch steps back to -1 and the advance lands on 0.
  if (_currentPlayerIndex < 0) _currentPlayerIndex = 0;
  current = currentPlayer();
  if (!current) return;
  if (current->playedCurrentTurn()) {
    // A human seat is left alone, since its own client plays it.
    if (current->isAI()) current->ForceEndTurn();
  } else if (current->playerTurnStarted()) {
    if (current->isAI()) current->SetTurn();
  } else {
    // The turn was given but never started: give the same seat the turn again.
    CancelSetNextPlayerTurn();
    // With the turn at seat 2, the index drops to 1 and the advance brings it back to 2.
    _currentPlayerIndex -= 1;
    SetNextPlayerTurnWithDelay(kAdvanceAfterRepair);
  }
}

// Picks up a computer seat's turn on the master from wherever it stopped: an empty hand is
// completed, a played turn ended, a started one set again, and one not yet started is given anew.
// Human seats and other clients are passed over.
void VelmoraGame::RetakeComputerTurn() {
  Player* current = currentPlayer();
  if (_isGameOver || !current || !current->isAI() || !Ctx::IsMaster()) return;
  if (current->Hand().empty()) {
    current->CompletedHandMoveToNextPhase();
  } else if (current->playedCurrentTurn()) {
    current->ForceEndTurn();
  } else if (current->playerTurnStarted()) {
    current->SetTurn();
  } else {
    CancelSetNextPlayerTurn();
    _currentPlayerIndex -= 1;
    SetNextPlayerTurnWithDelay(kAdvanceAfterRepair);
  }
}

// Clears the cached profiles before leaving the room, so they aren't carried into the next one.
void VelmoraGame::ContinueToMainMenu() {
  RoomPort& room = Ctx::Room();
  room.ClearPlayerProfilesCache();
  room.LeaveRoom();
  Ctx::Scene().LoadIntroScene();
}

}  // namespace Velmora
