#pragma once

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "server/http/HttpTypes.h"

namespace server::backend {

// Error codes of the backend's replies. The client keeps 1123 for a service it cannot reach
// or that answers with something unreadable, so no server code uses it.
enum class ErrorCode {
  InvalidRequest = 1000,
  AccountNotFound = 1001,
  NotAuthenticated = 1002,
  RouteNotFound = 1003,
  UnknownKey = 1004,
  ValueTooLarge = 1005,
  InsufficientFunds = 1006,
  AmountOutOfRange = 1007,
  PlayerNotFound = 1008,
  InvalidDisplayName = 1009,
  RateLimited = 1010,
  PermissionMismatch = 1011,
  MethodNotAllowed = 1012,
  TitleMismatch = 1013,
  BodyTooLarge = 1014,
  UnknownStatistic = 1015,
  UnknownFunction = 1016,
  InvalidAvatar = 1017,
  AlreadyFriend = 1018,
  NotFriend = 1019,
  Internal = 1500,
};
const char* ErrorName(ErrorCode code);

// Thrown by a route to answer with an error; the dispatcher turns it into the reply.
struct ApiError : std::runtime_error {
  ApiError(int status, ErrorCode code, const std::string& message)
      : std::runtime_error(message), status(status), code(code) {}
  int status;
  ErrorCode code;
};

// {"error": {"code": 1006, "name": "InsufficientFunds", "message": "..."}}
HttpResponse ErrorResponse(int status, ErrorCode code, const std::string& message);
HttpResponse JsonResponse(const nlohmann::json& body, int status = 200);

// Field readers of a request body: a missing required field or a wrong type is a 400.
// Strings are identifiers and keys: a control character (a NUL above all) in one is refused,
// so that two ids never meet in a store that would cut them short. Text is anything.
nlohmann::json ParseBody(const HttpRequest& request);
std::string RequireString(const nlohmann::json& body, const char* field,
                          std::size_t maxBytes = 256);
std::string OptionalString(const nlohmann::json& body, const char* field,
                           std::size_t maxBytes = 256);
std::string RequireText(const nlohmann::json& body, const char* field, std::size_t maxBytes);
// The 400 for an identifier with a control character; `what` names it in the message.
void CheckIdentifier(const std::string& value, const std::string& what);
std::int64_t RequireInt(const nlohmann::json& body, const char* field);
std::int64_t OptionalInt(const nlohmann::json& body, const char* field, std::int64_t fallback);
bool RequireBool(const nlohmann::json& body, const char* field);
bool OptionalBool(const nlohmann::json& body, const char* field, bool fallback);

}  // namespace server::backend
