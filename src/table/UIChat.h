#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/Event.h"
#include "platform/scene/Component.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

namespace Velmora {

// One preset phrase or smiley button of the chat panel. Every such button raises the one
// shared event with the text it sends.
class UIChatPreset : public platform::Component {
 public:
  static inline platform::Event<const std::string&> onButtonClick;

  platform::Text* chatLabel = nullptr;
  std::string chatPreset;

  void UpdateData(const std::string& chatText);
  void OnPointerClick();
  void SendSmily(const std::string& index);
};

// The grid of preset phrases and smileys. A tap shows "Message sent", closes the chat window
// and sends the text to the other players of the room.
class UIChatPanel : public platform::Component {
 public:
  std::vector<std::string> chatPreset;
  platform::RectTransform* chatPanelParentRect = nullptr;
  // Builds one preset button under the grid.
  std::function<UIChatPreset*(platform::RectTransform* parent)> chatButtonPreset;

  void CreateChatPresetItems();
  void OnChatPresetButtonClick(const std::string& chatText);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  platform::Subscription _clicks;
};

// Free text, the transcript and the unread marker. It listens for the room's messages for as
// long as the game scene's HUD lives, so a message that arrives while the window is closed
// lights the marker on the chat button. The name shown with a message is the one on the
// sender's seat, never one the message carries.
class UIChatPopup : public platform::Component {
 public:
  static constexpr std::size_t kTranscriptLines = 60;

  platform::SceneObject* chatPopUpRoot = nullptr;
  platform::Text* chatWindowMessageLabel = nullptr;
  platform::InputField* inputField = nullptr;
  platform::SceneObject* messageNotificationIcon = nullptr;
  platform::SceneObject* closePanelButton = nullptr;
  // Scrolls the transcript; it is kept at its newest line.
  platform::ScrollRect* transcriptScroll = nullptr;

  bool showingChatWindow() const;
  void SubmitMessage(const std::string& message);
  void OnMessageRecieved(const std::string& sender, const std::string& message);
  void CloseChatBNotification();
  const std::deque<std::string>& transcript() const { return _lines; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Append(std::string line);
  platform::Subscription _messages;
  platform::Subscription _submits;
  std::deque<std::string> _lines;
};

}  // namespace Velmora
