// nomlet's way into the window: it is linked without the window front end, so it hands the whole
// run to nomlet-window, the same game linked with it, which lies in the same folder.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "WindowGame.h"

namespace nomlet {

int RunWindowGame(char** argv, GameOptions, const WindowGameOptions&) {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) self = std::filesystem::absolute(argv[0], ec);
    const std::filesystem::path window = self.parent_path() / "nomlet-window";
    std::cout.flush();
    std::cerr.flush();
    ::execv(window.c_str(), argv);
    std::cerr << "nomlet: cannot open the window: cannot start " << window.string() << ": " << std::strerror(errno) << "\n";
    return 1;
}

} // namespace nomlet
