/*
 * Turns the designers' .tsv and .csv sources into typed tables and their encoded files, and can
 * write a table back out as source text. ReadSources gathers one text per table name, Compile runs
 * CompileTable for each record type, and WriteTables stores the encoded bytes. Each record type's
 * Fields function links column names to members, so the same code serves every table in both
 * directions. Problems are gathered in an ErrorList across tables, and a result is returned only
 * if that list stays empty.
 */
#include "config/TableCompiler.h"

#include <algorithm>
#include <set>

#include "config/DelimitedText.h"
#include "config/SourceCell.h"
#include "engine/AtomicFile.h"
#include "engine/Excerpt.h"

namespace nomlet {

namespace {

// Limits the messages kept; problems past it are only counted.
constexpr size_t kMaxReportedErrors = 50;

// Gathers problems so that one run can show many of them. ToError joins the messages with line
// breaks; with 53 problems it lists the first 50 and ends with "... and 3 more problems".
class ErrorList {
public:
    void Add(std::string message) {
        // Counted even when the message is dropped, so that Empty and the closing tally stay
        // right.
        ++count_;
        if (messages_.size() < kMaxReportedErrors) messages_.push_back(std::move(message));
    }
    bool Empty() const { return count_ == 0; }
    Error ToError() const {
        std::string text;
        for (const std::string& m : messages_) {
            if (!text.empty()) text += '\n';
            text += m;
        }
        if (count_ > messages_.size()) {
            text += "\n... and " + std::to_string(count_ - messages_.size()) + " more problems";
        }
        return MakeError(text);
    }

private:
    std::vector<std::string> messages_;
    size_t count_ = 0;
};

// Strips spaces, tabs and carriage returns from both ends: "  Id \r" becomes "Id". Text made only
// of these gives an empty string, which must be handled before substr is given a position of npos.
std::string Trimmed(const std::string& text) {
    size_t b = text.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    size_t e = text.find_last_not_of(" \t\r");
    return text.substr(b, e - b + 1);
}

std::string Where(const std::string& path, int line) { return path + ":" + std::to_string(line); }

// Runs Fields on a throwaway record and keeps only the names, so the list follows the order in
// which Fields visits them.
template <typename R>
std::vector<std::string_view> FieldNames() {
    std::vector<std::string_view> names;
    R probe;
    R::Fields(probe, [&](std::string_view name, auto&) { names.push_back(name); });
    return names;
}

// Works in stages: split the text, match the header, parse the rows, check row count or keys, then
// assign. Problems within a stage are collected where possible, but a failed stage ends this
// table, so the next can rely on its results. The source info is stored only once the table has
// accepted its records.
template <typename R>
void CompileTable(const TableCompiler::SourceText& source, CompiledTables& out, ErrorList& errors) {
    const std::string& path = source.path;
    const char delimiter = DelimitedText::DelimiterFor(path);
    if (delimiter == 0) {
        errors.Add(path + ": not a .csv or .tsv file");
        return;
    }
    Result<std::vector<DelimitedRow>> parsed = DelimitedText::Parse(source.text, delimiter, path);
    if (!parsed) {
        errors.Add(parsed.message());
        return;
    }
    const std::vector<DelimitedRow>& rows = *parsed;
    if (rows.empty()) {
        errors.Add(path + ": no header row");
        return;
    }

    // Header: one column per field, in any order; columns whose name starts with '#' (or have no
    // name) are the designers' notes and are ignored.
    const DelimitedRow& header = rows.front();
    const std::vector<std::string_view> fields = FieldNames<R>();
    // Maps a field name to its column index. The transparent comparator allows lookup by
    // string_view without building a string.
    std::map<std::string, size_t, std::less<>> columnOf;
    size_t before = 0;
    bool headerOk = true;
    for (size_t c = 0; c < header.cells.size(); ++c) {
        const std::string name = Trimmed(header.cells[c]);
        if (name.empty() || name.starts_with('#')) continue;
        bool known = false;
        for (std::string_view f : fields) known = known || f == name;
        if (!known) {
            std::string list;
            for (std::string_view f : fields) list += (list.empty() ? "" : ", ") + std::string(f);
            errors.Add(Where(path, header.line) + ": unknown column \"" + Excerpt(name) + "\"; the fields are " + list);
            headerOk = false;
        } else if (!columnOf.emplace(name, c).second) {
            errors.Add(Where(path, header.line) + ": column \"" + Excerpt(name) + "\" appears twice");
            headerOk = false;
        }
    }
    for (std::string_view f : fields) {
        // Once this loop passes, every field has a column, which is why the row code below uses
        // the result of find without testing it.
        if (columnOf.find(f) == columnOf.end()) {
            errors.Add(Where(path, header.line) + ": no column for field " + std::string(f));
            headerOk = false;
        }
    }
    if (!headerOk) return;
    // The header's full width, note columns included; cells from this index on belong to no
    // column.
    before = header.cells.size();

    TableSourceInfo info;
    info.path = path;
    info.headerLine = header.line;
    std::vector<R> records;
    bool rowsOk = true;
    for (size_t r = 1; r < rows.size(); ++r) {
        const DelimitedRow& row = rows[r];
        for (size_t c = before; c < row.cells.size(); ++c) {
            // Blank surplus cells, such as those left by trailing delimiters, are accepted. Under
            // a header of 3 columns, a row whose fourth cell is blank and fifth is "x" is reported
            // once, for cell 5.
            if (!Trimmed(row.cells[c]).empty()) {
                errors.Add(Where(path, row.line) + ": cell " + std::to_string(c + 1) + " is outside the header's " +
                           std::to_string(before) + " columns");
                rowsOk = false;
                break;
            }
        }
        R record;
        R::Fields(record, [&](std::string_view name, auto& field) {
            const size_t c = columnOf.find(name)->second;
            static const std::string kEmpty;
            // A row may be shorter than the header; its missing cells are parsed as empty ones.
            // The shared empty string lets the reference bind without copying the cell.
            const std::string& cell = c < row.cells.size() ? row.cells[c] : kEmpty;
            Status s = source::ParseCell(cell, field);
            if (!s) {
                errors.Add(Where(path, row.line) + ": field " + std::string(name) + ": " + s.message());
                // Parsing carries on after a bad cell, so the remaining fields and rows are
                // checked in the same run.
                rowsOk = false;
            }
        });
        records.push_back(std::move(record));
        // Pushed together with the record, so rowLines[i] is the line of records[i]. The duplicate
        // check below and TableChecker's row locations depend on this pairing.
        info.rowLines.push_back(row.line);
    }
    // Records with unparsed fields stop here, before their keys could cause false duplicates.
    if (!rowsOk) return;

    if constexpr (SingleRowRecord<R>) {
        if (records.size() != 1) {
            errors.Add(path + ": " + std::to_string(records.size()) +
                       " rows; a single-row table is exactly one row below the header");
            return;
        }
    } else {
        using Key = typename KeyedTable<R>::KeyType;
        std::map<Key, int, std::less<>> firstLine;
        bool unique = true;
        for (size_t i = 0; i < records.size(); ++i) {
            auto [it, inserted] = firstLine.emplace(Key(records[i].Key()), info.rowLines[i]);
            if (!inserted) {
                errors.Add(Where(path, info.rowLines[i]) + ": field " + std::string(R::kKeyField) + ": duplicate " +
                           std::string(R::kKeyField) + " " + detail::KeyText(Key(records[i].Key())) +
                           " (first on line " + std::to_string(it->second) + ")");
                unique = false;
            }
        }
        if (!unique) return;
    }
    Status assigned = out.tables.TableFor<R>().Assign(std::move(records));
    if (!assigned) {
        errors.Add(path + ": " + assigned.message());
        return;
    }
    out.sources.emplace(std::string(R::kTableName), std::move(info));
}

} // namespace

// Returns a text for every table or an error, never a partial set. Each table needs exactly one
// source, so having both a .tsv and a .csv is refused instead of one being preferred.
Result<TableCompiler::Sources> TableCompiler::ReadSources(const std::filesystem::path& dir) {
    // The error_code overloads report a failed file system query through their result instead of
    // throwing.
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return MakeError(dir.string() + ": not a folder of table sources");
    Sources sources;
    ErrorList errors;
    for (std::string_view name : Tables::kFileNames) {
        std::vector<std::filesystem::path> found;
        for (const char* ext : {".tsv", ".csv"}) {
            std::filesystem::path candidate = dir / (std::string(name) + ext);
            if (std::filesystem::exists(candidate, ec)) found.push_back(candidate);
        }
        if (found.empty()) {
            errors.Add((dir / std::string(name)).string() + ".tsv: missing (or " + std::string(name) + ".csv)");
            continue;
        }
        if (found.size() > 1) {
            errors.Add(found[0].string() + ": both " + std::string(name) + ".tsv and " + std::string(name) +
                       ".csv exist; keep one");
            continue;
        }
        Result<std::string> text = ReadWholeFile(found[0]);
        if (!text) {
            errors.Add(found[0].string() + ": " + text.message());
            continue;
        }
        sources.emplace(std::string(name), SourceText{found[0].string(), std::move(text).value()});
    }
    // A source no table reads would be silently left out of the build.
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path& file = it->path();
        if (file.extension() != ".tsv" && file.extension() != ".csv") continue;
        const std::string stem = file.stem().string();
        if (std::find(Tables::kFileNames.begin(), Tables::kFileNames.end(), stem) == Tables::kFileNames.end()) {
            errors.Add(file.string() + ": no table is named " + stem + "; a new table also needs its record type in "
                                       "config/TableList.h");
        }
    }
    if (!errors.Empty()) return errors.ToError();
    return sources;
}

// A table that fails doesn't stop the others, so the error covers them all. Encoding waits until
// every table has compiled.
Result<CompiledTables> TableCompiler::Compile(const Sources& sources) {
    CompiledTables out;
    ErrorList errors;
    ForEachRecordType([&]<typename R>() {
        auto it = sources.find(R::kTableName);
        if (it == sources.end()) {
            errors.Add(std::string(R::kTableName) + ": no source");
            // Leaves only the lambda for this record type; the loop goes on to the next one.
            return;
        }
        CompileTable<R>(it->second, out, errors);
    });
    if (!errors.Empty()) return errors.ToError();
    out.files = out.tables.EncodeAll();
    return out;
}

Result<CompiledTables> TableCompiler::CompileDirectory(const std::filesystem::path& dir) {
    Result<Sources> sources = ReadSources(dir);
    if (!sources) return sources.error();
    return Compile(*sources);
}

// Each file is replaced atomically, but the set is not: a failed write returns at once, and the
// files written before it stay.
Status TableCompiler::WriteTables(const CompiledTables& compiled, const std::filesystem::path& outDir) {
    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    if (ec) return MakeError("cannot create " + outDir.string() + ": " + ec.message());
    for (const auto& [name, bytes] : compiled.files) {
        Status written = WriteFileAtomically(outDir / name, bytes, FileMode::Shared);
        if (!written) return written;
    }
    return Status::Ok();
}

// The reverse of CompileTable: a header in field order, then one line per record, separated by
// tabs. Note columns are not part of the records and so don't come back. A name that matches no
// table leaves the row list empty.
std::string TableCompiler::FormatSource(const Tables& tables, std::string_view tableName) {
    std::vector<std::vector<std::string>> rows;
    ForEachRecordType([&]<typename R>() {
        if (R::kTableName != tableName) return;
        std::vector<std::string> header;
        for (std::string_view f : FieldNames<R>()) header.emplace_back(f);
        rows.push_back(std::move(header));
        const auto addRow = [&](const R& record) {
            std::vector<std::string> cells;
            R::Fields(record, [&](std::string_view, const auto& field) { cells.push_back(source::FormatCell(field)); });
            rows.push_back(std::move(cells));
        };
        for (const R& record : tables.TableFor<R>().DataList()) addRow(record);
    });
    return DelimitedText::Format(rows, '\t');
}

} // namespace nomlet
