/*
 * Turns the tab-separated curve table into the list of target points for one player profile, and a
 * point back into words. Read checks the file's size, loads it and hands the text to Parse, which
 * finds the profile's column in the header and reads one point from each later row. The first bad
 * row ends the parse with an error, so a caller gets the whole curve or none of it.
 */
#include "headless/BotCurve.h"

#include <charconv>
#include <cstdio>
#include <system_error>

#include "config/DelimitedText.h"
#include "engine/AtomicFile.h"

namespace nomlet {

namespace {

// The whole text must be a decimal number above zero: "12" passes, while "", "0", "+3" and "12x"
// fail. `out` may have changed even on failure, so callers must then drop it.
bool ReadInt(std::string_view text, int& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && out > 0;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// "N min", "day N" or "day N-M".
bool ReadCell(std::string_view cell, CurvePoint& point) {
    cell = Trim(cell);
    // The length test keeps size() - 4 from wrapping around on a short cell. "10 min" leaves "10",
    // so playMinutes becomes 10 and both days stay 0.
    if (cell.size() > 4 && cell.substr(cell.size() - 4) == " min") {
        int minutes = 0;
        if (!ReadInt(Trim(cell.substr(0, cell.size() - 4)), minutes)) return false;
        point.playMinutes = minutes;
        return true;
    }
    if (cell.size() > 4 && cell.substr(0, 4) == "day ") {
        const std::string_view days = Trim(cell.substr(4));
        // Without a dash, find gives npos and substr takes the whole text, so "day 4" becomes the
        // range 4 to 4. "day 4-5" gives 4 and 5; "day 5-4" is refused.
        const size_t dash = days.find('-');
        if (!ReadInt(Trim(days.substr(0, dash)), point.dayFrom)) return false;
        point.dayTo = point.dayFrom;
        if (dash != std::string_view::npos && (!ReadInt(Trim(days.substr(dash + 1)), point.dayTo) || point.dayTo < point.dayFrom)) return false;
        return true;
    }
    return false;
}

} // namespace

Result<std::vector<CurvePoint>> BotCurve::Read(const std::filesystem::path& file, std::string_view profile) {
    std::error_code ec;
    // Asked before loading, so that an oversized file is not read into memory.
    const uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) return MakeError("curve: " + file.string() + ": " + ec.message());
    if (size > kMaxFileBytes) {
        return MakeError("curve: " + file.string() + " is " + std::to_string(size) + " bytes, more than " + std::to_string(kMaxFileBytes));
    }
    Result<std::string> text = ReadWholeFile(file);
    if (!text) return MakeError("curve: " + text.message());
    return Parse(*text, profile, file.string());
}

Result<std::vector<CurvePoint>> BotCurve::Parse(std::string_view text, std::string_view profile, const std::string& origin) {
    auto rows = DelimitedText::Parse(text, '\t', origin);
    if (!rows) return MakeError("curve: " + rows.message());
    if (rows->empty()) return MakeError("curve: " + origin + " has no header row");
    const std::vector<std::string>& header = rows->front().cells;
    // 0 stands for "not found": column 0 holds the ages, so the search starts at 1. If a profile
    // is named twice, the later column wins.
    size_t column = 0;
    for (size_t i = 1; i < header.size(); ++i) {
        if (header[i] == profile) column = i;
    }
    if (header.empty() || header[0] != "age") return MakeError("curve: " + origin + ": the header must start with \"age\"");
    if (!column) return MakeError("curve: " + origin + " has no column for the profile " + std::string(profile));
    std::vector<CurvePoint> curve;
    for (size_t r = 1; r < rows->size(); ++r) {
        const DelimitedRow& row = (*rows)[r];
        const std::string where = origin + ":" + std::to_string(row.line);
        CurvePoint point;
        // The size test must come first, as a short row has no cell at `column`.
        if (row.cells.size() <= column || !ReadInt(Trim(row.cells[0]), point.age)) {
            return MakeError("curve: " + where + ": expected an age and a cell for " + std::string(profile));
        }
        if (!ReadCell(row.cells[column], point)) {
            return MakeError("curve: " + where + ": age " + row.cells[0] + ": cannot read \"" + row.cells[column] +
                             "\" (N min, day N or day N-M)");
        }
        curve.push_back(point);
    }
    if (curve.empty()) return MakeError("curve: " + origin + " has no ages");
    return curve;
}

std::string BotCurve::Describe(const CurvePoint& point) {
    if (point.playMinutes) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f min of play", *point.playMinutes);
        return buf;
    }
    if (point.dayTo != point.dayFrom) return "day " + std::to_string(point.dayFrom) + "-" + std::to_string(point.dayTo);
    return "day " + std::to_string(point.dayFrom);
}

} // namespace nomlet
