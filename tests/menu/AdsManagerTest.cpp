/*
 * Plays reward videos through AdsManager with two scripted networks in place of real ones. The
 * fixture installs a skin and a network factory, creates the manager and keeps raw pointers to the
 * fakes it was handed. A test then marks a fake as loaded or ready, asks for a video, fires the
 * network's callback by hand and steps the engine until the delayed answer lands in a list. The
 * skin, the factory and the priority are global, so the destructor resets them for the next test.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/Game.h"
#include "core/GameSkins.h"
#include "core/JSONHelper.h"
#include "menu/AdsManager.h"
#include "platform/ads/VideoNetworks.h"
#include "platform/scene/Engine.h"

using namespace platform;

namespace {

// Answers nothing by itself: the test calls the stored listener. A show uses up the loaded video,
// so a second show does nothing until the test sets loaded again.
struct FakeUnit : UnitVideoNetwork {
  Listener listener;
  bool loaded = false;
  int shows = 0;
  std::vector<std::string> loads;
  void Initialize(const std::string&) override {}
  void SetListener(Listener l) override { listener = std::move(l); }
  void Load(const std::string& unit) override { loads.push_back(unit); }
  bool IsLoaded() const override { return loaded; }
  void Show() override {
    if (!loaded) return;
    loaded = false;
    ++shows;
  }
};

// Unlike the unit fake, showing leaves ready set, so each case has to set it anew. The finish
// callback is held until the test calls it with a result.
struct FakePlacement : PlacementVideoNetwork {
  bool ready = false;
  int shows = 0;
  std::function<void(VideoResult)> finish;
  void Initialize(const std::string&, bool) override {}
  bool IsReady(const std::string& placement) const override {
    return ready && placement == AdsManager::UNITYREWARDVIDEO;
  }
  void Show(const std::string& placement, std::function<void(VideoResult)> onFinish) override {
    if (!IsReady(placement)) return;
    ++shows;
    finish = std::move(onFinish);
  }
};

struct AdsManagerTest : ::testing::Test {
  // Members are destroyed in reverse order, so readinessLog goes before the vector its handler
  // writes to, and the engine goes last.
  ScopedEngine engine;
  FakeUnit* unit = nullptr;
  FakePlacement* placement = nullptr;
  AdsManager* ads = nullptr;
  std::vector<std::pair<bool, int>> results;
  std::vector<bool> readiness;
  Subscription readinessLog;

  AdsManagerTest() {
    auto skins = std::make_shared<OvraUiFramework::GameSkins>();
    // Both values come back in the tests: 100 is the amount paid for a watched video, and unit-7
    // is the one unit the manager is expected to load.
    skins->skins.push_back({std::make_shared<GameData>(JSONHelper::DeSerializeJSON<GameData>(
                                R"({"_rewardAdCoins": 100, "_androidRewardID": "unit-7"})")),
                            std::make_shared<UIData>()});
    GameSkinData::SetGameSkin(skins);
    // Must be in place before the component is added below, because the fake pointers are filled
    // when the factory is called. The networks own the fakes; unit and placement merely borrow
    // them.
    videoNetworkFactory() = [this] {
      VideoNetworks n;
      auto u = std::make_unique<FakeUnit>();
      auto p = std::make_unique<FakePlacement>();
      unit = u.get();
      placement = p.get();
      n.unit = std::move(u);
      n.placement = std::move(p);
      return n;
    };
    ads = SceneObject::Create("AdsManager")->AddComponent<AdsManager>();
    // Subscribed after the manager exists, so a report sent while it is being added is not
    // recorded.
    readinessLog = AdsManager::OnRewardAdLoadedEvent.Subscribe(
        [this](bool ready) { readiness.push_back(ready); });
    Game::admobPriority = -1;
  }
  ~AdsManagerTest() override {
    // The factory captures this fixture and would dangle if it stayed installed after the test.
    videoNetworkFactory() = {};
    GameSkinData::SetGameSkin(nullptr);
    Game::admobPriority = -1;
  }
  // Appends each answer instead of keeping the last one, so a video that answers twice shows up as
  // two entries.
  AdsManager::RewardAdCallback Record() {
    return [this](bool completed, int amount) { results.emplace_back(completed, amount); };
  }
  // Steps are 0.05 s, and adding 0.5 rounds to the nearest count: 0.7 s gives 14.5, cut to 14
  // steps. Without it a product just under a whole number would lose a step.
  void Seconds(double s) {
    for (int i = 0; i < static_cast<int>(s * 20 + 0.5); ++i) engine.Step(0.05);
  }
};

// With both networks available, 1 and -1 pick the unit and 0 picks the placement. With one
// available, that one shows whatever the priority says.
TEST_F(AdsManagerTest, ThePriorityPicksTheNetworkThatShows) {
  struct Case {
    int priority;
    bool unitLoaded, placementReady;
    const char* shows;  // "unit", "placement" or "none"
  };
  for (Case c : {Case{1, true, true, "unit"}, Case{1, false, true, "placement"},
                 Case{0, true, true, "placement"}, Case{0, true, false, "unit"},
                 Case{-1, true, true, "unit"}, Case{-1, false, true, "placement"},
                 Case{7, true, false, "unit"}, Case{0, false, false, "none"},
                 Case{1, false, false, "none"}}) {
    SCOPED_TRACE(std::to_string(c.priority) + " " + c.shows);
    Game::admobPriority = c.priority;
    unit->loaded = c.unitLoaded;
    placement->ready = c.placementReady;
    // All cases share one manager and its fakes, so the counters start from zero each time.
    unit->shows = placement->shows = 0;
    readiness.clear();
    EXPECT_EQ(ads->rewardVideoReady(), c.unitLoaded || c.placementReady);
    ads->ShowRewardVideo(Record());
    EXPECT_EQ(unit->shows, std::string(c.shows) == "unit");
    EXPECT_EQ(placement->shows, std::string(c.shows) == "placement");
    // The engine is not stepped between the request and this check, so the single false must be
    // sent from within the request itself.
    EXPECT_EQ(readiness,
              std::string(c.shows) == "none" ? std::vector<bool>{false} : std::vector<bool>{});
  }
  // Runs well past the 0.8 s answer delay, so a late answer from any of the cases above would be
  // caught here.
  Seconds(3);
  EXPECT_TRUE(results.empty()) << "no network answered, so nobody is called back";
}

TEST_F(AdsManagerTest, EachVideoAnswersOnceWithTheSkinsCoinsAfterItsDelay) {
  using Step = std::function<void(AdsManagerTest&)>;
  struct Case {
    const char* name;
    bool unitNetwork;
    Step result;
    std::pair<bool, int> expected;
  };
  const std::vector<Case> cases = {
      {"unit rewarded then closed",
       true,
       [](AdsManagerTest& t) {
         t.unit->listener.onRewarded();
         t.unit->listener.onClosed();
       },
       {true, 100}},
      {"unit closed early",
       true,
       [](AdsManagerTest& t) { t.unit->listener.onClosed(); },
       {false, 0}},
      {"placement finished",
       false,
       [](AdsManagerTest& t) { t.placement->finish(VideoResult::Finished); },
       {true, 100}},
      {"placement skipped",
       false,
       [](AdsManagerTest& t) { t.placement->finish(VideoResult::Skipped); },
       {false, 0}},
      {"placement failed",
       false,
       [](AdsManagerTest& t) { t.placement->finish(VideoResult::Failed); },
       {false, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    results.clear();
    // Exactly one network has a video, so the priority plays no part in which one shows.
    unit->loaded = c.unitNetwork;
    placement->ready = !c.unitNetwork;
    ads->ShowRewardVideo(Record());
    c.result(*this);
    Seconds(0.7);
    EXPECT_TRUE(results.empty()) << "answered before its 0.8 s";
    Seconds(0.3);
    EXPECT_EQ(results, (std::vector<std::pair<bool, int>>{c.expected}));
    Seconds(2);
    EXPECT_EQ(results.size(), 1u);
  }
}

TEST_F(AdsManagerTest, ANetworkThreadsAnswerReachesTheGameOnTheMainThread) {
  unit->loaded = true;
  std::optional<std::thread::id> answeredOn;
  ads->ShowRewardVideo([&](bool, int) { answeredOn = std::this_thread::get_id(); });
  std::thread network([this] { unit->listener.onRewarded(); });
  // The worker has ended before the engine is stepped, so the answer has to be carried over to the
  // thread that steps it.
  network.join();
  Seconds(1);
  ASSERT_TRUE(answeredOn.has_value());
  EXPECT_EQ(*answeredOn, std::this_thread::get_id());
}

TEST_F(AdsManagerTest, ReadinessIsReportedEveryTwoSecondsAndTheUnitIsRequestedOnce) {
  // No step has run yet, so the request was made while the component was being added.
  EXPECT_EQ(unit->loads, std::vector<std::string>{"unit-7"});
  readiness.clear();
  // Reports come at 1 s and then every 2 s, which makes three by 5 s; the extra 0.1 s keeps the
  // third clear of the edge.
  Seconds(5.1);
  EXPECT_EQ(readiness.size(), 3u) << "at 1, 3 and 5 s";
  unit->loaded = true;
  // Showing clears the fake's loaded flag, and with no second load the unit stays unready for the
  // rest of the test.
  ads->ShowRewardVideo(Record());
  Seconds(4);
  EXPECT_EQ(unit->loads.size(), 1u) << "a shown unit video is not asked for again";
  EXPECT_FALSE(ads->rewardVideoReady());
  placement->ready = true;
  EXPECT_TRUE(ads->rewardVideoReady()) << "from then on the placement network alone decides";
}

TEST_F(AdsManagerTest, TheSecondCopyGivesWay) {
  auto* second = SceneObject::Create("AdsManager")->AddComponent<AdsManager>();
  engine.Step(0.05);
  EXPECT_EQ(AdsManager::instance.get(), ads);
  EXPECT_NE(AdsManager::instance.get(), second);
}

}  // namespace
