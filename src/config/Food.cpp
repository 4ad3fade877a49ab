/*
 * Hands a food's text form to the shared record codec.
 */
#include "config/Food.h"

#include "config/RecordCodec.h"

namespace nomlet {

std::string Food::ToString() const { return record::ToText(*this); }

} // namespace nomlet
