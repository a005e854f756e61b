#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

class GameSceneUIController;
class IntroScreenUIController;

// The boot scene's component: loads the menu scene loadDelay seconds after it is created.
class UIBootScene : public platform::Component {
 public:
  float loadDelay = 1;

  void LoadLevel();

 protected:
  // Scheduled when the object first runs: timed calls need an enabled component.
  void OnEnable() override;

 private:
  bool _scheduled = false;
};

// The run's manager: counts the launch and sets the frame rate, sleep and log policy once.
// The first copy is kept across scene loads; a later copy destroys its own object.
class GameManager : public platform::Component {
 public:
  static inline platform::Handle<GameManager> instance;
  // Set by the two scene controllers when they initialise, so code outside the scenes can
  // reach the controller of the scene that is loaded.
  GameSceneUIController* gameSceneUIController = nullptr;
  IntroScreenUIController* introScreenUIController = nullptr;

 protected:
  void Awake() override;
};

// Keep-the-first-copy component with nothing else to do.
class SingletonTemplate : public platform::Component {
 public:
  static inline platform::Handle<SingletonTemplate> instance;

 protected:
  void Awake() override;
};
