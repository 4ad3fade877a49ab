#pragma once
// Keeps the font of a text label in a window in the current language (see
// LocalizationFontBinding). A component of the label's object.

#include "services/LocalizationFontBinding.h"

namespace nomlet {

class LocalizationTMPUGUIFont final : public LocalizationFontBinding {};

} // namespace nomlet
