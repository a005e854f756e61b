/*
 * Builds a canvas with a menu screen, a friends window and a dialog layer, then plays a fixed
 * script over them. Build creates the node tree and registers the screen and window with the
 * controller, and OnFrame later shows them by name. Build has to run first, because it sets the
 * controller and list pointers that OnFrame uses. List rows are made by a factory function and
 * filled separately through UpdateContent.
 */
#include "SampleScene.h"

#include "platform/scene/SceneManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ScrollRect.h"
#include "ui/DialogBox.h"
#include "ui/DialogTemplate.h"
#include "ui/UIStyleLibrary.h"
#include "ui/UiLook.h"

using platform::RectTransform;
using platform::Vector2;
using namespace UiLook;

namespace {

// The caption doubles as the node name, so "Friends" gives a node "Friends" with a child
// "FriendsLabel".
OvraUiFramework::UIButton* MenuButton(RectTransform* parent, const std::string& text, Vector2 at,
                                      const OvraUiFramework::UIButtonStyle* style) {
  RectTransform* rt = Node(text, parent, {360, 84}, at);
  Plate(rt, platform::Color::white(), 22, true);
  Label(text + "Label", rt, {340, 70}, {}, 32, kPaper, true)->text = text;
  auto* b = rt->sceneObject()->AddComponent<OvraUiFramework::UIButton>();
  b->style = style;
  return b;
}

OvraUiFramework::UIStyleLibrary& Styles() {
  return OvraUiFramework::UIStyleLibrary::Shared();
}

// OnFrame picks names with i % 12, so that modulus has to change along with the number of entries
// here.
const char* const kNames[] = {"Ada",    "Bruno", "Chiara", "Dmitri", "Elif", "Farah",
                              "Gustav", "Hana",  "Ivo",    "Jana",   "Kofi", "Lena"};

}  // namespace

// Rows are recycled, so every field is written on each call. Setting the presence colour in both
// cases keeps an offline friend from inheriting the accent colour of the row's previous friend.
void SampleFriendCell::UpdateContent(const SampleFriend& item) {
  nameLabel->SetUntrustedText(item.name);
  levelLabel->text = "Level " + std::to_string(item.level);
  presence->color = item.online ? kAccent : kInk.WithAlpha(0.25f);
}

void SampleScene::Build() {
  auto& scenes = platform::SceneManager::Current();
  // All nodes are created between BeginBatch and EndBatch; an early return added in between would
  // leave the batch open.
  scenes.BeginBatch();
  RectTransform* canvas = RectTransform::Create("Canvas");
  canvas->sceneObject()->AddComponent<platform::Canvas>();
  auto* bg = Plate(Fill("Felt", canvas), platform::Color::Hex(0x1f6b4e), 0);
  bg->gradient = true;
  bg->gradientBottom = platform::Color::Hex(0x0d3326);
  // Has to exist before BuildMenu and BuildFriends, which add to its screens and windows.
  _controller = canvas->sceneObject()->AddComponent<SampleController>();
  BuildMenu(canvas);
  BuildFriends(canvas);
  auto* dialogs = Fill("Dialogs", canvas)->sceneObject()->AddComponent<DialogBox>();
  dialogs->prefab = BuildDialogOverlay;
  scenes.EndBatch();
}

void SampleScene::BuildMenu(RectTransform* canvas) {
  RectTransform* rt = Fill("MainMenuScreen", canvas);
  rt->sceneObject()->AddComponent<platform::CanvasGroup>();
  auto* screen = rt->sceneObject()->AddComponent<UIScreen>();
  screen->screenName = UIScreens::MainMenuScreen;
  // The offsets equal the 1280 width main renders at, so the panel comes in from the left and
  // leaves to the right.
  screen->panelEntryPos = {-1280, 0};
  screen->panelExitPos = {1280, 0};
  RectTransform* column = Node("Column", rt, {420, 600}, {-330, 0});
  Label("Title", column, {420, 90}, {0, 220}, 64, kGold, true)->text = "VELMORA";
  Label("Tag", column, {420, 40}, {0, 160}, 24, kPaper)->text = "Ten phases. One winner.";
  // Buttons are 84 high and placed 100 apart, which leaves a gap of 16 between them.
  MenuButton(column, "Play offline", {0, 60}, Styles().Button("Primary"));
  MenuButton(column, "Play online", {0, -40}, Styles().Button("Primary"));
  MenuButton(column, "Friends", {0, -140}, Styles().Button("Secondary"));
  MenuButton(column, "Settings", {0, -240}, Styles().Button("Secondary"));
  _controller->screens.push_back(screen);
}

void SampleScene::BuildFriends(RectTransform* canvas) {
  // The window slides to the canvas centre; its plate sits to the right of the menu.
  RectTransform* rt = Node("FriendsWindow", canvas, {1280, 720});
  rt->sceneObject()->AddComponent<platform::CanvasGroup>();
  // With the centre at x 280 and a width of 520 the plate spans 20 to 540, clear of the menu
  // column, which ends at -120.
  RectTransform* plate = Node("Plate", rt, {520, 600}, {280, 0});
  Plate(plate, kPaper, 26, true);
  auto* window = rt->sceneObject()->AddComponent<UIWindow>();
  window->windowName = UIWindows::FriendsWindow;
  // Entry and exit are the same point below the canvas, so the window leaves the way it came.
  window->panelEntryPos = {0, -900};
  window->panelExitPos = {0, -900};
  Label("Title", plate, {480, 60}, {0, 250}, 36, kInk, true)->text = "FRIENDS";

  RectTransform* view = Node("List", plate, {480, 480}, {0, -40});
  view->sceneObject()->AddComponent<platform::RectMask>();
  auto* scroll = view->sceneObject()->AddComponent<platform::ScrollRect>();
  RectTransform* content = RectTransform::Create("Content", view);
  // A top left pivot keeps the first row in place while the content grows downwards.
  content->SetPivot({0, 1});
  scroll->content = content;
  _list = view->sceneObject()->AddComponent<SampleFriendList>();
  // Has to match the 86 height of the Row node below. With the spacing a row takes 96, so the 480
  // high view shows about five.
  _list->defaultCellSize = 86;
  _list->spacing = 10;
  _list->contentPadding = {8, 8, 8, 8};
  // Makes a blank row and sets the three pointers that UpdateContent writes through; the friend's
  // data comes later.
  _list->cellObject = [](platform::SceneObject* parent) {
    RectTransform* cell = Node("Row", parent->GetComponent<RectTransform>(), {460, 86});
    Plate(cell, platform::Color::Hex(0xeee6d6), 16);
    auto* c = cell->sceneObject()->AddComponent<SampleFriendCell>();
    RectTransform* avatar = Node("Avatar", cell, {58, 58}, {-180, 0});
    Plate(avatar, kGold, 29);
    c->presence = Plate(Node("Presence", avatar, {18, 18}, {22, -22}), kAccent, 9);
    c->nameLabel = Label("Name", cell, {240, 40}, {-20, 12}, 28, kInk, true);
    c->nameLabel->alignment = platform::TextAnchor::MiddleLeft;
    c->levelLabel = Label("Level", cell, {240, 30}, {-20, -20}, 20, kInk.WithAlpha(0.7f));
    c->levelLabel->alignment = platform::TextAnchor::MiddleLeft;
    return cell->sceneObject();
  };
  _controller->windows.push_back(window);
}

// Cases match exact frame numbers, so a caller that skips a number skips that step. The toast
// needs a run of at least 61 frames, since main counts from 0.
void SampleScene::OnFrame(int frame) {
  switch (frame) {
    case 2:
      _controller->ShowScreen(UIScreens::MainMenuScreen);
      break;
    case 22: {
      std::vector<SampleFriend> friends;
      for (int i = 0; i < 500; ++i) {
        // Levels stay within 1 to 40 and the number makes each name unique. For i = 7 this gives
        // "Hana 107", level 10, offline, the friend named in the toast.
        friends.push_back({std::string(kNames[i % 12]) + " " + std::to_string(100 + i),
                           1 + (i * 7) % 40, i % 3 == 0});
      }
      _list->CellData(std::move(friends));
      _controller->ShowWindow(UIWindows::FriendsWindow);
      break;
    }
    case 45:
      _list->scrollRect->SetVerticalNormalizedPosition(0.9f);
      // The callback ignores the answer, and the script never presses either button.
      DialogBox::Show("Leave the table?",
                      "Your seat goes to a computer player and your stake stays in the pot.",
                      "Leave", "Stay", [](bool, bool) {});
      break;
    case 60:
      DialogBox::ShowToastMessage("Friend request sent to Hana 107", 3);
      break;
    default:
      break;
  }
}
