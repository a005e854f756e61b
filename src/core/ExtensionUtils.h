#pragma once

#include <chrono>
#include <functional>
#include <iterator>
#include <map>
#include <ranges>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/EnumNames.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/math/Vector.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"

// Small helpers every subsystem leans on.
namespace ExtensionUtils {

// The generator behind Shuffle: the runtime's, so a seed reproduces a whole match.
inline platform::Random& rng() {
  return platform::CurrentRandom();
}

// Fisher-Yates from the end; a list of 0 or 1 items draws nothing.
template <std::ranges::random_access_range List>
void Shuffle(List& list) {
  auto n = static_cast<int>(std::ranges::size(list));
  auto first = std::ranges::begin(list);
  while (n > 1) {
    int k = rng().Range(0, n);
    --n;
    using std::swap;
    swap(first[k], first[n]);
  }
}

// ---- Delayed closures owned by a component: dropped when it is disabled or destroyed.
using Callback = std::function<void()>;
// The routine behind InvokeDelayed: waits delay seconds of game time, then calls callback.
platform::RoutineBody ExecuteAfterTime(Callback callback, float delay);
void InvokeDelayed(platform::Component* instance, Callback callback, float delay);

// ---- Enum stepping with wrap-around, in ascending order of value.
template <enums::Reflected E>
E NextEnum(E value) {
  const auto& sorted = enums::kTable<E>.sorted;
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    if (sorted[i].value == static_cast<std::int64_t>(value))
      return static_cast<E>(sorted[(i + 1) % sorted.size()].value);
  }
  return static_cast<E>(sorted.front().value);
}

template <enums::Reflected E>
E PrevEnum(E value) {
  const auto& sorted = enums::kTable<E>.sorted;
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    if (sorted[i].value == static_cast<std::int64_t>(value))
      return static_cast<E>(sorted[(i + sorted.size() - 1) % sorted.size()].value);
  }
  return static_cast<E>(sorted.back().value);
}

template <enums::Reflected E>
std::string convertToString(E value) {
  return enums::Name(value);
}

// ---- Random picks from the engine's shared generator.
template <class T>
T GetRandomAndRemove(std::vector<T>& list) {
  if (list.empty()) throw std::out_of_range("Cannot remove a random item from an empty list");
  auto index =
      static_cast<std::size_t>(platform::CurrentRandom().Range(0, static_cast<int>(list.size())));
  T item = std::move(list[index]);
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
  return item;
}

template <class T>
const T& RandomItem(const std::vector<T>& list) {
  if (list.empty()) throw std::out_of_range("Cannot select a random item from an empty list");
  return list[static_cast<std::size_t>(
      platform::CurrentRandom().Range(0, static_cast<int>(list.size())))];
}

template <std::ranges::forward_range Seq>
auto RandomElementUsing(const Seq& sequence, platform::Random& generator) {
  auto count = static_cast<int>(std::ranges::distance(sequence));
  if (count == 0) throw std::out_of_range("Cannot select a random element from an empty sequence");
  return *std::ranges::next(std::ranges::begin(sequence), generator.Range(0, count));
}

// Uses a generator of its own, seeded from the clock.
template <std::ranges::forward_range Seq>
auto RandomElement(const Seq& sequence) {
  platform::Random generator(
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  return RandomElementUsing(sequence, generator);
}

// ---- Sequences
// The first item of each key, in order of first appearance.
template <std::ranges::input_range Seq, class KeyOf>
auto DistinctBy(const Seq& sequence, KeyOf keyOf) {
  using Item = std::ranges::range_value_t<Seq>;
  using Key = std::decay_t<decltype(keyOf(std::declval<const Item&>()))>;
  std::vector<Item> out;
  std::unordered_set<Key> seen;
  for (const auto& item : sequence) {
    if (seen.insert(keyOf(item)).second) out.push_back(item);
  }
  return out;
}

template <class Map, class Action>
void ForEach(const Map& map, Action action) {
  for (const auto& [key, value] : map) action(key, value);
}

// ---- Time texts
using TimePoint = std::chrono::system_clock::time_point;
// "3 days ago" in the current language, comparing calendar fields of local times.
std::string ElapsedTimeLocalized(TimePoint t, TimePoint now = std::chrono::system_clock::now());
// The same rule in English words.
std::string ElapsedTime(TimePoint t, TimePoint now = std::chrono::system_clock::now());
std::string ToFormat12h(TimePoint t);
std::string ToFormat24h(TimePoint t);

// ---- Text
// An absolute http or https address that is well formed.
bool IsValidURL(std::string_view url);
// value when it has at most maxLength characters, otherwise its first maxLength characters.
std::string Truncate(const std::string& value, int maxLength);
float TruncateDecimal(float value, int places);
std::string Ordinal(int number);
std::string AddSpacesForCamelCase(const std::string& text);
std::string RemoveWhitespace(const std::string& text);
std::string Compress(std::string_view text);
std::string Decompress(std::string_view base64);

// ---- Graphics and transforms of the UI toolkit, taken as templates so the core library does
// not link the toolkit.
// The image's colour with the given alpha; nothing for a null image.
template <class Image>
void SetTransparency(Image* image, float alpha) {
  if (image) image->color = image->color.WithAlpha(alpha);
}
// World position zero, no rotation, scale one.
template <class Transform>
void ResetTransformation(Transform& transform) {
  transform.SetPosition({0, 0});
  transform.SetLocalRotation(0);
  transform.SetLocalScale(platform::Vector3::one());
}

// ---- Scene objects
// The layer of the object and of its direct children (not deeper).
inline void SetLayerRecursively(platform::SceneObject* object, int layer) {
  if (!object) return;
  object->SetLayer(layer);
  for (std::size_t i = 0; i < object->childCount(); ++i) object->GetChild(i)->SetLayer(layer);
}
// Enables or disables every drawn component (the toolkit's Graphic) on the object and all its
// descendants, inactive ones included.
template <class Graphic>
void SetVisualRecursively(platform::SceneObject* object, bool enabled) {
  if (!object) return;
  for (Graphic* g : object->GetComponentsInChildren<Graphic>(true)) g->SetEnabled(enabled);
}
// Switches whether every drawn component on the object and its descendants takes pointer hits:
// in this toolkit hit testing is what collision is.
template <class Graphic>
void SetCollisionRecursively(platform::SceneObject* object, bool enabled) {
  if (!object) return;
  for (Graphic* g : object->GetComponentsInChildren<Graphic>(true)) g->raycastTarget = enabled;
}

// ---- Vectors and colours
inline platform::Color WithAlpha(platform::Color colour, float alpha) {
  return colour.WithAlpha(alpha);
}
inline platform::Vector3 DirectionTo(platform::Vector3 from, platform::Vector3 to) {
  return to - from;
}
inline platform::Vector2 xy(platform::Vector3 v) {
  return {v.x, v.y};
}

}  // namespace ExtensionUtils
