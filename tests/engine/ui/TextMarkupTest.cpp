/*
 * Checks rich text from markup to placed pieces and back to a clicked link. Parsing turns tags
 * into styled runs, stripping keeps just the visible text, and layout breaks runs into lines and
 * positions them inside a box. Expected positions are worked out by hand from estimated glyph
 * widths and a line height of 1.2 times the font size. Link lookup then runs the same path on a
 * real component in a canvas.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/TextMarkup.h"
#include "UITestSupport.h"

namespace nomlet {
namespace {

TEST(TextMarkupTest, ColourTagsMakeRuns) {
    // White and 36 are the defaults passed in; the text between the two tags falls back to that
    // white.
    auto runs = TextMarkup::Parse("<color=yellow>Attribute1</color> 5 <color=#00FF00>ok</color>", {1, 1, 1, 1}, 36);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].text, "Attribute1");
    EXPECT_EQ(runs[0].color, (Color{1, 1, 0, 1}));
    EXPECT_EQ(runs[1].text, " 5 ");
    EXPECT_EQ(runs[1].color, (Color{1, 1, 1, 1}));
    EXPECT_EQ(runs[2].color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(runs[2].text, "ok");
}

TEST(TextMarkupTest, StripShowsWhatAReaderSees) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Unrecognised or unmatched tags stay visible as plain text. In the last case the closing b
    // arrives while i is innermost, so it is kept, and the closing i then matches and vanishes.
    const Case cases[] = {
        {"plain", "plain"},
        {"<b>bold</b> and <i>it</i>", "bold and it"},
        {"<color=red>a<size=50>b</size></color>c", "abc"},
        {"<link=\"https://x.test\">policy</link>", "policy"},
        {"a < b > c", "a < b > c"},               // not a tag
        {"<unknown>x</unknown>", "<unknown>x</unknown>"},
        {"</color>stray", "</color>stray"},       // closes nothing
        {"<color=nope>x</color>", "<color=nope>x</color>"},
        {"<color=red>unclosed", "unclosed"},
        {"<b><i>x</b></i>", "x</b>"},             // only the innermost tag closes
    };
    for (const Case& c : cases) EXPECT_EQ(TextMarkup::Strip(c.in), c.out) << c.in;
}

TEST(TextLayoutTest, WrapsAtWordsAndBetweenWideCharacters) {
    // The estimate: narrow characters are half the size wide, spaces 0.3, wide ones the full size.
    TextLayoutOptions options;
    // At size 20 the whole text needs 40 + 6 + 40 = 86, more than 60, so it breaks at the space,
    // which neither piece keeps.
    options.width = 60;
    options.height = 200;
    auto layout = LayoutText({TextRun{"aaaa bbbb", {}, false, false, 20, {}}}, options);
    ASSERT_EQ(layout.pieces.size(), 2u);
    EXPECT_EQ(layout.pieces[0].text, "aaaa");
    EXPECT_EQ(layout.pieces[1].text, "bbbb");
    EXPECT_FLOAT_EQ(layout.pieces[1].y, 24);

    // Each character is 40 wide, so two take 80 and a third would need 120; six characters fill
    // three lines of 48.
    options.width = 100;
    auto cjk = LayoutText({TextRun{"宝箱概率明细", {}, false, false, 40, {}}}, options);
    EXPECT_EQ(cjk.pieces.size(), 3u); // two per line
    EXPECT_FLOAT_EQ(cjk.height, 3 * 48);

    options.wrap = false;
    auto one = LayoutText({TextRun{"aaaa bbbb", {}, false, false, 20, {}}}, options);
    EXPECT_EQ(one.pieces.size(), 1u);
}

TEST(TextLayoutTest, AlignmentPlacesLines) {
    TextLayoutOptions options;
    options.width = 100;
    options.height = 100;
    options.alignment = TextAnchor::MiddleCenter;
    auto layout = LayoutText({TextRun{"ab", {}, false, false, 20, {}}}, options);
    ASSERT_EQ(layout.pieces.size(), 1u);
    // The text is 20 wide and 24 high, so centring leaves (100 - 20) / 2 = 40 and (100 - 24) / 2 =
    // 38.
    EXPECT_FLOAT_EQ(layout.pieces[0].x, 40);
    EXPECT_FLOAT_EQ(layout.pieces[0].y, 38);
}

TEST(TextTest, FindsTheLinkUnderAPoint) {
    Engine engine;
    GameObject* canvas = test::BuildUI(R"({"name": "C", "components": [{"type": "Canvas"}], "children": [
      {"name": "Label", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
        "sizeDelta": [400, 100]}, {"type": "Text", "fontSize": 20, "alignment": "UpperLeft",
        "text": "read <link=\"https://a.test/p\">policy</link> now"}]}]})");
    auto* text = canvas->Find("Label")->GetComponent<Text>();
    // "read " is 4 * 10 + 6 = 46 wide; "policy" spans 46 to 106 on the first line (y 1920 down to 1896).
    EXPECT_EQ(text->FindLinkAt({70, 1910}), "https://a.test/p");
    EXPECT_EQ(text->FindLinkAt({20, 1910}), "");
    // This point is 70 below the top: still inside the label's 100 height, but under its single
    // 24-high line.
    EXPECT_EQ(text->FindLinkAt({70, 1850}), "");
}

TEST(TextLayoutTest, InvalidUtf8DecodesAsReplacement) {
    // The literal is split because a hex escape takes every hex digit after it, so a joined b
    // would become part of the escape.
    const std::string bad = "a\xff" "b";
    size_t i = 1;
    EXPECT_EQ(DecodeUtf8(bad, i), U'\uFFFD');
    // Just the bad byte is consumed, so decoding can go on at b.
    EXPECT_EQ(i, 2u);
    const std::string cut = "\xe5\xae"; // two bytes of a three-byte character
    i = 0;
    EXPECT_EQ(DecodeUtf8(cut, i), U'\uFFFD');
}

} // namespace
} // namespace nomlet
