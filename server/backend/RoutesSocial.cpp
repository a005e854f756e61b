/*
 * Adds the routes for a player's friends list, currency balance and named functions. Authed wraps
 * every handler and supplies the caller's player id as `me`, so the body names at most the other
 * player, never the one acting. Handlers check the body first, then call the store and turn its
 * result into JSON or an ApiError. They capture this, so the service must outlive the routes.
 */
#include "server/backend/ApiError.h"
#include "server/backend/BackendService.h"

namespace server::backend {

using nlohmann::json;

void BackendService::AddSocialRoutes(std::vector<Route>& routes) {
  routes.push_back({"GET", "/backend/friends",
                    Authed([this](const std::string& me, const json&, const HttpRequest&) {
                      json out = json::array();
                      // The profiles come from one call for the whole list, but statistics and
                      // user data are read per friend: 50 friends cost 50 reads of each.
                      for (const auto& p : _store.GetProfiles(_store.Friends(me))) {
                        json stats = StatisticsOf(p.playerId);
                        bool online = IsOnline(p.playerId, _store.GetUserData(p.playerId, true));
                        out.push_back({{"playerId", p.playerId},
                                       {"displayName", p.displayName},
                                       {"avatarUrl", p.avatarUrl},
                                       {"lastLogin", p.lastLogin},
                                       {"online", online},
                                       {"statistics", stats}});
                      }
                      return json{{"friends", out}};
                    })});

  routes.push_back(
      {"POST", "/backend/friends/add",
       Authed([this](const std::string& me, const json& body, const HttpRequest&) {
         std::string id = RequireString(body, "playerId", 64);
         // Only Added leaves the switch, so the reply can state added as true. A new status needs
         // its own case here, or it would fall through to that success reply.
         switch (_store.AddFriend(me, id, Now())) {
           case store::FriendStatus::Added:
             break;
           case store::FriendStatus::AlreadyFriend:
             throw ApiError(409, ErrorCode::AlreadyFriend, "already on the friends list");
           case store::FriendStatus::NoSuchPlayer:
             throw ApiError(404, ErrorCode::PlayerNotFound, "no such player");
           case store::FriendStatus::Self:
             throw ApiError(400, ErrorCode::InvalidRequest, "a player cannot befriend itself");
         }
         return json{{"playerId", id}, {"added", true}};
       })});

  routes.push_back({"POST", "/backend/friends/remove",
                    Authed([this](const std::string& me, const json& body, const HttpRequest&) {
                      std::string id = RequireString(body, "playerId", 64);
                      if (!_store.RemoveFriend(me, id))
                        throw ApiError(404, ErrorCode::NotFriend, "not on the friends list");
                      return json{{"playerId", id}, {"removed", true}};
                    })});

  // Builds the handler for both currency routes. The client sends a non-negative amount and the
  // route sets the direction: 30 sent to subtract reaches the store as a change of -30.
  auto currency = [this](int sign) {
    return Authed([this, sign](const std::string& me, const json& body, const HttpRequest&) {
      std::string code = RequireString(body, "code", 8);
      if (code != _config.currencyCode)
        throw ApiError(400, ErrorCode::InvalidRequest, "unknown currency '" + code + "'");
      std::int64_t amount = RequireInt(body, "amount");
      // Checked before the sign is applied, since a negative amount would turn an add into a
      // subtract. Zero is accepted.
      if (amount < 0 || amount > _config.maxCurrencyChange) {
        throw ApiError(400, ErrorCode::AmountOutOfRange,
                       "amount must be 0 to " + std::to_string(_config.maxCurrencyChange));
      }
      std::string key = OptionalString(body, "requestKey", 64);
      // The store gets the balance limit along with the change and judges both bounds itself; a
      // balance read here beforehand could be outdated by a concurrent request.
      auto r = _store.ChangeCurrency(me, code, sign * amount, _config.maxBalance, key, Now());
      if (r.status == store::CurrencyStatus::Insufficient) {
        throw ApiError(
            409, ErrorCode::InsufficientFunds,
            "the balance " + std::to_string(r.balance) + " is less than " + std::to_string(amount));
      }
      if (r.status == store::CurrencyStatus::TooLarge) {
        throw ApiError(409, ErrorCode::AmountOutOfRange,
                       "the balance would pass " + std::to_string(_config.maxBalance));
      }
      return json{
          {"code", code}, {"balance", r.balance}, {"change", r.change}, {"replayed", r.replayed}};
    });
  };
  routes.push_back({"POST", "/backend/currency/add", currency(+1)});
  routes.push_back({"POST", "/backend/currency/subtract", currency(-1)});

  // Server functions the game calls by name.
  routes.push_back(
      {"POST", "/backend/functions/run",
       Authed([this](const std::string& me, const json& body, const HttpRequest&) {
         std::string name = RequireString(body, "name", 64);
         // A missing argument becomes an empty object and is left to RequireBool below, while an
         // explicit null is not an object and gets the 400.
         json argument = body.contains("argument") ? body.at("argument") : json::object();
         if (!argument.is_object())
           throw ApiError(400, ErrorCode::InvalidRequest, "argument must be an object");
         if (name != "setIsOnline")
           throw ApiError(404, ErrorCode::UnknownFunction, "no function '" + name + "'");
         // JSON keys are case-sensitive: the argument is spelled isonline, but the stored key and
         // the reply use isOnline.
         bool online = RequireBool(argument, "isonline");
         _store.SetUserData(me, "isOnline", online ? "true" : "false", true, Now());
         return json{{"name", name}, {"result", {{"isOnline", online}}}};
       })});
}

}  // namespace server::backend
