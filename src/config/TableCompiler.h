#pragma once
// The table compiler behind tbgen: the designers' sources (one CSV or TSV file per table, a
// header row of field names, one row per record) to the binary table files. Every source is
// checked before anything is written; a bad cell is reported as "<file>:<line>: field <name>:
// <reason>", and all problems found are reported together. The output is a pure function of the
// sources, byte for byte.

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "config/Tables.h"
#include "engine/Result.h"

namespace nomlet {

// Where the rows of one table came from, for messages about them.
struct TableSourceInfo {
    std::string path;           // the source file as named in messages
    int headerLine = 0;
    std::vector<int> rowLines;  // line of each row, in DataList order
};

struct CompiledTables {
    Tables tables;
    std::map<std::string, std::string, std::less<>> files;          // table file name -> bytes
    std::map<std::string, TableSourceInfo, std::less<>> sources;    // table file name -> origin
};

class TableCompiler {
public:
    struct SourceText {
        std::string path; // for messages; its extension (.csv or .tsv) gives the delimiter
        std::string text;
    };
    using Sources = std::map<std::string, SourceText, std::less<>>; // by table file name

    // Reads "<dir>/<table>.tsv" or "<dir>/<table>.csv" for each table of config/TableList.h; a
    // table with neither, or with both, is an error, and so is a source no table is named after.
    static Result<Sources> ReadSources(const std::filesystem::path& dir);

    static Result<CompiledTables> Compile(const Sources& sources);
    static Result<CompiledTables> CompileDirectory(const std::filesystem::path& dir);

    // Writes every table file into outDir (created when missing), each one atomically. Called
    // only with a fully compiled set, so a failed compile never touches the output.
    static Status WriteTables(const CompiledTables& compiled, const std::filesystem::path& outDir);

    // The source text of one table in the designers' format (TSV), which Compile reads back to
    // the same records. Used by tbdump --source.
    static std::string FormatSource(const Tables& tables, std::string_view tableName);
};

} // namespace nomlet
