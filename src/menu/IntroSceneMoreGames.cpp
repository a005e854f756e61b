#include "core/StoreLinks.h"
#include "menu/IntroScene.h"
#include "menu/IntroScreenUIController.h"
#include "menu/MenuWidgets.h"
#include "menu/MoreGames.h"
#include "platform/ui/Layout.h"

namespace Velmora {

using namespace MenuWidgets;

namespace {

constexpr Vector2 kCell{140, 140};
constexpr Vector2 kSpacing{24, 28};
constexpr int kColumns = 5;

// One icon of the grid; the whole cell is the button.
UIMoreGamesItem* Cell(RectTransform* grid) {
  RectTransform* rt = Node("Game", grid, kCell);
  Plate(rt, kInk.WithAlpha(0.06f), 28);
  auto* item = rt->sceneObject()->AddComponent<UIMoreGamesItem>();
  item->icon = Plate(Node("Icon", rt, kCell - Vector2{16, 16}), Color::white(), 22);
  item->icon->preserveAspect = true;
  item->icon->raycastTarget = false;
  item->nameLabel = Label("Name", rt, {kCell.x, 28}, {0, -kCell.y / 2 - 16}, 20, kInk);
  item->button = rt->sceneObject()->AddComponent<OvraUiFramework::UIButton>();
  item->button->_hasAnimationOnEnable = false;
  return item;
}

}  // namespace

void BuildMoreGamesWindow(RectTransform* canvas, IntroScreenUIController& c) {
  RectTransform* plate = nullptr;
  UIWindow* window = Window(
      canvas, UIWindows::MoreGamesWindow, {920, 540}, LKeys::MOREGAMES,
      [&c] { c.HideWindow(UIWindows::MoreGamesWindow, {}); }, plate);
  const float width = kColumns * kCell.x + (kColumns - 1) * kSpacing.x;
  RectTransform* grid = Node("Grid", plate, {width, 2 * kCell.y + kSpacing.y}, {0, -36});
  auto* layout = grid->sceneObject()->AddComponent<platform::GridLayoutGroup>();
  layout->cellSize = kCell;
  layout->spacing = kSpacing;
  layout->constraint = platform::GridLayoutGroup::Constraint::FixedColumnCount;
  layout->constraintCount = kColumns;
  layout->childAlignment = platform::TextAnchor::UpperCenter;
  // The sources sit under the panel, so they wake after it and only while the window shows.
  platform::SceneObject* sources = Node("Sources", plate, {})->sceneObject();
  sources->AddComponent<MG_AdditionSettings>()->URL = StoreLinks::Current().moreGamesSettings;
  auto* panel = plate->sceneObject()->AddComponent<UIMoreGamesPanel>();
  panel->playStoreMoreGames = sources->AddComponent<MG_GooglePlayStore>();
  panel->iTunesMoreGames = sources->AddComponent<MG_Itunes>();
  panel->grid = grid;
  panel->window = window->sceneObject();
  panel->icon = Cell;
  // Hidden before the scene wakes: the catalogue stirs only when the window first shows.
  window->sceneObject()->SetActive(false);
  c.windows.push_back(window);
}

}  // namespace Velmora
