/*
 * Registers the localization components under the names by which prefabs refer to them, after the
 * UI components they work with.
 */
#include "services/LocalizationComponents.h"

#include "engine/ComponentRegistry.h"
#include "engine/ui/UIComponents.h"
#include "services/LocalizationBehaviour.h"
#include "services/LocalizationRawImage.h"
#include "services/LocalizationTMPFont.h"
#include "services/LocalizationTMPFontTool.h"
#include "services/LocalizationTMPUGUIFont.h"

namespace nomlet {

void RegisterLocalizationComponents() {
    // They sit beside the texts and images they translate.
    RegisterUIComponents();
    // The strings are what layouts contain, so renaming a class must not change them; a changed
    // string would leave existing layouts naming an unknown component.
    ComponentRegistry::Register<LocalizationBehaviour>("LocalizationBehaviour");
    ComponentRegistry::Register<LocalizationRawImage>("LocalizationRawImage");
    ComponentRegistry::Register<LocalizationTMPFont>("LocalizationTMPFont");
    ComponentRegistry::Register<LocalizationTMPUGUIFont>("LocalizationTMPUGUIFont");
    ComponentRegistry::Register<LocalizationTMPFontTool>("LocalizationTMPFontTool");
}

} // namespace nomlet
