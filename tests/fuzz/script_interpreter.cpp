// The headless game's script checker: every line of arbitrary text is split and parsed by the
// commands of a game that is never started (parsing checks the arguments and runs nothing).

#include <ostream>
#include <streambuf>
#include <string_view>

#include "FuzzTarget.h"
#include "headless/HeadlessGame.h"

namespace {

// Swallows what the game would print.
struct NullBuffer : std::streambuf {
    int overflow(int c) override { return c; }
};

nomlet::ScriptInterpreter& Interpreter() {
    static NullBuffer buffer;
    static std::ostream sink(&buffer);
    // Never started, and never destroyed: ending an unstarted game at exit is not what is fuzzed.
    static auto* game = new nomlet::HeadlessGame(nomlet::GameOptions{}, sink, sink);
    return game->Interpreter();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text = nomlet::fuzz::AsText(data, size);
    while (!text.empty()) {
        const size_t end = text.find('\n');
        (void)Interpreter().ParseLine(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return 0;
}
