/*
 * Hands the tuning record's text form to the shared record codec.
 */
#include "config/GlobalSetting.h"

#include "config/RecordCodec.h"

namespace nomlet {

std::string GlobalSetting::ToString() const { return record::ToText(*this); }

} // namespace nomlet
