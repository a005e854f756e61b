/*
 * Copies one device's share of the global game settings to and from a private struct, so that
 * devices taking turns in one process do not see each other's values. Both directions walk the
 * same field list and differ only in which side is assigned. A global missing from that list would
 * carry over from one device to the next.
 */
#include "HubState.h"

#include "core/Game.h"
#include "match/ComputerSeats.h"
#include "match/GameRules.h"

namespace onlinesim {

namespace {
// One list of the fields for both directions.
template <class Hub, class Op>
void EachField(Hub& h, Op op) {
  op(h.uiScreen, Game::_uiScreen);
  op(h.prevUIScreen, Game::_prevUIScreen);
  op(h.playMode, Game::_playMode);
  op(h.totalPlayers, Game::totalPlayers);
  op(h.selectedBetAmount, Game::selectedBetAmount);
  op(h.isNewGame, Game::isNewGame);
  op(h.saveLoadedGame, Game::saveLoadedGame);
  op(h.useSaveGameFeature, Game::useSaveGameFeature);
  op(h.useMultiplayerTimer, Game::useMultiplayerTimer);
  op(h.showingTutorial, Game::showingTutorial);
  op(h.tutorialStep, Game::tutorialStep);
  op(h.completedPhase, Game::completedPhase);
  op(h.playerIndexWhoFinishedTheLastPhaseHand, Game::playerIndexWhoFinishedTheLastPhaseHand);
  op(h.localPlayerID, Game::localPlayerID);
  op(h.roomName, Game::roomName);
  op(h.rejoinedGameAfterDisconnection, Game::rejoinedGameAfterDisconnection);
  op(h.remaingTimeWhenDisconnected, Game::remaingTimeWhenDisconnected);
  op(h.disconnectedInMyTurn, Game::disconnectedInMyTurn);
  op(h.acceptingInvite, Game::acceptingInvite);
  op(h.joiningPrivatePushNotificationGameFromGameScene,
     Game::joiningPrivatePushNotificationGameFromGameScene);
  op(h.roomCodeForInvitedGame, Game::roomCodeForInvitedGame);
  op(h.photonRemoteGameVersion, Game::photonRemoteGameVersion);
  op(h.testingGame, Game::testingGame);
  op(h.testingPhases, Game::testingPhases);
  op(h.shuffleDeck, Game::shuffleDeck);
  op(h.gameStartPhase, Game::gameStartPhase);
  op(h.computerPlaysLocalSeat, Game::computerPlaysLocalSeat);
}
}  // namespace

// Here the struct is the side written to; the hub is only read.
void HubState::Capture() {
  EachField(*this, [](auto& mine, const auto& hub) { mine = hub; });
}

// Being const, this deduces a const Hub, so the copy cannot change. Later changes to the globals
// reach it only through Capture.
void HubState::Restore() const {
  EachField(*this, [](const auto& mine, auto& hub) { hub = mine; });
}

}  // namespace onlinesim
