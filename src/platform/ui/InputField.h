#pragma once

#include <string>

#include "platform/Event.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/Text.h"

namespace platform {

// Asks the window for text input (an on-screen keyboard or IME) while a field has focus; the
// window installs it, headless runs keep the do-nothing default.
struct TextInputPort {
  virtual ~TextInputPort() = default;
  virtual void Start() {}
  virtual void Stop() {}
  static TextInputPort& Current();
  static void Install(TextInputPort* port);  // null restores the default
};

// A single-line text entry. A click focuses it; typed text is appended (within characterLimit
// characters, counted in UTF-8 code points), Backspace removes the last character, Return
// submits, Escape or a click elsewhere ends the edit. What the player typed is shown
// literally, never as markup.
class InputField : public Component, public IPointerClickHandler, public ITextInputHandler {
 public:
  Text* textComponent = nullptr;
  Text* placeholder = nullptr;
  int characterLimit = 0;  // 0: no limit
  bool interactable = true;

  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;
  Event<const std::string&> onSubmit;

  const std::string& text() const { return _text; }
  // Sets the text (cut to the limit) and raises onValueChanged when it changed.
  void SetText(std::string value);
  void Clear() { SetText({}); }
  bool isFocused() const { return _focused; }
  void ActivateInputField();
  void DeactivateInputField();

  void OnPointerClick(PointerEventData& e) override;
  void OnTextInput(const std::string& utf8) override;
  void OnKey(Key key) override;
  void OnDeselect() override;

 protected:
  void OnDisable() override { DeactivateInputField(); }
  void Update() override;

 private:
  void Refresh();
  std::string _text;
  bool _focused = false;
  double _blinkStart = 0;
};

}  // namespace platform
