// Loading all seven configuration tables from memory: the binary table files against the same
// data parsed from the JSON that tbdump prints, and against a plain copy of the table bytes (the
// floor of any load). The JSON run reports "binary_speedup", how many times faster the binary
// load is (the aim is at least 20). A timed load is a whole load as the game makes it: each file
// copied out of its source, decoded into a fresh root, and the root freed again (as the game
// frees the previous root when it installs a new one). Each run also reports "allocs_per_load",
// counted by this program's operator new. The tables' sources are found through
// NOMLET_SOURCE_DIR, set by the build.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <new>
#include <string>

#include "config/TableCompiler.h"
#include "config/TableJson.h"
#include "config/Tables.h"
#include "engine/AtomicFile.h"
#include "engine/BoundedJson.h"

namespace {
std::atomic<int64_t> allocations{0};
} // namespace

// Counting allocation functions for the whole program (the sized and aligned forms of delete
// forward to these by default). They are malloc and free underneath, which GCC takes for a
// mismatch once it sees both.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) {
    // A plain load and store, not a locked add, so that counting costs next to nothing.
    allocations.store(allocations.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using nomlet::Tables;

struct Fixture {
    std::map<std::string, std::string, std::less<>> files;
    std::string json;
};

const Fixture& Data() {
    static const Fixture fixture = [] {
        Fixture f;
        const std::filesystem::path sources = std::filesystem::path(NOMLET_SOURCE_DIR) / "data" / "tables";
        nomlet::Result<nomlet::CompiledTables> compiled = nomlet::TableCompiler::CompileDirectory(sources);
        if (!compiled) {
            std::fprintf(stderr, "config_load: %s\n", compiled.message().c_str());
            std::abort();
        }
        f.files = compiled->files;
        nlohmann::ordered_json json = nlohmann::ordered_json::object();
        for (std::string_view name : Tables::kFileNames) {
            json[std::string(name)] = nomlet::TableJson::TableToJson(compiled->tables, name);
        }
        f.json = json.dump(2);
        return f;
    }();
    return fixture;
}

double binaryNanosPerLoad = 0;

// Nanoseconds per iteration; also sets the "allocs_per_load" counter.
template <typename Body>
double TimedLoop(benchmark::State& state, Body&& body) {
    const int64_t allocationsBefore = allocations.load(std::memory_order_relaxed);
    const auto start = std::chrono::steady_clock::now();
    int64_t n = 0;
    for (auto _ : state) {
        body();
        ++n;
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    if (n == 0) return 0;
    state.counters["allocs_per_load"] =
        static_cast<double>(allocations.load(std::memory_order_relaxed) - allocationsBefore) / static_cast<double>(n);
    return std::chrono::duration<double, std::nano>(elapsed).count() / static_cast<double>(n);
}

void BM_LoadBinaryTables(benchmark::State& state) {
    const Fixture& data = Data();
    // The loader hands out copies, as a loader reading a bundle or a file would.
    const nomlet::TableLoader loader = nomlet::MemoryTableLoader(data.files);
    size_t bytes = 0;
    for (const auto& [name, file] : data.files) bytes += file.size();
    binaryNanosPerLoad = TimedLoop(state, [&] {
        auto tables = Tables::Load(loader);
        if (!tables) state.SkipWithError(tables.message().c_str());
        benchmark::DoNotOptimize(tables);
    });
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
    state.counters["input_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_LoadBinaryTables);

// The reference: the JSON text through nlohmann's own parser (after the same bounds check),
// as TablesFromJsonText read it before ParseBoundedJson had its quicker reader in front.
void BM_ParseJsonTables(benchmark::State& state) {
    const Fixture& data = Data();
    const double jsonNanos = TimedLoop(state, [&] {
        if (!nomlet::CheckJsonBounds(data.json, "tables JSON", nomlet::JsonLimits{nomlet::kMaxReadBytes, 64})) {
            state.SkipWithError("tables JSON out of bounds");
        }
        auto tables = nomlet::TableJson::TablesFromJson(nlohmann::json::parse(data.json));
        if (!tables) state.SkipWithError(tables.message().c_str());
        benchmark::DoNotOptimize(tables);
    });
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(data.json.size()));
    state.counters["input_bytes"] = static_cast<double>(data.json.size());
    if (binaryNanosPerLoad > 0) state.counters["binary_speedup"] = jsonNanos / binaryNanosPerLoad;
}
BENCHMARK(BM_ParseJsonTables);

void BM_CopyTableBytes(benchmark::State& state) {
    const Fixture& data = Data();
    for (auto _ : state) {
        for (const auto& [name, file] : data.files) {
            std::string copy = file;
            benchmark::DoNotOptimize(copy.data());
        }
    }
}
BENCHMARK(BM_CopyTableBytes);

} // namespace
