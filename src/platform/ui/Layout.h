#pragma once

#include <vector>

#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace platform {

// Sizes a child asks of the layout group it is in; a negative value means "not set".
class LayoutElement : public Component {
 public:
  float minWidth = -1, minHeight = -1;
  float preferredWidth = -1, preferredHeight = -1;
  float flexibleWidth = -1, flexibleHeight = -1;
  bool ignoreLayout = false;
};

struct Padding {
  float left = 0, right = 0, top = 0, bottom = 0;
};

// Arranges the active children of its object. Children are anchored to the top left of the
// group and placed each frame after LateUpdate.
class LayoutGroup : public Component {
 public:
  Padding padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  virtual void Arrange(RectTransform& self) = 0;
  // Size the group needs for its children (axis 0: width, 1: height).
  virtual float Preferred(RectTransform& self, int axis) = 0;
};

// A row (horizontal) or column (vertical) of children with spacing.
class LinearLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childControlWidth = false, childControlHeight = false;
  bool childForceExpandWidth = false, childForceExpandHeight = false;
  bool reverseArrangement = false;
  void Arrange(RectTransform& self) override;
  float Preferred(RectTransform& self, int axis) override;

 protected:
  explicit LinearLayoutGroup(int axis) : _axis(axis) {}

 private:
  int _axis;
};

class HorizontalLayoutGroup : public LinearLayoutGroup {
 public:
  HorizontalLayoutGroup() : LinearLayoutGroup(0) {}
};

class VerticalLayoutGroup : public LinearLayoutGroup {
 public:
  VerticalLayoutGroup() : LinearLayoutGroup(1) {}
};

// Children in cells of one size, row by row from the top left.
class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
  Vector2 cellSize{100, 100};
  Vector2 spacing{0, 0};
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;
  void Arrange(RectTransform& self) override;
  float Preferred(RectTransform& self, int axis) override;

 private:
  int Columns(RectTransform& self, std::size_t count) const;
};

// Children in rows of as many cells as there are column widths, left to right, then top to
// bottom; each row as high as its tallest child's preferred height, and at least
// minimumRowHeight.
class TableLayoutGroup : public LayoutGroup {
 public:
  std::vector<float> columnWidths{100};
  float columnSpacing = 0;
  float rowSpacing = 0;
  float minimumRowHeight = 0;
  // Layout runs every frame; this only says that the settings changed on purpose.
  void MarkLayoutForRebuild() {}
  void Arrange(RectTransform& self) override;
  float Preferred(RectTransform& self, int axis) override;

 private:
  std::vector<float> RowHeights(const std::vector<RectTransform*>& children) const;
};

// Gives its own rectangle the size its layout group or text prefers.
class ContentSizeFitter : public Component {
 public:
  enum class Fit { Unconstrained, MinSize, PreferredSize };
  Fit horizontalFit = Fit::Unconstrained;
  Fit verticalFit = Fit::Unconstrained;
};

// Preferred, minimum and flexible sizes of an object for layout (axis 0: width, 1: height).
float PreferredSize(RectTransform& rt, int axis);
float MinSize(RectTransform& rt, int axis);
float FlexibleSize(RectTransform& rt, int axis);
// Runs size fitters and layout groups of a subtree, parents before children.
void LayoutTree(SceneObject& root);

}  // namespace platform
