/*
 * Assembles the game scene and its HUD from code. The game scene gets a canvas with felt, piles,
 * seats and covers, a second canvas for dialogs, and a match manager that is handed the canvas,
 * the table component and a factory for cards. The HUD scene gets its own canvas, filled first by
 * the standard HUD and then by the registered builders. Registration ties both build functions to
 * their scene names, so they run when those scenes are loaded.
 */
#include "table/GameScene.h"

#include "core/Game.h"
#include "platform/gfx/BuiltinSprites.h"
#include "platform/ui/Canvas.h"
#include "table/CardPrefab.h"
#include "table/GameSceneHud.h"
#include "table/SeatBuilder.h"
#include "table/TableLayout.h"
#include "table/TableManager.h"
#include "table/TableWidgets.h"
#include "table/UIPlayer.h"
#include "table/UIVelmoraGame.h"
#include "ui/DialogBox.h"
#include "ui/DialogTemplate.h"
#include "ui/UIRootScaler.h"

namespace Velmora {

using platform::Color;
using platform::RectTransform;
using platform::TextAnchor;
using platform::Vector2;
using namespace TableWidgets;

namespace {

// The table's canvas has order 0, so the HUD draws over the table and dialogs draw over both,
// whichever scene is built first.
constexpr int kHudSortingOrder = 10;
constexpr int kDialogSortingOrder = 20;
constexpr Color kGlow = Color::Hex(0xffd34d);

RectTransform* MakeCanvas(const char* name, int sortingOrder) {
  auto* canvas = RectTransform::Create(name);
  canvas->sceneObject()->AddComponent<platform::Canvas>()->sortingOrder = sortingOrder;
  auto* scaler = canvas->sceneObject()->AddComponent<platform::CanvasScaler>();
  scaler->referenceResolution = {1280, 720};
  // The height follows the screen's shape; the width is what the screen leaves.
  scaler->matchWidthOrHeight = 1;
  auto* root = canvas->sceneObject()->AddComponent<OvraUiFramework::UIRootScaler>();
  root->canvasScaler = scaler;
  return canvas;
}

// Returns the anchor that becomes the parent of the pile's cards. The highlight's object goes out
// through the last parameter and starts switched off, so the game turns it on by activating it.
RectTransform* Pile(const char* name, RectTransform* table, Vector2 pos,
                    platform::SceneObject*& glow) {
  auto* anchor = Box(name, table, pos, TableLayout::kCardSize * 0.5f);
  // Larger than the slot by 22 both ways and created before it, so only a rim shows around the
  // pile.
  auto* highlight = Box("Highlight", anchor, {}, TableLayout::kCardSize * 0.5f + Vector2(22, 22));
  Plate(highlight, kGlow.WithAlpha(0.85f), 16)->shadow = true;
  glow = highlight->sceneObject();
  glow->SetActive(false);
  auto* slot = Box("Slot", anchor, {}, TableLayout::kCardSize * 0.5f);
  Plate(slot, Color(0, 0, 0, 0.22f), 10);
  return anchor;
}

// The plate's own alpha sets how dark the cover can get, while the returned group lets the whole
// cover be faded on top of that. It starts inactive and has to be activated to be seen.
platform::CanvasGroup* Cover(const char* name, RectTransform* canvas, float alpha) {
  auto* cover = Box(name, canvas, {}, {});
  cover->Stretch();
  Plate(cover, Color(0.02f, 0.04f, 0.03f, alpha), 0, true);
  auto* group = cover->sceneObject()->AddComponent<platform::CanvasGroup>();
  cover->sceneObject()->SetActive(false);
  return group;
}

// Siblings draw in the order they are created, so the felt comes first, then the table root, and
// the covers last.
void BuildTable(RectTransform* canvas, UIVelmoraGame& game) {
  auto* felt = Box("Felt", canvas, {}, {});
  felt->Stretch();
  auto* image = Plate(felt, Color::Hex(0x1f6b45), 0);
  image->gradient = true;
  image->gradientBottom = Color::Hex(0x0b2e1d);
  auto* root = Box("Table", canvas, {}, {});
  root->Stretch();
  game.gameSceneRoot = root;
  game._deckParent = Pile("Deck", root, TableLayout::kDeck, game.deckHightlight);
  game._discardPileParent =
      Pile("DiscardPile", root, TableLayout::kDiscard, game.disacrdPileHightlight);
  game.deckCountLabel = Label(game._deckParent, "Count", {0, -86}, {90, 24}, 18,
                              TextAnchor::MiddleCenter, Color(1, 1, 1, 0.8f));
  // Index 0 is the local player's seat; 1 to 3 are opponents, built for every match whatever its
  // number of players.
  game.players[0] = BuildLocalSeat(root, game);
  for (int i = 1; i < 4; ++i)
    game.players[static_cast<std::size_t>(i)] = BuildOpponentSeat(root, i);
  // The hand and the drag layer draw above the opponents' panels.
  game.players[0]->sceneObject()->SetAsLastSibling();
  // The callback captures the game by reference and is stored in that same game, so the reference
  // cannot outlive its target.
  game.arrangeSeats = [&game](int seats) {
    for (int s = 1; s < 4; ++s) {
      const TableLayout::SeatPlace* place = TableLayout::OpponentPlace(seats, s);
      UIPlayer* seat = game.players[static_cast<std::size_t>(s)];
      // A seat that has no place for this number of players is left where it is; it is not hidden
      // here.
      if (seat && place) seat->GetComponent<OpponentSeatFrame>()->Place(*place);
    }
  };
  game._semiTransparentBlackScreen = Cover("PanelCover", canvas, 0.6f);
  // Made after the panel cover, so the opaque loading cover lies above the dimming one.
  game._preloadBlackScreen = Cover("LoadingCover", canvas, 1);
}

// The dialog overlay with its toast lifted off the hand.
platform::SceneObject* BuildTableDialogs(platform::SceneObject* parent) {
  platform::SceneObject* overlay = BuildDialogOverlay(parent);
  // The overlay may be null, and a missing toast layer is skipped, so the dialogs still work with
  // the toast in its usual spot.
  if (platform::SceneObject* toast = overlay ? overlay->FindChild("ToastLayer") : nullptr)
    toast->GetComponent<RectTransform>()->SetAnchoredPosition(TableLayout::kToast);
  return overlay;
}

}  // namespace

std::vector<std::function<void(RectTransform& hudCanvas)>>& GameSceneHudBuilders() {
  // A local static is created on first use, so code may register builders during static
  // initialisation without depending on the order of source files.
  static std::vector<std::function<void(RectTransform&)>> builders;
  return builders;
}

GameSceneParts BuildGameScene() {
  GameSceneParts parts;
  parts.canvas = MakeCanvas("GameCanvas", 0);
  auto* tableObject = platform::SceneObject::Create("UIVelmoraGame", parts.canvas->sceneObject());
  auto* game = tableObject->AddComponent<UIVelmoraGame>();
  BuildTable(parts.canvas, *game);
  auto* dialogs = MakeCanvas("DialogCanvas", kDialogSortingOrder);
  dialogs->sceneObject()->AddComponent<DialogBox>()->prefab = BuildTableDialogs;
  auto* manager = platform::SceneObject::Create("VelmoraGameManager")->AddComponent<TableManager>();
  // The skin is read while the scene is built, so a skin changed later shows up when the scene is
  // next built.
  manager->SetAssets(GameAssetsReference::LoadForCurrentSkin());
  manager->canvasRoot = parts.canvas;
  manager->uiGame = game;
  // The assets are asked for at each call, so a card takes what the manager holds at that moment.
  // The captured pointer stays valid because the manager owns the function.
  manager->cardPrefab = [manager](RectTransform* parent) {
    return BuildCardObject(parent, manager->gameAssetsReference());
  };
  parts.manager = manager;
  return parts;
}

void BuildGameSceneHud() {
  RectTransform* canvas = MakeCanvas("HudCanvas", kHudSortingOrder);
  BuildGameSceneUI(canvas);
  // A builder must not add to the list while this loop runs, since growing the vector would
  // invalidate the iteration.
  for (const auto& build : GameSceneHudBuilders()) build(*canvas);
}

void RegisterGameScenes(platform::SceneManager& scenes) {
  scenes.RegisterScene(Game::GAMESCENENAME, [](platform::Scene&) { BuildGameScene(); });
  scenes.RegisterScene(Game::GAMESCENEHUDNAME, [](platform::Scene&) { BuildGameSceneHud(); });
}

}  // namespace Velmora
