#pragma once

#include "platform/math/Vector.h"
#include "platform/ui/RectTransform.h"

namespace platform {

// Scales a canvas with the screen: the canvas is laid out at `referenceResolution` and drawn
// at the screen's size, matching width (0), height (1) or a blend of the two.
class CanvasScaler : public Component {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
  Vector2 referenceResolution{1280, 720};
  float matchWidthOrHeight = 0.5f;
  float scaleFactor = 1;  // ConstantPixelSize
  float ScaleFor(Vector2 screen) const;
};

// Root of a UI tree drawn to the screen. Its RectTransform covers the screen in canvas units;
// canvases draw in sortingOrder (higher on top), and the top one receives the pointer first.
class Canvas : public Component {
 public:
  int sortingOrder = 0;
  float scaleFactor() const { return _scaleFactor; }
  RectTransform* rectTransform() const { return _rect; }
  // Fits the canvas to the screen; the UI system calls it every frame before layout.
  void Refresh(Vector2 screen);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  RectTransform* _rect = nullptr;
  float _scaleFactor = 1;
};

// Fades and blocks a subtree: alpha multiplies down the hierarchy; with blocksRaycasts false
// nothing below is hit by the pointer; with interactable false selectables below are inert.
class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool blocksRaycasts = true;
  bool interactable = true;
  bool ignoreParentGroups = false;
};

// Clips the drawing and the pointer hits of its subtree to its rectangle.
class RectMask : public Component {};

}  // namespace platform
