/*
 * Start-up components: one schedules the load of the intro scene by a named timed call, and the
 * others claim their singleton slot when they wake.
 */
#include "core/StartUp.h"

#include <utility>

#include "core/Game.h"
#include "core/PlayerPreference.h"
#include "platform/Log.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Singleton.h"

void UIBootScene::OnEnable() {
  // The flag is set on the first enable, so disabling and enabling the object again does not
  // schedule a second load.
  if (std::exchange(_scheduled, true)) return;
  DefineMethod("LoadLevel", [this] { LoadLevel(); });
  Invoke("LoadLevel", loadDelay);
}

void UIBootScene::LoadLevel() {
  platform::SceneManager::Current().LoadSceneAsync(Game::INTROSCENENAME,
                                                   platform::LoadSceneMode::Single);
}

void GameManager::Awake() {
  // A later copy leaves here, so the launch is counted once per run.
  if (!platform::ClaimSingleton(instance, this)) return;
  PlayerPreference::launchCount(PlayerPreference::launchCount() + 1);
  // Routine messages stay quiet in a player's run; errors are still written.
  platform::Log::SetMinimumLevel(platform::LogLevel::Error);
  platform::Application::SetTargetFrameRate(30);
  platform::Application::SetNeverSleep(true);
}

void SingletonTemplate::Awake() {
  platform::ClaimSingleton(instance, this);
}
