/*
 * Turns lines of text into checked actions and runs them. ParseLine splits a line into words,
 * looks the first up in the command map and lets that command's parser build an action, wrapped in
 * the guard when one is set. RunScript and RunInteractive share it and differ in when actions run:
 * after the whole script has parsed, or line by line. Both look at the stop flag before going on,
 * so an action can end the run.
 */
#include "headless/ScriptInterpreter.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "engine/Excerpt.h"

namespace nomlet {

void ScriptInterpreter::Register(std::string name, std::string usage, std::string help, Parser parse) {
    // Registering a name a second time replaces the earlier command.
    commands_[std::move(name)] = Command{std::move(usage), std::move(help), std::move(parse)};
}

std::vector<std::string> ScriptInterpreter::Split(std::string_view line) {
    // The cut happens at the first "#" even inside a word, so "open Shop#1" gives "open" and
    // "Shop".
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        size_t start = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        // Trailing blanks leave start at the end of the line; without this check they would add an
        // empty word.
        if (i > start) words.emplace_back(line.substr(start, i - start));
    }
    return words;
}

Result<ScriptInterpreter::Action> ScriptInterpreter::ParseLine(std::string_view line) const {
    auto words = Split(line);
    if (words.empty()) return Action([] { return Status::Ok(); });
    auto it = commands_.find(words[0]);
    if (it == commands_.end()) return MakeError("unknown command \"" + Excerpt(words[0]) + "\" (try \"help\")");
    std::vector<std::string> args(words.begin() + 1, words.end());
    auto action = it->second.parse(args);
    if (!action) return MakeError(words[0] + ": " + action.message() + " (usage: " + it->second.usage + ")");
    if (!guard_) return action;
    // The guard is copied here but asked when the action runs, so a guard set after a script was
    // parsed does not affect its actions.
    return Action([guard = guard_, name = words[0], run = std::move(action).value()] {
        if (Status allowed = guard(name); !allowed) return allowed;
        return run();
    });
}

Status ScriptInterpreter::RunScript(std::istream& in) {
    std::vector<std::pair<int, Action>> actions;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        auto action = ParseLine(line);
        if (!action) return MakeError("line " + std::to_string(number) + ": " + action.message());
        actions.emplace_back(number, std::move(action).value());
    }
    for (auto& [lineNumber, action] : actions) {
        // A stop is not an error: the remaining actions are dropped and the script still ends with
        // Ok.
        if (stopped_) break;
        if (Status done = action(); !done) return MakeError("line " + std::to_string(lineNumber) + ": " + done.message());
    }
    return Status::Ok();
}

Status ScriptInterpreter::RunInteractive(std::istream& in, std::ostream& errors) {
    std::string line;
    int number = 0;
    while (!stopped_ && std::getline(in, line)) {
        ++number;
        auto action = ParseLine(line);
        if (!action) {
            errors << "line " << number << ": " << action.message() << '\n';
            continue;
        }
        if (Status done = action.value()(); !done) errors << "line " << number << ": " << done.message() << '\n';
    }
    return Status::Ok();
}

std::string ScriptInterpreter::Help() const {
    std::ostringstream out;
    for (const auto& [name, command] : commands_) out << command.usage << "\n    " << command.help << '\n';
    return out.str();
}

Result<double> ParseNumber(std::string_view text, std::string_view what) {
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so "12abc" is caught by the end
    // check. It does accept "inf" and "nan", which isfinite refuses.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return MakeError(std::string(what) + " must be a number, not \"" + Excerpt(text) + "\"");
    }
    return value;
}

Result<long long> ParseInteger(std::string_view text, std::string_view what) {
    long long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "3.5" stops at the dot and is refused, and a value too large for long long comes back as an
    // error code.
    if (ec != std::errc() || end != text.data() + text.size()) {
        return MakeError(std::string(what) + " must be a whole number, not \"" + Excerpt(text) + "\"");
    }
    return value;
}

} // namespace nomlet
