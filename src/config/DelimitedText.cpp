/*
 * Converts between delimited text and rows of cells. Parse walks the text with a single index: the
 * outer loop skips empty and comment lines and starts rows, while the inner loop takes one cell
 * per pass, quoted or bare. The line counter moves with the index, so rows and errors carry source
 * lines. Format quotes the cells that Parse would otherwise split or skip.
 */
#include "config/DelimitedText.h"

namespace nomlet {

// The match is case-sensitive, so ".CSV" gives 0.
char DelimitedText::DelimiterFor(std::string_view fileName) {
    if (fileName.ends_with(".csv")) return ',';
    if (fileName.ends_with(".tsv")) return '\t';
    return 0;
}

Result<std::vector<DelimitedRow>> DelimitedText::Parse(std::string_view text, char delimiter, std::string_view origin) {
    // Left in place, the mark would join the first cell and hide a leading '#' or quote.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<DelimitedRow> rows;
    size_t i = 0;
    int line = 1;
    const auto fail = [&](int at, std::string_view reason) {
        return MakeError(std::string(origin) + ":" + std::to_string(at) + ": " + std::string(reason));
    };
    while (i < text.size()) {
        // Skip empty lines and comment lines.
        if (text[i] == '\n' || text.substr(i, 2) == "\r\n" || text[i] == '#') {
            if (text[i] == '#') {
                size_t end = text.find('\n', i);
                // Stops at the line break, not past it, so the step shared with empty lines
                // consumes it and counts the line once.
                i = end == std::string_view::npos ? text.size() : end;
                if (i == text.size()) break;
            }
            i += text[i] == '\r' ? 2 : 1;
            ++line;
            continue;
        }
        DelimitedRow row;
        row.line = line;
        bool rowDone = false;
        while (!rowDone) {
            std::string cell;
            if (i < text.size() && text[i] == '"') {
                // Line breaks inside the quotes advance line, so the opening line is kept for the
                // error.
                const int quoteLine = line;
                ++i;
                bool closed = false;
                while (i < text.size()) {
                    char c = text[i];
                    if (c == '"') {
                        // A doubled quote stands for one: "a""b" reads as a"b.
                        if (i + 1 < text.size() && text[i + 1] == '"') {
                            cell += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    if (c == '\n') ++line;
                    cell += c;
                    ++i;
                }
                if (!closed) return fail(quoteLine, "quoted cell is never closed");
                if (i < text.size() && text[i] != delimiter && text[i] != '\n' && text.substr(i, 2) != "\r\n") {
                    return fail(line, "text after the closing quote of a cell");
                }
            } else {
                // A '\r' without a following '\n' is ordinary cell text.
                while (i < text.size() && text[i] != delimiter && text[i] != '\n' && text.substr(i, 2) != "\r\n") {
                    cell += text[i];
                    ++i;
                }
            }
            row.cells.push_back(std::move(cell));
            if (i < text.size() && text[i] == delimiter) {
                // Another pass always follows a delimiter, so "a," yields two cells, the second
                // empty.
                ++i;
            } else {
                if (i < text.size()) {
                    i += text[i] == '\r' ? 2 : 1;
                    ++line;
                }
                rowDone = true;
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string DelimitedText::Format(const std::vector<std::vector<std::string>>& rows, char delimiter) {
    std::string out;
    for (const auto& row : rows) {
        for (size_t c = 0; c < row.size(); ++c) {
            if (c > 0) out += delimiter;
            const std::string& cell = row[c];
            // Unquoted, a first cell starting with '#' would read back as a comment, and a lone
            // empty cell as an empty line; either row would be lost.
            const bool quote = cell.find_first_of(std::string{delimiter, '"', '\n', '\r'}) != std::string::npos ||
                               (c == 0 && cell.starts_with('#')) || (row.size() == 1 && cell.empty());
            if (!quote) {
                out += cell;
                continue;
            }
            out += '"';
            for (char ch : cell) {
                if (ch == '"') out += '"';
                out += ch;
            }
            out += '"';
        }
        out += '\n';
    }
    return out;
}

} // namespace nomlet
