#pragma once
// The rich-text mark-up of UI texts, parsed into runs of equal style:
//   <color=#RRGGBB[AA]> or <color=red> ... </color>   colour (named colours as PropertyReader's)
//   <b> ... </b>, <i> ... </i>                        bold, italic
//   <size=40> ... </size>                             font size in reference pixels
//   <link="id"> ... </link> (or <link=id>)            a clickable link whose id is the address
// Tags nest. A tag that is not one of these, a malformed one, or a closing tag that closes nothing
// is shown as plain text, so a stray "<" never hides what follows it.

#include <string>
#include <string_view>
#include <vector>

#include "engine/Vector.h"

namespace nomlet {

struct TextRun {
    std::string text; // UTF-8
    Color color;
    bool bold = false;
    bool italic = false;
    float size = 0;   // font size in reference pixels
    std::string link; // empty outside a link
};

class TextMarkup {
public:
    static std::vector<TextRun> Parse(std::string_view text, Color baseColor, float baseSize);
    // The text without tags: what a reader sees.
    static std::string Strip(std::string_view text);
};

} // namespace nomlet
