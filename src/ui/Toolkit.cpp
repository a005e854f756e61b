#include "ui/Toolkit.h"

#include <algorithm>

#include "platform/scene/SceneObject.h"

namespace uitk {

Vector2 RectTransform::ParentSize() const {
  const auto* parent = sceneObject() ? sceneObject()->parent() : nullptr;
  const auto* rt = parent ? parent->GetComponent<RectTransform>() : nullptr;
  return rt ? rt->rect().size() : Vector2{};
}

namespace {

// The content's lower-left corner in the view's space; the content is a child of the view.
Vector2 ContentMin(const RectTransform& content, const RectTransform& view) {
  const auto parent = view.rect();
  const Vector2 anchor = Vector2::Lerp(content.anchorMin, content.anchorMax, 0) +
                         Vector2::Scale(content.anchorMax - content.anchorMin, content.pivot);
  return parent.min() + Vector2::Scale(anchor, parent.size()) + content.anchoredPosition +
         content.rect().min();
}

}  // namespace

Vector2 ScrollRect::Range() const {
  const auto* view = GetComponent<RectTransform>();
  if (!content || !view) return {};
  const auto c = content->rect().size();
  const auto v = view->rect().size();
  return {std::max(0.0f, c.x - v.x), std::max(0.0f, c.y - v.y)};
}

// 0 is the left and the bottom, 1 the right and the top, as the content can move.
Vector2 ScrollRect::normalizedPosition() const {
  const auto* view = GetComponent<RectTransform>();
  if (!content || !view) return {0, 1};
  const Vector2 r = Range();
  const Vector2 offset = view->rect().min() - ContentMin(*content, *view);
  return {r.x > 0 ? offset.x / r.x : 0, r.y > 0 ? offset.y / r.y : 0};
}

void ScrollRect::SetNormalizedPosition(Vector2 n) {
  const auto* view = GetComponent<RectTransform>();
  if (!content || !view) return;
  n = {std::clamp(n.x, 0.0f, 1.0f), std::clamp(n.y, 0.0f, 1.0f)};
  const Vector2 wanted = view->rect().min() - Vector2::Scale(n, Range());
  content->anchoredPosition += wanted - ContentMin(*content, *view);
  onValueChanged.Invoke(normalizedPosition());
}

}  // namespace uitk
