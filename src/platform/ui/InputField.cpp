/*
 * Keeps an edited UTF-8 string, its focus state and the two text components that show it. Typed
 * text and Backspace both end in SetText, which applies the limit, redraws and reports a change.
 * Gaining or losing focus also starts or stops the shared text input port and updates the event
 * system's selection.
 */
#include "platform/ui/InputField.h"

#include <cmath>

#include "platform/Runtime.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiSystem.h"

namespace platform {

namespace {
TextInputPort g_defaultPort;
TextInputPort* g_port = &g_defaultPort;

// Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so a two-byte character adds
// one.
std::size_t CodePoints(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

// The first `limit` code points of s.
std::string CutToCodePoints(const std::string& s, std::size_t limit) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Cuts where the first code point past the limit begins, so no character is split.
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && n++ == limit) return s.substr(0, i);
  }
  return s;
}
}  // namespace

TextInputPort& TextInputPort::Current() {
  return *g_port;
}
void TextInputPort::Install(TextInputPort* port) {
  // The port is not owned: it must outlive its use here or be replaced by installing null.
  g_port = port ? port : &g_defaultPort;
}

void InputField::SetText(std::string value) {
  if (characterLimit > 0) value = CutToCodePoints(value, static_cast<std::size_t>(characterLimit));
  // Unchanged text is redrawn but raises no event.
  if (value == _text) return Refresh();
  _text = std::move(value);
  Refresh();
  onValueChanged.Invoke(_text);
}

void InputField::ActivateInputField() {
  if (_focused || !interactable || !isActiveAndEnabled()) return;
  _focused = true;
  _blinkStart = CurrentClock().unscaledTime();
  if (UiSystem* ui = UiSystem::TryCurrent()) ui->events().SetSelected(sceneObject());
  TextInputPort::Current().Start();
  Refresh();
}

void InputField::DeactivateInputField() {
  if (!_focused) return;
  // Cleared before the calls below, so a nested call, for instance through OnDeselect, returns at
  // the guard and onEndEdit is raised once per edit.
  _focused = false;
  TextInputPort::Current().Stop();
  // If another object has already taken the selection, it must keep it.
  if (UiSystem* ui = UiSystem::TryCurrent(); ui && ui->events().selected() == sceneObject()) {
    ui->events().SetSelected(nullptr);
  }
  Refresh();
  onEndEdit.Invoke(_text);
}

void InputField::OnPointerClick(PointerEventData& e) {
  e.Use();
  ActivateInputField();
}

void InputField::OnDeselect() {
  DeactivateInputField();
}

void InputField::OnTextInput(const std::string& utf8) {
  if (!_focused) return;
  std::string clean;
  for (char c : utf8) {
    // The unsigned cast lets bytes from 0x80 up through, which keeps multi-byte characters whole;
    // line breaks and tabs are dropped.
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) clean += c;  // no control characters
  }
  std::string next = _text + clean;
  if (characterLimit > 0 && CodePoints(next) > static_cast<std::size_t>(characterLimit)) {
    next = CutToCodePoints(next, static_cast<std::size_t>(characterLimit));
  }
  SetText(std::move(next));
}

void InputField::OnKey(Key key) {
  if (!_focused) return;
  switch (key) {
    case Key::Backspace: {
      if (_text.empty()) return;
      // Steps back to the lead byte of the last character: for 61 C3 A9, i goes from 2 to 1 and
      // only 61 remains.
      std::size_t i = _text.size() - 1;
      while (i > 0 && (static_cast<unsigned char>(_text[i]) & 0xC0) == 0x80) --i;
      SetText(_text.substr(0, i));
      return;
    }
    case Key::Return: {
      // Copied first, because an onEndEdit handler may change the text before onSubmit is raised.
      std::string submitted = _text;
      DeactivateInputField();
      onSubmit.Invoke(submitted);
      return;
    }
    case Key::Escape:
      DeactivateInputField();
      return;
    default:
      return;
  }
}

void InputField::Update() {
  // Redraws each frame so the caret can blink: half a second on, half a second off, starting
  // visible at activation.
  if (_focused) Refresh();
}

void InputField::Refresh() {
  if (textComponent) {
    // A caret blinks at the end while the field has focus.
    bool caret = _focused && std::fmod(CurrentClock().unscaledTime() - _blinkStart, 1.0) < 0.5;
    textComponent->text = EscapeRichText(_text) + (caret ? "|" : "");
  }
  if (placeholder) placeholder->SetEnabled(_text.empty() && !_focused);
}

}  // namespace platform
