#pragma once
// The base of every document's record: the account that owns it.

#include <optional>
#include <string>

namespace nomlet {

struct CommonDocData {
    std::optional<std::string> account; // the backend's user id; none until the manager stamps it

    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        visit("account", self.account);
    }
};

} // namespace nomlet
