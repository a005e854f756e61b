/*
 * Builds the windows for the rules, the news, the player's profile and its editing, and calls the
 * account code for friends, leaderboard and achievements. Each local builder gets a window and its
 * plate, puts its widgets on the plate and appends the window to c.windows. The rules are written
 * in full at build time, while the news and profile widgets are left for the controller to fill
 * through the fields stored here. Buttons and close actions call back into the controller.
 */
#include "account/SocialWindows.h"
#include "menu/IntroScene.h"
#include "menu/IntroScreenUIController.h"
#include "menu/MenuWidgets.h"
#include "table/UIPhaseCompleteTable.h"

namespace Velmora {

using namespace MenuWidgets;

namespace {

// Text starts at the top left, so a short and a long text begin at the same place. The caller
// either sets the text at once, as the rules do, or keeps the pointer, as the news does.
platform::Text* Body(RectTransform* plate, Vector2 size, Vector2 at, float fontSize) {
  platform::Text* body = Label("Body", plate, size, at, fontSize, kInk);
  body->alignment = platform::TextAnchor::UpperLeft;
  body->lineSpacing = 1.15f;
  return body;
}

void BuildRulesWindow(RectTransform* canvas, IntroScreenUIController& c) {
  // Window sets this through its last argument, so the plate is null until that call returns and
  // widgets can be added only after it.
  RectTransform* plate = nullptr;
  UIWindow* window = Window(
      canvas, UIWindows::GameRulesWindow, {780, 580}, LKeys::GAMERULES,
      [&c] { c.HideWindow(UIWindows::GameRulesWindow, {}); }, plate);
  std::string text;
  // Phases are counted from 0. AppendPhaseText adds to the end of the string it is given, so one
  // string gathers the ten phases in order, with a break after each.
  for (int phase = 0; phase < 10; ++phase) {
    UIPhaseCompleteTable::AppendPhaseText(text, phase);
    text += "<br>";
  }
  Body(plate, {680, 420}, {0, -50}, 28)->text = text;
  c.windows.push_back(window);
}

void BuildNewsWindow(RectTransform* canvas, IntroScreenUIController& c) {
  RectTransform* plate = nullptr;
  UIWindow* window = Window(
      canvas, UIWindows::TitleNewsWindow, {820, 540}, LKeys::NEWS,
      [&c] { c.HideWindow(UIWindows::TitleNewsWindow, {}); }, plate);
  // The title and the body get no text here. The controller keeps both pointers, so one window can
  // show different news.
  c.titleNewsTitleText = Label("NewsTitle", plate, {720, 50}, {0, 150}, 32, kAccent, true);
  c.titleNewsBodyText = Body(plate, {720, 330}, {0, -60}, 26);
  c.windows.push_back(window);
}

// One of the profile's counts: its caption over its value.
platform::Text* Count(RectTransform* parent, const char* name, float x, LKeys caption) {
  // A box is 220 wide and the callers place them 250 apart, which leaves gaps of 30. The value's
  // label is returned rather than the box, since the caption is set from its key and the number is
  // what changes.
  RectTransform* box = Node(name, parent, {220, 110}, {x, 0});
  Plate(box, kInk.WithAlpha(0.06f), 18);
  LocLabel("Caption", box, {210, 36}, {0, 24}, 22, caption, kInk.WithAlpha(0.7f));
  return Label("Value", box, {210, 50}, {0, -20}, 36, kInk, true);
}

void BuildProfileWindow(RectTransform* canvas, IntroScreenUIController& c) {
  RectTransform* plate = nullptr;
  // No title is passed: the avatar and the name take the top of the plate.
  UIWindow* window = Window(
      canvas, UIWindows::ProfileWindow, {860, 580}, std::nullopt,
      [&c] { c.HideWindow(UIWindows::ProfileWindow, {}); }, plate);
  RectTransform* avatar = Node("Avatar", plate, {170, 170}, {-270, 130});
  Plate(avatar, kInk.WithAlpha(0.1f), 85)->shape = platform::Image::Shape::Ellipse;
  c.profileWindowPlayerProfileSprite =
      Plate(Node("Picture", avatar, {150, 150}), Color::white(), 0);
  c.profileWindowPlayerProfileSprite->preserveAspect = true;
  c.profileWindowPlayerProfileSprite->raycastTarget = false;
  // An ellipsis stands in for the picture while it loads. The controller keeps the object rather
  // than the text, so the mark can be switched on and off as a whole.
  platform::Text* loader = Label("Loader", avatar, {150, 60}, {}, 40, kInk.WithAlpha(0.5f), true);
  loader->text = "\u2026";
  c.profileLoader = loader->sceneObject();

  c.profileWindowPlayerNameLabel = Label("Name", plate, {380, 56}, {40, 185}, 38, kInk, true);
  c.profileWindowPlayerNameLabel->alignment = platform::TextAnchor::MiddleLeft;
  // The pencil and the Update button below open the same window. Both objects are kept on the
  // controller, so both can be hidden when the profile is not the player's to edit.
  c.profileWindowEditNameButton = IconButton("EditName", plate, {280, 185}, "\u270e", [&c] {
                                    c.ShowUpdateProfileWindow();
                                  })->sceneObject();
  c.profileWindowPlayerLevelLabel = Label("Level", plate, {420, 70}, {60, 115}, 24, kInk);
  c.profileWindowPlayerLevelLabel->alignment = platform::TextAnchor::MiddleLeft;
  RectTransform* bar = Node("LevelBar", plate, {420, 16}, {60, 62});
  Plate(bar, kInk.WithAlpha(0.12f), 8);
  RectTransform* fill = RectTransform::Create("Fill", bar);
  Plate(fill, kGold, 8);
  c.profileWindowProfileLevelSlider = bar->sceneObject()->AddComponent<UIProgressBar>();
  c.profileWindowProfileLevelSlider->fill = fill;

  RectTransform* counts = Node("Counts", plate, {760, 110}, {0, -70});
  c.profileWindowPlayerCoinsLabel = Count(counts, "Coins", -250, LKeys::TOTALCOINS);
  c.profileWindowGamePlayedStatsLabel = Count(counts, "Played", 0, LKeys::GAMESPLAYED);
  c.profileWindowWinCountLabel = Count(counts, "Wins", 250, LKeys::WINCOUNT);

  c.updateProfileButton =
      TextButton("Update", plate, {320, 80}, {-180, -210}, LKeys::UPDATEPROFILE, "Primary", [&c] {
        c.ShowUpdateProfileWindow();
      })->sceneObject();
  TextButton(
      "LogOut", plate, {320, 80}, {180, -210}, LKeys::LOGOUT, "Choice",
      [&c] { c.LogOutFromPlayfab(); }, 30, kInk);
  c.windows.push_back(window);
}

void BuildUpdateProfileWindow(RectTransform* canvas, IntroScreenUIController& c) {
  RectTransform* plate = nullptr;
  UIWindow* window = Window(
      canvas, UIWindows::UpdateProfileWindow, {880, 580}, LKeys::UPDATEPROFILE,
      [&c] { c.CloseUpdateProfileWindow(); }, plate);
  // The row comes back without cells. Its content is stored separately because new avatar cells
  // are created under it, not under the scroll view.
  c.updateAvatarScrollView = BuildAvatarRow(plate, {0, 110}, c);
  c.updateGuestAvatarParent = c.updateAvatarScrollView->content;
  c.updateGuestNameInputField =
      Field("Name", plate, {540, 80}, {0, -50}, LKeys::ENTERTHEGUESTNAME, 34, 25);
  // Submitting from the field does the same as Save. The subscription is handed to c.bindings,
  // which holds it beyond this function, and the submitted text is ignored because the controller
  // has the field itself.
  c.bindings += c.updateGuestNameInputField->onSubmit.Subscribe(
      [&c](const std::string&) { c.SubmitUpdateUserName(); });
  TextButton("Save", plate, {320, 84}, {0, -185}, LKeys::SAVE, "Primary",
             [&c] { c.SubmitUpdateUserName(); });
  c.windows.push_back(window);
}

}  // namespace

// Entry point for the windows above and the account ones. The account builders take the controller
// first and the canvas second, the reverse of the local ones.
void BuildServiceWindows(RectTransform* canvas, IntroScreenUIController& c) {
  BuildRulesWindow(canvas, c);
  BuildNewsWindow(canvas, c);
  BuildProfileWindow(canvas, c);
  BuildUpdateProfileWindow(canvas, c);
  account::BuildFriendsWindow(c, canvas);
  account::BuildLeaderboardWindow(c, canvas);
  account::BuildAchievementsWindow(c, canvas);
}

}  // namespace Velmora
