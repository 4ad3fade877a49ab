/*
 * Argument checks shared by the command handlers. They report a bad argument as an error value
 * whose text names the allowed range or choices, and they leave the game untouched.
 */
#include "headless/HeadlessCommands.h"

#include "engine/Excerpt.h"
#include "headless/ScriptInterpreter.h"

namespace nomlet::command {

namespace {
// The longest single wait or absence a script may ask for: a year of game time.
constexpr double kMaxSeconds = 366.0 * 24 * 3600;
} // namespace

// Both bounds are inclusive, and a subcommand word counts: "cheat gold 5" has two arguments, so
// its handler asks for 2 to 2.
Status Expect(const Args& args, size_t min, size_t max) {
    if (args.size() < min || args.size() > max) {
        if (min == max) return MakeError(min == 0 ? "takes no arguments" : "takes " + std::to_string(min) + " argument" + (min == 1 ? "" : "s"));
        return MakeError("takes " + std::to_string(min) + " to " + std::to_string(max) + " arguments");
    }
    return Status::Ok();
}

Result<double> ParseSeconds(const std::string& text) {
    auto seconds = ParseNumber(text, "SECONDS");
    if (!seconds) return seconds.error();
    // The negated test also refuses NaN; the limit itself, 31622400 seconds, is accepted.
    if (!(*seconds >= 0) || *seconds > kMaxSeconds) {
        return MakeError("SECONDS must be between 0 and " + std::to_string(static_cast<long long>(kMaxSeconds)) + ", not \"" + Excerpt(text) + "\"");
    }
    return *seconds;
}

// Returns an index from 0: with three names, the second name and "2" both give 1. Names are
// compared first, so a name made of digits wins over the number.
Result<int> ParseName(const std::string& text, const std::vector<std::string_view>& names, std::string_view what) {
    for (size_t i = 0; i < names.size(); ++i) {
        if (text == names[i]) return static_cast<int>(i);
    }
    auto number = ParseInteger(text, what);
    if (number && *number >= 1 && *number <= static_cast<long long>(names.size())) return static_cast<int>(*number - 1);
    std::string allowed;
    for (size_t i = 0; i < names.size(); ++i) allowed += (i ? "|" : "") + std::string(names[i]);
    return MakeError(std::string(what) + " must be " + allowed + " or 1 to " + std::to_string(names.size()) + ", not \"" + Excerpt(text) + "\"");
}

} // namespace nomlet::command
