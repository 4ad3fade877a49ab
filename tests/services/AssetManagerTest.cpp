/*
 * Drives the static AssetManager through real engine frames, with bundle files held in memory and
 * a source that counts reads and can hold them back. A request is a small coroutine that writes
 * its result into a shared slot; the test then steps the engine until the slot is filled. Gates
 * let a test freeze a read half-way and look at the loading state, and read counts show whether
 * requests shared a read. Because the manager outlives each test, the fixture resets it before and
 * after, and tables of cases reset it again for each row.
 */
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "AssetTestSupport.h"
#include "engine/Awaitables.h"
#include "engine/Log.h"
#include "services/AssetManager.h"

namespace nomlet {
namespace {

using test::RunUntil;

// A result on its way: empty until the coroutine has finished. It is shared because both the test
// and the coroutine hold it, and a cancelled or late coroutine may outlive the caller's interest
// in it.
template <typename T>
using Slot = std::shared_ptr<std::optional<T>>;

template <typename T>
Slot<T> MakeSlot() {
    return std::make_shared<std::optional<T>>();
}

// The name is taken by value so that it lives in the coroutine frame; a reference could dangle
// once the caller returns while the load is still suspended.
Task<void> CaptureBundle(std::string name, Slot<Result<BundlePtr>> out) {
    out->emplace(co_await AssetManager::LoadAssetBundle(name));
}

// An empty `kind` asks for the asset whatever its kind is; a given kind makes a mismatch an error.
Task<void> CaptureAsset(std::string path, std::optional<AssetKind> kind, Slot<Result<AssetPtr>> out) {
    out->emplace(co_await AssetManager::LoadAssetAsync(path, kind));
}

Task<void> CaptureInit(Slot<Status> out) { out->emplace(co_await AssetManager::Instance().Init()); }

// Members are destroyed in reverse order, so the engine and its tasks go before the source and the
// files they read from.
class AssetManagerTest : public testing::Test {
protected:
    void SetUp() override {
        AssetManager::Reset();
        AssetManager::SetBundleSource(reads.Source());
    }
    void TearDown() override {
        // The gates open before the reset because Reset joins the prefetch readers; a reader still
        // held at a gate would keep it waiting until the gate's ten-second limit.
        reads.OpenAll();
        AssetManager::Reset();
    }

    // Without a scope the request belongs to the engine's own tasks. Passing one lets a test
    // cancel that request alone by destroying the scope.
    Slot<Result<BundlePtr>> LoadBundle(const std::string& name, TaskScope* scope = nullptr) {
        auto out = MakeSlot<Result<BundlePtr>>();
        (scope ? *scope : engine.Tasks()).Spawn(CaptureBundle(name, out));
        return out;
    }
    Slot<Result<AssetPtr>> LoadAsset(const std::string& path, std::optional<AssetKind> kind = std::nullopt) {
        auto out = MakeSlot<Result<AssetPtr>>();
        engine.Tasks().Spawn(CaptureAsset(path, kind, out));
        return out;
    }
    template <typename T>
    T Await(const Slot<T>& slot) {
        // A timeout becomes a recorded failure plus an error value, so the caller's ok() check
        // fails instead of an empty optional being read.
        if (!RunUntil(engine, [&] { return slot->has_value(); })) {
            ADD_FAILURE() << "the request did not finish";
            return T(MakeError("timed out"));
        }
        // Moves the result out of the slot. The slot still counts as filled afterwards, so await
        // each slot once and keep the returned value.
        return std::move(**slot);
    }
    void Init() {
        auto status = MakeSlot<Status>();
        engine.Tasks().Spawn(CaptureInit(status));
        // ASSERT leaves only this helper, not the test that called it; a failed Init is reported,
        // but the test body goes on.
        ASSERT_TRUE(Await(status).ok());
    }

    test::MemoryBundles files;
    test::CountingSource reads{files.Source()};
    Engine engine;
};

TEST_F(AssetManagerTest, TwoRequestsInOneFrameReadTheBundleOnceAndShareIt) {
    files.PutBundle("audio", {{"EatFood", AssetKind::Sound, "RIFF"}});
    // Neither request is followed by a frame step, so the second one arrives while the first read
    // is still in flight and has to join it.
    auto first = LoadBundle("audio");
    auto second = LoadBundle("audio");
    EXPECT_TRUE(AssetManager::IsLoading("audio"));
    Result<BundlePtr> a = Await(first);
    Result<BundlePtr> b = Await(second);
    ASSERT_TRUE(a.ok()) << a.message();
    ASSERT_TRUE(b.ok()) << b.message();
    EXPECT_EQ(a.value(), b.value());
    EXPECT_EQ(reads.Reads("audio"), 1);
    EXPECT_TRUE(AssetManager::IsLoaded("audio"));
    EXPECT_FALSE(AssetManager::IsLoading("audio"));

    // A loaded bundle answers at once, without a read.
    auto third = LoadBundle("audio");
    // Spawn runs a task at once up to its first wait, and a loaded bundle gives it nothing to wait
    // for, so the slot is full without stepping the engine.
    ASSERT_TRUE(third->has_value());
    EXPECT_EQ((*third)->value(), a.value());
    EXPECT_EQ(reads.Reads("audio"), 1);
}

TEST_F(AssetManagerTest, APathGoesToTheLastMatchingBundleInManifestOrder) {
    struct Case {
        std::vector<std::string> order;
        std::string path;
        std::string expectedBundle;
    };
    // In the first two rows both bundles match the path, and swapping their order swaps the
    // winner: the later one is taken even when "sprite" is the shorter match. The last row shows
    // that the case of the path does not matter.
    const Case cases[] = {
        {{"sprite", "sprite/equipicon"}, "Sprite/EquipIcon/x", "sprite/equipicon"},
        {{"sprite/equipicon", "sprite"}, "Sprite/EquipIcon/x", "sprite"},
        {{"sprite/equip"}, "sprite/equipicon/x", "sprite/equip"}, // a text prefix, not a folder match
        {{"prefab/ui", "sprite"}, "PREFAB/UI/x", "prefab/ui"},
    };
    for (const Case& c : cases) {
        AssetManager::Reset();
        AssetManager::SetBundleSource(reads.Source());
        std::vector<BundleManifest::Bundle> listed;
        for (const std::string& name : c.order) {
            listed.push_back({name, {}});
            // Every bundle holds an asset with the same name "x" whose bytes name the bundle, so
            // the loaded bytes tell which bundle was chosen.
            files.PutBundle(name, {{"x", AssetKind::Image, "from " + name}});
        }
        files.PutManifest(listed);
        Init();
        EXPECT_EQ(AssetManager::bundleNames(), c.order);
        Result<AssetPtr> asset = Await(LoadAsset(c.path, AssetKind::Image));
        ASSERT_TRUE(asset.ok()) << c.path << ": " << asset.message();
        EXPECT_EQ(asset.value()->Bytes(), "from " + c.expectedBundle) << c.path;
    }
}

TEST_F(AssetManagerTest, FailuresAreClearErrorsAndTheGameGoesOn) {
    std::string good = *BundleFile::Write({{"x", AssetKind::Image, "<svg/>"}});
    // The size of "x" (after its name length, name, kind byte, reserved byte and offset) says 100
    // bytes, and the checksum is made to match so that only the bounds check can catch it.
    std::string entryPastEnd = good;
    // The sum lands on byte 13 after the header, the low byte of the size. The real size of
    // "<svg/>" is 6, so the higher bytes are zero already and the field now reads exactly 100.
    entryPastEnd[BundleFile::kHeaderSize + 2 + 1 + 2 + 8] = 100;
    // The checksum covers only what follows the header, so storing the new value inside the header
    // does not change it again.
    const uint32_t crc = BundleFile::Crc32(std::string_view(entryPastEnd).substr(BundleFile::kHeaderSize));
    // Written low byte first at offset 24: a checksum of 0x11223344 becomes the bytes 44 33 22 11.
    for (int i = 0; i < 4; ++i) entryPastEnd[24 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
    struct Case {
        const char* what;
        std::optional<std::string> file; // the bundle "sprite"; none: no file
        std::string path;
        std::optional<AssetKind> kind;
        int code;
        const char* message;
    };
    // The rows go through the stages of a load: getting the file, checking its bytes, finding the
    // asset, matching its kind, and, last, a path that no listed bundle covers. Code and message
    // are both checked, since four different read failures share one code.
    const Case cases[] = {
        {"missing bundle file", std::nullopt, "Sprite/x", {}, AssetManager::kBundleReadFailed, "missing file"},
        {"truncated bundle", good.substr(0, good.size() - 2), "Sprite/x", {}, AssetManager::kBundleReadFailed, "truncated"},
        {"bad magic", "XXXX" + good.substr(4), "Sprite/x", {}, AssetManager::kBundleReadFailed, "bad magic"},
        {"entry past the end", entryPastEnd, "Sprite/x", {}, AssetManager::kBundleReadFailed, "run past the end"},
        {"missing asset", good, "Sprite/y", {}, AssetManager::kAssetMissing, "has no asset y"},
        {"asset of another kind", good, "Sprite/x", AssetKind::Sound, AssetManager::kAssetWrongKind, "not sound"},
        {"no bundle for the path", good, "Nowhere/x", {}, AssetManager::kNoBundleForPath, "no bundle holds the resource Nowhere/x"},
    };
    for (const Case& c : cases) {
        AssetManager::Reset();
        AssetManager::SetBundleSource(reads.Source());
        files.PutManifest({{"prefab", {}}, {"sprite", {}}});
        files.PutBundle("prefab", {{"Food", AssetKind::Prefab, "{}"}});
        // The in-memory files survive AssetManager::Reset, so a row without a file has to remove
        // what an earlier row left behind.
        if (c.file) files.Put("sprite", *c.file);
        else files.Remove("sprite");
        Init();

        ScopedLogCapture log;
        Result<AssetPtr> asset = Await(LoadAsset(c.path, c.kind));
        ASSERT_FALSE(asset.ok()) << c.what;
        EXPECT_EQ(asset.error().code, c.code) << c.what;
        EXPECT_NE(asset.message().find(c.message), std::string::npos) << c.what << ": " << asset.message();
        if (c.code == AssetManager::kBundleReadFailed) {
            // Read failures must also reach the log; the asset and path errors are checked through
            // the returned error alone.
            EXPECT_TRUE(log.Contains("AssetManager.LoadBundleInternal /ERROR/ 加载 sprite 失败: ")) << log.Text();
        }
        EXPECT_FALSE(AssetManager::IsLoading("sprite")) << c.what;

        // Other assets still load, and once the file is right the same path works.
        EXPECT_TRUE(Await(LoadAsset("Prefab/Food", AssetKind::Prefab)).ok()) << c.what;
        files.Put("sprite", good);
        // A failed read must not be remembered as the bundle's state, or this request would get
        // the old error again.
        EXPECT_TRUE(Await(LoadAsset("Sprite/x")).ok()) << c.what;
    }
}

TEST_F(AssetManagerTest, EveryRequestWaitingForAFailedReadGetsTheErrorAndTheNextRequestReadsAgain) {
    files.Put("audio", "not a bundle at all, and long enough for a header");
    // The gate has to be set before the first request, since a read that has already passed it can
    // no longer be held.
    reads.Gate("audio");
    auto first = LoadBundle("audio");
    auto second = LoadBundle("audio");
    ASSERT_TRUE(reads.WaitStarted("audio"));
    reads.Open("audio");
    Result<BundlePtr> a = Await(first);
    Result<BundlePtr> b = Await(second);
    ASSERT_FALSE(a.ok());
    ASSERT_FALSE(b.ok());
    // Both waiters get the outcome of the one read, so their messages are identical and the count
    // below is 1, not 2.
    EXPECT_EQ(a.message(), b.message());
    EXPECT_NE(a.message().find("cannot load bundle audio: bundle audio: not a bundle file"), std::string::npos) << a.message();
    EXPECT_EQ(reads.Reads("audio"), 1);
    EXPECT_FALSE(AssetManager::IsLoading("audio"));
    EXPECT_FALSE(AssetManager::IsLoaded("audio"));

    files.PutBundle("audio", {{"EatFood", AssetKind::Sound, "RIFF"}});
    EXPECT_TRUE(Await(LoadBundle("audio")).ok());
    // One read for the failure and one for the good file.
    EXPECT_EQ(reads.Reads("audio"), 2);
}

TEST_F(AssetManagerTest, DependenciesAreReadInParallelBeforeTheBundle) {
    // "prefab/ui" names only "sprite"; "font" is reached through it, so the test covers indirect
    // dependencies as well.
    files.PutManifest({{"font", {}}, {"prefab/ui", {"sprite"}}, {"sprite", {"font"}}});
    files.PutBundle("font", {{"wqy", AssetKind::Font, "ttc"}});
    files.PutBundle("sprite", {{"coin", AssetKind::Image, "<svg/>"}});
    files.PutBundle("prefab/ui", {{"MainUI", AssetKind::Prefab, "{}"}});
    Init();

    reads.Gate("font");
    reads.Gate("sprite");
    auto ui = LoadBundle("prefab/ui");
    // Both dependency reads are under way at once, and the bundle itself waits for them.
    ASSERT_TRUE(reads.WaitStarted("font"));
    // With "font" still held, this can only succeed if "sprite" is read without waiting for its
    // own dependency. Reading them one after the other would time out here.
    ASSERT_TRUE(reads.WaitStarted("sprite"));
    EXPECT_TRUE(AssetManager::IsLoading("font"));
    EXPECT_TRUE(AssetManager::IsLoading("sprite"));
    // Gives the engine a frame in which it could start the bundle too early, so that the zero
    // below means something.
    engine.Step(test::kFrame);
    EXPECT_EQ(reads.Reads("prefab/ui"), 0);
    reads.OpenAll();
    ASSERT_TRUE(Await(ui).ok());
    EXPECT_TRUE(AssetManager::IsLoaded("font"));
    EXPECT_TRUE(AssetManager::IsLoaded("sprite"));

    // Loaded dependencies are not read again.
    AssetManager::UnloadBundle("prefab/ui", false);
    // Only "prefab/ui" was unloaded, so it alone is read a second time: the counts end at 1, 1 and
    // 2.
    ASSERT_TRUE(Await(LoadBundle("prefab/ui")).ok());
    EXPECT_EQ(reads.Reads("font"), 1);
    EXPECT_EQ(reads.Reads("sprite"), 1);
    EXPECT_EQ(reads.Reads("prefab/ui"), 2);
}

TEST_F(AssetManagerTest, PrefetchReadsSideBySideOnceEachAndRequestsTakeTheReads) {
    // One read held back, as a large bundle holds its reader, while the rest of the list is taken;
    // a name without a file comes to its request as the failed read; Reset joins every reader.
    for (const char* name : {"big", "a", "b", "c", "d"}) files.PutBundle(name, {{"x", AssetKind::Sound, "RIFF"}});
    reads.Gate("big");
    AssetManager::Prefetch({"big", "a", "b", "missing", "c", "d"});
    ASSERT_TRUE(reads.WaitStarted("big"));
    for (const char* name : {"a", "b", "c", "d"}) {
        // ReadBundleNow needs no engine frame. Whether a reader has finished the bundle, is busy
        // with it or has not reached it, the call must end with the one read counted below.
        Result<BundlePtr> read = AssetManager::ReadBundleNow(name);
        EXPECT_TRUE(read.ok()) << name << ": " << read.message();
    }
    Result<BundlePtr> missing = AssetManager::ReadBundleNow("missing");
    // The failed prefetch is handed to its request instead of being tried again, which is why
    // "missing" also ends with a count of 1.
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.message().find("cannot load bundle missing"), std::string::npos) << missing.message();
    reads.Open("big");
    EXPECT_TRUE(Await(LoadBundle("big")).ok());
    for (const char* name : {"big", "a", "b", "missing", "c", "d"}) EXPECT_EQ(reads.Reads(name), 1) << name;
}

// Every reader held by a large bundle: a request whose prefetched bundle no reader has come to
// reads it itself instead of waiting, and takes as many frames (each frame waiting for its
// workers, as the game's frames do) as a request for a bundle that was never prefetched.
TEST_F(AssetManagerTest, ARequestReadsAPrefetchedBundleNoReaderHasComeToInTheSameFrames) {
    for (const char* name : {"g1", "g2", "g3", "now", "framed", "plain"}) files.PutBundle(name, {{"x", AssetKind::Sound, "RIFF"}});
    // Three held bundles are meant to occupy every prefetch reader. If Prefetch used more readers
    // than this, a spare one could take "now" or "framed" and the thread checks below would fail.
    for (const char* name : {"g1", "g2", "g3"}) reads.Gate(name);
    // Which thread reads each bundle.
    auto readers = std::make_shared<std::pair<std::mutex, std::map<std::string, std::thread::id>>>();
    // Replaces the fixture's source but still calls it, so gates and counts keep working. The map
    // is shared by pointer because the manager keeps this function until TearDown, after the
    // test's locals are gone.
    AssetManager::SetBundleSource([inner = reads.Source(), readers](const std::string& name) {
        {
            std::lock_guard lock(readers->first);
            // Noted before the inner source runs, since that call may block at a gate; the lock is
            // released first so that other threads can record meanwhile.
            readers->second[name] = std::this_thread::get_id();
        }
        return inner(name);
    });
    AssetManager::Prefetch({"g1", "g2", "g3", "now", "framed"});
    for (const char* name : {"g1", "g2", "g3"}) ASSERT_TRUE(reads.WaitStarted(name)) << name;

    Result<BundlePtr> now = AssetManager::ReadBundleNow("now");
    EXPECT_TRUE(now.ok()) << now.message();
    // Counts the frames a request needs. Waiting for the workers before each step takes thread
    // timing out of the count, and the limit of ten frames ends the loop if the request never
    // finishes.
    const auto framesFor = [&](const std::string& name) {
        auto slot = LoadBundle(name);
        int frames = 0;
        while (!slot->has_value() && frames < 10) {
            engine.Workers().WaitIdle();
            engine.Step(test::kFrame);
            ++frames;
        }
        EXPECT_TRUE(slot->has_value() && (*slot)->ok()) << name;
        return frames;
    };
    EXPECT_EQ(framesFor("framed"), framesFor("plain"));
    EXPECT_EQ(reads.Reads("now"), 1);
    EXPECT_EQ(reads.Reads("framed"), 1);
    {
        std::lock_guard lock(readers->first);
        // Both reads ran on the test's own thread, so neither request waited for a held reader.
        EXPECT_EQ(readers->second["now"], std::this_thread::get_id());
        EXPECT_EQ(readers->second["framed"], std::this_thread::get_id());
    }

    reads.OpenAll();
    for (const char* name : {"g1", "g2", "g3"}) {
        // These requests take over the reads begun by Prefetch, so each count stays at 1.
        EXPECT_TRUE(AssetManager::ReadBundleNow(name).ok()) << name;
        EXPECT_EQ(reads.Reads(name), 1) << name;
    }
}

TEST_F(AssetManagerTest, UnloadingDropsTheBundleButNotTheAssetsHeldFromIt) {
    files.PutManifest({{"audio", {}}, {"sprite", {}}});
    files.PutBundle("audio", {{"EatFood", AssetKind::Sound, "RIFF-eat"}});
    files.PutBundle("sprite", {{"coin", AssetKind::Image, "<svg/>"}});
    Init();
    Result<AssetPtr> sound = Await(LoadAsset("Audio/EatFood"));
    ASSERT_TRUE(sound.ok());
    ASSERT_TRUE(Await(LoadAsset("Sprite/coin")).ok());

    // Unloading a name that was never loaded must leave the other bundles alone.
    AssetManager::UnloadBundle("nothing/loaded", true);
    EXPECT_TRUE(AssetManager::IsLoaded("audio"));
    AssetManager::UnloadBundle("audio", true);
    EXPECT_FALSE(AssetManager::IsLoaded("audio"));
    // The asset pointer keeps its bytes alive by itself; the bundle it came from is already gone
    // from the manager.
    EXPECT_EQ(sound.value()->Bytes(), "RIFF-eat");

    ASSERT_TRUE(Await(LoadAsset("Audio/EatFood")).ok());
    EXPECT_EQ(reads.Reads("audio"), 2);

    AssetManager::UnloadAllBundles(false);
    EXPECT_FALSE(AssetManager::IsLoaded("sprite"));
    // The manifest arrives as an ordinary bundle and is unloaded with the rest, but the list
    // parsed from it is kept, so paths can still be resolved.
    EXPECT_FALSE(AssetManager::IsLoaded(BundleManifest::kBundleName));
    // The manifest read by Init stays.
    EXPECT_EQ(AssetManager::bundleNames().size(), 2u);
}

TEST_F(AssetManagerTest, ACancelledReadResolvesItsWaitersAndLeavesNothingInFlight) {
    files.PutBundle("audio", {{"EatFood", AssetKind::Sound, "RIFF"}});
    reads.Gate("audio");
    // The scope is on the heap so that the test can destroy it while the read is held. It owns the
    // request that started the read; the second request only waits and belongs to the engine.
    auto owner = std::make_unique<TaskScope>("owner");
    auto cancelled = LoadBundle("audio", owner.get());
    auto waiter = LoadBundle("audio");
    ASSERT_TRUE(reads.WaitStarted("audio"));
    // Destroying the scope cancels its task in the middle of the read. The waiter must then get an
    // error rather than hang, while the cancelled task never resumes and its slot stays empty.
    owner.reset();
    EXPECT_FALSE(AssetManager::IsLoading("audio"));
    Result<BundlePtr> waited = Await(waiter);
    ASSERT_FALSE(waited.ok());
    EXPECT_NE(waited.message().find("cancelled"), std::string::npos) << waited.message();
    EXPECT_FALSE(cancelled->has_value());

    reads.Open("audio");
    // Lets the abandoned read run to its end before the bundle is asked for again. Its late result
    // must not count as a load, so the new request reads afresh and the total is 2.
    engine.Workers().WaitIdle();
    Result<BundlePtr> again = Await(LoadBundle("audio"));
    ASSERT_TRUE(again.ok()) << again.message();
    EXPECT_EQ(reads.Reads("audio"), 2);
}

TEST_F(AssetManagerTest, WithoutAManifestBundlesStillLoadButNoPathFindsOne) {
    auto status = MakeSlot<Status>();
    engine.Tasks().Spawn(CaptureInit(status));
    // No manifest was put among the files, so Init reports an error and the manager goes on
    // without one.
    ASSERT_FALSE(Await(status).ok());
    EXPECT_EQ(AssetManager::Manifest(), nullptr);
    EXPECT_TRUE(AssetManager::bundleNames().empty());

    files.PutBundle("gen/cfgdata", {{"tbage", AssetKind::Table, "\x00"}});
    // A bundle asked for by its own name needs no manifest; only turning a resource path into a
    // bundle does, as the next request shows.
    EXPECT_TRUE(Await(LoadBundle("gen/cfgdata")).ok());
    Result<AssetPtr> asset = Await(LoadAsset("Gen/CfgData/tbage"));
    EXPECT_EQ(asset.error().code, AssetManager::kNoBundleForPath);
}

TEST_F(AssetManagerTest, UnsafeBundleNamesAreRefusedBeforeAnyRead) {
    // A step to the parent folder, an absolute path and an empty path segment. The zero count
    // shows that the name is refused before the source is called.
    for (const char* name : {"../outside", "/etc/passwd", "a//b"}) {
        Result<BundlePtr> bundle = Await(LoadBundle(name));
        ASSERT_FALSE(bundle.ok()) << name;
        EXPECT_EQ(reads.Reads(name), 0) << name;
        EXPECT_FALSE(AssetManager::IsLoading(name));
    }
}

TEST_F(AssetManagerTest, FolderSourceReadsBelowAssetBundles) {
    test::BundleFolder folder;
    folder.Write("gen/cfgdata", {{"tbage", AssetKind::Table, "rows"}});
    // Takes the place of the fixture's in-memory source, so this test reads real files under
    // "AssetBundles" and the read counts do not apply.
    AssetManager::SetStreamingAssetsRoot(folder.root());
    Result<BundlePtr> bundle = Await(LoadBundle("gen/cfgdata"));
    ASSERT_TRUE(bundle.ok()) << bundle.message();
    EXPECT_EQ(bundle.value()->Find("tbage")->Bytes(), "rows");
    Result<BundlePtr> missing = Await(LoadBundle("audio"));
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.message().find("missing file"), std::string::npos) << missing.message();
}

TEST_F(AssetManagerTest, BuiltInResourcesLoadByPathWithoutExtension) {
    test::TempDir resources;
    std::filesystem::create_directories(resources / "Texture/zh");
    ASSERT_TRUE(WriteFileAtomically(resources / "Texture/zh/logo.svg", "<svg id='logo'/>", FileMode::Shared).ok());
    ASSERT_TRUE(WriteFileAtomically(resources / "UIRoot.json", "{}", FileMode::Shared).ok());
    // A real file just beside the resources folder. Without it, "../outside" would fail merely
    // because nothing is there, and the refusal would not be tested.
    ASSERT_TRUE(WriteFileAtomically(resources.path().parent_path() / "outside.json", "{}", FileMode::Shared).ok());
    AssetManager::SetResourcesRoot(resources.path());

    AssetPtr logo = AssetManager::LoadAsset("Texture/zh/logo");
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->kind(), AssetKind::Image);
    EXPECT_EQ(logo->Bytes(), "<svg id='logo'/>");
    EXPECT_TRUE(AssetManager::LoadAsset("UIRoot", AssetKind::Prefab));

    ScopedLogCapture log;
    // The file exists, but a .json file does not answer a request for an image.
    EXPECT_FALSE(AssetManager::LoadAsset("UIRoot", AssetKind::Image));
    EXPECT_FALSE(AssetManager::LoadAsset("Texture/zh/missing"));
    EXPECT_FALSE(AssetManager::LoadAsset("../outside"));
    EXPECT_TRUE(log.Contains("找不到资源：Texture/zh/missing")) << log.Text();
    EXPECT_TRUE(log.Contains("找不到资源：../outside")) << log.Text();
    // It lies outside the temporary folder, so it is removed by hand.
    std::filesystem::remove(resources.path().parent_path() / "outside.json");
}

} // namespace
} // namespace nomlet
