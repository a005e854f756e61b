/*
 * Builds the object trees of the friends, leaderboard and achievements windows, the invite panel
 * and the overlay for announcements, and connects them to the components that run them. A window
 * is a card with a panel component and a ScrollList, which gets a row function to call when it
 * needs a cell. Row functions lay out the parts and store them in the cell component's fields;
 * they put no player data in. Positions are offsets from the parent's centre with y upwards, so
 * most are derived from half the row's width.
 */
#include "account/SocialWindows.h"

#include "account/SocialArt.h"
#include "account/UIAchievementsNotification.h"
#include "account/UIAchievementsPanel.h"
#include "account/UIFriendItem.h"
#include "account/UIFriendsPanel.h"
#include "account/UIInvitationAlert.h"
#include "account/UILeaderboardPanel.h"
#include "core/Game.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ScrollRect.h"
#include "ui/UIController.h"
#include "ui/UiParts.h"

namespace account {

using platform::Color;
using platform::RectTransform;
using platform::SceneObject;
using platform::TextAnchor;
using platform::Vector2;
using namespace UiLook;

namespace {

constexpr Color kOnline = Color::Hex(0x2fa84f);
constexpr Color kOffline = Color::Hex(0xa8b0b5);
constexpr Color kAvatarRing = Color::Hex(0x3b5566);
constexpr float kRowSpacing = 10;

std::string Loc(LKeys key) {
  return Game::GetLocTxt(key);
}

platform::Text* LeftLabel(const std::string& name, RectTransform* parent, Vector2 size, Vector2 at,
                          float fontSize, Color color, bool bold = false) {
  // The position is still the centre of the box, while the text starts at its left edge; without
  // wrapping a long name stays on one line.
  platform::Text* t = Label(name, parent, size, at, fontSize, color, bold);
  t->alignment = TextAnchor::MiddleLeft;
  t->wrap = false;
  return t;
}

// A masked scroll view of `size` at `at` carrying the recycled list `List`; `makeRow` builds
// one row under the content.
template <class List, class MakeRow>
List* ScrollList(const std::string& name, RectTransform* parent, Vector2 size, Vector2 at,
                 float rowHeight, MakeRow makeRow) {
  // The mask, the scroll view and the list component share this one object; the rows go under the
  // separate content node, which is what moves.
  RectTransform* view = Node(name, parent, size, at);
  view->sceneObject()->AddComponent<platform::RectMask>();
  Plate(view, Color(0, 0, 0, 0), 0)->raycastTarget = true;  // takes the wheel and drags
  auto* scroll = view->sceneObject()->AddComponent<platform::ScrollRect>();
  RectTransform* content = RectTransform::Create("Content", view);
  // A pivot at the top left keeps the first row in place when the content's height changes, so the
  // list grows downwards.
  content->SetPivot({0, 1});
  scroll->content = content;
  auto* list = view->sceneObject()->AddComponent<List>();
  list->defaultCellSize = rowHeight;
  list->spacing = kRowSpacing;
  list->contentPadding = {6, 6, 6, 6};
  // The list calls this after ScrollList has returned, so the size, the height and the row
  // function are captured by value.
  list->cellObject = [size, rowHeight, makeRow](SceneObject* p) {
    // The 12 is the left and right padding of 6 each: a list 760 wide has rows of 748.
    RectTransform* row = Node("Row", p->GetComponent<RectTransform>(), {size.x - 12, rowHeight});
    Plate(row, kRowTint, 16);
    return makeRow(row);
  };
  return list;
}

SceneObject* FriendRow(RectTransform* row) {
  auto* cell = row->sceneObject()->AddComponent<UIFriendItem>();
  // The offsets follow the row's width. At 748 the picture spans -358 to -290, the name -274 to
  // 114 and the button 184 to 364, inside edges at -374 and 374; a much narrower list would make
  // them overlap.
  const float w = row->sizeDelta().x;
  cell->profilePic = RoundPicture(row, 68, {-w / 2 + 50, 0}, kAvatarRing);
  // Created after the picture, so it is drawn over the picture's lower right edge.
  RectTransform* dot = Node("Online", row, {20, 20}, {-w / 2 + 74, -24});
  cell->onlineStatusIcon = Plate(dot, kOffline, 0);
  cell->onlineStatusIcon->shape = platform::Image::Shape::Ellipse;
  cell->onlineColor = kOnline;
  cell->offlineColor = kOffline;
  // Centred on the picture, so it can stand in for it while the image loads.
  cell->loader = Node("Loader", row, {40, 40}, {-w / 2 + 50, 0})->sceneObject();
  cell->nameLabel = LeftLabel("Name", row, {w - 360, 36}, {-80, 14}, 26, kInk, true);
  cell->lastLoginTimeText = LeftLabel("LastSeen", row, {w - 360, 28}, {-80, -18}, 19, kMuted);
  // The cell keeps the button's place as well as the button, and the button is created at that
  // same place.
  cell->_challengeButtonPos = {w / 2 - 100, 0};
  UIFriendItem* c = cell;
  auto* button =
      TextButton("Action", row, Loc(LKeys::UNFOLLOW), {180, 54}, cell->_challengeButtonPos,
                 ButtonKind::Compact, [c] { c->ChallengeFriend(); });
  cell->challengeButton = button;
  // The cell keeps the caption apart from the button so that it can change the words; passing true
  // finds the text even while the row is inactive.
  cell->challengeButtonText = button->sceneObject()->GetComponentInChildren<platform::Text>(true);
  return row->sceneObject();
}

UIFriendsPanel* FriendsPanel(RectTransform* parent, Vector2 listSize, Vector2 at, bool invite) {
  RectTransform* holder = Node("FriendsPanel", parent, listSize, at);
  auto* panel = holder->sceneObject()->AddComponent<UIFriendsPanel>();
  // The friends window and the invite panel share this layout and the row function; this flag is
  // how the component tells which of them it serves.
  panel->isInvitePanel = invite;
  panel->friendsPanelScrollView =
      ScrollList<UIFriendsPanelScrollView>("List", holder, listSize, {}, 92, FriendRow);
  return panel;
}

SceneObject* LeaderboardRow(RectTransform* row) {
  auto* cell = row->sceneObject()->AddComponent<UILeaderboardItem>();
  // At a row width of 748 the standing is centred at -329, the picture at -249 and the score at
  // 289. The loader shares the picture's centre.
  const float w = row->sizeDelta().x;
  cell->standingLabel = Label("Standing", row, {70, 40}, {-w / 2 + 45, 0}, 28, kMuted, true);
  cell->profilePic = RoundPicture(row, 64, {-w / 2 + 125, 0}, kAvatarRing);
  cell->loader = Node("Loader", row, {30, 30}, {-w / 2 + 125, 0})->sceneObject();
  cell->nameLabel = LeftLabel("Name", row, {w - 420, 44}, {-30, 2}, 30, kInk, true);
  cell->nameUnderline =
      Plate(Node("Underline", row, {90, 3}, {-w / 2 + 215, -20}), kInk, 1)->sceneObject();
  cell->scoreLabel = Label("Score", row, {140, 44}, {w / 2 - 85, 0}, 30, kAccent, true);
  // Scores end on the same right edge, 15 inside the row, so their last digits line up whatever
  // their length.
  cell->scoreLabel->alignment = TextAnchor::MiddleRight;
  return row->sceneObject();
}

SceneObject* AchievementRow(RectTransform* row) {
  auto* cell = row->sceneObject()->AddComponent<UIAchievementItem>();
  // In a row of 828 the bar ends at 99, the steps run from 114 to 264, the coin from 285 to 319
  // and the reward from 327 to 413, one unit inside the edge at 414. Widening any of them needs
  // the others moved.
  const float w = row->sizeDelta().x;
  RectTransform* badge = Node("Badge", row, {72, 72}, {-w / 2 + 52, 0});
  platform::Image* disc = Plate(badge, Color::Hex(0x3b5566), 0);
  disc->shape = platform::Image::Shape::Ellipse;
  // The glyph has its own node, so it can be hidden while the badge's disc stays.
  cell->achivementIcon = Node("Icon", badge, {72, 72})->sceneObject();
  cell->icon = Label("Glyph", cell->achivementIcon->GetComponent<RectTransform>(), {72, 72}, {}, 38,
                     kGold, true);
  // The tick has the badge's full size and is created after the icon, so it covers the icon while
  // it is active.
  RectTransform* tick = Node("Tick", badge, {72, 72});
  platform::Image* done = Plate(tick, kAccent, 0);
  done->shape = platform::Image::Shape::Ellipse;
  Label("Check", tick, {72, 72}, {}, 40, kPaper, true)->text = "\xE2\x9C\x93";
  cell->completedTick = tick->sceneObject();
  cell->nameLabel = LeftLabel("Title", row, {w - 330, 36}, {-60, 18}, 25, kInk, true);
  RectTransform* bar = Node("Bar", row, {w - 420, 16}, {-105, -20});
  Plate(bar, Color::Hex(0xd9cfbd), 8);
  RectTransform* fill = RectTransform::Create("Fill", bar);
  // Anchored to the bar's left edge over its full height with no width, the fill starts empty and
  // can be widened to the right without a change to its height.
  fill->SetAnchors({0, 0}, {0, 1});
  fill->SetSizeDelta({0, 0});
  Plate(fill, kAccent, 8);
  cell->slider = fill;
  cell->completedSteps = LeftLabel("Steps", row, {150, 30}, {w / 2 - 225, -20}, 19, kMuted, true);
  Coin(row, 34, {w / 2 - 112, 0});
  cell->rewardLabel = LeftLabel("Reward", row, {86, 36}, {w / 2 - 44, 0}, 24, kInk, true);
  return row->sceneObject();
}

// A tab button with its marker bar under it.
SceneObject* Tab(RectTransform* card, const std::string& text, Vector2 at,
                 std::function<void()> onClick) {
  // The shown text also names the button and its marker, so the node names change with the
  // language. The marker's centre lies 38 below the button's, which leaves 7 between them.
  TextButton(text, card, text, {240, 56}, at, ButtonKind::Primary, std::move(onClick));
  // The marker is returned rather than the button, because it is the part the panel needs to show
  // which tab is chosen.
  return Plate(Node(text + "Marker", card, {200, 6}, {at.x, at.y - 38}), kGold, 3)->sceneObject();
}

}  // namespace

UIWindow* BuildFriendsWindow(UIController& controller, RectTransform* parent) {
  UIWindow* window = nullptr;
  // WindowCard returns the card to build on and gives the window itself through its last argument,
  // which is why the pointer is set before it is used below.
  RectTransform* card = WindowCard(controller, parent, UIWindows::FriendsWindow,
                                   Loc(LKeys::FRIENDS), {820, 660}, &window);
  UIFriendsPanel* panel = FriendsPanel(card, {760, 470}, {0, -5}, false);
  panel->friendsWindow = window;
  return window;
}

UIFriendsPanel* BuildInvitePanel(RectTransform* parent, Vector2 size, Vector2 at) {
  UIFriendsPanel* panel = FriendsPanel(parent, size, at, true);
  RectTransform* holder = panel->sceneObject()->GetComponent<RectTransform>();
  // The tip lies in the middle of the list's area, 20 in from each side. It starts hidden, and it
  // exists in the invite panel alone; the friends window leaves _tipText unset.
  platform::Text* tip = Label("Tip", holder, {size.x - 40, 120}, {}, 24, kMuted, true);
  tip->text = Loc(LKeys::YOUDONTHAVEFRIENDS);
  panel->_tipText = tip->sceneObject();
  panel->_tipText->SetActive(false);
  return panel;
}

UIWindow* BuildLeaderboardWindow(UIController& controller, RectTransform* parent) {
  UIWindow* window = nullptr;
  RectTransform* card = WindowCard(controller, parent, UIWindows::LeaderboardWindow,
                                   Loc(LKeys::LEADERBOARD), {820, 680}, &window);
  auto* panel = card->sceneObject()->AddComponent<UILeaderboardPanel>();
  panel->leaderboardWindow = window;
  UILeaderboardPanel* p = panel;
  panel->weeklyLeaderboardArrow =
      Tab(card, Loc(LKeys::WEEKLY), {-135, 220}, [p] { p->ShowWeeklyLeaderboard(); });
  panel->globalLeaderboardArrow =
      Tab(card, Loc(LKeys::GLOBAL), {135, 220}, [p] { p->ShowGlobalLeaderboard(); });
  // Both lists take the same rectangle, so they would cover each other if both were active. The
  // loop runs over the addresses of the two fields, so each gets a list of its own with the same
  // layout.
  for (auto** list : {&panel->weeklyLeaderboardScrollView, &panel->globalLeaderboardScrollView}) {
    *list = ScrollList<UILeaderboardPanelScrollView>("Standings", card, {760, 420}, {0, -40}, 84,
                                                     LeaderboardRow);
  }
  return window;
}

UIWindow* BuildAchievementsWindow(UIController& controller, RectTransform* parent) {
  UIWindow* window = nullptr;
  RectTransform* card = WindowCard(controller, parent, UIWindows::AchievementsWindow,
                                   Loc(LKeys::ACHIEVEMENTS), {900, 680}, &window);
  // The holder carries the panel component, and the list fills it completely; their sizes have to
  // be changed together.
  RectTransform* holder = Node("AchievementsPanel", card, {840, 500}, {0, -5});
  auto* panel = holder->sceneObject()->AddComponent<UIAchievementsPanel>();
  panel->achivementsWindow = window;
  panel->achivementsPanelScrollView =
      ScrollList<UIAchievementsScrollView>("List", holder, {840, 500}, {}, 96, AchievementRow);
  return window;
}

SceneObject* BuildSocialOverlay() {
  RectTransform* canvas = RectTransform::Create("SocialOverlay");
  // Built inactive, so that its parts wake with their fields set.
  canvas->sceneObject()->SetActive(false);
  auto* c = canvas->sceneObject()->AddComponent<platform::Canvas>();
  c->sortingOrder = 90;
  auto* scaler = canvas->sceneObject()->AddComponent<platform::CanvasScaler>();
  // Sizes below are in units of a 1280 by 720 screen: a window of 2560 by 1440 draws them at twice
  // the size. The 0.5 weighs width and height equally when the proportions differ.
  scaler->referenceResolution = {1280, 720};
  scaler->matchWidthOrHeight = 0.5f;
  // The overlay survives scene loads, such as the reload for an accepted invitation, so
  // announcements don't depend on the current scene.
  platform::DontDestroyOnLoad(canvas->sceneObject());

  auto top = [canvas](const std::string& name, Vector2 size) {
    RectTransform* holder = Node(name, canvas, size);
    // Anchor and pivot are both at the top centre, so the holder hangs 14 below the screen's top
    // edge whatever the screen's size.
    holder->SetAnchors({0.5f, 1}, {0.5f, 1});
    holder->SetPivot({0.5f, 1});
    holder->SetAnchoredPosition({0, -14});
    // The visible part is a child of the holder. The components below go on the holder, so the
    // root can be switched off while they stay active.
    RectTransform* root = Node("Root", holder, size);
    Plate(root, kCardFace, 24, true);
    return root;
  };

  RectTransform* announce = top("AchievementNotification", {560, 104});
  // top returns the root, so parent() leads back to the holder.
  auto* notification =
      announce->sceneObject()->parent()->AddComponent<UIAchievementsNotification>();
  notification->achievementsRoot = announce;
  RectTransform* badge = Node("Badge", announce, {72, 72}, {-224, 0});
  Plate(badge, Color::Hex(0x3b5566), 0)->shape = platform::Image::Shape::Ellipse;
  notification->icon = Label("Glyph", badge, {72, 72}, {}, 38, kGold, true);
  LeftLabel("Unlocked", announce, {420, 30}, {40, 18}, 20, kAccent, true)->text =
      Loc(LKeys::ACHIEVEMENTUNLOCKED);
  notification->achievementsNameLabel =
      LeftLabel("Title", announce, {420, 40}, {40, -14}, 27, kInk, true);

  RectTransform* invite = top("InvitationAlert", {640, 104});
  auto* alert = invite->sceneObject()->parent()->AddComponent<UIInvitationAlert>();
  alert->root = invite;
  UIInvitationAlert* a = alert;
  // The whole alert is one button: a press on it opens the invitation.
  auto* open = invite->sceneObject()->AddComponent<OvraUiFramework::UIButton>();
  open->_hasAnimationOnEnable = false;
  open->onButtonPressAction = [a] { a->Open(); };
  Coin(invite, 56, {-260, 0});
  Label("Heading", invite, {440, 30}, {10, 18}, 20, kAccent, true)->text = Loc(LKeys::PRIVATEGAME);
  alert->messageLabel = Label("Message", invite, {460, 44}, {10, -16}, 24, kInk, true);
  // Created after the alert's other parts and placed in its upper right corner, so it lies on top
  // there and a press on it hides the alert instead of opening the invitation.
  auto* close = RoundButton("Dismiss", invite, 40, {288, 26}, [a] { a->Hide(); });
  Label("Cross", close->sceneObject()->GetComponent<RectTransform>(), {40, 40}, {}, 24, kInk, true)
      ->text = "\xC3\x97";
  canvas->sceneObject()->SetActive(true);
  return canvas->sceneObject();
}

}  // namespace account
