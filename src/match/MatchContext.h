#pragma once

#include "match/MatchSettings.h"
#include "match/PlayerProfilePort.h"
#include "match/Port.h"
#include "match/ProfilePort.h"
#include "match/RoomPort.h"
#include "match/SoundPort.h"
#include "match/TableViewPort.h"

namespace Velmora {

class VelmoraGame;
class VelmoraGameManager;

// What a seat or the match reaches around itself: the current match, the play mode and the
// ports of the layers above.
namespace Ctx {
VelmoraGameManager* Manager();
VelmoraGame* Match();
// The current match is played online; false without a match.
bool IsOnline();
// The current match's settings; the defaults without a match.
const MatchSettings& Settings();
bool IsMaster();
inline TableView& Table() {
  return Port<TableView>::Get();
}
inline SceneControllerPort& Scene() {
  return Port<SceneControllerPort>::Get();
}
inline DialogPort& Dialogs() {
  return Port<DialogPort>::Get();
}
inline SoundPort& Sound() {
  return Port<SoundPort>::Get();
}
inline RoomPort& Room() {
  return Port<RoomPort>::Get();
}
inline ProfilePort& Profiles() {
  return Port<ProfilePort>::Get();
}
inline PlayerProfilePort& PlayerProfile() {
  return Port<PlayerProfilePort>::Get();
}
}  // namespace Ctx

}  // namespace Velmora
