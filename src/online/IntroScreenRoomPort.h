#pragma once

// The menu as the room manager and the push invitations reach it. The menu's controller
// installs it through Velmora::Port (match/Port.h) while its scene runs; Port::IsInstalled
// says whether a menu is there to answer, and without one the default does nothing.
class IntroScreenRoomPort {
 public:
  virtual ~IntroScreenRoomPort() = default;
  // The creator has joined his new private room.
  virtual void OnCreatePrivateRoom() {}
  // The room could not be made because one of that name exists.
  virtual void OnCreatePrivateRoomFailed() {}
  // A joiner is in a private room, or the creator's room is full: off to the table.
  virtual void LoadLevelWithDelay() {}
  // A friend's invitation was accepted while a menu screen shows.
  virtual void JoinPrivateGameThroughNotification() {}
};
