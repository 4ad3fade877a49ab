// One save pass with all eight documents dirty: the main thread's share (serialisation and
// hand-off to the workers) and the time until the workers have encrypted and written every
// file, per pass. The files go to a folder under the system's temporary directory; the worker
// time is dominated by its file system's sync.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "config/EquipSlots.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/WorkerPool.h"
#include "save/SaveDocManager.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class BenchFolder {
public:
    BenchFolder() {
        std::string pattern = (fs::temp_directory_path() / "nomlet-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~BenchFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Gives the documents a realistic size: a few dozen owned items and challenge levels.
void FillDocuments(nomlet::SaveDocManager& m) {
    m.player_uid = "";
    for (int slot = 1; slot <= nomlet::kEquipSlotCount; ++slot) {
        for (int level = 1; level <= 6; ++level) m.Attribute.SetEquipCount(nomlet::EquipId(slot, level), level);
    }
    for (int food = 1; food <= 20; ++food) m.Attribute.Data.ChallengeLevel[food] = food % 4;
    m.Game.SetGold(123456789.125);
    m.Player.SetUserName(std::string("bench-player"));
}

void BM_SavePassAllDirty(benchmark::State& state) {
    nomlet::Log::SetEnabled(false);
    BenchFolder folder;
    {
        nomlet::Engine engine;
        nomlet::SaveDocManagerConfig config;
        config.docDir = folder.path() / "Doc";
        config.aesKey = "bench-key-0123456789abcdef012345";
        config.aesIv = "bench-iv-0123456";
        auto& m = nomlet::SaveDocManager::Instance();
        if (!m.Initialize(std::move(config)).ok()) {
            state.SkipWithError("save manager did not start");
            return;
        }
        FillDocuments(m);
        m.SavePass();
        m.WaitForWrites();

        double mainSeconds = 0;
        double workerSeconds = 0;
        for (auto _ : state) {
            m.SaveAll();
            m.Game.SetGold(m.Game.Gold() + 1);
            const auto start = Clock::now();
            m.SavePass();
            const auto handedOff = Clock::now();
            m.WaitForWrites();
            const auto written = Clock::now();
            m.toSync.clear();
            const double main = std::chrono::duration<double>(handedOff - start).count();
            mainSeconds += main;
            workerSeconds += std::chrono::duration<double>(written - handedOff).count();
            state.SetIterationTime(main);
        }
        const double passes = static_cast<double>(state.iterations());
        state.counters["main_us"] = mainSeconds / passes * 1e6;
        state.counters["workers_us"] = workerSeconds / passes * 1e6;
    }
    nomlet::Log::SetEnabled(true);
}
// Iteration time is the main thread's share; workers_us is the wait for the writes after it. Each
// pass also waits ~1.5 ms for its files outside the timed share, so the default minimum of timed
// time would take minutes: a shorter one still gives over a thousand passes.
BENCHMARK(BM_SavePassAllDirty)->UseManualTime()->MinTime(0.02)->Unit(benchmark::kMicrosecond);

// The serialisation share of the main thread's work: the eight texts alone, no hand-off.
void BM_SerializeAllDocuments(benchmark::State& state) {
    nomlet::Engine engine;
    auto& m = nomlet::SaveDocManager::Instance();
    FillDocuments(m);
    nomlet::ISaveDoc* docs[] = {&m.Version, &m.Player, &m.Game, &m.Attribute, &m.SignIn, &m.Chest, &m.Offline, &m.Achievement};
    for (auto _ : state) {
        for (nomlet::ISaveDoc* doc : docs) {
            std::string text = doc->Serialize();
            benchmark::DoNotOptimize(text);
        }
    }
}
BENCHMARK(BM_SerializeAllDocuments)->Unit(benchmark::kMicrosecond);

// The floor of any hand-off to a writer that sleeps: the cost to the submitting thread of one job
// given to a pool whose only thread is blocked waiting for work (a condition variable's wake, a
// system call that, in a virtual machine, usually sends an interrupt to another processor). A
// pass after a quiet spell cannot hand its texts over for less than this.
void BM_WakeSleepingWriter(benchmark::State& state) {
    nomlet::WorkerPool pool(1, nomlet::WorkerPriority::Background);
    pool.Submit([] {});
    pool.WaitIdle();
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::microseconds(200)); // the thread is asleep again
        const auto start = Clock::now();
        pool.Submit([] {});
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        pool.WaitIdle();
    }
}
BENCHMARK(BM_WakeSleepingWriter)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The reference: nlohmann's compact dump of the same eight documents, their trees built beforehand.
void BM_DumpEightDocuments(benchmark::State& state) {
    nomlet::Engine engine;
    auto& m = nomlet::SaveDocManager::Instance();
    FillDocuments(m);
    nomlet::ISaveDoc* docs[] = {&m.Version, &m.Player, &m.Game, &m.Attribute, &m.SignIn, &m.Chest, &m.Offline, &m.Achievement};
    std::vector<nlohmann::ordered_json> trees;
    for (nomlet::ISaveDoc* doc : docs) trees.push_back(nlohmann::ordered_json::parse(doc->Serialize()));
    for (auto _ : state) {
        for (const auto& tree : trees) {
            std::string text = tree.dump();
            benchmark::DoNotOptimize(text);
        }
    }
}
BENCHMARK(BM_DumpEightDocuments)->Unit(benchmark::kMicrosecond);

} // namespace
