// Loading all seven configuration tables from memory: the binary table files against the same
// data parsed from the JSON that tbdump prints, and against a plain copy of the table bytes (the
// floor of any load). The JSON run reports "binary_speedup", how many times faster the binary
// load is (the aim is at least 20). The tables' sources are found through NOMLET_SOURCE_DIR, set
// by the build.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>

#include "config/TableCompiler.h"
#include "config/TableJson.h"
#include "config/Tables.h"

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

template <typename Body>
double TimedLoop(benchmark::State& state, Body&& body) {
    const auto start = std::chrono::steady_clock::now();
    int64_t n = 0;
    for (auto _ : state) {
        body();
        ++n;
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    return n == 0 ? 0 : std::chrono::duration<double, std::nano>(elapsed).count() / static_cast<double>(n);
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

void BM_ParseJsonTables(benchmark::State& state) {
    const Fixture& data = Data();
    const double jsonNanos = TimedLoop(state, [&] {
        auto tables = nomlet::TableJson::TablesFromJsonText(data.json);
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
