#pragma once

#include <functional>

#include "common/PictureStage.h"
#include "core/Game.h"
#include "core/PlayerPreference.h"
#include "core/StartUp.h"
#include "menu/IntroScene.h"
#include "menu/IntroScreenUIController.h"

namespace tools {

// Opens the main menu on `stage` for a returning guest, as the game does after its start-up:
// `services` adds what must wake with the game manager, `player` fills in the preferences the
// menu then shows. `menu` is set each time the scene builds, so it must outlive the stage's scenes.
inline void OpenMenu(HeadlessStage& stage, IntroScreenUIController*& menu,
                     const std::function<void()>& player,
                     const std::function<void()>& services = {}) {
  auto& scenes = *stage.engine.scenes;
  scenes.RegisterScene(Game::INTROSCENENAME,
                       [&menu](platform::Scene&) { menu = Velmora::BuildIntroScene(); });
  auto* managers = platform::SceneObject::Create("GameManager");
  managers->AddComponent<PlayerPreference>();
  managers->AddComponent<GameManager>();
  if (services) services();
  stage.Step(0.1);
  PlayerPreference::isLoggedIn(true);
  PlayerPreference::loginType(LoginType::Guest);
  PlayerPreference::defaultLangSelected(true);
  player();
  scenes.LoadScene(Game::INTROSCENENAME);
  stage.Step(4);
}

}  // namespace tools
