#pragma once

#include "platform/Event.h"
#include "platform/scene/Component.h"

// Straight onto an online random match of `seats` seats, for a run started from the command
// line: logs this installation's guest in, joins the lobby and opens the game scene, which finds
// or makes the room. A failed login or lobby ends the run with a log line.
class OnlineStart : public platform::Component {
 public:
  int seats = 2;

 protected:
  void Start() override;

 private:
  void LoggedIn(bool success);
  void EnterGameScene();

  platform::Subscription _setupComplete;
};
