/*
 * Sizes and places UI rectangles in one walk down the scene tree. LayoutTree first fits an object
 * to its content, then lets its layout group place the children, then visits those children, so a
 * nested group already sees the size its parent gave it. Measuring runs the other way: a group's
 * Preferred asks its children, which may be groups themselves. Measuring and arranging share
 * LayoutChildren, so both work on the same set of objects.
 */
#include "platform/ui/Layout.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace platform {

namespace {
float Axis(Vector2 v, int axis) {
  return axis == 0 ? v.x : v.y;
}

LayoutElement* ElementOf(RectTransform& rt) {
  auto* e = rt.GetComponent<LayoutElement>();
  return e && e->isActiveAndEnabled() ? e : nullptr;
}

LayoutGroup* GroupOf(RectTransform& rt) {
  auto* g = rt.GetComponent<LayoutGroup>();
  return g && g->isActiveAndEnabled() ? g : nullptr;
}

// Inactive children and those with ignoreLayout take no cell and no spacing, and keep the position
// they have.
std::vector<RectTransform*> LayoutChildren(RectTransform& self) {
  std::vector<RectTransform*> out;
  for (std::size_t i = 0; i < self.childCount(); ++i) {
    RectTransform* c = self.GetChild(i);
    if (!c || !c->sceneObject()->activeInHierarchy()) continue;
    if (auto* e = ElementOf(*c); e && e->ignoreLayout) continue;
    out.push_back(c);
  }
  return out;
}

// Alignment as a fraction: 0 start (left/top), 0.5 middle, 1 end.
float AlignFraction(TextAnchor a, int axis) {
  // Relies on TextAnchor listing its nine values row by row from the upper left: value 5 gives 5 %
  // 3 = 2, so 1 (right), and 5 / 3 = 1, so 0.5 (middle).
  int i = static_cast<int>(a);
  return axis == 0 ? (i % 3) * 0.5f : (i / 3) * 0.5f;
}

// Puts a child with its top-left corner at (x, y) below the parent's top-left, at size (w, h).
void Place(RectTransform& self, RectTransform& child, float x, float y, float w, float h) {
  (void)self;
  // With both anchors on the same point, the size delta is the child's whole size.
  child.SetAnchors({0, 1}, {0, 1});
  child.SetSizeDelta({w, h});
  Vector2 pivot = child.pivot();
  Vector3 s = child.localScale();
  // The anchored position refers to the pivot, and y is negated because it grows upwards. A 100x40
  // child with a centred pivot and scale 1, placed at (10, 20), gets (60, -40).
  child.SetAnchoredPosition({x + pivot.x * w * s.x, -(y + (1 - pivot.y) * h * s.y)});
}
}  // namespace

namespace {
// What an element, group or text asks for; nothing for a plain rectangle.
std::optional<float> AskedSize(RectTransform& rt, int axis) {
  // An explicit size on the element wins; a negative one falls through to the group, then to the
  // text.
  if (auto* e = ElementOf(rt)) {
    float v = axis == 0 ? e->preferredWidth : e->preferredHeight;
    if (v >= 0) return v;
  }
  if (auto* g = GroupOf(rt)) return g->Preferred(rt, axis);
  if (auto* t = rt.GetComponent<Text>(); t && t->isActiveAndEnabled()) {
    return axis == 0 ? t->preferredWidth() : t->preferredHeight();
  }
  return std::nullopt;
}
}  // namespace

// A plain rectangle asks for nothing, so its current size stands in.
float PreferredSize(RectTransform& rt, int axis) {
  return AskedSize(rt, axis).value_or(Axis(rt.size(), axis));
}

float MinSize(RectTransform& rt, int axis) {
  if (auto* e = ElementOf(rt)) {
    float v = axis == 0 ? e->minWidth : e->minHeight;
    if (v >= 0) return v;
  }
  return 0;
}

float FlexibleSize(RectTransform& rt, int axis) {
  if (auto* e = ElementOf(rt)) {
    float v = axis == 0 ? e->flexibleWidth : e->flexibleHeight;
    if (v >= 0) return v;
  }
  return 0;
}

// Sums the children along the group's own axis and takes the largest across it. In a row with
// widths 50 and 70, spacing 10 and padding of 5 on each side, the width is 50 + 70 + 10 + 10 =
// 140; a column of the same children needs 70 + 10 = 80.
float LinearLayoutGroup::Preferred(RectTransform& self, int axis) {
  auto children = LayoutChildren(self);
  const float pad = axis == 0 ? padding.left + padding.right : padding.top + padding.bottom;
  float total = 0;
  for (auto* c : children) {
    float size = std::max(MinSize(*c, axis), PreferredSize(*c, axis));
    total = axis == _axis ? total + size : std::max(total, size);
  }
  if (axis == _axis && !children.empty())
    total += spacing * static_cast<float>(children.size() - 1);
  return total + pad;
}

void LinearLayoutGroup::Arrange(RectTransform& self) {
  auto children = LayoutChildren(self);
  // Only this local list is reversed; the order in the scene stays as it is.
  if (reverseArrangement) std::reverse(children.begin(), children.end());
  const Rect r = self.rect();
  const int cross = 1 - _axis;
  const float avail[2] = {r.width - padding.left - padding.right,
                          r.height - padding.top - padding.bottom};
  const bool control[2] = {childControlWidth, childControlHeight};
  const bool expand[2] = {childForceExpandWidth, childForceExpandHeight};
  // Main axis sizes: preferred, then extra space shared by flexible (or forced) children.
  std::vector<float> main(children.size());
  float used = 0, flexTotal = 0;
  for (std::size_t i = 0; i < children.size(); ++i) {
    // A child whose main axis is not controlled keeps its current size, and its minimum and
    // preferred sizes are not consulted.
    main[i] = control[_axis]
                  ? std::max(MinSize(*children[i], _axis), PreferredSize(*children[i], _axis))
                  : Axis(children[i]->size(), _axis);
    used += main[i];
    float flex = FlexibleSize(*children[i], _axis);
    // Forced expansion gives each child a weight of at least 1, while a larger weight of its own
    // still counts.
    if (expand[_axis]) flex = std::max(flex, 1.0f);
    flexTotal += flex;
  }
  if (!children.empty()) used += spacing * static_cast<float>(children.size() - 1);
  // Negative when the children need more than there is; they are not shrunk then, and run past the
  // end.
  float extra = avail[_axis] - used;
  if (control[_axis] && extra > 0 && flexTotal > 0) {
    for (std::size_t i = 0; i < children.size(); ++i) {
      // Must be the same weight as in the loop above, or the shares would not add up to extra.
      float flex = FlexibleSize(*children[i], _axis);
      if (expand[_axis]) flex = std::max(flex, 1.0f);
      // With 150 extra and weights 1 and 2, children of 50 and 100 grow by 50 and 100, to 100 and
      // 200.
      main[i] += extra * flex / flexTotal;
    }
    // The space is used up, so alignment must not shift the children as well.
    extra = 0;
  } else if (!control[_axis] && expand[_axis] && extra > 0 && !children.empty()) {
    // Spread the children over the space without resizing them.
    const float gap = extra / static_cast<float>(children.size());
    // Each child gets half a gap on either side: 60 extra for 3 children makes a gap of 20, so 10
    // before the first, 20 added between neighbours and 10 after the last.
    float pos = (_axis == 0 ? padding.left : padding.top) + gap / 2;
    for (std::size_t i = 0; i < children.size(); ++i) {
      float crossSize = control[cross]
                            ? (expand[cross] ? avail[cross] : PreferredSize(*children[i], cross))
                            : Axis(children[i]->size(), cross);
      float crossPos = (cross == 0 ? padding.left : padding.top) +
                       (avail[cross] - crossSize) * AlignFraction(childAlignment, cross);
      if (_axis == 0)
        Place(self, *children[i], pos, crossPos, main[i], crossSize);
      else
        Place(self, *children[i], crossPos, pos, crossSize, main[i]);
      pos += main[i] + spacing + gap;
    }
    return;
  }
  // Leftover space goes before the first child according to the alignment; when the children
  // overflow, the clamp keeps the first one at the padding edge.
  float pos = (_axis == 0 ? padding.left : padding.top) +
              std::max(0.0f, extra) * AlignFraction(childAlignment, _axis);
  for (std::size_t i = 0; i < children.size(); ++i) {
    // A controlled child fills the cross axis if expansion is on, otherwise it takes its preferred
    // size up to the available space. An uncontrolled child may be larger than that space, and
    // when centred it then sticks out equally on both sides.
    float crossSize =
        control[cross]
            ? (expand[cross] ? avail[cross]
                             : std::min(avail[cross], PreferredSize(*children[i], cross)))
            : Axis(children[i]->size(), cross);
    float crossPos = (cross == 0 ? padding.left : padding.top) +
                     (avail[cross] - crossSize) * AlignFraction(childAlignment, cross);
    if (_axis == 0)
      Place(self, *children[i], pos, crossPos, main[i], crossSize);
    else
      Place(self, *children[i], crossPos, pos, crossSize, main[i]);
    pos += main[i] + spacing;
  }
}

int GridLayoutGroup::Columns(RectTransform& self, std::size_t count) const {
  if (constraint == Constraint::FixedColumnCount) return std::max(1, constraintCount);
  if (constraint == Constraint::FixedRowCount) {
    int rows = std::max(1, constraintCount);
    // Rounds up so that the children fit in the given rows: 7 children in 3 rows need (7 + 2) / 3
    // = 3 columns.
    return std::max(1, static_cast<int>((count + rows - 1) / rows));
  }
  float width = self.rect().width - padding.left - padding.right;
  // n columns have only n - 1 gaps, so one spacing is added to the width before dividing: 320 wide
  // with cells of 100 and spacing 10 gives 330 / 110 = 3. A width too small for one cell still
  // gives one column.
  return std::max(1, static_cast<int>(std::floor((width + spacing.x) / (cellSize.x + spacing.x))));
}

// With the Flexible constraint the column count comes from the current width, so the width must be
// settled before the height is asked for.
float GridLayoutGroup::Preferred(RectTransform& self, int axis) {
  const std::size_t n = LayoutChildren(self).size();
  const int cols = Columns(self, n);
  const int rows = n == 0 ? 0 : static_cast<int>((n + cols - 1) / cols);
  if (axis == 0) {
    // Columns that no child reaches take no width.
    int c = std::min<int>(cols, static_cast<int>(n));
    return padding.left + padding.right + c * cellSize.x + std::max(0, c - 1) * spacing.x;
  }
  return padding.top + padding.bottom + rows * cellSize.y + std::max(0, rows - 1) * spacing.y;
}

void GridLayoutGroup::Arrange(RectTransform& self) {
  auto children = LayoutChildren(self);
  const int cols = Columns(self, children.size());
  const int rows = children.empty() ? 0 : static_cast<int>((children.size() + cols - 1) / cols);
  const Rect r = self.rect();
  const int usedCols = std::min<int>(cols, static_cast<int>(children.size()));
  const float w = usedCols * cellSize.x + std::max(0, usedCols - 1) * spacing.x;
  const float h = rows * cellSize.y + std::max(0, rows - 1) * spacing.y;
  // The block of cells is aligned as a whole, so a short last row still starts at the left edge of
  // the block.
  const float x0 = padding.left + std::max(0.0f, r.width - padding.left - padding.right - w) *
                                      AlignFraction(childAlignment, 0);
  const float y0 = padding.top + std::max(0.0f, r.height - padding.top - padding.bottom - h) *
                                     AlignFraction(childAlignment, 1);
  for (std::size_t i = 0; i < children.size(); ++i) {
    // Fills row by row: with 3 columns, child 7 goes to column 1 of row 2, both counted from 0.
    const int col = static_cast<int>(i) % cols, row = static_cast<int>(i) / cols;
    Place(self, *children[i], x0 + col * (cellSize.x + spacing.x),
          y0 + row * (cellSize.y + spacing.y), cellSize.x, cellSize.y);
  }
}

std::vector<float> TableLayoutGroup::RowHeights(const std::vector<RectTransform*>& children) const {
  // An empty columnWidths counts as one column, which also keeps the divisions below from dividing
  // by zero.
  const std::size_t columns = std::max<std::size_t>(1, columnWidths.size());
  // A partly filled last row counts as a row: 7 cells in 3 columns make 3 rows. Each starts at the
  // minimum height and can only grow.
  std::vector<float> rows((children.size() + columns - 1) / columns, minimumRowHeight);
  for (std::size_t i = 0; i < children.size(); ++i) {
    // A plain cell asks for nothing: the table sets its size, which must not hold a row open.
    float& row = rows[i / columns];
    row = std::max(row, AskedSize(*children[i], 1).value_or(0));
  }
  return rows;
}

float TableLayoutGroup::Preferred(RectTransform& self, int axis) {
  const auto children = LayoutChildren(self);
  if (axis == 0) {
    float width = 0;
    // The width comes from the column settings alone; the cells' contents do not affect it.
    for (float w : columnWidths) width += w;
    const auto gaps = static_cast<float>(std::max<std::size_t>(1, columnWidths.size()) - 1);
    return padding.left + padding.right + width + gaps * columnSpacing;
  }
  const auto rows = RowHeights(children);
  float height = 0;
  for (float h : rows) height += h;
  // Without rows, the unsigned size() - 1 would wrap around to a huge number of gaps.
  const auto gaps = static_cast<float>(rows.empty() ? 0 : rows.size() - 1);
  return padding.top + padding.bottom + height + gaps * rowSpacing;
}

// Rows start at the top left padding, and childAlignment plays no part. Each cell is stretched to
// its column width and to the height of its row.
void TableLayoutGroup::Arrange(RectTransform& self) {
  const auto children = LayoutChildren(self);
  const std::size_t columns = std::max<std::size_t>(1, columnWidths.size());
  const auto rows = RowHeights(children);
  float y = padding.top;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    float x = padding.left;
    for (std::size_t col = 0; col < columns; ++col) {
      const std::size_t i = row * columns + col;
      // The last row may have fewer cells than columns.
      if (i >= children.size()) break;
      const float width = col < columnWidths.size() ? columnWidths[col] : 0;
      Place(self, *children[i], x, y, width, rows[row]);
      x += width + columnSpacing;
    }
    y += rows[row] + rowSpacing;
  }
}

void LayoutTree(SceneObject& o) {
  // An inactive object ends the walk for its whole subtree.
  if (!o.activeInHierarchy()) return;
  if (auto* rt = o.GetComponent<RectTransform>()) {
    if (auto* fit = o.GetComponent<ContentSizeFitter>(); fit && fit->isActiveAndEnabled()) {
      // Width goes first because a preferred height can depend on it, as in a flexible grid.
      for (int axis = 0; axis < 2; ++axis) {
        auto mode = axis == 0 ? fit->horizontalFit : fit->verticalFit;
        if (mode == ContentSizeFitter::Fit::Unconstrained) continue;
        float size = mode == ContentSizeFitter::Fit::PreferredSize ? PreferredSize(*rt, axis)
                                                                   : MinSize(*rt, axis);
        rt->SetSizeWithCurrentAnchors(axis, size);
      }
    }
    // Runs after the fitter, so the children are arranged inside the new size.
    if (auto* g = GroupOf(*rt)) g->Arrange(*rt);
  }
  // Objects without a RectTransform are still walked through, so layout below them runs too.
  for (std::size_t i = 0; i < o.childCount(); ++i) LayoutTree(*o.GetChild(i));
}

}  // namespace platform
