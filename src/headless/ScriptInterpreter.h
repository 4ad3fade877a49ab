#pragma once
// The headless game's command language: one command a line, words separated by spaces, "#" starts
// a comment. Each command is parsed in full before anything runs, so a bad line is reported with
// its number and changes nothing. Commands register a parser that checks the arguments and returns
// the action to run.

#include <functional>
#include <istream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Result.h"

namespace nomlet {

class ScriptInterpreter {
public:
    using Action = std::function<Status()>;
    using Parser = std::function<Result<Action>(const std::vector<std::string>& args)>;

    struct Command {
        std::string usage; // "tap eat|chew|digest"
        std::string help;
        Parser parse;
    };

    void Register(std::string name, std::string usage, std::string help, Parser parse);
    // Asked with the command's name right before each action runs; an error stops the action.
    void SetGuard(std::function<Status(const std::string& name)> guard) { guard_ = std::move(guard); }

    // Parses one line; an empty or comment line gives an action that does nothing.
    Result<Action> ParseLine(std::string_view line) const;

    // Parses every line first; runs only when all are valid. Stops at the first failing action.
    // Errors read "line N: ...".
    Status RunScript(std::istream& in);
    // Reads and runs one line at a time (a person typing): a bad line is reported and skipped.
    Status RunInteractive(std::istream& in, std::ostream& errors);

    std::string Help() const;
    bool Stopped() const { return stopped_; }
    void Stop() { stopped_ = true; } // "quit": no further lines run

    static std::vector<std::string> Split(std::string_view line);

private:
    std::map<std::string, Command, std::less<>> commands_;
    bool stopped_ = false;
    std::function<Status(const std::string& name)> guard_;
};

// Argument helpers for parsers: each returns a clear error naming the argument.
Result<double> ParseNumber(std::string_view text, std::string_view what);
Result<long long> ParseInteger(std::string_view text, std::string_view what);

} // namespace nomlet
