/*
 * Forms a localization record's log text by walking its Fields list.
 */
#include "config/LocalizationData.h"

#include "config/RecordCodec.h"

namespace nomlet {

std::string LocalizationData::ToString() const { return record::ToText(*this); }

} // namespace nomlet
