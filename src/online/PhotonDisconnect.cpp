/*
 * Decides what a lost room link means for the player: a silent return to the match, a dialog, or
 * nothing. OnDisconnected weighs the cause, the current screen and whether a match is under way;
 * at the table it tries to rejoin at once, elsewhere it may only tell the player. The retry count
 * is shared by successive losses, so a link that keeps dropping ends in GiveUpReconnecting.
 */
#include "core/Game.h"
#include "match/MatchContext.h"
#include "match/Port.h"
#include "match/VelmoraGameManager.h"
#include "online/OnlinePorts.h"
#include "online/PhotonManager.h"
#include "platform/Log.h"

namespace Velmora {

namespace {

// One try, then up to three more in a row.
constexpr int kReconnectTries = 4;

OnlineShell& Shell() {
  return Port<OnlineShell>::Get();
}

// Asks the connection directly because PhotonManager::currentRoom() gives null whenever InRoom()
// is false. Without room information the count is 0.
int ListedPlayers(const RoomConnection& room) {
  const rooms::RoomInfo* info = room.CurrentRoom();
  return info ? info->playerCount() : 0;
}

}  // namespace

bool PhotonManager::MatchUnderWay(rooms::DisconnectCause cause) const {
  if (cause == rooms::DisconnectCause::ClientRequest) return false;
  VelmoraGame* match = Ctx::Match();
  // Any one sign is enough: an event number not yet reset, the phase panel on show, or a match
  // that is no longer new.
  return _lastReceivedEvent != 0 || Ctx::Scene().IsPhasePanelShowing() ||
         (match && !match->isNewGame());
}

void PhotonManager::OnDisconnected(rooms::DisconnectCause cause) {
  // Joining an invited game from the game scene takes over here, before the retry count or any
  // dialog is touched.
  if (Game::joiningPrivatePushNotificationGameFromGameScene) {
    Shell().ReloadGameSceneAndJoinTheGame();
    return;
  }
  Port<OnlineAccount>::Get().LogEvent(GameEvents::DisconnectedFromPhoton, rooms::ToString(cause));
  // A delayed start still pending would otherwise fire without a room.
  CancelInvoke("StartTheOnlineRandomGameWithDelay");
  Game::acceptingInvite = false;
  const UIScreens screen = Game::uiScreen();
  if (screen == UIScreens::GameOverScreen) Shell().OnDisconnectedInGameOverScreen();
  const bool clientAsked = cause == rooms::DisconnectCause::ClientRequest;
  const bool underWay = MatchUnderWay(cause);
  const bool atTable = screen == UIScreens::PauseScreen || screen == UIScreens::GameplayScreen;
  // This relies on the order of the UIScreens values: moving a screen across SettingsScreen
  // changes whether it gets the dialog.
  const bool dialogScreen = screen >= UIScreens::SettingsScreen;
  if (underWay && atTable) {
    if (ListedPlayers(Room()) > 1) Shell().ShowLoadingScreen(Text(LKeys::PLEASEWAIT));
    VelmoraGameManager* manager = VelmoraGameManager::instance;
    if (Player* local = manager ? manager->localPlayer() : nullptr) local->CancelTurnTimer();
    // Spent before the try: from 3, the first three losses leave 2, 1 and 0 and may retry, while a
    // fourth leaves -1 and gives up, unless the count is raised in between.
    --_retryJoinRoomMaxCount;
    TryReconnectAndRejoin();
    return;
  }
  // Must come before the dialogs below, so that a disconnect the client asked for, such as the one
  // in GiveUpReconnecting, shows none from here.
  if (clientAsked) return;
  if (underWay) {
    Shell().HideLoadingScreen();
    if (ListedPlayers(Room()) > 1) {
      if (dialogScreen) PunGotDisconnectedDialog();
    } else if (Game::isOnlineGame()) {
      PunGotDisconnectedDialog();
    }
    return;
  }
  if (Game::isOnlineGame() && dialogScreen) PunGotDisconnectedDialog();
}

void PhotonManager::TryReconnectAndRejoin() {
  // Each lost link starts a series of tries; when the series themselves keep failing the
  // player is told instead of waiting for ever.
  bool accepted = false;
  if (_retryJoinRoomMaxCount >= 0) {
    // Stops at the first accepted request or as soon as the internet is gone.
    for (int i = 0; i < kReconnectTries && !accepted && Game::isConnectedToInternet(); ++i)
      accepted = Room().ReconnectAndRejoin();
  }
  if (accepted && Game::isConnectedToInternet()) {
    // TakeRejoinedTurn gives out the saved turn only while this flag is set.
    Game::rejoinedGameAfterDisconnection = true;
    Port<OnlineAccount>::Get().LogEvent(GameEvents::ReconnectedToPhoton, "");
    return;
  }
  GiveUpReconnecting();
}

void PhotonManager::GiveUpReconnecting() {
  platform::Log::Warning("rooms: the room could not be rejoined");
  // Outside an online game there is nobody to tell, so the link and the screen stay as they are.
  if (!Game::isOnlineGame()) return;
  Shell().HideLoadingScreen();
  Room().Disconnect();
  PunGotDisconnectedDialog();
}

}  // namespace Velmora
