#pragma once
// Makes the localization components known to prefabs by name: "LocalizationBehaviour" (key),
// "LocalizationRawImage" (resName), "LocalizationTMPFont", "LocalizationTMPUGUIFont" and
// "LocalizationTMPFontTool". Called once by the start-up wiring before layouts are loaded;
// calling it again does nothing.

namespace nomlet {

void RegisterLocalizationComponents();

} // namespace nomlet
