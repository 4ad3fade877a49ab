/*
 * Checks the parser and writer of tab- and comma-separated text: which lines become rows, how
 * quoted cells are read, and what errors say. Each row carries the number of the source line it
 * starts on, counted from 1 and including skipped lines, so that messages can point into the file.
 * The last cases write rows, parse them back and pick the delimiter from a file name.
 */
#include "config/DelimitedText.h"

#include <gtest/gtest.h>

namespace nomlet {
namespace {

TEST(DelimitedTextTest, SkipsCommentsAndEmptyLinesAndKeepsLineNumbers) {
    const std::string text = "\xEF\xBB\xBF# note\r\nId\tName\r\n\r\n1\ta\n# later\n2\tb";
    Result<std::vector<DelimitedRow>> rows = DelimitedText::Parse(text, '\t', "t.tsv");
    ASSERT_TRUE(rows.ok()) << rows.message();
    ASSERT_EQ(rows->size(), 3u);
    EXPECT_EQ((*rows)[0].line, 2);
    EXPECT_EQ((*rows)[0].cells, (std::vector<std::string>{"Id", "Name"}));
    EXPECT_EQ((*rows)[1].line, 4);
    EXPECT_EQ((*rows)[2].line, 6);
    EXPECT_EQ((*rows)[2].cells, (std::vector<std::string>{"2", "b"}));
}

TEST(DelimitedTextTest, QuotedCellsHoldDelimitersQuotesAndLineBreaks) {
    const std::string text = "KEY,ZH\nhello,\"a, \"\"b\"\"\nnext\"\nafter,x\n";
    Result<std::vector<DelimitedRow>> rows = DelimitedText::Parse(text, ',', "t.csv");
    ASSERT_TRUE(rows.ok()) << rows.message();
    ASSERT_EQ(rows->size(), 3u);
    EXPECT_EQ((*rows)[1].cells[1], "a, \"b\"\nnext");
    EXPECT_EQ((*rows)[2].line, 4); // the quoted line break counts
}

TEST(DelimitedTextTest, EmptyTrailingCellsAreKept) {
    Result<std::vector<DelimitedRow>> rows = DelimitedText::Parse("a\t\t\n", '\t', "t.tsv");
    ASSERT_TRUE(rows.ok());
    // Two delimiters make three cells, even when nothing follows them.
    EXPECT_EQ((*rows)[0].cells, (std::vector<std::string>{"a", "", ""}));
}

TEST(DelimitedTextTest, BrokenQuotingNamesFileAndLine) {
    Result<std::vector<DelimitedRow>> open = DelimitedText::Parse("a\tb\n1\t\"never closed\n", '\t', "t.tsv");
    ASSERT_FALSE(open.ok());
    // The error gives the line where the quoted cell opens, not the end of the text where the
    // parser gives up.
    EXPECT_EQ(open.message(), "t.tsv:2: quoted cell is never closed");
    Result<std::vector<DelimitedRow>> after = DelimitedText::Parse("a,b\n\"x\"y,2\n", ',', "t.csv");
    ASSERT_FALSE(after.ok());
    EXPECT_EQ(after.message(), "t.csv:2: text after the closing quote of a cell");
}

TEST(DelimitedTextTest, FormatQuotesOnlyWhatNeedsItAndParsesBack) {
    const std::vector<std::vector<std::string>> rows = {
        {"KEY", "ZH"}, {"plain", "文本"}, {"tab", "a\tb"}, {"quote", "say \"hi\""}, {"#hash", "line\nbreak"}, {"empty", ""}};
    const std::string text = DelimitedText::Format(rows, '\t');
    EXPECT_NE(text.find("plain\t文本\n"), std::string::npos);
    Result<std::vector<DelimitedRow>> back = DelimitedText::Parse(text, '\t', "t.tsv");
    ASSERT_TRUE(back.ok()) << back.message();
    ASSERT_EQ(back->size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ((*back)[i].cells, rows[i]);
}

TEST(DelimitedTextTest, DelimiterComesFromTheExtension) {
    EXPECT_EQ(DelimitedText::DelimiterFor("tbage.csv"), ',');
    EXPECT_EQ(DelimitedText::DelimiterFor("tbage.tsv"), '\t');
    // Zero means that the extension names no known delimiter.
    EXPECT_EQ(DelimitedText::DelimiterFor("tbage.txt"), 0);
}

} // namespace
} // namespace nomlet
