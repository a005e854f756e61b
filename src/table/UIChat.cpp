/*
 * Runs the chat of the game scene: preset buttons, free text and the transcript. A preset tap
 * raises the shared onButtonClick event, which the panel turns into a room message, while typed
 * text goes from the input field through SubmitMessage. Incoming messages reach OnMessageRecieved
 * through an event of Game, are matched to a seat and end in Append, which rebuilds the label.
 * Subscriptions are taken in OnEnable and given up in OnDisable, because their callbacks hold a
 * plain this pointer.
 */
#include "table/UIChat.h"

#include "core/Game.h"
#include "core/GameSkins.h"
#include "core/PlayerPreference.h"
#include "core/StartUp.h"
#include "core/Utf8.h"
#include "match/Port.h"
#include "match/RoomPort.h"
#include "match/SocialPort.h"
#include "match/VelmoraGameManager.h"
#include "platform/Log.h"
#include "platform/ui/RichText.h"
#include "table/ChatText.h"
#include "table/GameSceneUIController.h"
#include "ui/DialogBox.h"

namespace Velmora {
namespace {

constexpr float kSentToastSeconds = 2;
constexpr std::size_t kShownNameChars = 10;
// The transcript sits on a light plate: dark ink for the player's own lines.
constexpr const char* kOwnLine = "<align=\"right\"><color=#1d2a33>";
// A line from another player opens with this tag pair for the name; kTextColor then switches the
// color for the message itself.
constexpr const char* kNameColor = "<align=\"left\"><color=#c0392b>";
constexpr const char* kTextColor = "<color=#1e7a46>";

RoomPort& Room() {
  return Port<RoomPort>::Get();
}

// The name on the seat of the player with that backend id, if he has one.
std::optional<std::string> SeatName(const std::string& playfabID) {
  VelmoraGameManager* manager = VelmoraGameManager::instance;
  const auto* game = manager ? manager->gameInstance() : nullptr;
  // An empty id is refused here, so it cannot match a seat whose own id is empty.
  if (!game || playfabID.empty()) return std::nullopt;
  for (const auto& seat : game->players()) {
    if (!seat) continue;
    const auto& card = seat->playerProfile();
    if (card && card->playFabID() == playfabID) return card->playerName();
  }
  return std::nullopt;
}

}  // namespace

void UIChatPreset::UpdateData(const std::string& chatText) {
  // The plain text is kept next to the label, because a click sends chatPreset and not what the
  // label shows.
  chatPreset = chatText;
  if (chatLabel) chatLabel->SetUntrustedText(chatText);
}

void UIChatPreset::OnPointerClick() {
  if (onButtonClick.Count() > 0) onButtonClick.Invoke(chatPreset);
}

void UIChatPreset::SendSmily(const std::string& index) {
  // The index has to start with a number that fits an int, as std::stoi throws otherwise; "7"
  // passes 7 to SmileyMessage.
  if (onButtonClick.Count() > 0) onButtonClick.Invoke(ChatText::SmileyMessage(std::stoi(index)));
}

void UIChatPanel::OnEnable() {
  _clicks = UIChatPreset::onButtonClick.Subscribe(
      [this](const std::string& text) { OnChatPresetButtonClick(text); });
}

void UIChatPanel::OnDisable() {
  _clicks.Reset();
}

void UIChatPanel::Start() {
  // Presets already set on the panel win; the list of the current skin only fills an empty one.
  if (chatPreset.empty()) {
    if (const GameData* data = GameSkinData::TryCurrentGameData()) chatPreset = data->chatPresets();
  }
  CreateChatPresetItems();
}

void UIChatPanel::CreateChatPresetItems() {
  if (!chatButtonPreset || !chatPanelParentRect) return;
  // Buttons are added, not replaced, so a second call would put a second set under the grid.
  // Moving each one last keeps them in list order.
  for (const auto& text : chatPreset) {
    if (UIChatPreset* button = chatButtonPreset(chatPanelParentRect)) {
      button->sceneObject()->SetActive(true);
      button->sceneObject()->SetAsLastSibling();
      button->UpdateData(text);
    }
  }
}

void UIChatPanel::OnChatPresetButtonClick(const std::string& chatText) {
  DialogBox::ShowToastMessage(Game::GetLocTxt(LKeys::MESSAGESENT), kSentToastSeconds);
  if (GameManager::instance && GameManager::instance->gameSceneUIController) {
    GameManager::instance->gameSceneUIController->CloseChatWindow();
  }
  Room().SendMessageToRoomChat(chatText);
}

void UIChatPopup::Awake() {
  if (messageNotificationIcon) messageNotificationIcon->SetActive(false);
}

void UIChatPopup::OnEnable() {
  _messages = Game::onMessageRecievedEvent.Subscribe(
      [this](std::string sender, std::string message) { OnMessageRecieved(sender, message); });
  if (inputField) {
    _submits = inputField->onSubmit.Subscribe([this](const std::string& t) { SubmitMessage(t); });
  }
}

void UIChatPopup::OnDisable() {
  _messages.Reset();
  _submits.Reset();
}

bool UIChatPopup::showingChatWindow() const {
  return chatPopUpRoot && chatPopUpRoot->activeInHierarchy();
}

void UIChatPopup::SubmitMessage(const std::string& message) {
  auto text = ChatText::CleanFreeText(message);
  // Text that cleaning rejects leaves the input field as it is. Without a room, accepted text is
  // neither sent nor shown, but the field is still cleared.
  if (!text) return;
  if (Room().Exists()) {
    Room().SendMessageToRoomChat(ChatText::FreeTextMessage(PlayerPreference::playerName(), *text));
    // The call reaches only the others: the player's own line is shown here.
    Append(kOwnLine + ChatText::Markup({*text, -1}));
  }
  if (inputField) inputField->Clear();
}

void UIChatPopup::OnMessageRecieved(const std::string& sender, const std::string& message) {
  if (!Room().Exists() || message.empty() || sender.empty()) return;
  const ChatText::Line line = ChatText::Decode(message);
  // The player's own message gets the style of his own lines and puts the unread marker out
  // instead of lighting it.
  if (sender == Port<SocialPort>::Get().LocalPlayFabID()) {
    if (messageNotificationIcon) messageNotificationIcon->SetActive(false);
    Append(kOwnLine + ChatText::Markup(line));
    return;
  }
  auto name = SeatName(sender);
  if (!name) {
    platform::Log::Warning("chat: a message from a player without a seat; not shown");
    return;
  }
  // The name is cut to 10 characters before it is escaped; the other way round, the cut could
  // split an escape sequence.
  Append(kNameColor + platform::EscapeRichText(utf8::Prefix(*name, kShownNameChars)) + ": " +
         kTextColor + ChatText::Markup(line));
  if (!showingChatWindow() && messageNotificationIcon) messageNotificationIcon->SetActive(true);
}

void UIChatPopup::CloseChatBNotification() {
  if (messageNotificationIcon) messageNotificationIcon->SetActive(false);
}

void UIChatPopup::Append(std::string line) {
  // The transcript is updated and trimmed before the label is checked, so it fills up even without
  // a label. With 60 lines kept, the 61st pushes out the oldest.
  _lines.push_back(std::move(line));
  while (_lines.size() > kTranscriptLines) _lines.pop_front();
  if (!chatWindowMessageLabel) return;
  std::string text;
  for (const auto& l : _lines) text += (text.empty() ? "" : "<br>") + l;
  chatWindowMessageLabel->text = std::move(text);
  if (!transcriptScroll || !transcriptScroll->content) return;
  // The height comes from the new text, so this has to follow the label update. Scrolling to 0,
  // the bottom, comes last because it depends on the new height.
  transcriptScroll->content->SetSizeWithCurrentAnchors(1,
                                                       chatWindowMessageLabel->preferredHeight());
  transcriptScroll->SetVerticalNormalizedPosition(0);
}

}  // namespace Velmora
