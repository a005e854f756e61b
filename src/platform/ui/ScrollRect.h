#pragma once

#include "platform/Event.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"

namespace platform {

// Scrolls `content` inside `viewport` (by default its own rectangle, which should carry a
// RectMask) by dragging or the mouse wheel, clamped to the content's edges. Normalized
// positions run 0..1: horizontal 0 shows the left edge, vertical 1 shows the top edge.
class ScrollRect : public Component,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  RectTransform* content = nullptr;
  RectTransform* viewport = nullptr;
  bool horizontal = false;
  bool vertical = true;
  float scrollSensitivity = 40;
  Event<Vector2> onValueChanged;

  Vector2 normalizedPosition() const;
  void SetNormalizedPosition(Vector2 v);
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void SetHorizontalNormalizedPosition(float v) {
    SetNormalizedPosition({v, normalizedPosition().y});
  }
  void SetVerticalNormalizedPosition(float v) {
    SetNormalizedPosition({normalizedPosition().x, v});
  }

  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;

 private:
  RectTransform* View() const;
  // Content bounds in the viewport's local space.
  Rect ContentBounds() const;
  // Moves the content by a delta in viewport units, clamped; raises onValueChanged on change.
  void MoveBy(Vector2 delta);
  Vector2 _dragStartContent;
  Vector2 _dragStartPointer;
};

}  // namespace platform
