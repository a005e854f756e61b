#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/LKeys.h"
#include "platform/backend/BackendTypes.h"
#include "platform/gfx/Sprite.h"
#include "platform/scene/Component.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "ui/BaseController.h"
#include "ui/UIWindow.h"

// One standing of a leaderboard.
struct LeaderboardItem {
  std::string name;
  std::string playfabID;
  std::string pictureURL;  // a guest avatar index as decimal text, or empty
  std::string facebookID;
  const platform::Sprite* profileSprite = nullptr;  // chosen once, kept while the rows live
  int position = 0;                                 // from 1
  int score = 0;
};
using LeaderboardItemPtr = std::shared_ptr<LeaderboardItem>;

// One row: avatar, standing, name (YOU for the player's own row) and score.
class UILeaderboardItem : public ReuseScroller::BaseCell<LeaderboardItemPtr> {
 public:
  static constexpr float kOwnFontSize = 35;
  static constexpr float kFontSize = 30;

  platform::SceneObject* loader = nullptr;
  platform::Text* nameLabel = nullptr;
  platform::SceneObject* nameUnderline = nullptr;
  platform::Text* standingLabel = nullptr;
  platform::Text* scoreLabel = nullptr;
  platform::Image* profilePic = nullptr;
  LeaderboardItemPtr item;

  void UpdateContent(const LeaderboardItemPtr& item) override;
};

class UILeaderboardPanelScrollView : public ReuseScroller::BaseController<LeaderboardItemPtr> {};

// The leaderboard window: the top 100 of the weekly and of the all-time win count, each asked
// for once per opening of the window.
class UILeaderboardPanel : public platform::Component {
 public:
  static constexpr int kTopCount = 100;

  UIWindow* leaderboardWindow = nullptr;
  UILeaderboardPanelScrollView* globalLeaderboardScrollView = nullptr;
  UILeaderboardPanelScrollView* weeklyLeaderboardScrollView = nullptr;
  std::vector<LeaderboardItemPtr> weeklyLeaderboard;
  std::vector<LeaderboardItemPtr> globalLeaderboard;
  platform::SceneObject* weeklyLeaderboardArrow = nullptr;
  platform::SceneObject* globalLeaderboardArrow = nullptr;

  void ShowGlobalLeaderboard();
  void ShowWeeklyLeaderboard();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  enum Tab { kWeekly = 0, kGlobal = 1 };
  void Show(Tab tab);
  void ShowList(Tab tab);
  void HideLists();
  void Answered(Tab tab, bool success, const std::vector<platform::LeaderboardEntry>& entries);
  void CloseAfter(LKeys title, LKeys body);
  std::vector<LeaderboardItemPtr>& Rows(Tab tab);
  UILeaderboardPanelScrollView* List(Tab tab) const;

  std::array<bool, 2> _loaded{};
  std::array<bool, 2> _asking{};
  int _opening = 0;  // answers of an earlier opening are dropped
};
