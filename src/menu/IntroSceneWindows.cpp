/*
 * Builds the windows a player meets on the way into a game: guest login, number of players, stake,
 * and entering or sharing a room code, along with the tutorial hint laid over them. The row of
 * avatars is built by one function that the profile editing window also uses. Builders leave the
 * controller pointers to what it must read or change, along with positions, colours and a function
 * that makes avatar cells. Buttons and submitted fields then call the controller, which decides
 * what happens next.
 */
#include "account/SocialWindows.h"
#include "core/Game.h"
#include "menu/IntroScene.h"
#include "menu/IntroScreenUIController.h"
#include "menu/MenuWidgets.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ScrollRect.h"
#include "table/GameSceneHud.h"
#include "table/UIBetSelectionPanel.h"
#include "ui/UIStyleLibrary.h"

namespace Velmora {

using namespace MenuWidgets;

namespace {

// The size and the gap go into both the cell's position and the content's width, so changing them
// here keeps the two in step.
constexpr float kAvatarCell = 120;
constexpr float kAvatarGap = 20;

// One avatar cell at the end of the row, the row's content growing with it.
UIGuestAvatar* AvatarCell(RectTransform* content) {
  // Counted before the new cell is created, so n is the cell's own index from 0. Counting
  // afterwards would move it one place too far right.
  const auto n = static_cast<float>(content->childCount());
  RectTransform* rt = RectTransform::Create("Avatar", content);
  rt->SetAnchors({0, 0.5f}, {0, 0.5f});
  rt->SetSizeDelta({kAvatarCell, kAvatarCell});
  // Measured from the content's left edge to the middle of the cell: 20 + 60 = 80 for the first
  // cell, 20 + 140 + 60 = 220 for the second.
  rt->SetAnchoredPosition({kAvatarGap + n * (kAvatarCell + kAvatarGap) + kAvatarCell / 2, 0});
  // Leaves a gap at both ends: 20 + 140 = 160 wide with one cell, 300 with two. The scroll range
  // depends on this width, so it has to be updated with each cell.
  content->SetSizeDelta({kAvatarGap + (n + 1) * (kAvatarCell + kAvatarGap), kAvatarCell});
  // The cell's own image only catches the taps; the background shows the selection.
  Plate(rt, Color::white(), 24);
  auto* cell = rt->sceneObject()->AddComponent<UIGuestAvatar>();
  cell->bgSprite = Plate(Fill("Background", rt), kInk.WithAlpha(0.12f), 24);
  cell->bgSprite->raycastTarget = false;
  // The button leaves the selection's colour alone.
  cell->bgSprite->sceneObject()->SetTag(Game::NONBUTTONCHILDTAG);
  cell->avatarSprite = Plate(Node("Picture", rt, {100, 100}), Color::white(), 0);
  cell->avatarSprite->preserveAspect = true;
  cell->avatarSprite->raycastTarget = false;
  auto* button = rt->sceneObject()->AddComponent<OvraUiFramework::UIButton>();
  button->style = OvraUiFramework::UIStyleLibrary::Shared().Button("Avatar");
  button->_hasAnimationOnEnable = false;
  return cell;
}

// A dark veil over a count the player did not choose.
platform::SceneObject* Overlay(OvraUiFramework::UIButton* button) {
  // The veil covers the button but takes no taps, so a count that is veiled can still be chosen.
  auto* rt = Fill("NotChosen", button->GetComponent<RectTransform>());
  Plate(rt, kInk.WithAlpha(0.45f), 22)->raycastTarget = false;
  // The same tag as on the avatar's background, so the button's own colour changes leave the veil
  // alone.
  rt->sceneObject()->SetTag(Game::NONBUTTONCHILDTAG);
  return rt->sceneObject();
}

}  // namespace

platform::ScrollRect* BuildAvatarRow(RectTransform* parent, Vector2 at,
                                     IntroScreenUIController& c) {
  // The mask cuts the row off at 800 units. Five cells need 20 + 5 * 140 = 720 and fit; six need
  // 860, so from the sixth on the row has to be scrolled.
  RectTransform* view = Node("AvatarRow", parent, {800, 150}, at);
  view->sceneObject()->AddComponent<platform::RectMask>();
  auto* scroll = view->sceneObject()->AddComponent<platform::ScrollRect>();
  scroll->horizontal = true;
  scroll->vertical = false;
  RectTransform* content = RectTransform::Create("Content", view);
  // Anchor and pivot are both at the left edge, so the content grows to the right and the cells
  // already placed keep their positions.
  content->SetAnchors({0, 0.5f}, {0, 0.5f});
  content->SetPivot({0, 0.5f});
  content->SetSizeDelta({0, kAvatarCell});
  scroll->content = content;
  // The prefab here is a plain function: calling it with the content adds one cell at the end. The
  // login window and the profile editing window both run this code and store the same values, so
  // it does not matter which is built first.
  c.guestAvatarPrefab = AvatarCell;
  c.guestAvatarSelectedColor = kAccent;
  // The same colour AvatarCell gives a new background, so a fresh cell already looks unselected.
  c.guestAvatarDeselectedColor = kInk.WithAlpha(0.12f);
  return scroll;
}

void BuildGuestLoginWindow(RectTransform* canvas, IntroScreenUIController& c) {
  RectTransform* plate = nullptr;
  // No close action is passed, unlike the other windows built here: this one is left by submitting
  // a name.
  UIWindow* window = Window(canvas, UIWindows::GuestLoginWindow, {880, 580},
                            LKeys::CHOOSESUITABLEAVATAR, {}, plate);
  c.avatarScrollView = BuildAvatarRow(plate, {0, 120}, c);
  c.guestAvatarParent = c.avatarScrollView->content;
  c.guestNameInputField =
      Field("Name", plate, {540, 80}, {0, -40}, LKeys::ENTERTHEGUESTNAME, 34, static_cast<int>(25));
  c.bindings +=
      c.guestNameInputField->onSubmit.Subscribe([&c](const std::string&) { c.SubmitUserName(); });
  TextButton("Submit", plate, {320, 84}, {0, -180}, LKeys::SUBMIT, "Primary",
             [&c] { c.SubmitUserName(); });
  c.windows.push_back(window);
}

void BuildCountSelectorWindow(RectTransform* canvas, IntroScreenUIController& c) {
  RectTransform* plate = nullptr;
  UIWindow* window = Window(
      canvas, UIWindows::CardsCountSelectorWindow, {840, 520}, LKeys::SELECTNUMOFPLAYERS,
      [&c] { c.CloseSelectCardsWindow(); }, plate);
  // Two places for the row of counts, which is 140 high. At y 30 its lower edge is at -40, below
  // the timer row's upper edge at -24; at y 60 the edge is at -10 and clears the timer. It is
  // built at the first, and the second is for when the timer is shown.
  c._spPlayerCountSelectorPos = {0, 30};
  c._mpPlayerCountSelectorPos = {0, 60};
  c._selectPlayerCountPanel = Node("Counts", plate, {740, 140}, c._spPlayerCountSelectorPos);
  const struct {
    int seats;
    LKeys label;
    platform::SceneObject* IntroScreenUIController::*overlay;
  } counts[] = {
      {2, LKeys::TWOPLAYERS, &IntroScreenUIController::twoPlayerSelectionDisabledState},
      {3, LKeys::THREEPLAYERS, &IntroScreenUIController::threePlayerSelectionDisabledState},
      {4, LKeys::FOURPLAYERS, &IntroScreenUIController::fourPlayerSelectionDisabledState},
  };
  float x = -245;
  for (const auto& count : counts) {
    // Copied so that the callback keeps its own number after the table and the loop are gone.
    const int seats = count.seats;
    auto* button = TextButton(
        std::string("Seats") + std::to_string(seats), c._selectPlayerCountPanel, {220, 120}, {x, 0},
        count.label, "Count",
        [&c, seats] { c.SelectPrivateRoomPlayersCount(static_cast<float>(seats)); }, 30, kInk);
    // Stored by count through the table's field pointer. The veils are all on once built, so a
    // count stands out when the controller turns its veil off.
    c.*(count.overlay) = Overlay(button);
    x += 245;
  }
  RectTransform* timer = Node("Timer", plate, {620, 72}, {0, -60});
  LocLabel("TimerLabel", timer, {300, 60}, {-140, 0}, 30, LKeys::USETIMER, kInk, true);
  platform::Text* state = nullptr;
  Button(
      "TimerSwitch", timer, {200, 72}, {170, 0}, "Choice", [&c] { c.ToggleUseGameTimer(); },
      &state);
  // The switch's label gets a colour but no text; the controller keeps it to write the timer's
  // state there.
  state->color = kAccent;
  c.useMPTimerLabel = state;
  // The whole row is kept as one object, so the caption and the switch can be hidden together.
  c.useMPTimerPanel = timer->sceneObject();
  TextButton("Play", plate, {320, 84}, {0, -190}, LKeys::PLAY, "Primary",
             [&c] { c.CretePrivateGameAfterPlayerCountSelection(); });
  c.windows.push_back(window);
}

void BuildBetWindow(RectTransform* canvas, IntroScreenUIController& c) {
  RectTransform* plate = nullptr;
  // The stake's panel brings its own title.
  UIWindow* window = Window(
      canvas, UIWindows::SelectBetAmountWindow, {700, 580}, std::nullopt,
      [&c] { c.HideWindow(UIWindows::SelectBetAmountWindow, {}); }, plate);
  // The panel is moved up by 70 to leave room for the version note and the Play button below it.
  BuildBetSelectionPanel(plate)->GetComponent<RectTransform>()->SetAnchoredPosition({0, 70});
  // The note's wording comes from its key, so its object is kept, to be shown or hidden, and not
  // the label.
  c.multiplayerVersionMessageLabel =
      LocLabel("VersionNote", plate, {640, 40}, {0, -140}, 22, LKeys::MAKESUREYOUAREONSAMEVERSION,
               kInk.WithAlpha(0.7f))
          ->sceneObject();
  TextButton("Play", plate, {320, 84}, {0, -220}, LKeys::PLAY, "Primary",
             [&c] { c.SelectBetAndContinueToPlayOnline(); });
  c.windows.push_back(window);
}

void BuildRoomCodeWindows(RectTransform* canvas, IntroScreenUIController& c) {
  RectTransform* plate = nullptr;
  UIWindow* enter = Window(
      canvas, UIWindows::EnterPrivateRoomCodeWindow, {700, 440}, LKeys::ENTERROOMCODE,
      [&c] { c.CloseEnterPrivateRoomCodeWindow(); }, plate);
  c.privateRoomCodeInputField = Field("Code", plate, {380, 100}, {0, 20}, LKeys::ROOMCODE, 56, 4);
  c.bindings += c.privateRoomCodeInputField->onSubmit.Subscribe(
      [&c](const std::string&) { c.JoinPrivateRoom(); });
  TextButton("Join", plate, {320, 84}, {0, -140}, LKeys::JOIN, "Primary",
             [&c] { c.JoinPrivateRoom(); });
  c.windows.push_back(enter);

  // The code to share on the left, the friends to invite by push on the right.
  UIWindow* share = Window(
      canvas, UIWindows::SharePrivateRoomCodeWindow, {1180, 600}, LKeys::SHAREROOMCODE,
      [&c] { c.CloseSharePrivateGameWindow(); }, plate);
  // From here on plate belongs to the sharing window, because the second Window call has
  // overwritten the pointer. Widgets for the entry window have to be added before that call.
  LocLabel("CodeTitle", plate, {400, 40}, {-320, 110}, 26, LKeys::ROOMCODE, kInk.WithAlpha(0.7f));
  RectTransform* code = Node("Code", plate, {340, 110}, {-320, 30});
  Plate(code, Color::white(), 20);
  // Created empty, for the controller to write the room's code into.
  c.privateRoomCodeShareLabel = Label("CodeText", code, {320, 100}, {}, 64, kInk, true);
  TextButton("Share", plate, {320, 84}, {-320, -140}, LKeys::SHARE, "Primary",
             [&c] { c.SharePrivateRoomCode(); });
  account::BuildInvitePanel(plate, {600, 440}, {250, -30});
  c.windows.push_back(share);
}

void BuildTutorialOverlay(RectTransform* canvas, IntroScreenUIController& c) {
  RectTransform* root = Fill("TutorialCanvas", canvas);
  // Hints only: every tap goes through to the window under them.
  auto* rootGroup = root->sceneObject()->AddComponent<platform::CanvasGroup>();
  rootGroup->blocksRaycasts = false;
  RectTransform* step = Fill("Step0", root);
  // The step has a group of its own because _tutorialScreens holds groups. A step's position in
  // that list is its number, so further steps have to be pushed in the order they are shown.
  auto* group = step->sceneObject()->AddComponent<platform::CanvasGroup>();
  group->blocksRaycasts = false;
  RectTransform* bubble = Node("Hint", step, {560, 84}, {0, 318});
  Plate(bubble, kGold, 22, true)->raycastTarget = false;
  // Uses the same text key as the title of the count window, so the hint and the window under it
  // say the same thing.
  LocLabel("HintText", bubble, {520, 70}, {}, 30, LKeys::SELECTNUMOFPLAYERS, kInk, true);
  Label("Arrow", step, {80, 60}, {0, 250}, 44, kGold, true)->text = "\u25bc";
  // The step starts hidden, and InitApp switches off the whole canvas as well, so both must be
  // turned on before the hint is seen.
  step->sceneObject()->SetActive(false);
  c._tutorialScreens.push_back(group);
  c.tutorialCanvas = root->sceneObject();
}

}  // namespace Velmora
