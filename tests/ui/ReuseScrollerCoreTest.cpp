/*
 * Tests the cell reuse of ListCore without a real scroll view. The fake list keeps a viewport and
 * a distance from the start of the list. Reloads and scrolls go into the core, which calls back to
 * read the item count and viewport, set the content length, and create, bind or destroy cells. The
 * tests then look at the item indices held by the cells and at how many cells were created,
 * destroyed or shown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "platform/Log.h"
#include "ui/ReuseScrollerCore.h"

namespace {

using ReuseScroller::Direction;
using ReuseScroller::ListCore;
using ReuseScroller::Point;
using ReuseScroller::Slot;
using ReuseScroller::Viewport;

// A list over a fake scroll view: the content scrolls along one axis and reports normalized
// positions the way a scroll view does (vertical 1 at the top, horizontal 0 at the left).
class FakeList : public ListCore {
 public:
  // The content starts as large as the view, so there is nothing to scroll until the core sets a
  // length.
  FakeList(Direction dir, bool reverse, int count, Point view = {1000, 1000}) : _count(count) {
    scrollDirection = dir;
    scrollReverse = reverse;
    _view.viewSize = view;
    _view.contentSize = view;
  }

  // Changes the number alone; the cells keep their state until the next ReloadData.
  void SetCount(int count) { _count = count; }

  // Scrolls to `distance` from the start of the list along the axis.
  void ScrollTo(float distance) {
    _distance = std::clamp(distance, 0.0f, Range());
    Apply();
    // Reported after Apply, so the viewport the core reads back already matches the normalized
    // position.
    OnScrolled(Normalized());
  }

  int created = 0;
  int destroyed = 0;
  std::map<int, bool> active;              // cell id -> shown
  std::vector<std::pair<int, int>> binds;  // (cell id, index)

  float ContentLength() const { return Axis(_view.contentSize); }
  int ActiveCount() const {
    int n = 0;
    for (auto& [id, on] : active) n += on;
    return n;
  }

 protected:
  int ItemCount() const override { return _count; }
  Viewport CurrentViewport() const override { return _view; }
  void SetContentLength(float length) override {
    (scrollDirection == Direction::Vertical ? _view.contentSize.y : _view.contentSize.x) = length;
    // On a reversed axis the anchored position depends on the content length, so a new length has
    // to move it even though the distance is unchanged.
    Apply();
  }
  Point ScrollToStart() override {
    _distance = 0;
    Apply();
    return Normalized();
  }
  Slot NewCell() override {
    ++created;
    // Ids keep counting up across reloads, so a new cell cannot take over the `active` entry of an
    // old one.
    return Slot{_nextId++, -1, 0, 150};  // the template is smaller than an item
  }
  void DestroyCells() override {
    // A cell enters `active` when it is first bound and keeps its id when recycled, so it is
    // counted once here.
    destroyed += static_cast<int>(active.size());
    active.clear();
  }
  void BindCell(const Slot& slot, bool inRange) override {
    // Overwrites the entry on a rebind, which leaves the map with the latest state of a cell
    // rather than a history.
    active[slot.id] = inRange;
    binds.emplace_back(slot.id, slot.dataIndex);
  }
  void PlaceCell(const Slot&) override {}

 private:
  float Axis(Point p) const { return scrollDirection == Direction::Vertical ? p.y : p.x; }
  float Range() const { return std::max(0.0f, ContentLength() - Axis(_view.viewSize)); }
  // The content's anchored position for the current distance, by the same anchoring the list
  // gives its content (pivot at the top left).
  void Apply() {
    // For a length of 2200 and a distance of 220, vertical gives y = 220, or 1980 when reversed,
    // and horizontal gives x = -220, or -1980 when reversed.
    auto& c = _view.contentPosition;
    const float len = ContentLength();
    if (scrollDirection == Direction::Vertical) {
      c = {0, scrollReverse ? len - _distance : _distance};
    } else {
      c = {scrollReverse ? _distance - len : -_distance, 0};
    }
  }
  Point Normalized() const {
    // Content that fits the view has no range, so t stays 0 instead of dividing by zero, and the
    // start of the list is reported.
    const float t = Range() > 0 ? _distance / Range() : 0;
    if (scrollDirection == Direction::Vertical) return {0, scrollReverse ? t : 1 - t};
    return {scrollReverse ? 1 - t : t, 0};
  }

  int _count;
  Viewport _view;
  float _distance = 0;
  int _nextId = 1;
};

std::vector<int> Indices(const ListCore& list) {
  std::vector<int> out;
  for (const auto& s : list.cells()) out.push_back(s.dataIndex);
  return out;
}

TEST(ReuseScrollerTest, ContentLengthCoversItemsAndPaddingButNotLessThanTheView) {
  struct Case {
    int count;
    float expected;
  };
  // The lengths follow from cells of 200 with 20 between them: ten items take 2000 + 180 + 20 of
  // padding = 2200. Three take 660 and none takes less still, so both are raised to the view's
  // 1000.
  for (auto [count, expected] : {Case{3, 1000}, Case{10, 2200}, Case{0, 1000}}) {
    FakeList list(Direction::Vertical, false, count);
    list.contentPadding = {0, 0, 10, 10};
    list.ReloadData(true);
    EXPECT_FLOAT_EQ(list.ContentLength(), expected) << count;
  }
}

// With no items the core still binds one cell to index 0, but as out of range, so it is held and
// not shown.
TEST(ReuseScrollerTest, EmptyListHoldsOneHiddenCell) {
  FakeList list(Direction::Vertical, false, 0);
  list.ReloadData(true);
  ASSERT_EQ(list.cells().size(), 1u);
  EXPECT_EQ(list.cells().front().dataIndex, 0);
  EXPECT_EQ(list.ActiveCount(), 0);
}

TEST(ReuseScrollerTest, LongListKeepsAHandfulOfCellsAndRecyclesOnePerStep) {
  for (auto dir : {Direction::Vertical, Direction::Horizontal}) {
    for (bool reverse : {false, true}) {
      SCOPED_TRACE(testing::Message()
                   << "horizontal " << (dir == Direction::Horizontal) << " reverse " << reverse);
      FakeList list(dir, reverse, 500);
      list.contentPadding = {10, 10, 10, 10};
      list.ReloadData(true);
      // 1000 of window over 220 a step: the cells for items 0..4 (the fifth starts inside).
      EXPECT_EQ(Indices(list), (std::vector<int>{0, 1, 2, 3, 4}));
      const int createdAtStart = list.created;

      // The view now covers 220 to 1220. Item 0 ended at 210 and has left, while item 5 starts at
      // 10 + 5 * 220 = 1110 and has entered, so the cell of the one serves the other and none is
      // created.
      list.ScrollTo(220);  // one cell plus spacing
      EXPECT_EQ(Indices(list), (std::vector<int>{1, 2, 3, 4, 5}));
      EXPECT_EQ(list.created, createdAtStart);

      // Steps of 97 are shorter than a cell, so cells come and go one at a time. The content is
      // 110000 long, so distances past 109000 are clamped to the end.
      for (float d = 0; d <= 500 * 220; d += 97) list.ScrollTo(d);
      EXPECT_LE(list.created, 7);
      EXPECT_LE(list.cells().size(), 7u);
      EXPECT_EQ(list.cells().back().dataIndex, 500);  // bound past the end, hidden
      EXPECT_EQ(list.ActiveCount(), static_cast<int>(list.cells().size()) - 1);

      // Back at the start, the spare cell waits hidden before item 0.
      list.ScrollTo(0);
      auto it = list.cells().begin();
      if (it->dataIndex < 0) ++it;
      EXPECT_EQ(it->dataIndex, 0);
      EXPECT_FLOAT_EQ(it->head, 10);
    }
  }
}

TEST(ReuseScrollerTest, CellsTileTheAxisWithSpacing) {
  FakeList list(Direction::Vertical, false, 20);
  list.contentPadding = {0, 0, 10, 0};
  list.ReloadData(true);
  list.ScrollTo(1234);
  const Slot* prev = nullptr;
  for (const auto& s : list.cells()) {
    // The head depends on the index alone: item 6 sits at 10 + 6 * 220 = 1330, whichever recycled
    // cell shows it.
    EXPECT_FLOAT_EQ(s.head, 10 + s.dataIndex * 220.0f) << s.dataIndex;
    if (prev) {
      EXPECT_EQ(s.dataIndex, prev->dataIndex + 1);
    }
    prev = &s;
  }
}

TEST(ReuseScrollerTest, ResetReloadStartsOverFromTheFirstItem) {
  FakeList list(Direction::Vertical, false, 100);
  list.ReloadData(true);
  list.ScrollTo(3000);
  // Makes sure the list really moved away from item 0, or the check after the reload would prove
  // nothing.
  ASSERT_NE(Indices(list).front(), 0);
  const int live = static_cast<int>(list.cells().size());
  list.SetCount(50);
  list.ReloadData(true);
  // The first reload found no bound cells to destroy, so this count comes from the second one.
  EXPECT_EQ(list.destroyed, live);
  EXPECT_EQ(Indices(list).front(), 0);
}

TEST(ReuseScrollerTest, ReloadWithoutResetRebindsInPlace) {
  FakeList list(Direction::Vertical, false, 100);
  list.ReloadData(true);
  // Ten steps of 220 put item 10 at the start of the view. The distance stays 2200 after the count
  // shrinks, because the fake clamps in ScrollTo and not on a reload.
  list.ScrollTo(2200);
  const auto before = Indices(list);
  list.SetCount(12);  // items 12 and on disappear
  list.ReloadData(false);
  EXPECT_EQ(Indices(list), before);
  EXPECT_EQ(list.ActiveCount(), 2);  // items 10 and 11
}

TEST(ReuseScrollerTest, StepsThatDoNotAdvanceAreAnErrorNotAHang) {
  struct Case {
    float size, spacing;
  };
  // Size plus spacing comes to 0, 0 and -3, so placing one cell after another would never reach
  // the end of the view.
  for (auto [size, spacing] : {Case{0, 0}, Case{10, -10}, Case{-5, 2}}) {
    // A new capture for each case keeps the message of an earlier case from satisfying this one.
    platform::LogCapture log;
    FakeList list(Direction::Vertical, false, 100);
    list.defaultCellSize = size;
    list.spacing = spacing;
    list.ReloadData(true);
    list.ScrollTo(500);
    list.ScrollTo(0);
    EXPECT_LE(list.cells().size(), 1u);
    EXPECT_TRUE(log.Contains("cell size plus spacing must be positive")) << size << " " << spacing;
  }
}

}  // namespace
