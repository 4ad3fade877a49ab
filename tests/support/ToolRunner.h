#pragma once
// Runs a built tool with arguments and collects its exit code and output (tests only).

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace nomlet::test {

struct ToolRun {
    int exitCode = -1;   // the exit status, or -1 when the program did not exit normally (a crash)
    std::string out;     // standard output
    std::string err;     // standard error
};

// Changes to the environment the program gets: a value sets the variable, none removes it.
using EnvironmentChanges = std::map<std::string, std::optional<std::string>>;

ToolRun RunTool(const std::string& program, const std::vector<std::string>& args, const EnvironmentChanges& environment = {});

} // namespace nomlet::test
