/*
 * Holds one process-wide list of named hooks in registration order, which Register() extends and
 * ResetAll() walks backwards. Running the hooks does not remove them, so the next reset runs them
 * again.
 */
#include "engine/ProcessState.h"

#include <algorithm>
#include <cassert>

namespace nomlet {

namespace {

struct Entry {
    std::string name;
    ProcessState::Hook hook;
};

// Built on first use, so registration does not depend on the order in which static objects of
// different source files are initialised.
std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}

} // namespace

void ProcessState::Register(std::string name, Hook hook) {
    assert(hook && "a process-state hook must do something");
    if (IsRegistered(name)) return;
    Entries().push_back({std::move(name), std::move(hook)});
}

bool ProcessState::IsRegistered(std::string_view name) {
    const auto& entries = Entries();
    return std::any_of(entries.begin(), entries.end(), [name](const Entry& e) { return e.name == name; });
}

std::vector<std::string> ProcessState::Names() {
    std::vector<std::string> names;
    for (const Entry& e : Entries()) names.push_back(e.name);
    return names;
}

void ProcessState::ResetAll() {
    // A copy, so that a hook may register further hooks without invalidating the walk.
    const std::vector<Entry> entries = Entries();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) it->hook();
}

} // namespace nomlet
