/*
 * Runs the start-up components inside a test engine and checks what they leave behind: the scene
 * that is active, the singletons that survive, the preferences on disk and the objects that are
 * shown. The fixture registers small scenes, tests load them by name, and engine.Step moves time
 * forward. Preferences live in a temporary file, and both they and the log level are put back
 * afterwards.
 */
#include <gtest/gtest.h>

#include "core/PlayerPreference.h"
#include "core/StartUp.h"
#include "core/TempFolder.h"
#include "core/Visibility.h"
#include "platform/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/storage/PreferencesStore.h"

namespace {

using namespace platform;
using storage::PreferencesStore;

class StartUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PreferencesStore::ResetShared(dir.File("prefs.json"));
    // Loading the manager scene raises the process-wide minimum level to Error, so the old value
    // is kept for TearDown.
    level = Log::MinimumLevel();
    engine.scenes->RegisterScene(
        "Boot", [](Scene&) { SceneObject::Create("boot")->AddComponent<UIBootScene>(); });
    engine.scenes->RegisterScene("IntroScene", [](Scene&) { SceneObject::Create("menu"); });
    engine.scenes->RegisterScene("Managers", [](Scene&) {
      // This must come before the manager: the first launch reset clears the store and would wipe
      // a launch count written earlier.
      SceneObject::Create("prefs")->AddComponent<PlayerPreference>();
      SceneObject::Create("manager")->AddComponent<GameManager>();
    });
  }
  void TearDown() override {
    PreferencesStore::ResetShared("");
    Log::SetMinimumLevel(level);
  }
  std::string Active() { return engine.scenes->GetActiveScene()->name(); }
  TempFolder dir;
  ScopedEngine engine;
  LogLevel level;
};

TEST_F(StartUpTest, BootSceneLoadsTheMenuAfterOneSecond) {
  engine.scenes->LoadScene("Boot");
  engine.Step(0.9);
  // A step of zero length lets a load that was already requested take effect without moving the
  // clock. The check at 0.9 seconds therefore proves that none was requested, and the same step
  // after 1.0 seconds lets the real one finish.
  engine.Step(0.0);
  EXPECT_EQ(Active(), "Boot");
  engine.Step(0.1);
  engine.Step(0.0);
  EXPECT_EQ(Active(), "IntroScene");
  // One scene left means the menu replaced the boot scene instead of being added to it.
  EXPECT_EQ(engine.scenes->sceneCount(), 1u);
}

TEST_F(StartUpTest, TheFirstManagerWinsAndALaunchCountsOncePerRun) {
  engine.scenes->LoadScene("Managers");
  GameManager* first = GameManager::instance.get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(PlayerPreference::launchCount(), 1);  // the reset ran first, in creation order
  EXPECT_EQ(Application::targetFrameRate(), 30);
  EXPECT_EQ(Log::MinimumLevel(), LogLevel::Error);

  // The second load creates another manager. The first must outlive the scene change, the newcomer
  // must be gone after the step, and the launch count must not go up again.
  engine.scenes->LoadScene("Managers");
  engine.Step(0.0);
  EXPECT_EQ(GameManager::instance.get(), first);
  EXPECT_EQ(engine.scenes->FindObjectsOfType<GameManager>().size(), 1u);
  EXPECT_EQ(PlayerPreference::launchCount(), 1);

  auto* a = SceneObject::Create("a")->AddComponent<SingletonTemplate>();
  auto* second = SceneObject::Create("b");
  second->AddComponent<SingletonTemplate>();
  engine.Step(0.0);
  EXPECT_EQ(SingletonTemplate::instance.get(), a);
  EXPECT_EQ(engine.scenes->FindObjectsOfType<SingletonTemplate>().size(), 1u);
}

TEST_F(StartUpTest, PreferencesReachTheDiskOnPause) {
  SceneObject::Create("prefs")->AddComponent<PlayerPreference>();
  PlayerPreference::coins(42);
  // Attaching the component has already saved the first launch balance of 1000. The 42 exists only
  // in memory until the application is paused.
  EXPECT_EQ(PreferencesStore(dir.File("prefs.json")).GetInt("coins"), 1000);
  engine.scenes->SetApplicationPaused(true);
  EXPECT_EQ(PreferencesStore(dir.File("prefs.json")).GetInt("coins"), 42);
}

TEST_F(StartUpTest, VisibilityByPlatformAndService) {
  struct Case {
    std::vector<PlatformData> platforms;
    bool visible;
  };
  // An empty list, or one with no entry for the running platform, leaves the object visible. The
  // expectations treat ANDROID as the running platform, so only its own flag matters and the IOS
  // entries change nothing.
  const Case cases[] = {{{}, true},
                        {{{Platform::IOS, false}}, true},
                        {{{Platform::ANDROID, false}}, false},
                        {{{Platform::IOS, false}, {Platform::ANDROID, true}}, true}};
  std::vector<SceneObject*> byPlatform, byService;
  engine.scenes->RegisterScene("Vis", [&](Scene&) {
    for (const auto& c : cases) {
      byPlatform.push_back(SceneObject::Create("p"));
      // The list is assigned after AddComponent returns, so the component has to read it at a
      // later point and not while it is being attached.
      byPlatform.back()->AddComponent<PlatformSpecificVisibility>()->platforms = c.platforms;
    }
    // The flag alone does not decide: FACEBOOK and PHOTON both carry true, yet just PHOTON stays
    // visible. PLAYFAB with false is hidden.
    for (ServiceData d : {ServiceData{Service::FACEBOOK, true}, ServiceData{Service::PHOTON, true},
                          ServiceData{Service::PLAYFAB, false}}) {
      byService.push_back(SceneObject::Create("s"));
      byService.back()->AddComponent<ServiceSpecificVisibility>()->service = d;
    }
  });
  engine.scenes->LoadScene("Vis");
  for (std::size_t i = 0; i < byPlatform.size(); ++i)
    EXPECT_EQ(byPlatform[i]->activeSelf(), cases[i].visible) << i;
  EXPECT_FALSE(byService[0]->activeSelf());
  EXPECT_TRUE(byService[1]->activeSelf());
  EXPECT_FALSE(byService[2]->activeSelf());
}

}  // namespace
