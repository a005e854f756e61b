/*
 * Lets a list controller place a cell by its edges, whatever the cell's pivot. The getters add a
 * corner's offset to the anchored position and the setters subtract it, so the two are inverses.
 * Offsets come from the current rect, so a cell must have its size before it is placed. BaseCell
 * adds the typed hook that fills the cell with an item.
 */
#pragma once

#include <array>

#include "platform/math/Vector.h"
#include "platform/scene/Component.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

namespace ReuseScroller {

// The geometry every recycled cell shares, in its parent's space along one axis at a time.
class CellGeometry : public platform::Component {
 public:
  platform::RectTransform* rectTransform = nullptr;
  // -1 until a controller binds the cell.
  int dataIndex = -1;

  float Left() const { return rectTransform->anchoredPosition().x + Corners()[0].x; }
  float Right() const { return rectTransform->anchoredPosition().x + Corners()[2].x; }
  float Top() const { return rectTransform->anchoredPosition().y + Corners()[1].y; }
  float Bottom() const { return rectTransform->anchoredPosition().y + Corners()[3].y; }
  // Example: a cell 100 wide with a centred pivot has its left corner at -50, so Left(20) puts the
  // pivot at 70. These setters zero the other axis, so cross-axis offsets must be set afterwards.
  void Left(float v) { rectTransform->SetAnchoredPosition({v - Corners()[0].x, 0}); }
  void Right(float v) { rectTransform->SetAnchoredPosition({v - Corners()[2].x, 0}); }
  void Top(float v) { rectTransform->SetAnchoredPosition({0, v - Corners()[1].y}); }
  void Bottom(float v) { rectTransform->SetAnchoredPosition({0, v - Corners()[3].y}); }

  float Width() const { return rectTransform->rect().width; }
  float Height() const { return rectTransform->rect().height; }
  // The first argument is the axis: 0 for width, 1 for height.
  void Width(float w) { rectTransform->SetSizeWithCurrentAnchors(0, w); }
  void Height(float h) { rectTransform->SetSizeWithCurrentAnchors(1, h); }

  void SetAnchors(platform::Vector2 min, platform::Vector2 max) {
    rectTransform->SetAnchors(min, max);
  }
  void SetOffsetVertical(float top, float bottom) {
    rectTransform->SetOffsetMin({rectTransform->offsetMin().x, bottom});
    // Insets are given as positive numbers, but the upper offset points inwards when negative: a
    // top of 10 is stored as -10.
    rectTransform->SetOffsetMax({rectTransform->offsetMax().x, -top});
  }
  void SetOffsetHorizontal(float left, float right) {
    rectTransform->SetOffsetMin({left, rectTransform->offsetMin().y});
    rectTransform->SetOffsetMax({-right, rectTransform->offsetMax().y});
  }

 protected:
  void Awake() override {
    if (!rectTransform) rectTransform = GetComponent<platform::RectTransform>();
  }

 private:
  // Bottom-left, top-left, top-right, bottom-right, around the pivot.
  const std::array<platform::Vector3, 4>& Corners() const {
    const auto r = rectTransform->rect();
    corners = {platform::Vector3{r.x, r.y, 0}, platform::Vector3{r.x, r.y + r.height, 0},
               platform::Vector3{r.x + r.width, r.y + r.height, 0},
               platform::Vector3{r.x + r.width, r.y, 0}};
    return corners;
  }
  // Scratch space overwritten by each Corners() call; mutable because the const getters fill it.
  mutable std::array<platform::Vector3, 4> corners;
};

// One reusable cell of a recycled list, bound to an item of type T.
template <class T>
class BaseCell : public CellGeometry {
 public:
  // BaseController calls this after sizing the cell and before activating it.
  virtual void UpdateContent(const T& item) = 0;
};

}  // namespace ReuseScroller
