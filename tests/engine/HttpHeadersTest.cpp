/*
 * Checks that HttpHeaders finds fields by name whatever the case, keeps repeated fields apart in
 * their order, and tells an empty value from a missing one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/HttpHeaders.h"

namespace nomlet {
namespace {

TEST(HttpHeadersTest, NamesCompareWithoutCaseAndRepeatedFieldsKeepTheirOrder) {
    HttpHeaders headers{{"Set-Cookie", "a=1"}, {"Date", "Fri, 18 Dec 2026 03:06:35 GMT"}, {"set-cookie", "b=2"}};
    EXPECT_EQ(headers.Get("DATE"), "Fri, 18 Dec 2026 03:06:35 GMT");
    EXPECT_EQ(headers.GetAll("SET-COOKIE"), (std::vector<std::string>{"a=1", "b=2"}));
    // Names must match in full: a prefix of "Date" finds nothing.
    EXPECT_FALSE(headers.Get("Dat").has_value());
    EXPECT_FALSE(HttpHeaders::NamesEqual("Date", "Dates"));

    // Set replaces every field of the name with one, at the end.
    headers.Set("SET-cookie", "c=3");
    EXPECT_EQ(headers.GetAll("set-cookie"), (std::vector<std::string>{"c=3"}));
    // Three fields went in; the two cookies became one, so Date moved up to index 0.
    ASSERT_EQ(headers.Size(), 2u);
    EXPECT_EQ(headers.Fields()[0].name, "Date");
    headers.Remove("date");
    EXPECT_FALSE(headers.Has("Date"));
}

TEST(HttpHeadersTest, AnEmptyValueIsPresent) {
    HttpHeaders headers{{"X-Empty", ""}};
    EXPECT_TRUE(headers.Has("x-empty"));
    EXPECT_EQ(headers.Get("x-empty"), "");
}

} // namespace
} // namespace nomlet
