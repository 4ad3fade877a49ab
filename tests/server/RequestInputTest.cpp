/*
 * Checks how raw request input is parsed and validated: multipart boundaries and forms, storage
 * keys, stored texts and query numbers. Each test hands literal text straight to the functions, so
 * no server or store is needed. The boundary that MultipartBoundary extracts is the kind of value
 * ParseMultipartForm takes as its second argument; the form test passes "b" by hand.
 */
#include <gtest/gtest.h>

#include "server/RequestInput.h"

namespace nomlet::server {
namespace {

TEST(RequestInputTest, BoundariesQuotedOrNot) {
    struct Case {
        const char* type;
        const char* boundary; // nullptr: refused
    };
    // The media type and the parameter name match in any letter case. Quotes allow a semicolon or
    // space in the boundary and are not part of it.
    for (const Case& c : std::vector<Case>{{"multipart/form-data; boundary=abc", "abc"},
                                           {"multipart/form-data; boundary=\"a;b c\"", "a;b c"},
                                           {"Multipart/Form-Data;charset=utf-8;BOUNDARY=x", "x"},
                                           {"multipart/form-data", nullptr},
                                           {"multipart/form-data; boundary=", nullptr},
                                           {"multipart/form-data; boundary=\"unterminated", nullptr},
                                           {"application/octet-stream; boundary=x", nullptr}}) {
        Result<std::string> boundary = MultipartBoundary(c.type);
        if (c.boundary) {
            ASSERT_TRUE(boundary) << c.type << ": " << boundary.message();
            EXPECT_EQ(*boundary, c.boundary) << c.type;
        } else {
            EXPECT_FALSE(boundary) << c.type;
        }
    }
}

TEST(RequestInputTest, FormsReadTheirFieldsAndRefuseWhatIsNotAForm) {
    // Text before the first boundary is skipped, and a field name may stand without quotes. The
    // line break before a boundary belongs to the boundary, so `hobby` comes out empty.
    const std::string two = "preamble\r\n--b\r\nContent-Disposition: form-data; name=\"user_name\"\r\n\r\nA\r\nB\r\n"
                            "--b\r\ncontent-disposition: form-data; name=hobby\r\n\r\n\r\n--b--\r\n";
    auto form = ParseMultipartForm(two, "b");
    ASSERT_TRUE(form) << form.message();
    EXPECT_EQ(form->at("user_name"), "A\r\nB"); // a line break inside a value is part of it
    EXPECT_EQ(form->at("hobby"), "");
    // Refused are an empty body, a part without a name, a part that is not form-data, a value with
    // no closing boundary, and a name used twice.
    for (const char* bad : {"", "--b\r\nContent-Disposition: form-data\r\n\r\nx\r\n--b--",
                            "--b\r\nContent-Disposition: attachment; name=\"x\"\r\n\r\nx\r\n--b--",
                            "--b\r\nContent-Disposition: form-data; name=\"x\"\r\n\r\nno end",
                            "--b\r\nContent-Disposition: form-data; name=\"x\"\r\n\r\n1\r\n--b\r\nContent-Disposition: form-data; "
                            "name=\"x\"\r\n\r\n2\r\n--b--"}) {
        EXPECT_FALSE(ParseMultipartForm(bad, "b")) << bad;
    }
}

TEST(RequestInputTest, StorageKeysAndStoredTexts) {
    for (const char* good : {"Version", "Sign In", "存档", "a.b", "..."}) EXPECT_TRUE(CheckStorageKey(good)) << good;
    // The last two are not valid UTF-8: an overlong form of "/" and an encoded surrogate.
    for (const std::string& bad : {std::string(), std::string("."), std::string(".."), std::string("a/b"), std::string("a\\b"),
                                  std::string("a\nb"), std::string(129, 'k'), std::string("\xc0\xaf"), std::string("\xed\xa0\x80")}) {
        EXPECT_FALSE(CheckStorageKey(bad)) << bad;
    }
    EXPECT_TRUE(CheckStoredText("v", "{\"a\":\"é\"}", 100));
    // The explicit length keeps the zero byte; a plain literal would end at "a".
    EXPECT_FALSE(CheckStoredText("v", std::string("a\0b", 3), 100));
    EXPECT_FALSE(CheckStoredText("v", "\xff", 100));
    EXPECT_FALSE(CheckStoredText("v", "abcd", 3));
}

TEST(RequestInputTest, QueryNumbers) {
    EXPECT_EQ(*QueryNumber("page", "", 1, 1, 100), 1);
    EXPECT_EQ(*QueryNumber("page", "99", 1, 1, 100), 99);
    // Besides numbers just outside 1 to 100, a trailing letter, a leading space and a value too
    // large for 32 bits are refused.
    for (const char* bad : {"0", "101", "-1", "1x", " 1", "99999999999"}) EXPECT_FALSE(QueryNumber("page", bad, 1, 1, 100)) << bad;
}

} // namespace
} // namespace nomlet::server
