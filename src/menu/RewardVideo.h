#pragma once

#include <functional>
#include <string>

namespace Velmora {

// The body of the dialog that announces a video's coins.
std::string RewardDialogBody(int reward);

// Plays a rewarded video for coins. A completed video credits its coins at once and then
// announces them, so a dialog the overlay drops loses nothing; an incomplete one gives nothing.
// afterDialog runs right after the announcement is asked for. False, with nothing shown, when
// no video is ready.
bool WatchVideoForCoins(std::function<void()> afterDialog = {});

}  // namespace Velmora
