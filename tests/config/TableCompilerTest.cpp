/*
 * Compiles source tables from text into binary files and checks the resulting bytes and the error
 * messages. Tests begin with the shipped sources, either as a directory or as texts in memory, and
 * the tests of bad input spoil some of that text before calling Compile. The tests of good input
 * compare the bytes of two routes to the same tables, such as compiling twice or formatting and
 * compiling again. Temporary directories serve the tests in which files must be found, missing or
 * written.
 */
#include "config/TableCompiler.h"

#include <gtest/gtest.h>

#include "engine/AtomicFile.h"
#include "support/TempDir.h"

namespace nomlet {
namespace {

std::filesystem::path ShippedSources() { return test::SourceDir() / "data" / "tables"; }

// A read failure is recorded here and gives back empty sources, since ASSERT can't be used in a
// function that returns a value.
TableCompiler::Sources ShippedSourceTexts() {
    Result<TableCompiler::Sources> sources = TableCompiler::ReadSources(ShippedSources());
    EXPECT_TRUE(sources.ok()) << sources.message();
    return sources.ok() ? *sources : TableCompiler::Sources{};
}

// Replaces the first occurrence of `from` in a table's source text.
void Edit(TableCompiler::Sources& sources, const std::string& table, const std::string& from, const std::string& to) {
    std::string& text = sources.at(table).text;
    size_t at = text.find(from);
    // A failed ASSERT leaves only this helper; the calling test continues with the text unedited.
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

// Lines are counted from 1. A needle that begins with a line break is placed on the line before
// the row it names, so such callers add 1.
int LineOf(const TableCompiler::Sources& sources, const std::string& table, const std::string& needle) {
    const std::string& text = sources.at(table).text;
    size_t at = text.find(needle);
    return at == std::string::npos ? -1 : 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
}

TEST(TableCompilerTest, ShippedDataCompilesToTheSameBytesEveryTime) {
    Result<CompiledTables> first = TableCompiler::CompileDirectory(ShippedSources());
    ASSERT_TRUE(first.ok()) << first.message();
    Result<CompiledTables> second = TableCompiler::CompileDirectory(ShippedSources());
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(first->files.size(), 7u);
    // Compares the whole maps, names and bytes alike, so output that depended on hash order or
    // uninitialised memory could show up here.
    EXPECT_EQ(first->files, second->files);
    // The files load as a root with the content of the sources.
    Result<std::shared_ptr<const Tables>> loaded = Tables::Load(MemoryTableLoader(first->files));
    ASSERT_TRUE(loaded.ok()) << loaded.message();
    EXPECT_EQ((*loaded)->TbEquip.DataList().size(), 160u);
    EXPECT_EQ((*loaded)->TbFood.Get(999).Type, 1);
}

TEST(TableCompilerTest, FormattedSourcesCompileBackToTheSameBytes) {
    Result<CompiledTables> compiled = TableCompiler::CompileDirectory(ShippedSources());
    ASSERT_TRUE(compiled.ok()) << compiled.message();
    test::TempDir dir;
    for (std::string_view name : Tables::kFileNames) {
        // The text is made from the decoded tables, not copied from the shipped sources. Equal
        // bytes at the end show that formatting loses nothing the binary form stores, float values
        // included.
        const std::string text = TableCompiler::FormatSource(compiled->tables, name);
        ASSERT_TRUE(WriteFileAtomically(dir / (std::string(name) + ".tsv"), text).ok());
    }
    Result<CompiledTables> again = TableCompiler::CompileDirectory(dir.path());
    ASSERT_TRUE(again.ok()) << again.message();
    EXPECT_EQ(again->files, compiled->files);
}

TEST(TableCompilerTest, BadCellsAreAllReportedWithFileLineAndField) {
    TableCompiler::Sources sources = ShippedSourceTexts();
    // Two tables are spoiled at once to show that compiling goes on after the first bad cell. The
    // comma makes the first element of the list unreadable as a number, and list elements are
    // counted from 1.
    Edit(sources, "tbage", "1.5;1.5;1.5", "1,5;1.5;1.5");
    Edit(sources, "tbfood", "\t150\t150", "\t150\tlots");
    // Looked up after the edits, because both needles contain the spoiled text.
    const int ageLine = LineOf(sources, "tbage", "1,5;1.5");
    const int foodLine = LineOf(sources, "tbfood", "lots");
    Result<CompiledTables> compiled = TableCompiler::Compile(sources);
    ASSERT_FALSE(compiled.ok());
    const std::string path = sources.at("tbage").path;
    EXPECT_NE(compiled.message().find(path + ":" + std::to_string(ageLine) +
                                      ": field Attribute: element 1: \"1,5\" is not a number"),
              std::string::npos)
        << compiled.message();
    EXPECT_NE(compiled.message().find(sources.at("tbfood").path + ":" + std::to_string(foodLine) +
                                      ": field Gold: \"lots\" is not a number"),
              std::string::npos)
        << compiled.message();
}

TEST(TableCompilerTest, DuplicateKeyNamesBothLines) {
    TableCompiler::Sources sources = ShippedSourceTexts();
    // Relies on the shipped text ending in a line break; without one the new cells would join the
    // last row.
    sources.at("tbmodule").text += "1\t5\n";
    const int first = LineOf(sources, "tbmodule", "\n1\t") + 1;
    Result<CompiledTables> compiled = TableCompiler::Compile(sources);
    ASSERT_FALSE(compiled.ok());
    // The text ends in a line break, so the number of breaks is the number of the last line: three
    // lines hold three breaks.
    const int last = static_cast<int>(std::count(sources.at("tbmodule").text.begin(), sources.at("tbmodule").text.end(), '\n'));
    // The whole message is compared, so the duplicate must be the only error reported.
    EXPECT_EQ(compiled.message(), sources.at("tbmodule").path + ":" + std::to_string(last) +
                                      ": field Id: duplicate Id 1 (first on line " + std::to_string(first) + ")");
}

TEST(TableCompilerTest, HeaderMustNameEveryFieldOnce) {
    TableCompiler::Sources sources = ShippedSourceTexts();
    // One misspelt name gives two errors: the header has a column that is no field, and the field
    // Condition has no column. The added column starts with # and must cause neither.
    Edit(sources, "tbmodule", "Id\tCondition", "Id\tCondtion\t#note");
    Result<CompiledTables> compiled = TableCompiler::Compile(sources);
    ASSERT_FALSE(compiled.ok());
    EXPECT_NE(compiled.message().find("unknown column \"Condtion\"; the fields are Id, Condition"), std::string::npos)
        << compiled.message();
    EXPECT_NE(compiled.message().find("no column for field Condition"), std::string::npos);
    EXPECT_EQ(compiled.message().find("#note"), std::string::npos); // note columns are fine
}

TEST(TableCompilerTest, ColumnsMayComeInAnyOrderAndCsvWorks) {
    TableCompiler::Sources sources = ShippedSourceTexts();
    Result<CompiledTables> expected = TableCompiler::Compile(sources);
    ASSERT_TRUE(expected.ok());
    // Path and text are both replaced, and nothing is read from disk. The first row gives
    // Condition 3 for Id 1, with a note column between them.
    sources.at("tbmodule") = {"x/tbmodule.csv", "Condition,#why,Id\n3,shop,1\n2,offline,2\n"};
    Result<CompiledTables> compiled = TableCompiler::Compile(sources);
    ASSERT_TRUE(compiled.ok()) << compiled.message();
    // The CSV literal has to hold the same rows as the shipped tbmodule, so a change to that
    // table's data must be repeated in it.
    EXPECT_EQ(compiled->files.at("tbmodule"), expected->files.at("tbmodule"));
}

TEST(TableCompilerTest, GlobalSettingsNeedExactlyOneRow) {
    TableCompiler::Sources sources = ShippedSourceTexts();
    std::string& text = sources.at("tbglobalsetting").text;
    const std::string withRow = text;
    // Starting at size - 2 steps over the final line break and finds the one before the last row.
    // With "H\nR\n" the search starts at index 2 and finds index 1, so the row starts at 2 and is
    // "R\n".
    const size_t rowStart = text.rfind('\n', text.size() - 2) + 1;
    const std::string row = text.substr(rowStart);
    // The first variant keeps the header without its row, and the second holds the same row twice.
    for (const std::string& variant : {withRow.substr(0, rowStart), withRow + row}) {
        // `text` refers into `sources`, so this assignment changes what the next line compiles.
        text = variant;
        Result<CompiledTables> compiled = TableCompiler::Compile(sources);
        ASSERT_FALSE(compiled.ok());
        EXPECT_NE(compiled.message().find("is exactly one row below the header"), std::string::npos) << compiled.message();
    }
}

TEST(TableCompilerTest, CellOutsideTheHeaderIsAnError) {
    TableCompiler::Sources sources = ShippedSourceTexts();
    // The header has the two columns Id and Condition, so the third cell belongs to no field.
    // Cells are counted from 1.
    sources.at("tbmodule").text += "7\t1\tstray\n";
    Result<CompiledTables> compiled = TableCompiler::Compile(sources);
    ASSERT_FALSE(compiled.ok());
    EXPECT_NE(compiled.message().find("cell 3 is outside the header's 2 columns"), std::string::npos) << compiled.message();
}

TEST(TableCompilerTest, MissingOrDoubledSourceFilesAreReported) {
    test::TempDir dir;
    // The directory holds tbage twice and no other table, so a single call has to report both
    // kinds of problem. The content doesn't matter, as nothing is compiled.
    ASSERT_TRUE(WriteFileAtomically(dir / "tbage.tsv", "Id\n").ok());
    ASSERT_TRUE(WriteFileAtomically(dir / "tbage.csv", "Id\n").ok());
    Result<TableCompiler::Sources> sources = TableCompiler::ReadSources(dir.path());
    ASSERT_FALSE(sources.ok());
    EXPECT_NE(sources.message().find("both tbage.tsv and tbage.csv exist"), std::string::npos) << sources.message();
    EXPECT_NE(sources.message().find("tbfood.tsv: missing"), std::string::npos);
}

// A source of a table the list does not hold would otherwise be left out of the build unnoticed.
TEST(TableCompilerTest, SourceOfAnUnknownTableIsReported) {
    test::TempDir dir;
    for (const auto& [name, source] : ShippedSourceTexts()) {
        ASSERT_TRUE(WriteFileAtomically(dir / (name + ".tsv"), source.text).ok());
    }
    ASSERT_TRUE(WriteFileAtomically(dir / "notes.txt", "not a table\n").ok());
    // Reading must succeed with notes.txt present, which shows that a .txt file is no table
    // source. The failure below can then come only from tbweather.csv.
    ASSERT_TRUE(TableCompiler::ReadSources(dir.path()).ok());
    ASSERT_TRUE(WriteFileAtomically(dir / "tbweather.csv", "Id\n1\n").ok());
    Result<TableCompiler::Sources> sources = TableCompiler::ReadSources(dir.path());
    ASSERT_FALSE(sources.ok());
    EXPECT_NE(sources.message().find("tbweather.csv: no table is named tbweather"), std::string::npos) << sources.message();
}

TEST(TableCompilerTest, WriteTablesWritesEveryFile) {
    Result<CompiledTables> compiled = TableCompiler::CompileDirectory(ShippedSources());
    ASSERT_TRUE(compiled.ok());
    test::TempDir dir;
    // Neither "nested" nor "tables" exists yet, so WriteTables has to create both directories.
    ASSERT_TRUE(TableCompiler::WriteTables(*compiled, dir / "nested" / "tables").ok());
    for (const auto& [name, bytes] : compiled->files) {
        // The written files carry the bare table name, with no extension.
        Result<std::string> written = ReadWholeFile(dir / "nested" / "tables" / name);
        ASSERT_TRUE(written.ok());
        EXPECT_EQ(*written, bytes);
    }
}

} // namespace
} // namespace nomlet
