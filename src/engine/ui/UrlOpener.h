#pragma once
// Opens a web address in the desktop's browser. Only absolute http and https addresses without
// spaces or control characters are opened; anything else is refused with an error. The default
// opener starts "xdg-open" with the address as its single argument (posix_spawnp, no shell), and
// does not wait for it. Tests and headless runs install their own opener.

#include <functional>
#include <string>
#include <string_view>

#include "engine/Result.h"

namespace nomlet {

class UrlOpener {
public:
    using Opener = std::function<Status(const std::string& url)>;

    // Checks the address, then hands it to the opener.
    static Status Open(std::string_view url);
    static bool IsWebAddress(std::string_view url);

    // nullptr restores the desktop opener.
    static void SetOpener(Opener opener);
};

} // namespace nomlet
