#pragma once
// Runs a built tool with arguments and collects its exit code and output (tests only).

#include <string>
#include <vector>

namespace nomlet::test {

struct ToolRun {
    int exitCode = -1;   // the exit status, or -1 when the program did not exit normally (a crash)
    std::string out;     // standard output
    std::string err;     // standard error
};

ToolRun RunTool(const std::string& program, const std::vector<std::string>& args);

} // namespace nomlet::test
