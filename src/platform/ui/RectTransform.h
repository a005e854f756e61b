#pragma once

#include <array>
#include <string>

#include "platform/math/Vector.h"
#include "platform/scene/SceneObject.h"

namespace platform {

// Position and size of a UI object relative to its parent's rectangle. Anchors (0..1 of the
// parent) fix a reference point or stretch the rectangle with the parent; the pivot (0..1 of
// this rectangle) is the point that anchoredPosition places, and the centre of scale and
// rotation. UI space is y up; "world" space is the screen in pixels, y up, origin bottom left
// (the root canvas maps its units onto it).
class RectTransform : public Component {
 public:
  // A new object with a RectTransform under `parent` (null: a root).
  static RectTransform* Create(std::string name, RectTransform* parent = nullptr);

  Vector2 anchorMin() const { return _anchorMin; }
  Vector2 anchorMax() const { return _anchorMax; }
  Vector2 pivot() const { return _pivot; }
  Vector2 anchoredPosition() const { return _anchoredPosition; }
  Vector2 sizeDelta() const { return _sizeDelta; }
  Vector3 localScale() const { return _localScale; }
  // Rotation about the z axis, in degrees.
  float localRotation() const { return _rotation; }
  void SetAnchorMin(Vector2 v) { _anchorMin = v; }
  void SetAnchorMax(Vector2 v) { _anchorMax = v; }
  void SetAnchors(Vector2 min, Vector2 max) { _anchorMin = min, _anchorMax = max; }
  void SetPivot(Vector2 v) { _pivot = v; }
  void SetAnchoredPosition(Vector2 v) { _anchoredPosition = v; }
  void SetSizeDelta(Vector2 v) { _sizeDelta = v; }
  void SetLocalScale(Vector3 v) { _localScale = v; }
  void SetLocalRotation(float degrees) { _rotation = degrees; }
  // Stretch to the parent with the given margins (left/bottom, right/top measured inwards).
  void Stretch(Vector2 offsetMin = {}, Vector2 offsetMax = {});
  Vector2 offsetMin() const;
  Vector2 offsetMax() const;
  void SetOffsetMin(Vector2 v);
  void SetOffsetMax(Vector2 v);
  // Sets the size along one axis (0: x, 1: y) whatever the anchors.
  void SetSizeWithCurrentAnchors(int axis, float size);

  // The rectangle in local space (origin at the pivot).
  Rect rect() const;
  Vector2 size() const { return rect().size(); }
  // The pivot's position in the parent's local space.
  Vector2 localPosition() const;
  void SetLocalPosition(Vector2 p);
  Affine localToParent() const;
  Affine localToWorld() const;
  Affine worldToLocal() const { return localToWorld().Inverse(); }
  // The pivot in world (screen) space.
  Vector2 position() const { return localToWorld().Apply({0, 0}); }
  void SetPosition(Vector2 world);
  // Bottom-left, top-left, top-right, bottom-right in world space.
  std::array<Vector2, 4> GetWorldCorners() const;
  Vector2 WorldToLocalPoint(Vector2 world) const { return worldToLocal().Apply(world); }
  bool ContainsWorldPoint(Vector2 world) const { return rect().Contains(WorldToLocalPoint(world)); }
  // A screen point (world space) as a point of this rectangle's local space.
  Vector2 ScreenPointToLocalPointInRectangle(Vector2 screen) const {
    return WorldToLocalPoint(screen);
  }

  // Re-parents; with worldPositionStays the object keeps where it is on screen, its rotation
  // and scale, else it keeps its local values.
  bool SetParent(RectTransform* parent, bool worldPositionStays = true);
  RectTransform* parentRect() const;
  std::size_t childCount() const { return sceneObject()->childCount(); }
  RectTransform* GetChild(std::size_t i) const;
  void SetAsLastSibling() { sceneObject()->SetAsLastSibling(); }
  void SetAsFirstSibling() { sceneObject()->SetAsFirstSibling(); }
  void SetSiblingIndex(std::size_t i) { sceneObject()->SetSiblingIndex(i); }
  std::size_t GetSiblingIndex() const { return sceneObject()->GetSiblingIndex(); }

  // Size of the parent's rectangle (or of the screen for a root without a canvas).
  Vector2 parentSize() const;

 private:
  Vector2 AnchorReference() const;

  Vector2 _anchorMin{0.5f, 0.5f};
  Vector2 _anchorMax{0.5f, 0.5f};
  Vector2 _pivot{0.5f, 0.5f};
  Vector2 _anchoredPosition;
  Vector2 _sizeDelta{100, 100};
  Vector3 _localScale{1, 1, 1};
  float _rotation = 0;
  // A root's frame in world space; a root canvas sets it from the screen.
  friend class Canvas;
  Affine _rootFrame;
  Vector2 _rootSize{0, 0};
  mutable const SceneObject* _cachedParentObject = nullptr;
  mutable RectTransform* _cachedParent = nullptr;
};

}  // namespace platform
