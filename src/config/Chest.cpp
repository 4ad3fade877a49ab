/*
 * Hands a chest row's text form to the shared record codec.
 */
#include "config/Chest.h"

#include "config/RecordCodec.h"

namespace nomlet {

std::string Chest::ToString() const { return record::ToText(*this); }

} // namespace nomlet
