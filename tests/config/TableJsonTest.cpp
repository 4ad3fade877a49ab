/*
 * Turns compiled tables into JSON and back, checking that the trip keeps every byte and that bad
 * JSON is refused with its table, row and field. The good path runs from the shipped sources
 * through TableToJson and TablesFromJsonText to EncodeAll. The bad cases each spoil one value in a
 * copy of the full JSON.
 */
#include "config/TableJson.h"

#include <gtest/gtest.h>

#include "config/TableCompiler.h"
#include "support/TempDir.h"

namespace nomlet {
namespace {

TEST(TableJsonTest, ShippedTablesSurviveTheJsonForm) {
    Result<CompiledTables> compiled = TableCompiler::CompileDirectory(test::SourceDir() / "data" / "tables");
    ASSERT_TRUE(compiled.ok()) << compiled.message();
    // The ordered type keeps fields as they were inserted. Plain nlohmann::json sorts its keys,
    // which would put "Attribute" before "Id" and fail the order check below.
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (std::string_view name : Tables::kFileNames) json[std::string(name)] = TableJson::TableToJson(compiled->tables, name);

    // Fields keep their names and their order.
    const nlohmann::ordered_json& age = json["tbage"][1];
    EXPECT_EQ(age.begin().key(), "Id");
    EXPECT_EQ(age["Name"], "age_2");
    // Widened to double, the float 1.1 would print as 1.100000023841858.
    EXPECT_EQ(age["Attribute"][7].dump(), "1.1"); // floats print as written, not widened
    EXPECT_EQ(json["tbglobalsetting"].size(), 1u);

    Result<std::shared_ptr<const Tables>> back = TableJson::TablesFromJsonText(json.dump());
    ASSERT_TRUE(back.ok()) << back.message();
    EXPECT_EQ((*back)->EncodeAll(), compiled->files);
}

TEST(TableJsonTest, WrongOrMissingFieldsNameTableRowAndField) {
    Result<CompiledTables> compiled = TableCompiler::CompileDirectory(test::SourceDir() / "data" / "tables");
    ASSERT_TRUE(compiled.ok());
    nlohmann::json json = nlohmann::json::object();
    for (std::string_view name : Tables::kFileNames) {
        // Going through text turns the ordered JSON into the plain type that the broken copies
        // use.
        json[std::string(name)] = nlohmann::json::parse(TableJson::TableToJson(compiled->tables, name).dump());
    }
    nlohmann::json broken = json;
    // Index 2 is row 3 in the message, because rows are counted from 1.
    broken["tbfood"][2].erase("Gold");
    Result<std::shared_ptr<const Tables>> missing = TableJson::TablesFromJson(broken);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.message(), "tbfood: row 3: field Gold: missing");

    broken = json;
    broken["tbage"][0]["Id"] = "one";
    Result<std::shared_ptr<const Tables>> wrong = TableJson::TablesFromJson(broken);
    ASSERT_FALSE(wrong.ok());
    EXPECT_EQ(wrong.message(), "tbage: row 1: field Id: not a whole number");

    // Lists of lists, wrong at each depth.
    for (const auto& [weight, reason] : std::vector<std::pair<nlohmann::json, std::string>>{
             {nlohmann::json(5), "not an array"},
             {nlohmann::json::array({nlohmann::json::array({101, 5}), 7}), "element 2: not an array"},
             {nlohmann::json::array({nlohmann::json::array({101, "x"})}), "element 1: element 2: not a whole number"}}) {
        // Starts again from the good JSON, so the previous case's fault can't hide this one.
        broken = json;
        broken["tbchest"][1]["Weight"] = weight;
        Result<std::shared_ptr<const Tables>> bad = TableJson::TablesFromJson(broken);
        ASSERT_FALSE(bad.ok()) << weight.dump();
        EXPECT_EQ(bad.message(), "tbchest: row 2: field Weight: " + reason);
    }

    EXPECT_FALSE(TableJson::TablesFromJsonText("{not json").ok());
    // The text only opens arrays, so the depth limit must end the parse with an error instead of
    // letting the nesting use up the stack.
    Result<std::shared_ptr<const Tables>> deep = TableJson::TablesFromJsonText(std::string(100000, '['));
    ASSERT_FALSE(deep.ok());
    EXPECT_NE(deep.message().find("nested deeper than 64"), std::string::npos) << deep.message();
}

} // namespace
} // namespace nomlet
