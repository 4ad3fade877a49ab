/*
 * Forms a module record's log text by walking its Fields list.
 */
#include "config/Module.h"

#include "config/RecordCodec.h"

namespace nomlet {

std::string Module::ToString() const { return record::ToText(*this); }

} // namespace nomlet
