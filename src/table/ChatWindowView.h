#pragma once

#include "platform/ui/RectTransform.h"

class GameSceneUIController;

namespace Velmora {

class UIChatPopup;

// The chat window's content on its card: the transcript, the free-text line, the preset
// phrases and the smileys, and the unread marker on the chat button. The popup that fills the
// transcript is put on `listener`, which stays active for the HUD's life, so messages that come
// while the window is closed are kept and light the marker.
UIChatPopup* BuildChatWindowContent(GameSceneUIController& controller,
                                    platform::RectTransform* listener,
                                    platform::RectTransform* window, platform::RectTransform* card);

}  // namespace Velmora
