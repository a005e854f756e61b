#pragma once

#include "core/LKeys.h"
#include "platform/Event.h"
#include "platform/ui/Text.h"
#include "ui/UIButton.h"
#include "ui/UIStyle.h"

namespace OvraUiFramework {

// A label in the skin's text style. Languages other than English get a slightly smaller size,
// since their words run longer.
class UIText : public UIFramework {
 public:
  static constexpr float LOCALIZATIONSCALEOVERRIDE = 5;
  const UITextStyle* style = nullptr;
  platform::Text* label = nullptr;
  bool overrideLocalization = false;

  bool hasInspectorLocalization() const { return overrideLocalization; }
  void RefreshFonts();
  void UpdateUI() override {
    if (MayRestyle()) ApplyStyle();
  }
  // The size the font size rule gives for the current language.
  static float LocalizedSize(float styleSize);

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  void ApplyStyle();
};

// A label whose text is fixed per skin.
class UITextData : public platform::Component {
 public:
  const UITextDataStyle* style = nullptr;
  platform::Text* label = nullptr;
  UIText* uiText = nullptr;

 protected:
  void Awake() override;
  void OnEnable() override { Apply(); }

 private:
  void Apply();
};

// A label that shows the text of a key in the current language and follows language changes.
class UILocalizedText : public platform::Component {
 public:
  LKeys key = LKeys::TITLE;
  int index = 0;
  platform::Text* textLabel = nullptr;
  UIText* uiText = nullptr;

  void OnLanguageChange();

 protected:
  void Awake() override;
  void OnEnable() override { OnLanguageChange(); }
  void OnDestroy() override { _languageChanged.Reset(); }

 private:
  platform::Subscription _languageChanged;
};

}  // namespace OvraUiFramework
