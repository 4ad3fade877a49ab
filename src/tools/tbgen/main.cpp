// tbgen: compiles the designers' table sources (data/tables/*.tsv or *.csv) into the binary
// table files the game loads, or, with --check, cross-checks the data without writing anything.

#include <cstdio>
#include <filesystem>
#include <string>

#include <CLI/CLI.hpp>

#include "config/TableChecker.h"
#include "config/TableCompiler.h"

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "tbgen: %s\n", message.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Compiles the table sources into the game's binary table files."};
    // The build supplies both default folders; --in and --out replace them.
    std::string inDir = NOMLET_TABLE_SOURCES;
    std::string outDir = NOMLET_TABLES_OUT;
    std::string requiredKeys;
    bool check = false;
    app.add_option("--in", inDir, "folder of the table sources")->capture_default_str();
    app.add_option("--out", outDir, "folder that receives the table files")->capture_default_str();
    app.add_flag("--check", check, "cross-check the data instead of writing tables");
    app.add_option("--required-keys", requiredKeys,
                   "localization keys the code needs (default: required_keys.txt in the sources folder)");
    CLI11_PARSE(app, argc, argv);

    // The whole folder is compiled in memory first, for --check as well, so a bad source ends the
    // run before the output folder is touched.
    nomlet::Result<nomlet::CompiledTables> compiled = nomlet::TableCompiler::CompileDirectory(inDir);
    if (!compiled) return Fail("the table sources have problems; nothing was written\n" + compiled.message());

    if (check) {
        std::vector<nomlet::TableChecker::RequiredKey> keys;
        const std::filesystem::path keysFile =
            requiredKeys.empty() ? std::filesystem::path(inDir) / "required_keys.txt" : std::filesystem::path(requiredKeys);
        std::error_code ec;
        // The default key file is optional: when it is absent, keys stays empty and the check
        // still runs. A path given with --required-keys skips the exists test, so a failure to
        // read it is reported instead of passing for an empty list.
        if (!requiredKeys.empty() || std::filesystem::exists(keysFile, ec)) {
            auto read = nomlet::TableChecker::ReadRequiredKeys(keysFile);
            if (!read) return Fail(read.message());
            keys = std::move(read).value();
        }
        std::vector<std::string> problems = nomlet::TableChecker::Check(*compiled, keys);
        // Every problem is printed before the closing count, so one run shows them all; any
        // problem makes the exit code 1.
        for (const std::string& line : problems) std::fprintf(stderr, "%s\n", line.c_str());
        if (!problems.empty()) return Fail("check found " + std::to_string(problems.size()) + " problems");
        std::string counts;
        // The lambda has no ordinary argument to deduce R from; the record type is passed as its
        // template argument. The separator is left out while counts is empty, so tables a and b
        // with 3 and 5 rows give "a 3, b 5".
        nomlet::ForEachRecordType([&]<typename R>() {
            counts += (counts.empty() ? "" : ", ") + std::string(R::kTableName) + " " +
                      std::to_string(compiled->tables.TableFor<R>().DataList().size());
        });
        std::printf("tbgen: check passed (rows: %s; required keys: %zu)\n", counts.c_str(), keys.size());
        return 0;
    }

    // Reached only without --check, since that branch returns on its own.
    nomlet::Status written = nomlet::TableCompiler::WriteTables(*compiled, outDir);
    if (!written) return Fail(written.message());
    std::printf("tbgen: wrote %zu table files to %s\n", compiled->files.size(), outDir.c_str());
    return 0;
}
