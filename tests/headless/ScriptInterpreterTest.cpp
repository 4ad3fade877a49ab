/*
 * Runs small scripts through the interpreter on a fixture with two commands, add and quit. Each
 * registered function only checks its words and returns an action; the action, run afterwards,
 * changes the shared total or stops the interpreter. The tests read that split from total: a
 * script with a bad line leaves it at 0, while interactive mode still runs the good lines around a
 * bad one. The last test bounds the length of error messages, both from the interpreter and from
 * the parsing functions called directly.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "headless/HeadlessCommands.h"
#include "headless/ScriptInterpreter.h"
#include "online/GameBootstrap.h"

namespace nomlet {
namespace {

class ScriptInterpreterTest : public ::testing::Test {
protected:
    void SetUp() override {
        script.Register("add", "add N", "adds N", [this](const std::vector<std::string>& args) -> Result<ScriptInterpreter::Action> {
            if (args.size() != 1) return MakeError("expects one number");
            auto n = ParseInteger(args[0], "N");
            if (!n) return n.error();
            long long amount = *n;
            // The amount is captured by value because n and args belong to the parsing call, which
            // has returned by the time the action runs. Adding to total any earlier would break
            // the rule that a bad script changes nothing.
            return ScriptInterpreter::Action([this, amount] {
                total += amount;
                return Status::Ok();
            });
        });
        script.Register("quit", "quit", "stops", [this](const std::vector<std::string>&) -> Result<ScriptInterpreter::Action> {
            return ScriptInterpreter::Action([this] {
                script.Stop();
                return Status::Ok();
            });
        });
    }
    ScriptInterpreter script;
    long long total = 0;
};

TEST_F(ScriptInterpreterTest, RunsCommandsSkippingCommentsAndBlankLines) {
    // 2 + 3 gives 5; had quit not ended the run, the last line would make it 105.
    std::istringstream in("add 2\n\n# a comment\nadd 3 # trailing\nquit\nadd 100\n");
    ASSERT_TRUE(script.RunScript(in).ok());
    EXPECT_EQ(total, 5);
}

TEST_F(ScriptInterpreterTest, BadLineIsReportedWithItsNumberAndNothingRuns) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // The first two rows put a good "add 1" before the bad line, so a run that executed line by
    // line would leave total at 1. The second also shows that blank lines count in the numbering.
    const Case cases[] = {
        {"add 1\nadd x\n", "line 2: add: N must be a whole number, not \"x\""},
        {"add 1\n\njump\n", "line 3: unknown command \"jump\""},
        {"add\n", "line 1: add: expects one number (usage: add N)"},
    };
    for (const auto& c : cases) {
        // The fixture is shared by all rows, so each starts again from 0.
        total = 0;
        std::istringstream in(c.text);
        Status status = script.RunScript(in);
        ASSERT_FALSE(status.ok()) << c.text;
        EXPECT_NE(status.message().find(c.expected), std::string::npos) << status.message();
        EXPECT_EQ(total, 0) << c.text;
    }
}

TEST_F(ScriptInterpreterTest, InteractiveModeSkipsBadLinesAndGoesOn) {
    std::istringstream in("add 1\nadd ?\nadd 2\n");
    std::ostringstream errors;
    ASSERT_TRUE(script.RunInteractive(in, errors).ok());
    EXPECT_EQ(total, 3);
    EXPECT_NE(errors.str().find("line 2:"), std::string::npos);
}

// A huge word is quoted cut short, never whole.
TEST_F(ScriptInterpreterTest, AHugeWordGivesAShortMessage) {
    const std::string huge(10 * 1024 * 1024, 'x');
    // The huge word stands in turn as the command name, as a malformed number and as one argument
    // too many, since each is refused at a different check.
    for (const std::string& line : {huge, "add " + huge, "add " + huge + " 1"}) {
        std::istringstream in(line + "\n");
        Status status = script.RunScript(in);
        ASSERT_FALSE(status.ok());
        EXPECT_LT(status.message().size(), 300u) << status.message().substr(0, 300);
        EXPECT_NE(status.message().find("line 1: "), std::string::npos);
    }
    // The nines are all digits, so that text can fail only for its size, not for its characters.
    for (const auto& parsed : {ParseNumber(huge, "N").status(), ParseInteger(huge, "N").status(),
                               command::ParseSeconds(huge).status(), command::ParseName(huge, {"a", "b"}, "WHAT").status(),
                               ParseStartTime(huge).status(), ParseStartTime(std::string(100000, '9')).status()}) {
        ASSERT_FALSE(parsed.ok());
        EXPECT_LT(parsed.message().size(), 300u) << parsed.message().substr(0, 300);
    }
}

} // namespace
} // namespace nomlet
