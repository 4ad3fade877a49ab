#pragma once
// Checks that a prefab survives being built and copied back: every component property the prefab
// gives is written again with the value that was read (read but not written is a fault), the copy
// builds again (written but not read is a fault: an unknown property), and the copy of the copy is
// the copy. Shorthand properties of a type's property list (read, never written) are exempt from
// the first rule.

#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Prefab.h"

namespace nomlet::test {

// The faults found, empty when the prefab round-trips. Needs a running engine; nothing it builds
// is enabled or outlives the call.
std::vector<std::string> RoundTripFaults(const Prefab& prefab);

// Component types in shipped prefabs that the layers above the framework register (the screens,
// the localization components), or that are read as plain data rather than built (tests of lower
// layers leave them out).
const std::set<std::string>& ScreenAndDataTypes();
// Drops the components of `types` that are not registered from a prefab node tree; returns how
// many were dropped.
int StripUnregistered(nlohmann::json& node, const std::set<std::string>& types);

} // namespace nomlet::test
