#pragma once

#include <string>

#include "core/GameTypes.h"
#include "match/CardTypes.h"

namespace onlinesim {

// The hub's values that belong to one device. Several devices share one process here, so each
// keeps its own copy and puts it in place while it runs.
struct HubState {
  UIScreens uiScreen = UIScreens::GameplayScreen;
  UIScreens prevUIScreen = UIScreens::GameplayScreen;
  PlayModes playMode = PlayModes::OnlineRandom;
  int totalPlayers = 4;
  int selectedBetAmount = 100;
  bool isNewGame = true;
  bool saveLoadedGame = false;
  bool useSaveGameFeature = false;
  bool useMultiplayerTimer = true;
  bool showingTutorial = false;
  int tutorialStep = 0;
  bool completedPhase = false;
  int playerIndexWhoFinishedTheLastPhaseHand = -1;
  int localPlayerID = -1;
  std::string roomName;
  bool rejoinedGameAfterDisconnection = false;
  int remaingTimeWhenDisconnected = 0;
  bool disconnectedInMyTurn = false;
  bool acceptingInvite = false;
  bool joiningPrivatePushNotificationGameFromGameScene = false;
  std::string roomCodeForInvitedGame;
  int photonRemoteGameVersion = -1;
  bool testingGame = false;
  bool testingPhases = false;
  bool shuffleDeck = true;
  Velmora::GamePhases gameStartPhase = Velmora::GamePhases::TwoSetsOfThree;
  bool computerPlaysLocalSeat = false;

  void Capture();
  void Restore() const;
};

}  // namespace onlinesim
