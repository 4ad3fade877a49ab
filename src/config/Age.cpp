/*
 * Hands an age's text form to the shared record codec.
 */
#include "config/Age.h"

#include "config/RecordCodec.h"

namespace nomlet {

std::string Age::ToString() const { return record::ToText(*this); }

} // namespace nomlet
