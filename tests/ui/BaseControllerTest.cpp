/*
 * Checks that a scrolling list serves long data with a few recycled cells. The fixture builds a
 * view of 600 by 1000 with cells of 200, a padding of 10 and the list's own spacing, which the
 * tests count as 20, so one cell step is 220. Each test hands over data, moves the scroll view and
 * compares the active cells with positions worked out from these numbers.
 */
#include <gtest/gtest.h>

#include <string>

#include "UiFixture.h"
#include "ui/BaseController.h"

namespace {

using platform::SceneObject;
using ReuseScroller::Direction;

class NameCell : public ReuseScroller::BaseCell<std::string> {
 public:
  // Holds the last item given to the cell, so a test can tell whether a recycled cell was really
  // filled again.
  std::string shown;
  void UpdateContent(const std::string& item) override { shown = item; }
};

class NameList : public ReuseScroller::BaseController<std::string> {};

struct ListFixture : UiFixture {
  NameList* list = nullptr;
  platform::ScrollRect* scroll = nullptr;

  explicit ListFixture(Direction dir = Direction::Vertical) {
    engine.scenes->BeginBatch();
    auto* view = SceneObject::Create("Friends");
    view->AddComponent<platform::RectTransform>()->SetSizeDelta({600, 1000});
    scroll = view->AddComponent<platform::ScrollRect>();
    scroll->horizontal = dir == Direction::Horizontal;
    scroll->vertical = dir == Direction::Vertical;
    auto* content = SceneObject::Create("Content", view)->AddComponent<platform::RectTransform>();
    // With the pivot at the top left, positions run down from zero, so the first cell's top edge
    // is at -10, just below the padding.
    content->SetPivot({0, 1});
    scroll->content = content;
    list = view->AddComponent<NameList>();
    list->scrollDirection = dir;
    list->contentPadding = {10, 10, 10, 10};
    list->cellObject = [](SceneObject* parent) {
      auto* o = SceneObject::Create("Cell", parent);
      o->AddComponent<platform::RectTransform>()->SetSizeDelta({200, 200});
      o->AddComponent<NameCell>();
      return o;
    };
    engine.scenes->EndBatch();
  }
  static std::vector<std::string> Names(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back("Player " + std::to_string(i));
    return out;
  }
  // Cells that show an item, in list order, as (index, top edge).
  std::vector<std::pair<int, float>> Shown() {
    std::vector<std::pair<int, float>> out;
    for (const auto& s : list->cells()) {
      auto* cell = list->CellObject(s.id);
      // Inactive cells can remain among cells(), so they are filtered out here.
      if (cell->sceneObject()->activeSelf()) out.emplace_back(cell->dataIndex, cell->Top());
    }
    return out;
  }
};

TEST(BaseControllerTest, FiveHundredItemsKeepAHandfulOfCells) {
  ListFixture f;
  f.list->CellData(ListFixture::Names(500));
  // Five cells reach into the 1000-high view at the top, the fifth starting at 890; the limit
  // leaves room for one spare.
  EXPECT_LE(f.list->liveCellObjects(), 6u);
  auto shown = f.Shown();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), (std::pair<int, float>{0, -10}));
  auto* first = f.list->CellObject(f.list->cells().front().id);
  EXPECT_EQ(static_cast<NameCell*>(first)->shown, "Player 0");
  EXPECT_FLOAT_EQ(first->Width(), 580);  // stretched between the paddings
  EXPECT_FLOAT_EQ(f.scroll->content->rect().height, 500 * 200 + 499 * 20 + 20);

  // One cell's height plus spacing, through the scroll view.
  const float range = f.scroll->content->rect().height - 1000;
  // 1 is the top, so this scrolls down by 220. The view then covers 220 to 1220: item 0 ended at
  // 210 and is gone, while item 5 starts at 1110 and shows.
  f.scroll->SetVerticalNormalizedPosition(1 - 220 / range);
  shown = f.Shown();
  EXPECT_EQ(shown.front().first, 1);
  EXPECT_EQ(shown.back().first, 5);
  EXPECT_EQ(static_cast<NameCell*>(f.list->CellObject(f.list->cells().back().id))->shown,
            "Player 5");
  EXPECT_LE(f.list->liveCellObjects(), 6u);

  // Each step moves about 1417, more than the view's height, so no cell on screen survives a step
  // and all of them must be refilled.
  for (float n = 1; n >= 0; n -= 0.013f) f.scroll->SetVerticalNormalizedPosition(n);
  // The float steps do not land exactly on 0, so the end is set outright.
  f.scroll->SetVerticalNormalizedPosition(0);
  EXPECT_EQ(f.Shown().back().first, 499);
  EXPECT_LE(f.list->liveCellObjects(), 7u);
}

TEST(BaseControllerTest, NewDataStartsAgainAtTheTop) {
  ListFixture f;
  f.list->CellData(ListFixture::Names(50));
  f.scroll->SetVerticalNormalizedPosition(0.5f);
  // Makes sure the list has really left the top; otherwise the checks below would pass without a
  // reset.
  ASSERT_NE(f.Shown().front().first, 0);
  f.list->CellData(ListFixture::Names(3));
  EXPECT_FLOAT_EQ(f.scroll->content->anchoredPosition().y, 0);
  EXPECT_EQ(f.Shown().size(), 3u);
  EXPECT_EQ(f.Shown().front(), (std::pair<int, float>{0, -10}));
  // Three items need only 3 * 200 + 2 * 20 + 20 = 660.
  EXPECT_FLOAT_EQ(f.scroll->content->rect().height, 1000);  // the view's height at least
  f.Run(0.1);  // the replaced cells are freed at the end of the frame
}

TEST(BaseControllerTest, HorizontalListRecyclesAlongX) {
  ListFixture f(Direction::Horizontal);
  f.list->CellData(ListFixture::Names(100));
  const float range = f.scroll->content->rect().width - 600;
  // Here 0 is the left end, so this scrolls right by 440. Item 1 ended at 430, which makes item 2,
  // at 450, the first one showing.
  f.scroll->SetHorizontalNormalizedPosition(2 * 220 / range);
  int firstShown = -1;
  for (const auto& s : f.list->cells()) {
    auto* cell = f.list->CellObject(s.id);
    if (cell->sceneObject()->activeSelf()) {
      firstShown = cell->dataIndex;
      EXPECT_FLOAT_EQ(cell->Left(), 10 + 220.0f * cell->dataIndex);
      break;
    }
  }
  EXPECT_EQ(firstShown, 2);
  EXPECT_LE(f.list->liveCellObjects(), 5u);
}

}  // namespace
