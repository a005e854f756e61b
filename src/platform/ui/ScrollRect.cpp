#include "platform/ui/ScrollRect.h"

#include <algorithm>

namespace platform {

RectTransform* ScrollRect::View() const {
  return viewport ? viewport : GetComponent<RectTransform>();
}

Rect ScrollRect::ContentBounds() const {
  RectTransform* view = View();
  if (!content || !view) return {};
  Affine toView = view->worldToLocal() * content->localToWorld();
  Rect r = content->rect();
  Vector2 a = toView.Apply({r.x, r.y}), b = toView.Apply({r.x + r.width, r.y + r.height});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

Vector2 ScrollRect::normalizedPosition() const {
  RectTransform* view = View();
  if (!content || !view) return {0, 0};
  Rect v = view->rect(), c = ContentBounds();
  auto axis = [](float viewMin, float viewSize, float contentMin, float contentSize) {
    float range = contentSize - viewSize;
    return range > 0 ? std::clamp((viewMin - contentMin) / range, 0.0f, 1.0f) : 0.0f;
  };
  return {axis(v.x, v.width, c.x, c.width), axis(v.y, v.height, c.y, c.height)};
}

void ScrollRect::SetNormalizedPosition(Vector2 n) {
  RectTransform* view = View();
  if (!content || !view) return;
  Rect v = view->rect(), c = ContentBounds();
  Vector2 delta{0, 0};
  if (float range = c.width - v.width; range > 0)
    delta.x = (v.x - std::clamp(n.x, 0.0f, 1.0f) * range) - c.x;
  if (float range = c.height - v.height; range > 0)
    delta.y = (v.y - std::clamp(n.y, 0.0f, 1.0f) * range) - c.y;
  MoveBy(delta);
}

void ScrollRect::MoveBy(Vector2 delta) {
  RectTransform* view = View();
  if (!content || !view) return;
  if (!horizontal) delta.x = 0;
  if (!vertical) delta.y = 0;
  Rect v = view->rect(), c = ContentBounds();
  // Clamp: the content may not leave a gap at either edge (smaller content stays at its start).
  auto clamp = [](float d, float viewMin, float viewSize, float contentMin, float contentSize,
                  bool topAligned) {
    float range = contentSize - viewSize;
    if (range <= 0) {
      // Pinned: left edge to the left, or top edge to the top.
      float target = topAligned ? viewMin + viewSize - contentSize : viewMin;
      return target - contentMin;
    }
    float next = contentMin + d;
    next = std::clamp(next, viewMin - range, viewMin);
    return next - contentMin;
  };
  delta.x = horizontal ? clamp(delta.x, v.x, v.width, c.x, c.width, false) : 0;
  delta.y = vertical ? clamp(delta.y, v.y, v.height, c.y, c.height, true) : 0;
  if (delta.x == 0 && delta.y == 0) return;
  // The delta is in viewport units; move the content's pivot by it in its parent's space.
  Affine viewToParent = (content->localToWorld() * content->localToParent().Inverse()).Inverse() *
                        view->localToWorld();
  content->SetLocalPosition(content->localPosition() + viewToParent.ApplyVector(delta));
  onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  RectTransform* view = View();
  if (!content || !view) {
    e.pointerDrag = nullptr;
    return;
  }
  // From the press, so the content follows the finger exactly, threshold included.
  _dragStartPointer = view->WorldToLocalPoint(e.pressPosition);
  _dragStartContent = ContentBounds().min();
}

void ScrollRect::OnDrag(PointerEventData& e) {
  RectTransform* view = View();
  if (!content || !view) return;
  Vector2 pointer = view->WorldToLocalPoint(e.position);
  Vector2 wanted = _dragStartContent + (pointer - _dragStartPointer);
  MoveBy(wanted - ContentBounds().min());
}

void ScrollRect::OnEndDrag(PointerEventData&) {}

void ScrollRect::OnScroll(PointerEventData& e) {
  // Wheel up (positive y) shows what is above: the content moves down.
  MoveBy({-e.scrollDelta.x * scrollSensitivity, -e.scrollDelta.y * scrollSensitivity});
}

}  // namespace platform
