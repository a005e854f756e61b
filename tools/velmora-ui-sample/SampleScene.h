/*
 * Declares the sample's row data, its list and cell types, and the scene class, whose Build has to
 * run before the first OnFrame.
 */
#pragma once

#include <string>

#include "ui/BaseController.h"
#include "ui/UIButton.h"
#include "ui/UIController.h"

// One friend row of the sample list.
struct SampleFriend {
  std::string name;
  int level = 1;
  bool online = false;
};

class SampleFriendCell : public ReuseScroller::BaseCell<SampleFriend> {
 public:
  // These stay null until the list's cellObject function sets them, which has to happen before
  // UpdateContent runs.
  platform::Text* nameLabel = nullptr;
  platform::Text* levelLabel = nullptr;
  platform::Image* presence = nullptr;
  void UpdateContent(const SampleFriend& item) override;
};

class SampleFriendList : public ReuseScroller::BaseController<SampleFriend> {};

class SampleController : public UIController {
 public:
  void InitApp() override { UIController::InitApp(); }
};

// Builds the sample's canvas and drives it frame by frame.
class SampleScene {
 public:
  void Build();
  void OnFrame(int frame);

 private:
  void BuildMenu(platform::RectTransform* canvas);
  void BuildFriends(platform::RectTransform* canvas);

  // Build sets both from AddComponent; this class only borrows the pointers and doesn't delete
  // them.
  SampleController* _controller = nullptr;
  SampleFriendList* _list = nullptr;
};
