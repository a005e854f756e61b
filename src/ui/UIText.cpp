/*
 * Styles labels from the running skin and fills them with per-skin or localized text.
 * UILocalizedText sets its key's text when enabled and on a language change, then has UIText
 * recompute the font size, which depends on the language. The UIText's overrideLocalization
 * decides who writes the text: when it is set, UITextData does and UILocalizedText holds back.
 */
#include "ui/UIText.h"

#include "ui/UILocalization.h"

namespace OvraUiFramework {

float UIText::LocalizedSize(float styleSize) {
  const bool english = UILocalization::currentLanguage && UILocalization::currentLanguage() == "en";
  // A style size of 36 stays 36 in English and becomes 31 otherwise.
  return english ? styleSize : styleSize - LOCALIZATIONSCALEOVERRIDE;
}

void UIText::Awake() {
  if (!label) label = GetComponent<platform::Text>();
  ApplyStyle();
}

void UIText::OnEnable() {
  ApplyStyle();
}

void UIText::ApplyStyle() {
  const TextStyleEntry* entry = style ? style->currentStyle() : nullptr;
  if (!entry || !label) return;
  label->color = entry->normalColor;
  // Only the lowest bit of fontStyle counts: 1 and 3 are bold, 2 is not.
  label->bold = (entry->fontStyle & 1) != 0;
  label->fontSize = entry->fontSize;
  RefreshFonts();
}

void UIText::RefreshFonts() {
  const TextStyleEntry* entry = style ? style->currentStyle() : nullptr;
  if (!entry || !label) return;
  const float size = LocalizedSize(entry->fontSize);
  if (label->fontSize != size) label->fontSize = size;
}

void UITextData::Awake() {
  if (!label) label = GetComponent<platform::Text>();
  if (!uiText) uiText = GetComponent<UIText>();
  Apply();
}

void UITextData::Apply() {
  const TextDataStyleEntry* entry = style ? style->currentStyle() : nullptr;
  if (!entry || !label) return;
  if (!uiText || uiText->hasInspectorLocalization()) label->text = entry->text();
}

void UILocalizedText::Awake() {
  _languageChanged = UILocalization::onLanguageChanged.Subscribe([this] {
    // A disabled label can skip the change, since OnEnable refreshes it later.
    if (isActiveAndEnabled()) OnLanguageChange();
  });
  if (!textLabel) textLabel = GetComponent<platform::Text>();
  if (!uiText) uiText = GetComponent<UIText>();
}

void UILocalizedText::OnLanguageChange() {
  if (!textLabel || (uiText && uiText->hasInspectorLocalization())) return;
  textLabel->text = UILocalization::text(key);
  if (uiText) uiText->RefreshFonts();
}

}  // namespace OvraUiFramework
