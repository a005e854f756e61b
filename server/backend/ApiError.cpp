/*
 * Builds the backend's JSON replies and reads fields out of request bodies. ParseBody yields a
 * JSON object, and the readers then take one field each, throwing ApiError with status 400 when it
 * doesn't fit. Each Require reader first tests that the field is there and then hands over to the
 * code for the optional one, so both apply the same type and size checks.
 */
#include "server/backend/ApiError.h"

#include <algorithm>

namespace server::backend {

using nlohmann::json;

// The switch has no default, so a compiler can warn when a new code lacks a name. "Unknown" is
// left for a number cast to the enum that matches none of its values.
const char* ErrorName(ErrorCode code) {
  switch (code) {
    case ErrorCode::InvalidRequest:
      return "InvalidRequest";
    case ErrorCode::AccountNotFound:
      return "AccountNotFound";
    case ErrorCode::NotAuthenticated:
      return "NotAuthenticated";
    case ErrorCode::RouteNotFound:
      return "RouteNotFound";
    case ErrorCode::UnknownKey:
      return "UnknownKey";
    case ErrorCode::ValueTooLarge:
      return "ValueTooLarge";
    case ErrorCode::InsufficientFunds:
      return "InsufficientFunds";
    case ErrorCode::AmountOutOfRange:
      return "AmountOutOfRange";
    case ErrorCode::PlayerNotFound:
      return "PlayerNotFound";
    case ErrorCode::InvalidDisplayName:
      return "InvalidDisplayName";
    case ErrorCode::RateLimited:
      return "RateLimited";
    case ErrorCode::PermissionMismatch:
      return "PermissionMismatch";
    case ErrorCode::MethodNotAllowed:
      return "MethodNotAllowed";
    case ErrorCode::TitleMismatch:
      return "TitleMismatch";
    case ErrorCode::BodyTooLarge:
      return "BodyTooLarge";
    case ErrorCode::UnknownStatistic:
      return "UnknownStatistic";
    case ErrorCode::UnknownFunction:
      return "UnknownFunction";
    case ErrorCode::InvalidAvatar:
      return "InvalidAvatar";
    case ErrorCode::AlreadyFriend:
      return "AlreadyFriend";
    case ErrorCode::NotFriend:
      return "NotFriend";
    case ErrorCode::Internal:
      return "Internal";
  }
  return "Unknown";
}

HttpResponse ErrorResponse(int status, ErrorCode code, const std::string& message) {
  json body = {
      {"error",
       {{"code", static_cast<int>(code)}, {"name", ErrorName(code)}, {"message", message}}}};
  return JsonResponse(body, status);
}

HttpResponse JsonResponse(const json& body, int status) {
  HttpResponse r;
  r.status = status;
  // Replace rather than throw on text that is not UTF-8: stored values came from clients.
  r.body = body.dump(-1, ' ', false, json::error_handler_t::replace);
  return r;
}

// An empty body counts as an empty object, so a route without required fields can be called with
// none.
json ParseBody(const HttpRequest& request) {
  if (request.body.empty()) return json::object();
  // The false turns off the parser's exceptions; bad JSON comes back as a discarded value and
  // becomes a 400 below.
  json body = json::parse(request.body, nullptr, false);
  if (body.is_discarded()) throw ApiError(400, ErrorCode::InvalidRequest, "body is not valid JSON");
  if (!body.is_object())
    throw ApiError(400, ErrorCode::InvalidRequest, "body must be a JSON object");
  return body;
}

namespace {
// Always throws, and is marked so because the readers go on to use the value straight after
// calling it.
[[noreturn]] void WrongType(const char* field, const char* type) {
  throw ApiError(400, ErrorCode::InvalidRequest,
                 std::string("field '") + field + "' must be " + type);
}
// A field set to null counts as missing: optional readers use their fallback and required ones
// refuse it.
const json* Find(const json& body, const char* field) {
  auto it = body.find(field);
  if (it == body.end() || it->is_null()) return nullptr;
  return &*it;
}

// The limit counts bytes, not characters, so an accented letter in UTF-8 uses two or more. A
// missing field gives an empty string.
std::string OptionalTextOf(const json& body, const char* field, std::size_t maxBytes) {
  const json* v = Find(body, field);
  if (!v) return "";
  if (!v->is_string()) WrongType(field, "a string");
  const auto& s = v->get_ref<const std::string&>();
  if (s.size() > maxBytes) {
    throw ApiError(
        400, ErrorCode::ValueTooLarge,
        std::string("field '") + field + "' is longer than " + std::to_string(maxBytes) + " bytes");
  }
  return s;
}
}  // namespace

void CheckIdentifier(const std::string& value, const std::string& what) {
  const bool control = std::any_of(value.begin(), value.end(), [](char c) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and all
    // non-ASCII UTF-8 would be refused as control characters.
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
  });
  if (control) throw ApiError(400, ErrorCode::InvalidRequest, what + " has a control character");
}

std::string OptionalString(const json& body, const char* field, std::size_t maxBytes) {
  std::string s = OptionalTextOf(body, field, maxBytes);
  CheckIdentifier(s, std::string("field '") + field + "'");
  return s;
}

// Only presence is required: an empty string passes, so a route that needs content must test for
// it.
std::string RequireString(const json& body, const char* field, std::size_t maxBytes) {
  if (!Find(body, field)) WrongType(field, "a string (required)");
  return OptionalString(body, field, maxBytes);
}

// Skips the control character check, so line breaks and tabs are kept.
std::string RequireText(const json& body, const char* field, std::size_t maxBytes) {
  if (!Find(body, field)) WrongType(field, "a string (required)");
  return OptionalTextOf(body, field, maxBytes);
}

std::int64_t OptionalInt(const json& body, const char* field, std::int64_t fallback) {
  const json* v = Find(body, field);
  if (!v) return fallback;
  // Goes by how the number was written: 5 passes, but 5.0 is a floating-point value and is
  // refused.
  if (!v->is_number_integer()) WrongType(field, "an integer");
  // Larger values would wrap in the conversion below: 9223372036854775808, one above the maximum,
  // would turn negative.
  if (v->is_number_unsigned() && v->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
    WrongType(field, "an integer in range");
  }
  return v->get<std::int64_t>();
}

std::int64_t RequireInt(const json& body, const char* field) {
  if (!Find(body, field)) WrongType(field, "an integer (required)");
  // The 0 is never returned, because a missing field has already thrown.
  return OptionalInt(body, field, 0);
}

bool OptionalBool(const json& body, const char* field, bool fallback) {
  const json* v = Find(body, field);
  if (!v) return fallback;
  // Numbers and strings are not converted: 1 and "true" are both refused.
  if (!v->is_boolean()) WrongType(field, "true or false");
  return v->get<bool>();
}

bool RequireBool(const json& body, const char* field) {
  if (!Find(body, field)) WrongType(field, "true or false (required)");
  return OptionalBool(body, field, false);
}

}  // namespace server::backend
