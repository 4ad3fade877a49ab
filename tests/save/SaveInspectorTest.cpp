/*
 * Exercises the inspector on real encrypted files in a temporary folder. The fixture runs one save
 * pass to create them, then each test deletes, damages or rewrites some and checks what the
 * inspector lists, reports, exports or imports. Inspector and store are built anew for each call,
 * so the steps of a test meet only through the folder. Bad content goes in two ways: raw bytes
 * through WriteFileAtomically, which skip the cipher, and faulty JSON through WriteText, which is
 * encrypted as usual.
 */
#include "save/SaveInspector.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

#include "engine/AtomicFile.h"
#include "SaveTestSupport.h"

namespace nomlet {
namespace {

namespace fs = std::filesystem;

class SaveInspectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Pass waits for the writes, so the files exist before the test body starts. Gold of 77
        // differs from the start value 0, which lets later tests tell a loaded document from a
        // reset one.
        test::SaveRun run(DocDir());
        run.manager().Game.SetGold(77);
        run.Pass();
    }
    fs::path DocDir() const { return dir_ / "Doc"; }
    SaveStore Store() const { return SaveStore(DocDir(), test::TestCipher()); }
    SaveInspector Inspector() const { return SaveInspector(Store()); }

    test::TempDir dir_;
};

TEST_F(SaveInspectorTest, ListsEveryDocumentWithItsState) {
    ASSERT_TRUE(Store().WriteText("Player", R"({"account":"u-5"})").ok());
    // A deleted file keeps its row: the list still has 8 entries, with exists false, and the loop
    // below shows that missing does not count as damaged.
    fs::remove(DocDir() / "Offline");
    const auto rows = Inspector().List();
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[0].key, "Version");
    EXPECT_EQ(rows[0].generation, 1);
    EXPECT_EQ(rows[0].account, "");
    EXPECT_EQ(rows[1].account, "u-5");
    EXPECT_FALSE(rows[2].generation.has_value());
    EXPECT_GT(rows[2].size, 0u);
    EXPECT_TRUE(rows[2].modified.has_value());
    EXPECT_FALSE(rows[6].exists);
    for (const auto& row : rows) EXPECT_FALSE(row.damaged) << row.key;

    const std::string table = SaveInspector::FormatList(rows);
    EXPECT_NE(table.find("Offline"), std::string::npos);
    EXPECT_NE(table.find("missing"), std::string::npos);
    EXPECT_NE(table.find("u-5"), std::string::npos);
}

TEST_F(SaveInspectorTest, CheckNamesDamagedFilesAndTheGameRecoversFromThem) {
    EXPECT_TRUE(Inspector().Check().empty());
    ASSERT_TRUE(WriteFileAtomically(DocDir() / "Game", "\x01\x02 torn").ok());
    // This text decrypts properly and fails only because Index holds a string, so the problem can
    // name the member, unlike the raw bytes put in Game.
    ASSERT_TRUE(Store().WriteText("SignIn", R"({"Index":"seven"})").ok());
    auto damaged = Inspector().Check();
    ASSERT_EQ(damaged.size(), 2u);
    EXPECT_EQ(damaged[0].key, "Game");
    EXPECT_EQ(damaged[1].key, "SignIn");
    EXPECT_NE(damaged[1].problem.find("member Index"), std::string::npos);

    {
        test::SaveRun run(DocDir()); // loading still succeeds, from start values
        EXPECT_EQ(run.manager().Game.Gold(), 0);
        run.Pass();
    }
    // The pass replaced both bad files with new ones, and the bad ones were kept aside, hence no
    // damage but two set-aside files.
    EXPECT_TRUE(Inspector().Check().empty());
    EXPECT_EQ(Inspector().SetAsideFiles().size(), 2u);
}

TEST_F(SaveInspectorTest, ShowsADocumentIndented) {
    auto shown = Inspector().Show("Game");
    ASSERT_TRUE(shown.ok());
    EXPECT_NE(shown->find("\n  \"Gold\": 77.0"), std::string::npos);
    EXPECT_FALSE(Inspector().Show("Nope").ok());
    fs::remove(DocDir() / "Chest");
    EXPECT_FALSE(Inspector().Show("Chest").ok());
}

TEST_F(SaveInspectorTest, ExportThenImportRestoresEveryDocument) {
    auto exported = Inspector().Export();
    ASSERT_TRUE(exported.ok()) << exported.message();
    std::map<std::string, std::string> before;
    for (auto key : SaveDocManager::kDocKeys) before[std::string(key)] = Store().ReadText(key).value();

    // Clearing first means the comparison below can pass only if Import itself wrote the documents
    // back.
    ASSERT_TRUE(Store().ClearAll().ok());
    auto written = Inspector().Import(*exported);
    ASSERT_TRUE(written.ok()) << written.message();
    EXPECT_EQ(written->size(), 8u);
    for (auto key : SaveDocManager::kDocKeys) EXPECT_EQ(Store().ReadText(key).value(), before[std::string(key)]) << key;
}

TEST_F(SaveInspectorTest, ImportWritesNothingUnlessEveryDocumentIsValid) {
    const std::string goodGold = Store().ReadText("Game").value();
    // The first three inputs begin with a valid Game, so an import that wrote documents as it went
    // would change Gold before reaching the bad part. The fourth gives Game as a string whose JSON
    // is cut off.
    const char* bad[] = {
        R"({"Game":{"Gold":5},"Attribute":{"Equipment":[1,true]}})",
        R"({"Game":{"Gold":5},"Secrets":{}})",
        R"({"Game":{"Gold":5},"Chest":[1]})",
        R"({"Game":"{\"Gold\":5"})",
        R"({})",
        R"(not json)",
    };
    for (const char* text : bad) {
        auto result = Inspector().Import(text);
        EXPECT_FALSE(result.ok()) << text;
        EXPECT_EQ(Store().ReadText("Game").value(), goodGold) << text;
    }
    // A document may come as an object or as a string holding its JSON text, and those not named
    // may be left out.
    auto partial = Inspector().Import(R"({"Game":"{\"Gold\":5.0}","Offline":{"FastCount":2}})");
    ASSERT_TRUE(partial.ok()) << partial.message();
    EXPECT_EQ(Store().ReadText("Game").value(), R"({"Gold":5.0})");
    EXPECT_EQ(Store().ReadText("Offline").value(), R"({"FastCount":2})");
}

TEST_F(SaveInspectorTest, ExportRefusesDamagedDocuments) {
    ASSERT_TRUE(WriteFileAtomically(DocDir() / "Chest", std::string(32, 'z')).ok());
    auto exported = Inspector().Export();
    ASSERT_FALSE(exported.ok());
    EXPECT_NE(exported.message().find("Chest"), std::string::npos);
}

TEST_F(SaveInspectorTest, ImportAppliesTheLimitsOfLoadingAndRefusesDeepText) {
    const std::string goodGame = Store().ReadText("Game").value();
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // The nested text comes once as an object and once inside a string, since both forms must meet
    // the depth limit.
    const struct {
        std::string text;
        const char* expected;
    } cases[] = {
        {R"({"Game":{"Gold":5.0,"Note":")" + std::string(17u << 20, 'x') + R"("}})", "more than the limit"},
        {R"({"Game":{"Gold":)" + deep + "}}", "nested deeper than"},
        {R"({"Game":"{\"Gold\":)" + deep + "\"}", "nested deeper than"},
        {R"({"Game":{"Gold":5)", "truncated"},
    };
    for (const auto& c : cases) {
        auto result = Inspector().Import(c.text);
        ASSERT_FALSE(result.ok()) << c.expected;
        EXPECT_NE(result.message().find(c.expected), std::string::npos) << result.message().substr(0, 300);
        // The input can exceed 17 MiB, so the message must not echo it whole.
        EXPECT_LT(result.message().size(), 400u);
        EXPECT_EQ(Store().ReadText("Game").value(), goodGame);
    }
}

TEST_F(SaveInspectorTest, ImportReplacesNoDocumentWhenOneCannotBeWritten) {
    const std::string goodOffline = Store().ReadText("Offline").value();
    const std::string goodGame = Store().ReadText("Game").value();
    // A file-size limit stands in for a full disk: the large Game document cannot be written
    // after the small Offline one was.
    const std::string text = R"({"Offline":{"FastCount":2},"Game":{"Gold":5.0,"Note":")" + std::string(200000, 'x') + R"("}})";
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Writing past the limit raises SIGXFSZ, which ends the process by default; ignored, it lets
    // the write fail with an error instead.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered, so the old value can be restored without privileges. Game's
    // 200000 characters exceed it, Offline's few bytes do not.
    small.rlim_cur = 100000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    auto result = Inspector().Import(text);
    ::setrlimit(RLIMIT_FSIZE, &old);
    // Limit and handler go back before the next ASSERT, which returns on failure and would leave
    // them in force for later tests.
    std::signal(SIGXFSZ, previous);
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.message().find("nothing written"), std::string::npos) << result.message();
    EXPECT_EQ(Store().ReadText("Offline").value(), goodOffline);
    EXPECT_EQ(Store().ReadText("Game").value(), goodGame);
    size_t entries = 0;
    for (auto& e : fs::directory_iterator(DocDir())) entries += e.path().filename().string().find(".tmp-") != std::string::npos;
    EXPECT_EQ(entries, 0u);
}

TEST_F(SaveInspectorTest, EmptyAndDeepDocumentsAreReportedNotShownAsSound) {
    ASSERT_TRUE(WriteFileAtomically(DocDir() / "Chest", "").ok());
    ASSERT_TRUE(Store().WriteText("Game", "{\"Gold\":" + std::string(100000, '[') + "}").ok());
    auto damaged = Inspector().Check();
    ASSERT_EQ(damaged.size(), 2u);
    // Damage is listed in document order, not the order it was done: Chest was emptied first, yet
    // Game leads.
    EXPECT_EQ(damaged[0].key, "Game");
    EXPECT_NE(damaged[0].problem.find("nested deeper"), std::string::npos) << damaged[0].problem;
    EXPECT_EQ(damaged[1].key, "Chest");
    EXPECT_NE(damaged[1].problem.find("empty (0 bytes)"), std::string::npos);
    auto shown = Inspector().Show("Game");
    ASSERT_FALSE(shown.ok());
    EXPECT_NE(shown.message().find("nested deeper"), std::string::npos);
    EXPECT_FALSE(Inspector().Export().ok());
}

} // namespace
} // namespace nomlet
