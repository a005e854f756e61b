/*
 * Builds the scene objects of the table's seats and stores them in a UIPlayer, which the buttons
 * then call. Both seat builders share the helpers: BuildZones creates a zone of build piles per
 * phase, ArrangeParts places the rows in them and BuildPanel makes the avatar plate. The local
 * seat is stretched over the table with its parts anchored to the bottom edge, while an opponent's
 * seat is a block that OpponentSeatFrame::Place can move again later. Creation order matters,
 * since later children are drawn over earlier ones.
 */
#include "table/SeatBuilder.h"

#include "match/GameRules.h"
#include "platform/gfx/BuiltinSprites.h"
#include "platform/tween/ClipPlayer.h"
#include "table/SmileyArt.h"
#include "table/TableArt.h"
#include "table/TableWidgets.h"
#include "table/UICard.h"
#include "table/UIDropCell.h"
#include "table/UIPhasesDropZone.h"
#include "table/UIPlayer.h"
#include "table/UIVelmoraGame.h"
#include "ui/UIButton.h"

namespace Velmora {

using platform::Color;
using platform::RectTransform;
using platform::TextAnchor;
using platform::Vector2;
using namespace TableWidgets;

namespace {

constexpr Color kPanelColor{0.04f, 0.12f, 0.09f, 0.94f};
constexpr Color kMarkerColor = Color::Hex(0xffd34d);
constexpr Color kCellColor{1, 1, 1, 0.28f};
// Vertical step from the first part to the second when they are stacked; kPartGap is the space
// between them when they lie side by side.
constexpr float kStackStep = 100;
constexpr float kPartGap = 30;

Vector2 CardAt(float scale) {
  return TableLayout::kCardSize * scale;
}

UIDropCell* Cell(RectTransform* parent, const std::string& name, CellType type, DropCellSides side,
                 int id, Vector2 size) {
  auto* rt = Box(name, parent, {}, size);
  auto* image = Plate(rt, kCellColor, 10, true);
  // Six units larger than the cell, so the outline stands 3 outside it on each side.
  // BuildLocalSeat finds this child by the name Frame.
  auto* frame = Box("Frame", rt, {}, size + Vector2(6, 6));
  auto* ring = Picture(frame, platform::BuiltinSprites().Get("RoundedOutline"), kMarkerColor);
  ring->type = platform::Image::Type::Sliced;
  (void)image;
  auto* cell = rt->sceneObject()->AddComponent<UIDropCell>();
  cell->_cellType = type;
  cell->_dropCellSide = side;
  cell->_cellID = id;
  rt->sceneObject()->SetActive(false);
  return cell;
}

// The ten zones of a seat, one per phase, each with its one or two parts.
void BuildZones(UIPlayer& seat, RectTransform* piles, bool local, float partWidth) {
  // The same factors as LOCALPLAYERBUILDDROPSIZE and OPPONENTBUILDPILESCALE in PhaseDropZone; they
  // have to change together.
  const float scale = local ? 0.5f : 0.3f;
  const Vector2 card = CardAt(scale);
  for (int phase = 0; phase < kPhaseCount; ++phase) {
    auto* zoneRect =
        Box("Phase" + std::to_string(phase + 1), piles, {}, {partWidth * 2 + kPartGap, card.y});
    auto* zone = zoneRect->sceneObject()->AddComponent<UIPhasesDropZone>();
    // The cast relies on GamePhases counting up from 0 without gaps, in step with the index used
    // for _uiPhasesDropZones below.
    zone->_gamePhase = static_cast<GamePhases>(phase);
    // The second card count is optional; when it has a value, the phase has two parts and the zone
    // gets a second row.
    const bool twoParts = Game::GetGamePhaseCardsCount(zone->_gamePhase).second.has_value();
    for (int part = 0; part < (twoParts ? 2 : 1); ++part) {
      PhaseDropZone pz;
      // Made at the zone's centre with the width of one part. ArrangeParts has to run afterwards,
      // or the rows of a two-part zone would lie on top of each other.
      auto* row = Box("Part" + std::to_string(part), zoneRect, {}, {partWidth, card.y});
      pz._dropParent = row;
      // Label, left cell and right cell are created in the row's drawing order, so cards added
      // later have to be put between the two cells.
      pz._phaseNameLabel = Label(row, "Label", {}, {partWidth, 28}, local ? 21 : 16);
      pz._uiDropCellLeft =
          Cell(row, "LeftCell", CellType::BuildPile, DropCellSides::Left, part, card);
      pz._uiDropCellRight =
          Cell(row, "RightCell", CellType::BuildPile, DropCellSides::Right, part, card);
      // The part is copied into the zone, so its handles must be set before this line.
      zone->zones.push_back(pz);
    }
    seat._uiPhasesDropZones[static_cast<std::size_t>(phase)] = zone;
    // The zones of one seat lie on the same spot, so each starts hidden.
    zoneRect->sceneObject()->SetActive(false);
  }
}

// Lays the parts of every zone side by side, or one above the other.
void ArrangeParts(RectTransform* piles, bool stacked, float partWidth) {
  // Reads the layout from the tree: a child of piles is a zone and a child of a zone is a part, so
  // nothing else may be parented directly to either. Sizes and positions are set outright rather
  // than adjusted, so a later call with another layout leaves nothing of the earlier one.
  for (std::size_t z = 0; z < piles->childCount(); ++z) {
    RectTransform* zone = piles->GetChild(z);
    const std::size_t parts = zone->childCount();
    for (std::size_t p = 0; p < parts; ++p) {
      RectTransform* row = zone->GetChild(p);
      const bool single = parts == 1;
      // A lone part laid out side by side takes the whole zone, both part widths and the gap. When
      // stacked it keeps one width, the same as the rows of a two-part phase.
      const float width = single && !stacked ? partWidth * 2 + kPartGap : partWidth;
      row->SetSizeDelta({width, row->sizeDelta().y});
      // With a part width of 200 the step is 230, so the two parts sit at -115 and 115 and 30
      // stays free between their inner edges.
      const float offset = single ? 0 : (static_cast<float>(p) - 0.5f) * (partWidth + kPartGap);
      // Stacked parts go downward from the zone's centre: part 0 at y 0, part 1 at y -100.
      row->SetAnchoredPosition(stacked ? Vector2(0, -static_cast<float>(p) * kStackStep)
                                       : Vector2(offset, 0));
    }
  }
}

// Avatar, name and phase number on a dark plate; the whose-turn marker around it.
RectTransform* BuildPanel(UIPlayer& seat, RectTransform* parent, Vector2 pos) {
  const Vector2 size = TableLayout::kPanelSize;
  auto* panel = Box("Panel", parent, pos, size);
  // Built before the plate so that it is drawn behind it; being 14 larger, it shows as a band of 7
  // on each side. Its object is kept as timerImage.
  auto* marker = Box("TurnMarker", panel, {}, size + Vector2(14, 14));
  Plate(marker, kMarkerColor.WithAlpha(0.9f), 24)->shadow = true;
  seat.timerImage = marker->sceneObject();
  Plate(Box("Plate", panel, {}, size), kPanelColor, 20);
  auto* avatarFrame = Box("AvatarFrame", panel, {-78, 0}, {78, 78});
  // A corner of 39 on a square of 78 makes a circle, and the avatar of 72 inside it leaves a white
  // rim of 3.
  Plate(avatarFrame, Color::white(), 39);
  auto* avatar = Box("Avatar", avatarFrame, {}, {72, 72});
  seat.profileImage = Picture(avatar, TableArt::Shared().Avatar(0));
  seat.nameLabel = Label(panel, "Name", {38, 18}, {150, 30}, 24, TextAnchor::MiddleLeft);
  Label(panel, "PhaseCaption", {2, -18}, {80, 26}, 15, TextAnchor::MiddleLeft, Color(1, 1, 1, 0.7f))
      ->text = "PHASE";
  seat.currentPhaseIDLabel =
      Label(panel, "Phase", {62, -18}, {40, 26}, 22, TextAnchor::MiddleLeft, kMarkerColor);
  auto* skipped = Box("Skipped", panel, {-96, 34}, {50, 50});
  Plate(skipped, Color::Hex(0xd93a3a), 25)->shadow = true;
  Label(skipped, "Text", {}, {50, 50}, 13)->text = "SKIP";
  seat._skippedTurnIcon = skipped->sceneObject();
  skipped->sceneObject()->SetActive(false);
  auto* badge = Box("TurnTimer", panel, {104, 34}, {44, 44});
  Plate(badge, Color::Hex(0x1d2a33), 22);
  seat.turnTimerLabel = Label(badge, "Seconds", {}, {44, 44}, 20);
  seat.turnTimer = badge->sceneObject();
  badge->sceneObject()->SetActive(false);
  auto* debug = Label(panel, "DebugHand", {0, -70}, {400, 22}, 12, TextAnchor::MiddleCenter,
                      Color::white(), false);
  seat.debugHandCardsText = debug;
  debug->sceneObject()->SetActive(false);
  return panel;
}

}  // namespace

// Both anchors go to one point, so the root keeps its own size and its position is an offset from
// that point. The piles, bubble and skip button are children of the root and are placed relative
// to it. Bubble and skip may be null, but root and piles must be set before the call.
void OpponentSeatFrame::Place(const TableLayout::SeatPlace& place) {
  root->SetAnchors(place.anchor, place.anchor);
  root->SetAnchoredPosition(place.panel);
  piles->SetAnchoredPosition(place.piles);
  if (bubble) bubble->SetAnchoredPosition(place.bubble);
  if (skip) skip->SetAnchoredPosition(place.skip);
  ArrangeParts(piles, place.stacked, TableLayout::kOpponentPartWidth);
}

// The index goes into the object's name and nowhere else, so building the seat does not bind it to
// a player.
UIPlayer* BuildOpponentSeat(RectTransform* table, int index) {
  auto* root = Box("Seat" + std::to_string(index), table, {}, TableLayout::kPanelSize);
  auto* seat = root->sceneObject()->AddComponent<UIPlayer>();
  seat->playerRoot = root->sceneObject();
  auto* piles = Box("Piles", root, {}, {TableLayout::kOpponentPartWidth * 2, 80});
  BuildZones(*seat, piles, false, TableLayout::kOpponentPartWidth);
  RectTransform* panel = BuildPanel(*seat, root, {});
  auto* count = Box("HandCount", panel, {104, -18}, {46, 30});
  Plate(count, Color::Hex(0x283a8f), 6);
  seat->handCardsCount = Label(count, "Count", {}, {46, 30}, 18);
  // An opponent has no hand row: the parent of its hand is a small point at the avatar's centre,
  // and the drawn card below hangs from it too.
  auto* point = Box("HandPoint", panel, {-78, 0}, {10, 10});
  seat->handCardsParent = point;
  for (int i = 0; i < 3; ++i) {
    // The backs sit at x -60, -48 and -36; being 30 wide, they overlap like a held hand.
    auto* back = Box("Back" + std::to_string(i), panel, {-60.0f + i * 12, -30}, {30, 42});
    Plate(back, Color::Hex(0x283a8f), 5);
    seat->handCardsRects.push_back(back->sceneObject());
  }
  auto* dummy = Box("DrawnCard", point, {}, {62, 88});
  Plate(dummy, Color::Hex(0x283a8f), 8)->shadow = true;
  seat->opponentDummyCard = dummy;
  dummy->sceneObject()->SetActive(false);
  // Reaches 12 beyond the panel on each side and is created after it, so once active it covers the
  // whole panel.
  seat->_skipDropCell = Cell(root, "SkipCell", CellType::SkipPlayer, DropCellSides::None, 0,
                             TableLayout::kPanelSize + Vector2(24, 24));
  // The handler keeps a plain pointer to the seat. The button hangs under the object that carries
  // the seat, so both belong to one tree.
  auto* skip = Button("SkipButton", root, {0, -78}, {150, 46}, "SKIP", Color::Hex(0xd93a3a),
                      [seat] { seat->HitPlayerWithSkipCard(); });
  seat->skipButton = skip->sceneObject();
  skip->sceneObject()->SetActive(false);
  auto* friendButton = Button("AddFriend", root, {96, 52}, {40, 40}, "+", Color::Hex(0x2f7de1),
                              [seat] { seat->AddAsFriend(); });
  seat->_addAsFriendButton = friendButton->sceneObject();
  friendButton->sceneObject()->SetActive(false);
  auto* bubble = Box("ChatBubble", root, {0, 84}, {220, 50});
  Plate(bubble, Color::white(), 16)->shadow = true;
  seat->chatBubbleText = Label(bubble, "Text", {}, {208, 44}, 18, TextAnchor::MiddleCenter,
                               Color::Hex(0x1d2a33), false);
  // Gives the text the pictures that its sprite tags refer to by number.
  seat->chatBubbleText->sprites = SmileyArt::Sprites();
  seat->chatBubble = bubble->sceneObject();
  auto* tick = Box("CompletedTick", panel, {120, 0}, {20, 20});
  Plate(tick, Color::Hex(0x2fd158), 10);
  seat->completedHandDebugTick = tick->sceneObject();
  tick->sceneObject()->SetActive(false);
  auto* frame = root->sceneObject()->AddComponent<OpponentSeatFrame>();
  frame->root = root;
  frame->panel = panel;
  frame->piles = piles;
  frame->bubble = bubble;
  frame->skip = skip->GetComponent<RectTransform>();
  // Comes after the fields are filled, because Place works through them. kTop is a starting place
  // that a later call can replace.
  frame->Place(TableLayout::kTop);
  return seat;
}

UIPlayer* BuildLocalSeat(RectTransform* table, UIVelmoraGame& game) {
  auto* root = Box("Seat0", table, {}, {});
  root->Stretch();
  auto* seat = root->sceneObject()->AddComponent<UIPlayer>();
  seat->playerRoot = root->sceneObject();
  // Anchored along the whole bottom edge, so a width of 0 means the full width of the table and
  // kHandY is counted from that edge.
  auto* hand = Box("Hand", root, {0, TableLayout::kHandY}, {0, CardAt(0.5f).y});
  hand->SetAnchors({0, 0}, {1, 0});
  seat->handCardsParent = hand;
  auto* piles =
      Box("Piles", root, {0, TableLayout::kLocalPilesY}, {TableLayout::kLocalPartGap * 2, 124});
  piles->SetAnchors({0.5f, 0}, {0.5f, 0});
  BuildZones(*seat, piles, true, TableLayout::kLocalPartWidth);
  // The local seat gets no OpponentSeatFrame, so its parts are laid out here, side by side.
  ArrangeParts(piles, false, TableLayout::kLocalPartWidth);
  auto* panelAnchor = Box("PanelAnchor", root, TableLayout::kLocalPanel, {});
  panelAnchor->SetAnchors({0, 0}, {0, 0});
  BuildPanel(*seat, panelAnchor, {});
  // The turn caption belongs to the marker, so that both show together.
  Label(seat->timerImage->GetComponent<RectTransform>(), "YourTurn", {0, 62}, {236, 30}, 20,
        TextAnchor::MiddleCenter, kMarkerColor)
      ->text = "YOUR TURN";
  auto* buttons = Box("Buttons", root, TableLayout::kLocalButtons, {200, 130});
  buttons->SetAnchors({1, 0}, {1, 0});
  Button("Sort", buttons, {0, 38}, {180, 48}, "SORT", Color::Hex(0x2f7de1),
         [seat] { seat->SortCards(); });
  // OK and UNDO share this parent, so switching it on or off does both at once.
  auto* confirmPanel = Box("ConfirmPanel", buttons, {0, -28}, {200, 56});
  seat->confirmBuildPileButton =
      Button("Confirm", confirmPanel, {-50, 0}, {96, 48}, "OK", Color::Hex(0x24a148),
             [seat] { seat->ConfirmBuildPileDrop(); });
  Button("Cancel", confirmPanel, {52, 0}, {96, 48}, "UNDO", Color::Hex(0xd93a3a),
         [seat] { seat->CancelBuildPileDrop(); });
  seat->confirmBuildPileButtonPanel = confirmPanel->sceneObject();
  confirmPanel->sceneObject()->SetActive(false);
  auto* complete = Box("PhaseComplete", root, {0, TableLayout::kLocalPilesY + 40}, {600, 80});
  complete->SetAnchors({0.5f, 0}, {0.5f, 0});
  auto* completeText =
      Label(complete, "Text", {}, {600, 80}, 54, TextAnchor::MiddleCenter, kMarkerColor);
  // The object stays active and only the alpha is 0, so nothing shows until the clip raises it.
  completeText->color = kMarkerColor.WithAlpha(0);
  // The clip lasts 1.2. Alpha rises to 1 over the first 0.2, holds until 0.9 and falls to 0 at the
  // end, so t 0.1 and t 1.05 both give 0.5. The scale grows from 0.8 to 1 over the same first 0.2
  // and then holds. The function keeps plain pointers to the text and its rectangle, which belong
  // to the object that carries the clip player.
  auto clip = std::make_shared<platform::ClipAsset>();
  (*clip)["complete"] = {
      1.2f, [completeText, complete](float t) {
        completeText->text = "PHASE COMPLETE!";
        const float a = t < 0.2f ? t / 0.2f : t > 0.9f ? (1.2f - t) / 0.3f : 1.0f;
        completeText->color = completeText->color.WithAlpha(a);
        const float s = 0.8f + 0.2f * std::min(t / 0.2f, 1.0f);
        complete->SetLocalScale({s, s, 1});
      }};
  seat->phaseCompleteAnimation = complete->sceneObject()->AddComponent<platform::ClipPlayer>();
  seat->phaseCompleteAnimation->clip = clip;
  // This cell hangs under the discard pile rather than under the seat, so game._discardPileParent
  // must be set before the local seat is built.
  seat->_uiDiscardDropCell = Cell(game._discardPileParent, "DiscardCell", CellType::DiscardPile,
                                  DropCellSides::None, 0, CardAt(0.5f) + Vector2(30, 30));
  // The discard target is seen through the pile's highlight; it has no look of its own.
  seat->_uiDiscardDropCell->GetComponent<platform::Image>()->color = Color::clear();
  seat->_uiDiscardDropCell->sceneObject()->FindChild("Frame")->SetActive(false);
  // Cell returns its target inactive; this one, unlike the build-pile cells, is on from the start.
  seat->_uiDiscardDropCell->sceneObject()->SetActive(true);
  // As the first sibling it is drawn beneath the pile's other children.
  seat->_uiDiscardDropCell->GetComponent<RectTransform>()->SetAsFirstSibling();
  return seat;
}

}  // namespace Velmora
