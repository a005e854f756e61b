/*
 * Checks how achievement progress is defined, advanced, saved, restored and rewarded, with a real
 * handler and manager talking to the test server. A typical test calls Run to log in, advances the
 * handler, lets virtual time pass for a delayed save, and calls Settle before it reads the
 * server's copy. End followed by Run plays a restart on the same account. Completions are gathered
 * in one list through the handler's event, while coins and stored progress are read from the
 * server.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "AccountFixture.h"
#include "account/AchievementsHandler.h"
#include "core/AssetPaths.h"

namespace account::testing {
namespace {

using OvraUiFramework::Achievement;

// A handler beside the manager, with definitions of its own.
class AchievementsTest : public AccountTest {
 public:
  AchievementsHandler* MakeHandler(AchievementsHandler::Definitions definitions = Defaults()) {
    auto* o = platform::SceneObject::Create("Achievements");
    o->SetActive(false);
    auto* h = o->AddComponent<AchievementsHandler>();
    // Set while the object is inactive, so the definitions are in place when it is activated.
    h->achievements = std::move(definitions);
    o->SetActive(true);
    return h;
  }
  static AchievementsHandler::Definitions Defaults() {
    return {{"win1game", "Win a game", 1, 200, "trophy"},
            {"score2000xp", "Earn 2,000 experience", 2000, 300, "star"},
            {"play25games", "Play 25 games", 25, 500, "cards"}};
  }
  // A run of the game: a manager with its handler, logged in.
  void Run(const std::string& device = "device-0001") {
    manager = MakeManager(device);
    handler = MakeHandler();
    // The handler must be linked to the manager before the login, since the login brings in the
    // stored progress.
    ASSERT_EQ(manager->achievements, handler);
    ASSERT_TRUE(LogIn(*manager));
    player = PlayerProfile::playFabID();
  }
  void End() {
    // Writes still pending must reach the server first, or the next run would load older progress.
    ASSERT_TRUE(Settle(*manager));
    platform::Destroy(handler->sceneObject());
    EndRun(manager);
  }
  const AchievementData& Entry(const std::string& id) {
    const AchievementData* e = handler->Progress(id);
    // An unknown id fails the test here and yields a blank entry, so callers can read fields
    // without a null check.
    EXPECT_NE(e, nullptr) << id;
    static const AchievementData none;
    return e ? *e : none;
  }
  std::string Stored() { return ServerUserData(player, "achievements"); }

  PlayFabManager* manager = nullptr;
  AchievementsHandler* handler = nullptr;
  std::string player;
  std::vector<std::string> announced;
  // The event belongs to the class, not to one handler, so the list goes on growing across
  // restarts.
  platform::Subscription announcements = AchievementsHandler::onAchievementComplete.Subscribe(
      [this](const Achievement& a) { announced.push_back(a.achievementID); });
};

TEST_F(AchievementsTest, TheGamesDefinitionsAreReadableAndHoldEveryAchievementTheGameAdvances) {
  auto defs = AchievementsHandler::LoadDefinitions(AssetPath("achievements.json"));
  ASSERT_TRUE(defs.ok()) << defs.error().message;
  std::set<std::string> ids;
  for (const auto& a : *defs) ids.insert(a.achievementID);
  // Only absence fails: the file may define further achievements.
  for (const char* id :
       {"play1game", "play25games", "play50games", "win1game", "win5games", "win10games",
        "win20games", "score2000xp", "score5000xp", "score10000xp", "completelevel2",
        "completelevel5", "completelevel10", "playonePrivateGame", "likefacebookpage"}) {
    EXPECT_TRUE(ids.count(id)) << id;
  }
}

TEST_F(AchievementsTest, ADefinitionsFileLeavesOutWhatItCannotUse) {
  const std::string path = dir.File("defs.json");
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before it is loaded.
  std::ofstream(path) << R"({"achievements": [
    {"achievementID": "a", "stepsToComplete": 3, "completionReward": 10},
    {"achievementID": "a", "stepsToComplete": 5},
    {"achievementID": "", "stepsToComplete": 1},
    {"achievementID": "zero", "stepsToComplete": 0},
    {"achievementID": "debt", "stepsToComplete": 1, "completionReward": -5},
    {"achievementID": "text", "stepsToComplete": "many"},
    {"achievementID": "b", "achievementTitle": "Bee"}]})";
  auto defs = AchievementsHandler::LoadDefinitions(path);
  ASSERT_TRUE(defs.ok());
  // The first "a" and "b" remain. The repeated id, the empty id, zero steps, the negative reward
  // and the step count given as text each cost their own entry, not the whole file.
  ASSERT_EQ(defs->size(), 2u);
  // 3 rather than 5: the first entry with an id wins.
  EXPECT_EQ((*defs)[0].stepsToComplete, 3);
  EXPECT_EQ((*defs)[1].achievementTitle, "Bee");
  // A missing file is an error, unlike a bad entry within a readable one.
  EXPECT_FALSE(AchievementsHandler::LoadDefinitions(dir.File("absent.json")).ok());
}

// Experience comes in uneven amounts: reaching or passing the step count completes.
struct StepCase {
  std::vector<int> increments;
  int completesAt;  // the increment (from 1) that completes it; 0: never
};

TEST_F(AchievementsTest, AnAchievementCompletesWhenItsStepsAreReachedOrPassed) {
  const StepCase cases[] = {
      {std::vector<int>(14, 150), 14},  // 2100 passes 2000
      {std::vector<int>(10, 200), 10},  // exactly 2000
      {{1999, 1}, 2},
      {{5000}, 1},
      {{100, 100, 100}, 0},
      {{0, -50, 10}, 0},  // nothing to add
  };
  Run();
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.increments));
    handler->LoadAchievementsData(R"({"achievements":[]})");  // fresh progress
    announced.clear();
    int completedAt = 0;
    for (std::size_t i = 0; i < c.increments.size(); ++i) {
      handler->IncrementAchievement("score2000xp", c.increments[i]);
      // Keeps the first increment that completes it, counted from 1. With steps of 150, the
      // thirteenth reaches 1950 and the fourteenth 2100, so the answer is 14.
      if (!completedAt && Entry("score2000xp").completed) completedAt = static_cast<int>(i) + 1;
    }
    EXPECT_EQ(completedAt, c.completesAt);
    EXPECT_EQ(announced.size(), c.completesAt ? 1u : 0u);
    if (c.completesAt) {
      // Progress stops at the step count: 2100 and 5000 both read 2000.
      EXPECT_EQ(Entry("score2000xp").completedSteps, 2000);
    }
  }
}

TEST_F(AchievementsTest, UnknownOrCompletedAchievementsChangeNothingAndScheduleNoSave) {
  Run();
  handler->MarkAchievementAsCompleted("win1game");
  // The reward has to arrive before the coins are noted, or its late payment would look like a
  // change made below.
  ASSERT_TRUE(Settle(*manager));
  const std::string before = Stored();
  const int coins = PlayerProfile::totalCoins();
  // One completed id, one undefined, and one that differs only in case, which counts as undefined
  // too.
  for (const char* id : {"win1game", "nosuchthing", "WIN1GAME"}) {
    handler->IncrementAchievement(id, 1);
    EXPECT_FALSE(handler->IsInvoking("SaveAchievementsData")) << id;
  }
  // Longer than the save delay, so a save scheduled by mistake would have gone out by the time of
  // the comparison.
  RunFor(1);
  ASSERT_TRUE(Settle(*manager));
  EXPECT_EQ(Stored(), before);
  EXPECT_EQ(PlayerProfile::totalCoins(), coins);
}

TEST_F(AchievementsTest, TenQuickStepsMakeOneSaveHalfASecondAfterTheLast) {
  Run();
  ASSERT_TRUE(Settle(*manager));
  const int writesBefore = backend->Calls("/backend/user-data/update");
  for (int i = 0; i < 10; ++i) {
    handler->IncrementAchievement("play25games", 1);
    // Time moves in whole frames of 1/32 s, so this is one frame and the ten steps take about 0.31
    // s.
    RunFor(0.03);
  }
  // Now about 0.44 s after the last step but 0.72 s after the first: a delay that did not start
  // again with each step would have saved already.
  RunFor(0.4);
  EXPECT_EQ(backend->Calls("/backend/user-data/update"), writesBefore) << "not saved yet";
  // Brings the time since the last step to about 0.66 s, past the half second.
  RunFor(0.2);
  ASSERT_TRUE(Settle(*manager));
  EXPECT_EQ(backend->Calls("/backend/user-data/update"), writesBefore + 1);
  auto stored = JSONHelper::DeSerializeJSON<AchievementsData>(Stored());
  // Index 2 is play25games, third in Defaults; the single save holds all ten steps.
  EXPECT_EQ(stored.achievements[2].completedSteps, 10);
}

TEST_F(AchievementsTest, TheRewardIsPaidOnceAcrossRestartsAndStaleCopies) {
  Run();
  const std::int64_t start = ServerCoins(player);
  // Taken before the win, to serve later as the copy that knows nothing of it.
  const std::string fresh = JSONHelper::SerializeJSON(handler->achievementsData);
  handler->IncrementAchievement("win1game", 1);
  EXPECT_EQ(announced, std::vector<std::string>{"win1game"});
  ASSERT_TRUE(Settle(*manager));
  EXPECT_EQ(ServerCoins(player), start + 200);
  EXPECT_NE(
      Stored().find(
          R"("achievementID":"win1game","completedSteps":1,"stepsToComplete":1,"completed":true)"),
      std::string::npos)
      << "saved at once: " << Stored();
  // The restart uses the same default device, so it logs in to the same account.
  End();

  // The next run loads the completion: winning again pays nothing.
  Run();
  EXPECT_TRUE(Entry("win1game").completed);
  handler->IncrementAchievement("win1game", 1);
  ASSERT_TRUE(Settle(*manager));
  EXPECT_EQ(ServerCoins(player), start + 200);

  // A copy that never heard of the completion (another device of the account, or a run whose
  // save was lost) completes it again: the wallet has paid that reward already.
  handler->LoadAchievementsData(fresh);
  handler->IncrementAchievement("win1game", 1);
  // The handler does announce the completion a second time; it is the coin balance that must not
  // move.
  EXPECT_EQ(announced.size(), 2u);
  ASSERT_TRUE(Settle(*manager));
  EXPECT_EQ(ServerCoins(player), start + 200);
}

TEST_F(AchievementsTest, StoredProgressIsMatchedByIdSoAChangedListLosesNothing) {
  Run();
  // Stored by an older list: another order, a step count since changed, an id no longer
  // defined, one entry twice and one that can't be read.
  handler->LoadAchievementsData(R"({"achievements":[
    {"achievementID":"play25games","completedSteps":7,"stepsToComplete":20,"completed":false},
    {"achievementID":"retired","completedSteps":3,"stepsToComplete":5,"completed":false},
    {"achievementID":"win1game","completedSteps":1,"stepsToComplete":1,"completed":true},
    {"achievementID":"play25games","completedSteps":9,"stepsToComplete":20,"completed":false},
    {"achievementID":"score2000xp","completedSteps":"lots"}]})");
  const auto& list = handler->achievementsData.achievements;
  // Three defined achievements plus the retired one: the two play25games entries become one, and
  // the unreadable entry falls back to zero progress.
  ASSERT_EQ(list.size(), 4u);
  // Defined achievements come first, in the order of Defaults and not of the stored text; the
  // retired one follows.
  EXPECT_EQ(list[0].achievementID, "win1game");
  EXPECT_TRUE(list[0].completed);
  EXPECT_EQ(list[1].achievementID, "score2000xp");
  EXPECT_EQ(list[1].completedSteps, 0);
  EXPECT_EQ(list[2].achievementID, "play25games");
  EXPECT_EQ(list[2].completedSteps, 9);
  EXPECT_EQ(list[2].stepsToComplete, 25) << "the definition's count";
  EXPECT_EQ(list[3].achievementID, "retired");
  EXPECT_EQ(list[3].completedSteps, 3) << "kept for the list that still knows it";

  // One more step causes a save, which shows that the retired entry is written back and not just
  // held in memory.
  handler->IncrementAchievement("play25games", 1);
  RunFor(0.6);
  ASSERT_TRUE(Settle(*manager));
  EXPECT_NE(Stored().find("retired"), std::string::npos);
}

TEST_F(AchievementsTest, WithoutALoginNothingAdvancesAndEmptyProgressIsMadeNew) {
  manager = MakeManager();
  handler = MakeHandler();
  // Progress exists from here on, so the calls below are stopped by the missing login and not by
  // an empty list.
  handler->CreateNewAchievementsData();
  handler->IncrementAchievement("win1game", 1);
  handler->MarkAchievementAsCompleted("play25games");
  EXPECT_FALSE(Entry("win1game").completed);
  EXPECT_FALSE(Entry("play25games").completed);
  EXPECT_TRUE(announced.empty());

  ASSERT_TRUE(LogIn(*manager));  // a new account: no stored progress
  player = PlayerProfile::playFabID();
  ASSERT_TRUE(Settle(*manager));
  auto stored = JSONHelper::DeSerializeJSON<AchievementsData>(Stored());
  ASSERT_EQ(stored.achievements.size(), 3u);
  EXPECT_EQ(stored.achievements[1].achievementID, "score2000xp");
  EXPECT_EQ(stored.achievements[1].stepsToComplete, 2000);
  // Unreadable text must still leave one entry for each definition.
  handler->LoadAchievementsData("not json");
  EXPECT_EQ(handler->achievementsData.achievements.size(), 3u);
}

TEST_F(AchievementsTest, StepsWithoutInternetAfterALoginWaitForTheConnection) {
  Run();
  internet = false;
  handler->IncrementAchievement("win1game", 1);
  // Completion is decided locally, without waiting for the server.
  EXPECT_TRUE(Entry("win1game").completed);
  // Lets the save delay run out while offline, so the progress has to survive until the connection
  // returns.
  RunFor(1);
  internet = true;
  ASSERT_TRUE(Settle(*manager));
  EXPECT_NE(Stored().find(R"("completed":true)"), std::string::npos);
}

}  // namespace
}  // namespace account::testing
