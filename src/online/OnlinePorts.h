#pragma once

#include <functional>
#include <string>

#include "account/GameEvents.h"
#include "match/PlayerProfileCC.h"
#include "platform/Event.h"

namespace Velmora {

// The player's account as online play needs it. The default reads the profile and the backend
// manager; a program that runs several players at once installs one per player.
class OnlineAccount {
 public:
  virtual ~OnlineAccount() = default;
  virtual PlayerProfileCC ProfileCard();
  virtual std::string PlayerName();
  virtual std::string PlayFabID();
  virtual void SubtractCoins(int amount);
  // The server's base address (http or https) and this run's session ticket.
  virtual std::string ServerAddress();
  virtual std::string SessionTicket();
  virtual void RefreshFriends();
  virtual void LogEvent(GameEvents event, const std::string& value);
  // Raised once the backend's set-up is done (null: nobody raises it).
  virtual platform::Event<bool>* SetupCompleteEvent();
};

// The screens around online play, as the room manager drives them: the dialog overlay, the
// menu's controller and the scene loads. The default uses the dialog overlay and the scene
// manager; what the menu does is the menu's to install.
class OnlineShell {
 public:
  using Answer = std::function<void(bool response, bool didCancel)>;
  virtual ~OnlineShell() = default;

  virtual void ShowMessage(const std::string& title, const std::string& body, const std::string& ok,
                           Answer answer);
  virtual void ShowQuestion(const std::string& title, const std::string& body,
                            const std::string& yes, const std::string& no, Answer answer);
  virtual void ShowLoadingScreen(const std::string& status);
  virtual void HideLoadingScreen();
  virtual void ShowToast(const std::string& text, float seconds);

  // The intro scene's controller: shows a new private room's code; hears of a code that
  // clashed (the room manager draws the next one itself); opens the game scene for a joined
  // room (the room manager holds the room's events until that scene has loaded).
  virtual bool HasIntroController() { return false; }
  virtual void OnCreatePrivateRoom() {}
  virtual void OnCreatePrivateRoomFailed() {}
  virtual void LoadLevelWithDelay() {}
  // The game scene's controller: the rematch countdown stops on a lost link.
  virtual void OnDisconnectedInGameOverScreen();
  // Scene loads: the menu, and the game scene with its HUD on top (then `loaded`).
  virtual void LoadIntroScene();
  virtual void LoadGameScenes(std::function<void()> loaded);
  virtual void OpenStorePage() {}
  // A push invitation is being joined from inside the game scene.
  virtual void ReloadGameSceneAndJoinTheGame() {}
};

}  // namespace Velmora
