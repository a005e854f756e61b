/*
 * Checks how scenes are loaded, stacked, replaced and unloaded. Scenes registers three factories,
 * each building one root with a Recorder tagged by the scene's name, so the shared journal shows
 * which scene got which callback. Asynchronous requests finish inside a later engine step, so the
 * tests request first, step the engine and then look at the result.
 */
#include <gtest/gtest.h>

#include "Recorder.h"

using namespace platform;
using Journal = std::vector<std::string>;

namespace {
struct Scenes {
  // Declared before engine and so destroyed after it: a recorder torn down with the engine still
  // has a journal to write to.
  Journal j;
  ScopedEngine engine;
  Scenes() {
    for (const char* name : {"IntroScene", "GameScene", "GameSceneHUD"}) {
      engine.scenes->RegisterScene(name, [this, name](Scene&) {
        auto* r = SceneObject::Create(std::string(name) + "Root")->AddComponent<Recorder>(j, name);
        // Runs after AddComponent has returned, yet Awake must already see the value, so Awake has
        // to wait until the factory is done.
        r->configured = "set by factory";
      });
    }
  }
  SceneManager& sm() { return *engine.scenes; }
};
}  // namespace

TEST(SceneManager, AsyncLoadCompletesOnALaterFrameAndReplacesTheScene) {
  Scenes s;
  s.sm().LoadScene("IntroScene");
  EXPECT_EQ(s.sm().FindObjectOfType<Recorder>()->configuredAtAwake, "set by factory");
  bool done = false;
  auto op = s.sm().LoadSceneAsync("GameScene", LoadSceneMode::Single, [&] { done = true; });
  ASSERT_NE(op, nullptr);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(s.sm().GetActiveScene()->name(), "IntroScene");
  s.engine.Step(1.0 / 30);
  EXPECT_TRUE(done);
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(s.sm().GetActiveScene()->name(), "GameScene");
  EXPECT_EQ(s.sm().sceneCount(), 1u);
  // IntroScene has no Start entry because it is replaced in the first frame that runs. GameScene
  // is loaded and started within that same step.
  EXPECT_EQ(s.j, (Journal{"IntroScene:Awake", "IntroScene:OnEnable", "IntroScene:OnDisable",
                          "IntroScene:OnDestroy", "GameScene:Awake", "GameScene:OnEnable",
                          "GameScene:Start"}));
}

TEST(SceneManager, SceneLoadedOnTopKeepsTheFirstAlive) {
  Scenes s;
  s.sm().LoadScene("GameScene");
  s.sm().LoadSceneAsync("GameSceneHUD", LoadSceneMode::Additive);
  s.engine.StepFrames(2);
  EXPECT_EQ(s.sm().sceneCount(), 2u);
  EXPECT_EQ(s.sm().GetActiveScene()->name(), "GameScene");
  auto* first = s.sm().GetSceneByName("GameScene")->GetRoot(0)->GetComponent<Recorder>();
  // Two frames give two updates: loading another scene on top does not pause or restart this one.
  EXPECT_EQ(first->updates, 2);
  s.sm().UnloadSceneAsync("GameSceneHUD");
  s.engine.StepFrames(1);
  EXPECT_EQ(s.sm().sceneCount(), 1u);
  EXPECT_EQ(first->updates, 3);
}

TEST(SceneManager, PersistentObjectsSurviveSingleLoads) {
  Scenes s;
  s.sm().LoadScene("IntroScene");
  auto* keeper = SceneObject::Create("Keeper");
  auto* child = SceneObject::Create("Child", keeper);
  DontDestroyOnLoad(child);  // moves its root along
  // Tells whether the object still lives without reading through a pointer that may have gone
  // stale.
  Handle<SceneObject> kept(keeper);
  s.sm().LoadScene("GameScene");
  EXPECT_TRUE(kept);
  EXPECT_EQ(s.sm().Find("Child"), child);
  EXPECT_EQ(s.sm().Find("IntroSceneRoot"), nullptr);
}

TEST(SceneManager, UnknownScenesAndRequestsDuringALoadAreHandled) {
  Scenes s;
  LogCapture log;
  EXPECT_EQ(s.sm().LoadSceneAsync("Nowhere"), nullptr);
  EXPECT_EQ(s.sm().LoadScene("Nowhere"), nullptr);
  EXPECT_TRUE(log.Contains("no scene named 'Nowhere'"));
  // A load requested by the completion of another waits for the next frame.
  s.sm().LoadSceneAsync("IntroScene", LoadSceneMode::Single,
                        [&] { s.sm().LoadSceneAsync("GameScene"); });
  // This step completes IntroScene, and its callback asks for GameScene. The second step is needed
  // to bring that one in.
  s.engine.Step(0.1);
  EXPECT_EQ(s.sm().GetActiveScene()->name(), "IntroScene");
  s.engine.Step(0.1);
  EXPECT_EQ(s.sm().GetActiveScene()->name(), "GameScene");
}
