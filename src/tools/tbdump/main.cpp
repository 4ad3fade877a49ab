// tbdump: prints binary table files as JSON (fields by name), or with --source writes them back
// in the designers' source format, which tbgen compiles to the same bytes.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "config/TableCompiler.h"
#include "config/TableJson.h"
#include "engine/AtomicFile.h"

namespace {

// Returns the exit code 1, so main can report and leave in one statement.
int Fail(const std::string& message) {
    std::fprintf(stderr, "tbdump: %s\n", message.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Shows binary table files as JSON, or writes them back as table sources."};
    std::vector<std::string> files;
    bool source = false;
    std::string outDir;
    std::string tableName;
    app.add_option("files", files, "table files (named tbage, tbfood, ...)")->required();
    app.add_flag("--source", source, "write the designers' source format (TSV) instead of JSON");
    app.add_option("--out", outDir, "with --source: folder that receives <table>.tsv files");
    app.add_option("--table", tableName, "the table of the file(s), when the file name does not say it");
    CLI11_PARSE(app, argc, argv);

    // Without a folder the sources go to standard output with nothing between them, so two tables
    // would run together. Tested before a file is read.
    if (source && outDir.empty() && files.size() > 1) return Fail("--source with several files needs --out DIR");

    // An ordered object keeps the tables in the order of the command line instead of sorting them
    // by name.
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const std::string& file : files) {
        // Only the folder is stripped and an extension stays: out/tbfood gives tbfood, but
        // tbfood.bin gives tbfood.bin, which calls for --table.
        const std::string name = tableName.empty() ? std::filesystem::path(file).filename().string() : tableName;
        nomlet::Result<std::string> bytes = nomlet::ReadWholeFile(file);
        if (!bytes) return Fail(bytes.message());
        // A fresh set for each file, so one file's rows cannot mix with those of the file before.
        nomlet::Tables tables;
        nomlet::Status loaded = tables.LoadTable(name, std::move(bytes).value());
        if (!loaded) return Fail(file + ": " + loaded.message());

        if (!source) {
            json[name] = nomlet::TableJson::TableToJson(tables, name);
            continue;
        }
        const std::string text = nomlet::TableCompiler::FormatSource(tables, name);
        // Written by length and without an added newline, so the output is exactly the text
        // FormatSource made.
        if (outDir.empty()) {
            std::fwrite(text.data(), 1, text.size(), stdout);
            continue;
        }
        std::error_code ec;
        // A folder that already exists is no error here, so the call can be repeated for each
        // file.
        std::filesystem::create_directories(outDir, ec);
        if (ec) return Fail("cannot create " + outDir + ": " + ec.message());
        nomlet::Status written =
            nomlet::WriteFileAtomically(std::filesystem::path(outDir) / (name + ".tsv"), text, nomlet::FileMode::Shared);
        // Files written earlier in the loop stay when a later one fails. JSON is printed only
        // after the loop, so there a failure prints none of it.
        if (!written) return Fail(written.message());
    }
    if (!source) {
        // Texts of a damaged file may not be UTF-8; they are shown with replacement characters.
        const std::string text = json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        std::printf("%s\n", text.c_str());
    }
    return 0;
}
