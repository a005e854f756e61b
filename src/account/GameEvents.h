#pragma once

#include <string>

#include "core/EnumNames.h"

// What the game reports to its analytics hook. The hook sends nothing today, so the list holds
// only the events the game raises; the numbers of the room events are fixed by their readers.
VELMORA_ENUM(GameEvents, GameError = 0, AddAsFriend = 1,
             AcceptedPrivateGameThroughPushNotification = 2, DisconnectedFromPhoton = 26,
             ReconnectedToPhoton = 28);

// The payload of one analytics event.
struct EventBody {
  std::string key;
  std::string value;
};
