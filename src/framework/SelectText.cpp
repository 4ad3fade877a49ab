/*
 * Shows localized text for the matching entries, using one look-up function shared by all
 * instances.
 */
#include "framework/SelectText.h"

#include "engine/GameObject.h"

namespace nomlet {

namespace {
SelectText::Localizer& CurrentLocalizer() {
    // Built on first use, so SetLocalizer works even during static initialization.
    static SelectText::Localizer localizer;
    return localizer;
}
} // namespace

void SelectText::SetLocalizer(Localizer localizer) { CurrentLocalizer() = std::move(localizer); }

std::string SelectText::Localize(const std::string& key) {
    const auto& localizer = CurrentLocalizer();
    return localizer ? localizer(key) : key;
}

void SelectText::OnValueChanged(const std::string& value) {
    auto* text = Text.Get();
    if (!text) return;
    for (const auto& entry : Values) {
        // Translated at the moment of the change; installing another localizer does not refresh
        // text already shown.
        if (entry.Key == value) text->SetText(Localize(entry.Value));
    }
}

} // namespace nomlet
