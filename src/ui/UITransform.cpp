/*
 * Places a RectTransform from a JSON object whose vectors are written as strings, taken from the
 * running skin's style entry. Start fetches the entry, ParseTransformJson turns it into optional
 * values and ApplyTransformValues sets those that are present, so an absent or unreadable field
 * leaves the transform's own value in place. The text is refused as a whole only when it does not
 * parse or does not yield an object.
 */
#include "ui/UITransform.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Log.h"

namespace OvraUiFramework {
namespace {

// "(1, 2, 3)" or "1,2" -> the numbers; nothing if any part is not a number.
std::optional<std::vector<float>> Numbers(std::string text) {
  std::erase(text, '(');
  std::erase(text, ')');
  std::vector<float> out;
  std::size_t start = 0;
  // The <= gives a trailing comma one more round: "1," ends in an empty part and is refused, as is
  // an empty text.
  while (start <= text.size()) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    const std::string part = text.substr(start, comma - start);
    char* end = nullptr;
    const float v = std::strtof(part.c_str(), &end);
    // strtof skips leading spaces and leaves end at the start when it finds no number; after a
    // number, only spaces may follow.
    if (end == part.c_str()) return std::nullopt;
    while (*end == ' ') ++end;
    if (*end) return std::nullopt;
    out.push_back(v);
    start = comma + 1;
  }
  return out;
}

template <class V>
std::optional<V> Read(const nlohmann::json& o, const char* key) {
  const auto it = o.find(key);
  if (it == o.end() || !it->is_string()) return std::nullopt;
  const auto n = Numbers(it->get<std::string>());
  // Two numbers are the minimum. For a Vector3 a missing third becomes 0, and numbers beyond those
  // needed are ignored.
  if (!n || n->size() < 2) return std::nullopt;
  if constexpr (std::is_same_v<V, platform::Vector3>) {
    return V{(*n)[0], (*n)[1], n->size() > 2 ? (*n)[2] : 0.0f};
  } else {
    return V{(*n)[0], (*n)[1]};
  }
}

}  // namespace

std::optional<TransformValues> ParseTransformJson(std::string_view json) {
  const auto doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded()) return std::nullopt;
  // Of an array only the first element is used; a bare object is taken as it is.
  const nlohmann::json* first = &doc;
  if (doc.is_array()) {
    if (doc.empty()) return std::nullopt;
    first = &doc.front();
  }
  if (!first->is_object()) return std::nullopt;
  TransformValues v;
  v.anchoredPosition = Read<platform::Vector2>(*first, "anchoredPosition");
  v.anchorMax = Read<platform::Vector2>(*first, "anchorMax");
  v.anchorMin = Read<platform::Vector2>(*first, "anchorMin");
  v.localScale = Read<platform::Vector3>(*first, "localScale");
  v.sizeDelta = Read<platform::Vector2>(*first, "sizeDelta");
  v.pivot = Read<platform::Vector2>(*first, "pivot");
  v.eulerAngles = Read<platform::Vector3>(*first, "eulerAngles");
  return v;
}

void ApplyTransformValues(const TransformValues& v, platform::RectTransform& r) {
  if (v.anchorMin) r.SetAnchorMin(*v.anchorMin);
  if (v.anchorMax) r.SetAnchorMax(*v.anchorMax);
  if (v.pivot) r.SetPivot(*v.pivot);
  if (v.sizeDelta) r.SetSizeDelta(*v.sizeDelta);
  if (v.anchoredPosition) r.SetAnchoredPosition(*v.anchoredPosition);
  if (v.localScale) r.SetLocalScale(*v.localScale);
  // Only the z angle is applied; x and y are parsed but have no effect.
  if (v.eulerAngles) r.SetLocalRotation(v.eulerAngles->z);
}

void UITransform::Start() {
  // With editTransform set, the placement from the scene stays and the style is not read.
  if (editTransform) return;
  if (!myTrans) myTrans = GetComponent<platform::RectTransform>();
  const TransformStyleEntry* entry = style ? style->currentStyle() : nullptr;
  if (!entry || !myTrans) return;
  if (entry->transformJson.empty()) {
    platform::Log::Error("Style asset is not assigned to " + name());
    return;
  }
  const auto values = ParseTransformJson(entry->transformJson);
  if (!values) {
    platform::Log::Error("Transform style of " + name() + " is not readable");
    return;
  }
  ApplyTransformValues(*values, *myTrans);
}

}  // namespace OvraUiFramework
