// Reading the shipped asset bundles as every start does, from bytes already in memory (the file
// reads are the kernel's and not timed; each read copies the bytes, as a read fills a fresh
// buffer): checking each file, indexing its entries and parsing its
// prefabs into node trees and its other JSON into documents. The reference is nlohmann's parser
// alone run over the same JSON entries, building trees that nothing uses.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/AtomicFile.h"
#include "services/AssetBundle.h"
#include "services/BundleFile.h"

namespace nomlet {
namespace {

// Every bundle file below the build's AssetBundles folder, by bundle name.
const std::vector<std::pair<std::string, std::string>>& Bundles() {
    static const std::vector<std::pair<std::string, std::string>> bundles = [] {
        std::vector<std::pair<std::string, std::string>> read;
        const std::filesystem::path root = std::filesystem::path(NOMLET_BUILD_DIR) / "AssetBundles";
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file()) continue;
            if (Result<std::string> bytes = ReadWholeFile(entry.path())) {
                read.emplace_back(entry.path().lexically_relative(root).string(), std::move(bytes).value());
            }
        }
        return read;
    }();
    return bundles;
}

void BM_ReadShippedBundles(benchmark::State& state) {
    if (Bundles().empty()) state.SkipWithError("no bundles under " NOMLET_BUILD_DIR "/AssetBundles");
    for (auto _ : state) {
        for (const auto& [name, bytes] : Bundles()) {
            Result<BundlePtr> bundle = AssetBundle::FromBytes(name, bytes);
            if (!bundle) state.SkipWithError(bundle.message().c_str());
            benchmark::DoNotOptimize(bundle);
        }
    }
}
BENCHMARK(BM_ReadShippedBundles)->Unit(benchmark::kMicrosecond);

void BM_NlohmannParseOfTheirJson(benchmark::State& state) {
    std::vector<std::string_view> texts;
    for (const auto& [name, bytes] : Bundles()) {
        Result<BundleFile::Index> index = BundleFile::ReadIndex(bytes, name);
        if (!index) continue;
        for (const BundleFile::Entry& entry : index->entries) {
            if (entry.kind == AssetKind::Prefab) texts.push_back(std::string_view(bytes).substr(index->dataStart + entry.offset, entry.size));
        }
    }
    if (texts.empty()) state.SkipWithError("no JSON entries in the bundles");
    for (auto _ : state) {
        for (std::string_view text : texts) {
            nlohmann::json json = nlohmann::json::parse(text);
            benchmark::DoNotOptimize(json);
        }
    }
}
BENCHMARK(BM_NlohmannParseOfTheirJson)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace nomlet
