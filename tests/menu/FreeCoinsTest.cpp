#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "menu/AdsManager.h"
#include "platform/ads/VideoNetworks.h"

namespace menu::testing {
namespace {

// One video network whose one video the test makes ready and plays to its end or closes early.
struct FakeVideos : platform::PlacementVideoNetwork {
  bool ready = false;
  std::function<void(platform::VideoResult)> playing;
  void Initialize(const std::string&, bool) override {}
  bool IsReady(const std::string& placement) const override {
    return ready && placement == AdsManager::UNITYREWARDVIDEO;
  }
  void Show(const std::string& placement,
            std::function<void(platform::VideoResult)> onFinish) override {
    if (!IsReady(placement)) return;
    ready = false;
    playing = std::move(onFinish);
  }
};

// The main menu of a logged-in player, with a video manager on that network and 50 coins a
// video.
struct WithVideos : LoggedInAtMainMenu {
  WithVideos() {
    account::testing::UseSkin(GameMode::Online, "velmora", R"(, "_rewardAdCoins": 50)");
    platform::videoNetworkFactory() = [this] {
      platform::VideoNetworks n;
      auto p = std::make_unique<FakeVideos>();
      videos = p.get();
      n.placement = std::move(p);
      return n;
    };
    platform::SceneObject::Create("AdsManager")->AddComponent<AdsManager>();
    Frame();
  }
  ~WithVideos() override { platform::videoNetworkFactory() = {}; }
  std::string Clip() const { return menu->freeChipsAnimation->currentSequence(); }
  // The video ends (or is closed), and its manager's answer comes.
  void Finish(platform::VideoResult result) {
    std::exchange(videos->playing, nullptr)(result);
    Run(AdsManager::kResultDelay + 0.2);
  }
  FakeVideos* videos = nullptr;
};

TEST(FreeCoins, TheButtonOffersAVideoOnlyWhenOneIsReadyAndTheInternetIsUp) {
  const struct {
    bool internet;
    bool ready;
  } cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.internet) + std::to_string(c.ready));
    WithVideos f;
    f.SetInternet(c.internet);
    f.videos->ready = c.ready;
    f.m().ShowRewardAd();
    f.Run(0.5);
    if (c.internet && c.ready) {
      EXPECT_EQ(f.DialogBody(), f.Text(LKeys::VIEWADTOGET) + " 50 " + f.Text(LKeys::COINS) + ".");
      continue;
    }
    EXPECT_EQ(f.DialogBody(), "");
    EXPECT_EQ(f.Clip(), IntroScreenUIController::REWARDADDISABLEDKEY);
  }
}

TEST(FreeCoins, AWatchedVideoPaysOnceWhenItEndsAndAClosedOneNothing) {
  for (auto result : {platform::VideoResult::Finished, platform::VideoResult::Skipped}) {
    const bool watched = result == platform::VideoResult::Finished;
    SCOPED_TRACE(watched);
    WithVideos f;
    f.SetInternet(true);
    f.videos->ready = true;
    const int before = PlayerProfile::totalCoins();
    f.m().ShowRewardAd();
    f.Run(0.5);
    f.Answer(true);  // watch
    ASSERT_TRUE(f.videos->playing);
    f.Finish(result);
    // Paid before the announcement is answered; the announcement only says so.
    EXPECT_EQ(PlayerProfile::totalCoins(), before + (watched ? 50 : 0));
    if (!watched) {
      EXPECT_EQ(f.DialogBody(), "");
      continue;
    }
    EXPECT_NE(f.DialogBody().find(f.Text(LKeys::YOUGOT) + " 50"), std::string::npos);
    // No other video is ready yet.
    EXPECT_EQ(f.Clip(), IntroScreenUIController::REWARDADDISABLEDKEY);
    f.Answer(true);
    EXPECT_EQ(PlayerProfile::totalCoins(), before + 50);
  }
}

TEST(FreeCoins, TheButtonFollowsTheVideosOnlyWhileTheMainMenuShows) {
  WithVideos f;
  f.SetInternet(true);
  f.m().OnRewardAdLoaded(true);
  f.Frame();
  f.Frame();
  EXPECT_EQ(f.Clip(), IntroScreenUIController::REWARDADENABLEDKEY);
  // Without the internet a ready video is no offer.
  f.SetInternet(false);
  f.m().OnRewardAdLoaded(true);
  f.Run(0.1);
  EXPECT_EQ(f.Clip(), IntroScreenUIController::REWARDADDISABLEDKEY);
  f.SetInternet(true);
  f.m().ShowSettingsScreen();
  f.Run(1);
  f.m().OnRewardAdLoaded(true);
  f.Run(0.1);
  EXPECT_EQ(f.Clip(), IntroScreenUIController::REWARDADDISABLEDKEY);
  // The manager's own reports reach it too.
  f.m().ShowScreen(UIScreens::MainMenuScreen);
  f.Run(1);
  f.videos->ready = true;
  f.Run(AdsManager::kPollRate + 0.1);
  EXPECT_EQ(f.Clip(), IntroScreenUIController::REWARDADENABLEDKEY);
}

}  // namespace
}  // namespace menu::testing
