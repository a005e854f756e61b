/*
 * Turns anchors, pivot, size delta and parent size into a rectangle, then into matrices up to the
 * screen. Nothing derived is stored except the parent lookup: each query walks up through
 * parentSize and rect, so a change in an ancestor shows at the next call. The setters work
 * backwards, solving for the anchored position or size delta that gives the wanted result under
 * the current anchors, pivot and parent, so those must be in place first.
 */
#include "platform/ui/RectTransform.h"

#include <cmath>

#include "platform/scene/SceneManager.h"

namespace platform {

RectTransform* RectTransform::Create(std::string name, RectTransform* parent) {
  SceneObject* o = SceneObject::Create(std::move(name), parent ? parent->sceneObject() : nullptr);
  return o->AddComponent<RectTransform>();
}

RectTransform* RectTransform::parentRect() const {
  const SceneObject* p = sceneObject() ? sceneObject()->parent() : nullptr;
  // The component lookup is repeated only when the parent object differs from the cached one. A
  // root matches the initial null and returns null.
  if (p != _cachedParentObject) {
    _cachedParentObject = p;
    _cachedParent = p ? p->GetComponent<RectTransform>() : nullptr;
  }
  return _cachedParent;
}

RectTransform* RectTransform::GetChild(std::size_t i) const {
  SceneObject* c = sceneObject()->GetChild(i);
  return c ? c->GetComponent<RectTransform>() : nullptr;
}

Vector2 RectTransform::parentSize() const {
  if (RectTransform* p = parentRect()) return p->rect().size();
  // One positive component is enough for the stored root size to win over the application's screen
  // size.
  if (_rootSize.x > 0 || _rootSize.y > 0) return _rootSize;
  if (SceneManager* sm = SceneManager::TryCurrent()) {
    auto& app = sm->application();
    return {static_cast<float>(app.screenWidth), static_cast<float>(app.screenHeight)};
  }
  return {0, 0};
}

Rect RectTransform::rect() const {
  Vector2 ps = parentSize();
  // The anchors take a share of the parent and the size delta adds to it: parent width 800,
  // anchors 0 to 1 and delta -20 give 780, and pivot 0.5 puts the left edge at -390.
  Vector2 size{ps.x * (_anchorMax.x - _anchorMin.x) + _sizeDelta.x,
               ps.y * (_anchorMax.y - _anchorMin.y) + _sizeDelta.y};
  return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

// Where, in the parent's local space, anchoredPosition (0, 0) puts the pivot.
Vector2 RectTransform::AnchorReference() const {
  Rect parent{0, 0, 0, 0};
  if (RectTransform* p = parentRect()) {
    parent = p->rect();
  } else {
    Vector2 ps = parentSize();
    parent = {0, 0, ps.x, ps.y};
  }
  Vector2 amin{parent.x + parent.width * _anchorMin.x, parent.y + parent.height * _anchorMin.y};
  Vector2 amax{parent.x + parent.width * _anchorMax.x, parent.y + parent.height * _anchorMax.y};
  // With parent x from -100 to 100, anchors 0 and 1 and pivot 0.25, the reference is -50.
  return {Lerp(amin.x, amax.x, _pivot.x), Lerp(amin.y, amax.y, _pivot.y)};
}

Vector2 RectTransform::localPosition() const {
  return AnchorReference() + _anchoredPosition;
}

void RectTransform::SetLocalPosition(Vector2 p) {
  _anchoredPosition = p - AnchorReference();
}

Affine RectTransform::localToParent() const {
  return Affine::TRS(localPosition(), _rotation, {_localScale.x, _localScale.y});
}

Affine RectTransform::localToWorld() const {
  Affine m = localToParent();
  for (const RectTransform* p = parentRect(); p; p = p->parentRect()) {
    m = p->localToParent() * m;
    // Only the topmost rectangle's root frame is applied, and it goes on last, outside every local
    // matrix.
    if (!p->parentRect()) return p->_rootFrame * m;
  }
  return _rootFrame * m;
}

void RectTransform::SetPosition(Vector2 world) {
  // Multiplying by the inverse local matrix cancels this object's own step and leaves the parent's
  // world matrix, or the root frame for a root.
  Affine parentWorld = localToWorld() * localToParent().Inverse();
  SetLocalPosition(parentWorld.Inverse().Apply(world));
}

std::array<Vector2, 4> RectTransform::GetWorldCorners() const {
  Affine m = localToWorld();
  Rect r = rect();
  return {m.Apply({r.x, r.y}), m.Apply({r.x, r.y + r.height}),
          m.Apply({r.x + r.width, r.y + r.height}), m.Apply({r.x + r.width, r.y})};
}

bool RectTransform::SetParent(RectTransform* parent, bool worldPositionStays) {
  if (!worldPositionStays)
    return sceneObject()->SetParent(parent ? parent->sceneObject() : nullptr);
  // Must be taken before the hierarchy changes, since localToWorld follows the current parent.
  const Affine world = localToWorld();
  if (!sceneObject()->SetParent(parent ? parent->sceneObject() : nullptr)) return false;
  const Affine parentWorld = localToWorld() * localToParent().Inverse();
  const Affine local = parentWorld.Inverse() * world;
  // Decompose rotation and scale (no shear in UI transforms).
  const float sx = std::sqrt(local.a * local.a + local.b * local.b);
  // The determinant is sx times sy, so a mirrored result shows up as a negative y scale while sx
  // stays non-negative. Zero sx gives zero sy instead of a division by zero.
  const float det = local.a * local.d - local.b * local.c;
  const float sy = sx > 0 ? det / sx : 0;
  _rotation = std::atan2(local.b, local.a) * 180.0f / 3.14159265f;
  _localScale = {sx, sy, _localScale.z};
  // Goes through the anchors again, because the new parent's rectangle can have another size.
  SetLocalPosition({local.tx, local.ty});
  return true;
}

void RectTransform::Stretch(Vector2 offsetMin, Vector2 offsetMax) {
  _anchorMin = {0, 0};
  _anchorMax = {1, 1};
  SetOffsetMin(offsetMin);
  SetOffsetMax({-offsetMax.x, -offsetMax.y});
}

Vector2 RectTransform::offsetMin() const {
  return {_anchoredPosition.x - _sizeDelta.x * _pivot.x,
          _anchoredPosition.y - _sizeDelta.y * _pivot.y};
}

Vector2 RectTransform::offsetMax() const {
  return {_anchoredPosition.x + _sizeDelta.x * (1 - _pivot.x),
          _anchoredPosition.y + _sizeDelta.y * (1 - _pivot.y)};
}

void RectTransform::SetOffsetMin(Vector2 v) {
  // Moves only the lower-left corner. With size 100, pivot 0.5 and position 0, setting -30 gives
  // an offset of 20, size 80 and position 10, so the upper edge stays at 50.
  Vector2 off = v - offsetMin();
  _sizeDelta = _sizeDelta - off;
  _anchoredPosition = _anchoredPosition + Vector2::Scale(off, Vector2{1 - _pivot.x, 1 - _pivot.y});
}

void RectTransform::SetOffsetMax(Vector2 v) {
  Vector2 off = v - offsetMax();
  _sizeDelta = _sizeDelta + off;
  _anchoredPosition = _anchoredPosition + Vector2::Scale(off, _pivot);
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  Vector2 ps = parentSize();
  if (axis == 0) {
    // Inverse of the size formula in rect: parent 800, anchors 0.25 to 0.75 and size 300 store
    // -100.
    _sizeDelta.x = size - ps.x * (_anchorMax.x - _anchorMin.x);
  } else {
    _sizeDelta.y = size - ps.y * (_anchorMax.y - _anchorMin.y);
  }
}

}  // namespace platform
