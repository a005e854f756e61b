/*
 * Checks clip playback and object pooling, both driven by fixed engine steps of 0.125 s. Clips are
 * sampled through a callback that records the time it is given, so the tests compare whole
 * sequences of times. The pool is checked through Card's counters and through each item's parent,
 * since resting items sit below an inactive holder.
 */
#include <gtest/gtest.h>

#include "platform/scene/Engine.h"
#include "platform/tween/ClipPlayer.h"
#include "platform/tween/Pool.h"
#include "platform/tween/Tween.h"

using namespace platform;

namespace {
struct Fixture {
  ScopedEngine engine;
  // Built on the engine's loop, so it must come after engine: it is then destroyed first.
  Tweener tweens{engine.loop};
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step(0.125);
  }
};

class Card : public Component, public IPoolable {
 public:
  int spawned = 0, despawned = 0;
  void OnSpawned() override { ++spawned; }
  void OnDespawned() override { ++despawned; }
};
}  // namespace

TEST(ClipPlayer, OnceEndsOnTheLastFrameLoopWrapsStopCallsBack) {
  Fixture f;
  std::vector<float> frames;
  // Maps a clip name to its length in seconds and the function that shows the clip at a given
  // time.
  auto asset = std::make_shared<ClipAsset>();
  (*asset)["complete"] = {0.5f, [&](float t) { frames.push_back(t); }};
  auto* player = SceneObject::Create("fx")->AddComponent<ClipPlayer>();
  player->clip = asset;
  std::vector<std::string> stopped;
  auto sub = player->onStopped.Subscribe([&](const std::string& s) { stopped.push_back(s); });
  EXPECT_FALSE(player->Play("missing"));
  ASSERT_TRUE(player->Play("complete"));
  // Six frames are 0.75 s, longer than the clip. The last sample is held to 0.5, and the spare
  // frames add neither samples nor another stop event.
  f.Frames(6);
  EXPECT_EQ(frames, (std::vector<float>{0, 0.125f, 0.25f, 0.375f, 0.5f}));
  EXPECT_EQ(stopped, (std::vector<std::string>{"complete"}));
  EXPECT_FALSE(player->isPlaying());
  frames.clear();
  player->Play("complete", ClipPlayMode::Loop);
  f.Frames(5);  // 0.625 s
  // Looping wraps the time: 0.625 - 0.5 = 0.125.
  EXPECT_FLOAT_EQ(frames.back(), 0.125f);
  EXPECT_TRUE(player->isPlaying());
  player->Stop();
  EXPECT_EQ(stopped.size(), 2u);
  player->JumpToEnd();
  EXPECT_FLOAT_EQ(frames.back(), 0.5f);
  // JumpToEnd shows the last frame on a stopped player without reporting a second stop.
  EXPECT_EQ(stopped.size(), 2u);
}

TEST(ObjectPool, SpawnReusesDespawnKillsTweensAndDestroyedItemsLeave) {
  Fixture f;
  auto* table = RectTransform::Create("Table");
  auto* holder = RectTransform::Create("Pool");
  // Anything parked below an inactive holder is inactive in the hierarchy, and moving it to the
  // table makes it active again.
  holder->sceneObject()->SetActive(false);
  int made = 0;
  ObjectPool pool(
      [&](RectTransform* parent) {
        ++made;
        auto* rt = RectTransform::Create("Card", parent);
        rt->sceneObject()->AddComponent<Card>();
        return rt;
      },
      holder);
  RectTransform* a = pool.Spawn(table, {10, 20});
  RectTransform* b = pool.Spawn(table, {30, 40});
  EXPECT_EQ(a->parentRect(), table);
  EXPECT_EQ(a->anchoredPosition(), (Vector2{10, 20}));
  EXPECT_TRUE(a->sceneObject()->activeInHierarchy());
  bool completed = false;
  // No setter is needed here; just the completion matters, and it must not come once the item is
  // despawned.
  f.tweens.Value(a->sceneObject(), 0.0f, 1.0f, 1.0f, nullptr).OnComplete([&] { completed = true; });
  pool.Despawn(a);
  pool.Despawn(a);  // twice is harmless
  EXPECT_FALSE(f.tweens.IsTweening(a->sceneObject()));
  EXPECT_EQ(a->sceneObject()->GetComponent<Card>()->despawned, 1);
  EXPECT_EQ(a->parentRect(), holder);
  EXPECT_EQ(pool.Spawn(table, {0, 0}), a);  // reused
  EXPECT_EQ(made, 2);
  // One call for the first spawn and one for the reuse: new items are told as well as reused ones.
  EXPECT_EQ(a->sceneObject()->GetComponent<Card>()->spawned, 2);
  // Destroyed while still handed out. DespawnAll must leave it out, so one item rests and not two.
  Destroy(b->sceneObject());
  pool.DespawnAll();
  EXPECT_EQ(pool.activeCount(), 0u);
  EXPECT_EQ(pool.restingCount(), 1u);
  // 1.25 s outlasts the one-second tween, so a tween that had survived would have completed by
  // now.
  f.Frames(10);
  EXPECT_FALSE(completed);
}
