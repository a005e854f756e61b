/*
 * Checks the geometry of rectangles: anchors, pivots, reparenting, canvas scaling and layout
 * groups. The expected numbers follow from a screen of 1280 x 720 whose origin is at the lower
 * left. Rectangle values can be read right after they are set, while the scaler and the layout
 * groups are checked after a frame has run.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/Layout.h"

using namespace platform;

namespace {
void ExpectNear(Vector2 a, Vector2 b, float eps = 0.01f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
}
}  // namespace

TEST(RectTransform, AnchorsPivotAndSizeGiveTheRectangle) {
  UiFixture f;
  auto* panel = RectTransform::Create("Panel", f.canvas);
  panel->SetAnchors({0, 0}, {1, 1});
  panel->SetSizeDelta({-40, -20});  // 20 px and 10 px margins
  // Stretched over the whole canvas, the size is the canvas plus the delta: 1280 - 40 and 720 -
  // 20.
  EXPECT_EQ(panel->size(), (Vector2{1240, 700}));
  auto* corner = RectTransform::Create("Corner", panel);
  corner->SetAnchors({1, 1}, {1, 1});
  corner->SetPivot({1, 1});
  corner->SetSizeDelta({50, 30});
  // Anchor and pivot are both the top right corner, so this moves that corner 5 px inwards from
  // the panel's.
  corner->SetAnchoredPosition({-5, -5});
  auto corners = corner->GetWorldCorners();
  ExpectNear(corners[2], {1280 - 20 - 5, 720 - 10 - 5});  // top right
  // Corner 0 is the lower left: the box's 50 x 30 plus the 5 px inset gives 55 and 35.
  ExpectNear(corners[0], {1280 - 20 - 55, 720 - 10 - 35});
  // Offsets read back what the stretch set.
  panel->Stretch({10, 20}, {30, 40});
  ExpectNear(panel->offsetMin(), {10, 20});
  // Offsets are measured from the upper right anchor, so margins of 30 and 40 read back as
  // negative numbers.
  ExpectNear(panel->offsetMax(), {-30, -40});
}

TEST(RectTransform, ReparentingKeepsTheWorldPosition) {
  UiFixture f;
  auto* a = RectTransform::Create("A", f.canvas);
  a->SetAnchoredPosition({-300, 100});
  auto* b = RectTransform::Create("B", f.canvas);
  b->SetAnchoredPosition({250, -80});
  // Scale and rotation make this parent differ from A in more than position, so keeping the place
  // alone would not be enough.
  b->SetLocalScale({0.5f, 0.5f, 1});
  b->SetLocalRotation(90);
  auto* card = RectTransform::Create("Card", a);
  card->SetAnchoredPosition({40, 25});
  const Vector2 before = card->position();
  ASSERT_TRUE(card->SetParent(b));
  ExpectNear(card->position(), before);
  // To look the same under a parent at half scale turned by 90 degrees, the card needs 1 / 0.5 = 2
  // and 0 - 90 = -90.
  EXPECT_NEAR(card->localScale().x, 2.0f, 1e-4);
  EXPECT_NEAR(card->localRotation(), -90.0f, 1e-3);
  EXPECT_EQ(card->parentRect(), b);
  // Without keeping the world position the local values stay.
  Vector2 local = card->anchoredPosition();
  card->SetParent(a, false);
  // The numbers stay, so the card itself moves on screen with its new parent.
  ExpectNear(card->anchoredPosition(), local);
  // Screen to local conversion inverts the transform.
  ExpectNear(b->ScreenPointToLocalPointInRectangle(b->position()), {0, 0});
}

TEST(RectTransform, CanvasScalerFitsTheReferenceResolution) {
  UiFixture f;
  auto* scaler = f.canvas->sceneObject()->AddComponent<CanvasScaler>();
  scaler->referenceResolution = {640, 360};
  scaler->matchWidthOrHeight = 1;
  f.Frame();
  // Both ratios are 2, 1280 / 640 and 720 / 360, so the factor is the same whichever side is
  // matched.
  EXPECT_FLOAT_EQ(f.canvas->sceneObject()->GetComponent<Canvas>()->scaleFactor(), 2.0f);
  // The canvas size is in its own units, screen pixels divided by the factor.
  EXPECT_EQ(f.canvas->size(), (Vector2{640, 360}));
  auto* box = RectTransform::Create("Box", f.canvas);
  box->SetAnchoredPosition({100, 0});
  // An offset of 100 units from the centre becomes 200 pixels.
  ExpectNear(box->position(), {640 + 200, 360});
}

TEST(Layout, GroupsPlaceTheirChildren) {
  UiFixture f;
  auto* row = RectTransform::Create("Row", f.canvas);
  row->SetSizeDelta({500, 100});
  auto* h = row->sceneObject()->AddComponent<HorizontalLayoutGroup>();
  h->spacing = 10;
  h->padding = {5, 5, 5, 5};
  h->childAlignment = TextAnchor::MiddleCenter;
  std::vector<RectTransform*> items;
  for (int i = 0; i < 3; ++i) {
    items.push_back(RectTransform::Create("Item", row));
    items.back()->SetSizeDelta({100, 50});
  }
  f.Frame();
  // 3 x 100 + 2 x 10 = 320 wide, centred in 490: starts 85 in from the padding.
  const float left = row->GetWorldCorners()[0].x;
  EXPECT_NEAR(items[0]->GetWorldCorners()[0].x - left, 5 + 85, 0.01);
  // The third item starts two items and two gaps later: 2 * (100 + 10) = 220.
  EXPECT_NEAR(items[2]->GetWorldCorners()[0].x - left, 5 + 85 + 220, 0.01);
  EXPECT_NEAR(items[1]->position().y, row->position().y, 0.01);
  // Axis 0 is the width: the 320 of the content plus 5 of padding on each side.
  EXPECT_NEAR(PreferredSize(*row, 0), 330, 0.01);

  auto* grid = RectTransform::Create("Grid", f.canvas);
  // Three columns take 3 * 100 + 2 * 10 = 320 and fit; a fourth would need 430. The height of 400
  // is just a start value for the fitter to replace.
  grid->SetSizeDelta({330, 400});
  auto* g = grid->sceneObject()->AddComponent<GridLayoutGroup>();
  g->cellSize = {100, 60};
  g->spacing = {10, 10};
  std::vector<RectTransform*> cells;
  for (int i = 0; i < 5; ++i) cells.push_back(RectTransform::Create("Cell", grid));
  auto* fit = grid->sceneObject()->AddComponent<ContentSizeFitter>();
  fit->verticalFit = ContentSizeFitter::Fit::PreferredSize;
  f.Frame();
  // Two rows of 60 with a gap of 10 make 130.
  EXPECT_NEAR(grid->size().y, 130, 0.01);  // two rows of three columns
  auto top = grid->GetWorldCorners()[1];
  // The fifth cell is second in the second row, so it sits one column across (100 + 10) and one
  // row down (60 + 10).
  EXPECT_NEAR(cells[4]->GetWorldCorners()[1].x - top.x, 110, 0.01);
  EXPECT_NEAR(top.y - cells[4]->GetWorldCorners()[1].y, 70, 0.01);
}
