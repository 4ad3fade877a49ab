#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ProcessState.h"

namespace nomlet {
namespace {

// The registry is process-wide and keeps its hooks: other tests of this program may have
// registered some too, so each case uses names of its own, and hooks record into variables that
// outlive the test.
std::vector<std::string> gRan;
int gInner = 0;

TEST(ProcessStateTest, ResetRunsTheNewestFirstAndKeepsTheFirstHookOfAName) {
    std::vector<std::string>& ran = gRan;
    ran.clear();
    ProcessState::Register("test.order.lower", [] { gRan.push_back("lower"); });
    ProcessState::Register("test.order.upper", [] { gRan.push_back("upper"); });
    ProcessState::Register("test.order.lower", [] { gRan.push_back("lower again"); });

    ProcessState::ResetAll();
    EXPECT_EQ(ran, (std::vector<std::string>{"upper", "lower"}));
    ProcessState::ResetAll(); // hooks stay registered and may run again
    EXPECT_EQ(ran, (std::vector<std::string>{"upper", "lower", "upper", "lower"}));

    const std::vector<std::string> names = ProcessState::Names();
    EXPECT_EQ(std::count(names.begin(), names.end(), "test.order.lower"), 1);
    const auto lower = std::find(names.begin(), names.end(), "test.order.lower");
    const auto upper = std::find(names.begin(), names.end(), "test.order.upper");
    EXPECT_LT(lower, upper);
}

TEST(ProcessStateTest, AHookRegisteredDuringAResetRunsAtTheNextOne) {
    int& inner = gInner;
    inner = 0;
    ProcessState::Register("test.nested.outer", [] {
        ProcessState::Register("test.nested.inner", [] { ++gInner; });
    });
    ProcessState::ResetAll();
    EXPECT_TRUE(ProcessState::IsRegistered("test.nested.inner"));
    EXPECT_EQ(inner, 0);
    ProcessState::ResetAll();
    EXPECT_EQ(inner, 1);
}

} // namespace
} // namespace nomlet
