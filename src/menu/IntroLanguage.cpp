/*
 * Keeps the player's language and applies it to the texts and buttons. A tap in either button
 * group goes through ChangeLanguage, which stores the pick, switches the localization, notifies
 * the listeners and recolours the labels. ApplyStoredLanguage repeats the switch from the stored
 * value.
 */
#include "core/Localization.h"
#include "core/SoundManager.h"
#include "menu/IntroScreenUIController.h"
#include "ui/UILocalization.h"

using platform::Handle;

void IntroScreenUIController::ApplyStoredLanguage() {
  // The localization has no memory of its own: the player's pick is read back at every start.
  if (PlayerPreference::defaultLangSelected()) {
    Localization::Instance().SetLanguage(PlayerPreference::defaultSelectedLangCode());
    OvraUiFramework::UILocalization::onLanguageChanged.Invoke();
  }
}

void IntroScreenUIController::WireLanguageButtons() {
  Handle<IntroScreenUIController> self = this;
  // Position i in both groups stands for the language code i, so the buttons must follow the order
  // of LanguageCode.
  for (std::size_t i = 0; i < langButtons.size(); ++i) {
    const auto code = static_cast<LanguageCode>(i);
    if (auto* b = langButtons[i].button) {
      b->onButtonPressAction = [self, code] {
        if (self) self->ChangeLanguage(code);
      };
    }
    if (auto* b = splashscreenLangButtons[i].button) {
      b->onButtonPressAction = [self, code] {
        if (!self) return;
        // The pick must be stored first: ShowLoginScreenButtons tests that flag and would
        // otherwise show the language buttons again.
        self->ChangeLanguage(code);
        self->ShowLoginScreenButtons();
      };
    }
  }
}

void IntroScreenUIController::ChangeLanguage(LanguageCode code) {
  PlayerPreference::defaultLangSelected(true);
  PlayerPreference::defaultSelectedLangCode(code);
  PlayerPreference::Save();
  if (SoundManager::instance) SoundManager::instance->PlayOneShot(AudioClips::ButtonTap, 1);
  // The language changes before the event fires, so listeners that read it get the new one.
  Localization::Instance().SetLanguage(code);
  OvraUiFramework::UILocalization::onLanguageChanged.Invoke();
  UpdateSelectedLangColor();
}

void IntroScreenUIController::UpdateSelectedLangColor() {
  const auto current = static_cast<std::size_t>(Localization::Instance().language());
  for (LanguageButtons* group : {&langButtons, &splashscreenLangButtons}) {
    for (std::size_t i = 0; i < group->size(); ++i) {
      if (auto* label = (*group)[i].label) {
        label->color = i == current ? langSelectedColor : langDeselectedColor;
      }
    }
  }
}
