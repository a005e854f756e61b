#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ads/StandInNetworks.h"
#include "platform/ads/StandInVideo.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiSystem.h"

using namespace platform;

namespace {

struct StandInFixture : ::testing::Test {
  ScopedEngine engine;
  // Built on the engine's loop, so it must stay declared after engine.
  UiSystem ui{engine.loop};
  std::vector<std::string> calls;

  void Seconds(double s) {
    // Rounds to the nearest whole frame: 1.1 seconds make 33 steps.
    for (int i = 0; i < static_cast<int>(s * 30 + 0.5); ++i) engine.Step(1.0 / 30);
  }
  // Presses the close button the way a player does.
  void PressClose() {
    // Aims at the button's position instead of calling its handler, so the click has to find the
    // button by itself.
    ui.events().InjectClick(StandInVideo::Shared()
                                .closeButton()
                                ->sceneObject()
                                ->GetComponent<RectTransform>()
                                ->position());
    // One more frame, so that the click is handled before the caller looks at the result.
    engine.Step(1.0 / 30);
  }
  UnitVideoNetwork::Listener Recorder() {
    return {[this] { calls.push_back("loaded"); },
            [this](std::string why) { calls.push_back("failed: " + why); },
            [this] { calls.push_back("rewarded"); }, [this] { calls.push_back("closed"); }};
  }
};

TEST_F(StandInFixture, VideoCountsDownAndReportsWhetherItWasWatched) {
  struct Case {
    double closeAfter;
    bool watched;
  };
  // Six seconds outlast the countdown, two do not.
  for (Case c : {Case{6, true}, Case{2, false}}) {
    SCOPED_TRACE(c.closeAfter);
    bool watchedEvent = false;
    // Optional, so that not closed yet can be told from closed unwatched.
    std::optional<bool> closed;
    auto& video = StandInVideo::Shared();
    ASSERT_TRUE(video.Play([&] { watchedEvent = true; }, [&](bool w) { closed = w; }));
    EXPECT_FALSE(video.Play({}, {})) << "one video at a time";
    Seconds(c.closeAfter);
    EXPECT_EQ(watchedEvent, c.watched);
    EXPECT_FALSE(closed.has_value()) << "only the player closes it";
    PressClose();
    ASSERT_TRUE(closed.has_value());
    EXPECT_EQ(*closed, c.watched);
    EXPECT_FALSE(video.playing());
  }
}

TEST_F(StandInFixture, VideoFollowsRealTimeWhileTheGameIsPaused) {
  // Scale 0 stops scaled time, so the countdown has to follow unscaled time to reach its end.
  engine.runtime->clock.SetTimeScale(0);
  bool watched = false;
  StandInVideo::Shared().Play([&] { watched = true; }, {});
  Seconds(StandInVideo::kDefaultSeconds + 0.2);
  EXPECT_TRUE(watched);
}

TEST_F(StandInFixture, UnitNetworkLoadsOnceAndIsUsedUpByAShow) {
  StandInUnitNetwork network;
  network.SetListener(Recorder());
  network.Load("unit");
  // A second Load while the first is under way must not bring a second loaded callback.
  network.Load("unit");
  Seconds(1.1);
  ASSERT_EQ(calls, (std::vector<std::string>{"loaded"}));
  network.Show();
  EXPECT_FALSE(network.IsLoaded());
  Seconds(StandInVideo::kDefaultSeconds + 0.2);
  PressClose();
  EXPECT_EQ(calls, (std::vector<std::string>{"loaded", "rewarded", "closed"}));
  network.Show();  // nothing loaded: nothing shows
  EXPECT_FALSE(StandInVideo::Shared().playing());

  StandInUnitNetwork unconfigured;
  unconfigured.SetListener(Recorder());
  unconfigured.Load("");
  Seconds(1.1);
  EXPECT_EQ(calls.back(), "failed: no ad unit id");
}

TEST_F(StandInFixture, PlacementIsRefilledAfterEachShow) {
  StandInPlacementNetwork network;
  network.Initialize("game", false);
  EXPECT_FALSE(network.IsReady("rewardedVideo"));
  Seconds(1.1);
  EXPECT_TRUE(network.IsReady("rewardedVideo"));
  EXPECT_FALSE(network.IsReady("banner"));
  std::vector<VideoResult> results;
  network.Show("banner", [&](VideoResult r) { results.push_back(r); });
  EXPECT_FALSE(StandInVideo::Shared().playing()) << "not a rewarded placement";
  network.Show("rewardedVideo", [&](VideoResult r) { results.push_back(r); });
  EXPECT_FALSE(network.IsReady("rewardedVideo"));
  Seconds(1);
  PressClose();
  // Closed after 1 second, before the countdown was over, so it counts as skipped. The refused
  // banner show has added no result.
  EXPECT_EQ(results, std::vector<VideoResult>{VideoResult::Skipped});
  Seconds(network.refillSeconds + 0.1);
  EXPECT_TRUE(network.IsReady("rewardedVideo"));
}

}  // namespace
