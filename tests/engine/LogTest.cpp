#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"

namespace nomlet {
namespace {

// The switch silences information lines only: a warning or an error is written whatever it says.
TEST(LogTest, SwitchGovernsInformationLinesOnly) {
    struct Row {
        bool enabled;
        std::vector<std::string> expected;
    };
    for (const Row& row : {Row{true, {"info 1", "warning 2", "error 3"}}, Row{false, {"warning 2", "error 3"}}}) {
        std::vector<std::string> lines;
        Log::SetSink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
        Log::SetEnabled(row.enabled);
        Log::Info("info {0}", 1);
        Log::Warning("warning {0}", 2);
        Log::Error("error {0}", 3);
        Log::SetSink({});
        Log::SetEnabled(true);
        EXPECT_EQ(lines, row.expected) << "log switch " << row.enabled;
    }
}

} // namespace
} // namespace nomlet
