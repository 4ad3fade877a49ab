/*
 * Hands an equipment item's text form to the shared record codec.
 */
#include "config/Equip.h"

#include "config/RecordCodec.h"

namespace nomlet {

std::string Equip::ToString() const { return record::ToText(*this); }

} // namespace nomlet
