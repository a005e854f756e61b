/*
 * Lays out a recycled list as distances along one scroll axis, so vertical, horizontal and
 * reversed lists share the same loops. ReloadData sets the content length, then rebinds the live
 * cells or starts over; OnScrolled moves cells that left the window to the other end, then creates
 * those still needed. Both rely on _cells holding consecutive items, each head one spacing past
 * the previous tail.
 */
#include "ui/ReuseScrollerCore.h"

#include <algorithm>
#include <string>

#include "platform/Log.h"

namespace ReuseScroller {

float ListCore::AxisLength(Point p) const {
  return scrollDirection == Direction::Vertical ? p.y : p.x;
}

float ListCore::StartPadding() const {
  const auto& p = contentPadding;
  if (scrollDirection == Direction::Vertical) return scrollReverse ? p.bottom : p.top;
  return scrollReverse ? p.right : p.left;
}

float ListCore::EndPadding() const {
  const auto& p = contentPadding;
  if (scrollDirection == Direction::Vertical) return scrollReverse ? p.top : p.bottom;
  return scrollReverse ? p.left : p.right;
}

// The window the cells must cover, as distances from the content's start edge.
float ListCore::ActiveHeadEdge() const {
  // Reversed axes measure from the opposite end: a vertical content 1000 high at y 700 gives 300.
  // Subtracting activePadding widens the window toward the start.
  const auto v = CurrentViewport();
  const auto& c = v.contentPosition;
  float edge = 0;
  if (scrollDirection == Direction::Vertical) {
    edge = scrollReverse ? v.contentSize.y - c.y : c.y;
  } else {
    edge = scrollReverse ? v.contentSize.x + c.x : -c.x;
  }
  return edge - activePadding;
}

float ListCore::ActiveTailEdge() const {
  const auto v = CurrentViewport();
  return ActiveHeadEdge() + 2 * activePadding + AxisLength(v.viewSize);
}

float ListCore::CellsHeadEdge() const {
  return _cells.empty() ? StartPadding() : _cells.front().head;
}

float ListCore::CellsTailEdge() const {
  return _cells.empty() ? EndPadding() : _cells.back().tail();
}

float ListCore::ItemsLength() const {
  const int count = ItemCount();
  if (count <= 0) return 0;
  float total = spacing * static_cast<float>(count - 1);
  for (int i = 0; i < count; ++i) total += const_cast<ListCore*>(this)->GetCellSize(i);
  return total;
}

void ListCore::ReloadData(bool isReset) {
  const float view = AxisLength(CurrentViewport().viewSize);
  SetContentLength(std::max(ItemsLength() + StartPadding() + EndPadding(), view));
  if (!isReset) {
    UpdateCells();
    FillCells();
    return;
  }
  // With no cells left, ReuseCells returns at once whatever the jump in position, and FillCells
  // rebuilds from item 0.
  DestroyCells();
  _cells.clear();
  OnScrolled(ScrollToStart());
}

void ListCore::OnScrolled(Point position) {
  ReuseCells({position.x - _scrollPosition.x, position.y - _scrollPosition.y});
  FillCells();
  _scrollPosition = position;
}

bool ListCore::Advances(int index) {
  if (GetCellSize(index) + spacing > 0) return true;
  platform::Log::Error("Recycled list: cell size plus spacing must be positive (item " +
                       std::to_string(index) + ")");
  return false;
}

void ListCore::Bind(Slot& slot, int index) {
  slot.dataIndex = index;
  const bool inRange = index >= 0 && index < ItemCount();
  // An index outside the data keeps the slot's earlier size, so the hidden cell still has an
  // extent for its neighbours to be placed against.
  if (inRange) slot.size = GetCellSize(index);
  BindCell(slot, inRange);
}

void ListCore::CreateCell(int index) {
  Slot slot = NewCell();
  Bind(slot, index);
  slot.head = _cells.empty() ? StartPadding() : _cells.back().tail() + spacing;
  PlaceCell(slot);
  _cells.push_back(slot);
}

void ListCore::FillCells() {
  if (_cells.empty()) CreateCell(0);
  // An 800 view with 200 cells, 20 spacing and no paddings gets tails 200, 420, 640 and 860, then
  // stops because 800 < 880.
  while (ActiveTailEdge() >= CellsTailEdge() + spacing) {
    const int next = _cells.back().dataIndex + 1;
    // Past the data nothing shows; scrolling still binds cells there when it needs them.
    if (next >= ItemCount() || !Advances(next)) return;
    CreateCell(next);
  }
}

// Only the sign of delta matters; the edges decide how many cells move. Indexes can leave the data
// range here, so GetCellSize must accept them.
void ListCore::ReuseCells(Point delta) {
  if (_cells.empty()) return;
  float d = AxisLength(delta);
  if (scrollReverse) d = -d;
  // Normalized vertical positions fall as the list scrolls down; horizontal ones rise.
  const bool towardEnd = scrollDirection == Direction::Vertical ? d < 0 : d > 0;
  const bool towardStart = scrollDirection == Direction::Vertical ? d > 0 : d < 0;
  if (towardEnd) {
    while (ActiveHeadEdge() >= CellsHeadEdge() + GetCellSize(_cells.front().dataIndex)) {
      if (!Advances(_cells.front().dataIndex)) return;
      // Copied before the pop, since with a single cell front and back are the same node.
      const Slot last = _cells.back();
      Slot slot = _cells.front();
      _cells.pop_front();
      Bind(slot, last.dataIndex + 1);
      slot.head = last.tail() + spacing;
      PlaceCell(slot);
      _cells.push_back(slot);
    }
  } else if (towardStart) {
    while (ActiveTailEdge() <= CellsTailEdge() - GetCellSize(_cells.back().dataIndex)) {
      if (!Advances(_cells.back().dataIndex)) return;
      const Slot first = _cells.front();
      Slot slot = _cells.back();
      _cells.pop_back();
      // Bind comes first because the new head depends on the new size: first head 440, spacing 20
      // and size 200 give 220.
      Bind(slot, first.dataIndex - 1);
      slot.head = first.head - spacing - slot.size;
      PlaceCell(slot);
      _cells.push_front(slot);
    }
  }
}

void ListCore::UpdateCells() {
  Slot* previous = nullptr;
  for (auto& slot : _cells) {
    if (!previous) {
      // The first cell keeps its item and head as the anchor; the others are chained from it
      // because sizes may have changed.
      Bind(slot, slot.dataIndex);
    } else {
      Bind(slot, previous->dataIndex + 1);
      slot.head = previous->tail() + spacing;
    }
    PlaceCell(slot);
    previous = &slot;
  }
}

}  // namespace ReuseScroller
