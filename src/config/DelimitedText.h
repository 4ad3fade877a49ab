#pragma once
// Reading and writing the designers' delimited text: comma-separated (.csv) or tab-separated
// (.tsv) rows, one row per line. A cell that starts with a double quote is quoted: it runs to the
// next lone double quote, may hold delimiters and line breaks, and writes a double quote as two.
// Empty lines and lines whose first character is '#' are skipped; a UTF-8 byte-order mark at the
// start is ignored; lines may end in "\n" or "\r\n".

#include <string>
#include <string_view>
#include <vector>

#include "engine/Result.h"

namespace nomlet {

struct DelimitedRow {
    int line = 0; // 1-based line where the row starts
    std::vector<std::string> cells;
};

class DelimitedText {
public:
    // The delimiter of a source file's extension: ',' for ".csv", '\t' for ".tsv", 0 otherwise.
    static char DelimiterFor(std::string_view fileName);

    // Splits `text` into rows. A quote left open or text after a closing quote fails with
    // "<origin>:<line>: <reason>".
    static Result<std::vector<DelimitedRow>> Parse(std::string_view text, char delimiter, std::string_view origin);

    // Writes rows so that Parse gives them back: cells are quoted only when they must be.
    static std::string Format(const std::vector<std::vector<std::string>>& rows, char delimiter);
};

} // namespace nomlet
