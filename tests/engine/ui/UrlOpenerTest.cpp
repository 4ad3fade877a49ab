/*
 * Installs a recording opener and checks that only http and https addresses with a host, and
 * without spaces or line breaks, get through to it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/UrlOpener.h"

namespace nomlet {
namespace {

TEST(UrlOpenerTest, OnlyWebAddressesReachTheOpener) {
    std::vector<std::string> opened;
    UrlOpener::SetOpener([&](const std::string& url) {
        opened.push_back(url);
        return Status::Ok();
    });
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://example.test/privacy", true},
        {"HTTP://example.test", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"-e http://x", false},
        {"https://", false},
        {"https:///path", false},
        {"https://a.test/x y", false},
        {"https://a.test/\n--new", false},
        {"", false},
    };
    for (const Case& c : cases) {
        Status status = UrlOpener::Open(c.url);
        EXPECT_EQ(status.ok(), c.allowed) << c.url;
    }
    // Refused addresses never reached the opener, and accepted ones arrive unaltered, upper-case
    // scheme included.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.test/privacy", "HTTP://example.test"}));
    // The line break appears as a question mark, keeping the message on one line.
    EXPECT_EQ(UrlOpener::Open("x\ny").message(), "refusing to open 'x?y': not an http or https address");
    // The opener refers to the local list, so it must be removed before that list is destroyed.
    UrlOpener::SetOpener(nullptr);
}

} // namespace
} // namespace nomlet
