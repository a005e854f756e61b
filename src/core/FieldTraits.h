/*
 * Sorts a field's type into one of a few kinds at compile time, so that a template can branch on
 * it. Two traits take vectors and record pointers apart, and the concepts give each kind a
 * testable name.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/Fields.h"

// What kinds of member the record serializers understand, decided at compile time.
namespace fieldtraits {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
  using Element = T;
};

template <class T>
struct IsRecordPtr : std::false_type {};
template <platform::Record T>
struct IsRecordPtr<std::shared_ptr<T>> : std::true_type {
  using Pointee = T;
  static std::shared_ptr<T> Make() { return std::make_shared<T>(); }
};
template <platform::Record T>
struct IsRecordPtr<std::unique_ptr<T>> : std::true_type {
  using Pointee = T;
  static std::unique_ptr<T> Make() { return std::make_unique<T>(); }
};

template <class T>
concept Boolean = std::is_same_v<T, bool>;
// bool is an integral type in C++, so without the exclusion it would match Boolean and Integer
// alike.
template <class T>
concept Integer = std::is_integral_v<T> && !Boolean<T>;
template <class T>
concept Enum = std::is_enum_v<T>;
template <class T>
concept Floating = std::is_floating_point_v<T>;
template <class T>
concept String = std::is_same_v<T, std::string>;
template <class T>
concept Vector = IsVector<T>::value;
template <class T>
concept RecordPtr = IsRecordPtr<T>::value;

// Depends on T, so a static_assert on it fails only once its template is instantiated.
template <class T>
inline constexpr bool kUnsupported = false;

}  // namespace fieldtraits
