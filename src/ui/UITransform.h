#pragma once

#include <optional>
#include <string_view>

#include "platform/math/Vector.h"
#include "platform/ui/RectTransform.h"
#include "ui/UIButton.h"
#include "ui/UIStyle.h"

namespace OvraUiFramework {

// The rectangle values a transform style sets; a key missing from the style stays as it is.
struct TransformValues {
  std::optional<platform::Vector2> anchoredPosition, anchorMax, anchorMin, sizeDelta, pivot;
  std::optional<platform::Vector3> localScale, eulerAngles;
};

// Reads a transform style's text: a JSON array (its first element is used) or object whose keys
// hold "x, y" or "(x, y, z)". Nothing for text that is not such JSON.
std::optional<TransformValues> ParseTransformJson(std::string_view json);
void ApplyTransformValues(const TransformValues& values, platform::RectTransform& rect);

// Lays out its rectangle from the skin's transform style when it starts.
class UITransform : public UIFramework {
 public:
  const UITransformStyle* style = nullptr;
  platform::RectTransform* myTrans = nullptr;
  bool editTransform = false;

 protected:
  void Start() override;
};

}  // namespace OvraUiFramework
