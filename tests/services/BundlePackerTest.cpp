/*
 * Runs the packer on small data folders written to a temporary directory and checks the bundles it
 * makes. Build returns the bundles as names and bytes in memory, while Pack writes them to an
 * output folder and reports what it wrote and removed. The tests cover repeatable output, the
 * mapping of folders to bundle names, loading through the AssetManager, repacking over an earlier
 * output, and input that must be refused before the output folder exists. The refusal tests use a
 * fresh directory per case, since they check that no output was created.
 */
#include <gtest/gtest.h>

#include "AssetTestSupport.h"
#include "services/AssetBundle.h"
#include "services/BundleFile.h"
#include "services/BundlePacker.h"
#include "config/ByteBuf.h"
#include "config/TbEquip.h"

namespace nomlet {
namespace {

namespace fs = std::filesystem;

void Put(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    // A failure here ends Put alone; the test that called it goes on, marked as failed.
    ASSERT_TRUE(WriteFileAtomically(file, bytes, FileMode::Shared).ok());
}

// A small data folder shaped like the game's, written in the given order of files.
void MakeData(const fs::path& data, const fs::path& tables, bool reversed) {
    std::vector<std::pair<std::string, std::string>> files = {
        {"Prefab/SceneRoot.json", "{\"name\":\"SceneRoot\"}"},
        {"Prefab/UI/MainUI.json", "{\"name\":\"MainUI\"}"},
        {"Prefab/UI/Chest/ChestInfoItem.json", "{\"name\":\"ChestInfoItem\"}"},
        {"Sprite/EquipIcon/sword.svg", "<svg id='sword'/>"},
        {"Sprite/EquipIcon/shield.svg", "<svg id='shield'/>"},
        {"Audio/EatFood.wav", "RIFF-eat"},
        {"Audio/AudioMixer.json", "{}"},
        {"Audio/README.md", "notes for the sound designer"},
        {"Audio/.hidden", "editor state"},
        {"README.md", "top-level notes"},
        {"tables/age.tsv", "Id\tType"},
        {"Resources/UIRoot.json", "{}"},
    };
    // Only the order in which the files are created changes, not their names or contents.
    if (reversed) std::reverse(files.begin(), files.end());
    for (const auto& [path, bytes] : files) Put(data / path, bytes);
    // The length is given because the bytes hold zeros, at which a plain C string would end.
    Put(tables / "tbage", std::string("\x01\x01\x01\x01\x00\x00", 6));
    Put(tables / "tbmodule", std::string("\x00", 1));
}

BundlePacker::Options OptionsFor(const fs::path& data, const fs::path& tables) {
    BundlePacker::Options options;
    options.dataDir = data;
    // The excluded "tables" is the folder inside the data, with the text sources; the compiled
    // tables come from a separate folder, which becomes gen/cfgdata.
    options.exclude = {"tables", "Resources"};
    options.extraBundles = {{"gen/cfgdata", tables}};
    return options;
}

TEST(BundlePackerTest, SameInputGivesTheSameBytesWhateverTheOrderFilesWereMadeIn) {
    test::TempDir one, two;
    MakeData(one / "data", one / "tables", false);
    MakeData(two / "data", two / "tables", true);
    auto first = BundlePacker::Build(OptionsFor(one / "data", one / "tables"));
    auto second = BundlePacker::Build(OptionsFor(two / "data", two / "tables"));
    auto again = BundlePacker::Build(OptionsFor(one / "data", one / "tables"));
    ASSERT_TRUE(first.ok()) << first.message();
    ASSERT_TRUE(second.ok()) << second.message();
    ASSERT_TRUE(again.ok());
    // The two inputs differ in their root path as well as in creation order, so neither may leak
    // into the bytes.
    EXPECT_EQ(*first, *second);
    EXPECT_EQ(*first, *again);
}

TEST(BundlePackerTest, FoldersBecomeLowerCaseBundlesThatThePathsFind) {
    test::TempDir dir;
    MakeData(dir / "data", dir / "tables", false);
    auto files = BundlePacker::Build(OptionsFor(dir / "data", dir / "tables"));
    ASSERT_TRUE(files.ok()) << files.message();
    std::vector<std::string> names;
    std::map<std::string, BundlePtr> bundles;
    for (const auto& [name, bytes] : *files) {
        names.push_back(name);
        // Each returned file, the manifest included, is itself a bundle.
        Result<BundlePtr> bundle = AssetBundle::FromBytes(name, bytes);
        ASSERT_TRUE(bundle.ok()) << bundle.message();
        bundles[name] = bundle.value();
    }
    // Leaf folders are bundles; a file beside subfolders is a bundle of its own; the manifest last.
    EXPECT_EQ(names, (std::vector<std::string>{"audio", "gen/cfgdata", "prefab/sceneroot", "prefab/ui/chest",
                                               "prefab/ui/mainui", "sprite/equipicon", "AssetBundles"}));
    // What is left is EatFood and AudioMixer.
    EXPECT_EQ(bundles["audio"]->Assets().size(), 2u); // no Markdown, no hidden files
    EXPECT_EQ(bundles["audio"]->Find("EatFood")->kind(), AssetKind::Sound);
    EXPECT_EQ(bundles["prefab/ui/chest"]->Find("ChestInfoItem")->Bytes(), "{\"name\":\"ChestInfoItem\"}");
    EXPECT_EQ(bundles["sprite/equipicon"]->Find("sword")->kind(), AssetKind::Image);
    EXPECT_EQ(bundles["gen/cfgdata"]->Find("tbage")->kind(), AssetKind::Table);
    AssetPtr manifest = bundles["AssetBundles"]->Find("AssetBundleManifest");
    ASSERT_TRUE(manifest);
    Result<BundleManifest> parsed = BundleManifest::Parse(manifest->Bytes());
    ASSERT_TRUE(parsed.ok()) << parsed.message();
    // Six of the seven files: the manifest does not list its own bundle.
    EXPECT_EQ(parsed->GetAllAssetBundles().size(), 6u);
}

TEST(BundlePackerTest, PackedBundlesLoadThroughTheAssetManager) {
    test::TempDir dir;
    MakeData(dir / "data", dir / "tables", false);
    auto report = BundlePacker::Pack(OptionsFor(dir / "data", dir / "tables"), dir / "AssetBundles");
    ASSERT_TRUE(report.ok()) << report.message();

    AssetManager::Reset();
    // The root is the folder that contains AssetBundles, not AssetBundles itself.
    AssetManager::SetStreamingAssetsRoot(dir.path());
    Engine engine;
    std::optional<Status> init;
    std::optional<Result<AssetPtr>> item, root;
    // The lambda captures locals by reference, so they must outlive the task. root is filled last,
    // which is why waiting for it means init and item are set too.
    engine.Tasks().Spawn(LambdaTask([&]() -> Task<void> {
        init.emplace(co_await AssetManager::Instance().Init());
        item.emplace(co_await AssetManager::LoadAssetAsync("Prefab/UI/Chest/ChestInfoItem", AssetKind::Prefab));
        root.emplace(co_await AssetManager::LoadAssetAsync("Prefab/SceneRoot", AssetKind::Prefab));
    }));
    ASSERT_TRUE(test::RunUntil(engine, [&] { return root.has_value(); }));
    ASSERT_TRUE(init->ok()) << init->message();
    ASSERT_TRUE(item->ok()) << item->message();
    EXPECT_EQ(item->value()->Bytes(), "{\"name\":\"ChestInfoItem\"}");
    ASSERT_TRUE(root->ok()) << root->message();
    // The manager is static, so its root and bundles would carry over into the next test.
    AssetManager::Reset();
}

TEST(BundlePackerTest, UnchangedBundlesAreNotRewrittenAndStaleOnesAreRemoved) {
    test::TempDir dir;
    MakeData(dir / "data", dir / "tables", false);
    const fs::path out = dir / "AssetBundles";
    ASSERT_TRUE(BundlePacker::Pack(OptionsFor(dir / "data", dir / "tables"), out).ok());
    Put(out / "notes.txt", "not a bundle");

    // Two changes against the first pack: the only sprites go, which leaves the sprite/equipicon
    // bundle stale, and audio gains a clip.
    fs::remove_all(dir / "data/Sprite");
    Put(dir / "data/Audio/Vomit.ogg", "OggS");
    auto report = BundlePacker::Pack(OptionsFor(dir / "data", dir / "tables"), out);
    ASSERT_TRUE(report.ok()) << report.message();
    std::set<std::string> written;
    for (const auto& bundle : report->bundles) {
        if (bundle.written) written.insert(bundle.name);
    }
    // The manifest is rewritten because its list of bundles lost an entry; bundles whose bytes
    // stayed the same are not.
    EXPECT_EQ(written, (std::set<std::string>{"audio", "AssetBundles"}));
    ASSERT_EQ(report->removed.size(), 1u);
    EXPECT_EQ(report->removed[0].filename(), "equipicon");
    EXPECT_FALSE(fs::exists(out / "sprite/equipicon"));
    EXPECT_TRUE(fs::exists(out / "notes.txt"));
}

TEST(BundlePackerTest, OnlyBundlesThePreviousManifestListsAreRemoved) {
    test::TempDir dir;
    MakeData(dir / "data", dir / "tables", false);
    // A folder of bundles that this packer did not write (no manifest of ours lists them).
    const fs::path out = dir / "Copy";
    // Both start with the bundle magic, so what spares them is not their content but their absence
    // from a manifest in the folder.
    Put(out / "prefab/ui/other", std::string(BundleFile::kMagic) + "someone else's bundle");
    Put(out / "sprite/old", std::string(BundleFile::kMagic) + "another");
    auto report = BundlePacker::Pack(OptionsFor(dir / "data", dir / "tables"), out);
    ASSERT_TRUE(report.ok()) << report.message();
    EXPECT_TRUE(report->removed.empty());
    EXPECT_TRUE(fs::exists(out / "prefab/ui/other"));
    EXPECT_TRUE(fs::exists(out / "sprite/old"));

    // Our own bundle that the data no longer makes goes; the others stay.
    fs::remove_all(dir / "data/Sprite");
    auto second = BundlePacker::Pack(OptionsFor(dir / "data", dir / "tables"), out);
    ASSERT_TRUE(second.ok());
    // The first Pack left a manifest that lists sprite/equipicon, so this one may remove it,
    // though not its neighbour sprite/old in the same folder.
    ASSERT_EQ(second->removed.size(), 1u);
    EXPECT_EQ(second->removed[0].filename(), "equipicon");
    EXPECT_TRUE(fs::exists(out / "prefab/ui/other"));
    EXPECT_TRUE(fs::exists(out / "sprite/old"));
}

TEST(BundlePackerTest, APrefabTheGameCannotParseIsRefused) {
    // One text nests 100000 arrays, which would exhaust the stack of a recursive reader without a
    // limit; the other ends where a value should begin.
    for (const std::string& text : {std::string(100000, '[') + std::string(100000, ']'), std::string("{\"name\":")}) {
        test::TempDir dir;
        MakeData(dir / "data", dir / "tables", false);
        Put(dir / "data/Prefab/UI/Deep.json", text);
        auto report = BundlePacker::Pack(OptionsFor(dir / "data", dir / "tables"), dir / "out");
        ASSERT_FALSE(report.ok());
        EXPECT_NE(report.message().find("Deep.json"), std::string::npos) << report.message();
        EXPECT_FALSE(fs::exists(dir / "out"));
    }
}

TEST(BundlePackerTest, BadInputFailsBeforeAnythingIsWritten) {
    struct Case {
        std::vector<std::string> files;
        const char* message;
    };
    // Names lose their extension, so EatFood.wav and EatFood.ogg collide. Prefab/UI.json lies
    // beside a subfolder and becomes the bundle prefab/ui, but prefab/ui/mainui needs prefab/ui to
    // be a folder. The space in "Equip Icon" breaks the rule for bundle names.
    const Case cases[] = {
        {{"Audio/EatFood.wav", "Audio/EatFood.ogg"}, "two assets named \"EatFood\""},
        {{"Prefab/UI.json", "Prefab/UI/MainUI.json", "Prefab/UI/Chest/x.json"}, "would have to be a folder"},
        {{"Sprite/Equip Icon/x.svg"}, "cannot be a bundle name"},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        for (const std::string& file : c.files) Put(dir / "data" / file, "x");
        BundlePacker::Options options;
        options.dataDir = dir / "data";
        auto report = BundlePacker::Pack(options, dir / "out");
        ASSERT_FALSE(report.ok()) << c.message;
        EXPECT_NE(report.message().find(c.message), std::string::npos) << report.message();
        EXPECT_FALSE(fs::exists(dir / "out"));
    }
}

// The compiled equipment table of two items: a knife (slot 1) and a chair (slot 7).
std::string TwoItemEquipTable() {
    std::vector<Equip> rows(2);
    rows[0].Id = 101, rows[0].Lv = 1, rows[0].Type = 1, rows[0].Icon = "knife_01";
    rows[1].Id = 701, rows[1].Lv = 1, rows[1].Type = 7, rows[1].Icon = "chair_01";
    TbEquip table;
    // EXPECT, as ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(table.Assign(std::move(rows)).ok());
    ByteBuf buf;
    table.Serialize(buf);
    return buf.Bytes();
}

TEST(BundlePackerTest, EveryAssetTheEquipmentTableNamesMustBePacked) {
    // Each item needs its Icon name under both EquipIcon and EquipSprite. The chair also needs a
    // prefab of that name; the knife has none here, and the complete set still packs.
    const std::vector<std::string> complete = {"Sprite/EquipIcon/knife_01.svg", "Sprite/EquipSprite/knife_01.svg",
                                               "Sprite/EquipIcon/chair_01.svg", "Sprite/EquipSprite/chair_01.svg",
                                               "Prefab/Equip/chair_01.json"};
    struct Case {
        std::string left_out; // a file of `complete` that the data lacks, or none
        const char* message;  // expected in the error, or null for success
    };
    const Case cases[] = {
        {"", nullptr},
        {"Prefab/Equip/chair_01.json", "item 701 names Prefab/Equip/chair_01"},
        {"Sprite/EquipSprite/knife_01.svg", "item 101 names Sprite/EquipSprite/knife_01"},
        {"Sprite/EquipIcon/chair_01.svg", "item 701 names Sprite/EquipIcon/chair_01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left_out);
        test::TempDir dir;
        for (const std::string& file : complete) {
            // The .json files get a minimal valid prefab, because the packer refuses one it cannot
            // parse. An empty left_out matches no path, so that case writes the full set.
            if (file != c.left_out) Put(dir / "data" / file, file.ends_with(".json") ? "{\"name\":\"x\"}" : "<svg/>");
        }
        Put(dir / "tables/tbequip", TwoItemEquipTable());
        BundlePacker::Options options;
        options.dataDir = dir / "data";
        options.extraBundles = {{"gen/cfgdata", dir / "tables"}};
        auto report = BundlePacker::Pack(options, dir / "out");
        if (!c.message) {
            EXPECT_TRUE(report.ok()) << report.message();
            continue;
        }
        ASSERT_FALSE(report.ok());
        EXPECT_NE(report.message().find("tbequip: no bundle holds"), std::string::npos) << report.message();
        EXPECT_NE(report.message().find(c.message), std::string::npos) << report.message();
        EXPECT_FALSE(fs::exists(dir / "out"));
    }
}

} // namespace
} // namespace nomlet
