#pragma once
// Keeps the font of a text label in the game scene in the current language (see
// LocalizationFontBinding). A component of the label's object.

#include "services/LocalizationFontBinding.h"

namespace nomlet {

class LocalizationTMPFont final : public LocalizationFontBinding {};

} // namespace nomlet
