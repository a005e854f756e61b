#pragma once

#include <string>

// One entry of the backend manager's friend cache.
struct PlayfabFriendData {
  PlayfabFriendData() = default;
  PlayfabFriendData(std::string id, std::string name, bool online)
      : playfabID(std::move(id)), playfabName(std::move(name)), isOnline(online) {}

  std::string playfabID;
  std::string playfabName;
  bool isOnline = false;
};
