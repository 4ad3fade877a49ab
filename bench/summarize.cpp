// Reads the JSON results that bench.sh had every benchmark program write (one file per program,
// named after it) and prints one table: each figure beside its reference from the same run, the
// ratio between them and the figure's aim. Rows whose benchmarks did not run are left out.
//
//     summarize RESULTS_DIR

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// One measured value: a benchmark of a program, its time per iteration or one of its counters.
struct Figure {
    // Key into the results map that main fills: the file name without its "bench_" prefix and its
    // extension.
    const char* program;   // bench_<program>
    const char* benchmark; // the name before any "/arg" or "/manual_time"
    const char* counter;   // null: the iteration's real time
    // With a scale of 1e9, for example, a counter of 2.5e-8 is printed as 25 ns. Only Format
    // applies it; Lookup returns the counter unscaled.
    double scale = 1;      // a counter's value times this is in `unit`
    // Printed only beside a counter. For a time, Format picks ns, us or ms by its size.
    const char* unit = "";
};

// How the ratio reads: the figure over its reference ("x as long"), or the reference over the
// figure ("x faster").
enum class Ratio { Slower, Faster };

// One line of the printed table. When a reference is given, it must yield a positive value too, or
// the whole line is left out.
struct Row {
    const char* work;
    Figure figure;
    std::optional<Figure> reference;
    // Read only when there is a reference; the rows without one carry Slower as a filler and print
    // "-" for the ratio.
    Ratio ratio;
    // Text for the reader: it is printed as it stands and not compared with the ratio, so a missed
    // aim changes neither the output nor the exit code.
    const char* aim;
};

// Printed in this order. The names must match the benchmarks' registered names, template argument
// included, since a name that matches nothing silently drops its row. Rows that show a counter
// have no reference here; the ratio divides unscaled values, so a counter with a scale would need
// care if it were given one. A "|" in a text would split the table's cell.
const Row kRows[] = {
    {"Window: start to the first presented frame", {"window_start", "BM_WindowFirstFrame", nullptr},
     Figure{"window_start", "BM_BareSdlFirstFrame", nullptr}, Ratio::Slower, "<= 1.3x the bare SDL2 program"},
    {"Headless: start to the first state line, --login none", {"startup", "BM_HeadlessFirstState", nullptr},
     Figure{"startup", "BM_TrivialFirstLine", nullptr}, Ratio::Slower, "<= 5x the trivial program"},
    {"Headless: start to the first state line, stored login", {"startup", "BM_HeadlessLoginFirstState", nullptr},
     Figure{"startup", "BM_TrivialFirstLine", nullptr}, Ratio::Slower, "<= 5x the trivial program"},
    {"nomlet --help", {"startup", "BM_Help", nullptr}, Figure{"startup", "BM_TrivialFirstLine", nullptr}, Ratio::Slower,
     "-"},
    {"Save pass, main-thread share, 8 dirty documents", {"save_pass", "BM_SavePassAllDirty", nullptr},
     Figure{"save_pass", "BM_DumpEightDocuments", nullptr}, Ratio::Slower, "<= 2x the plain dump"},
    {"Serialising the 8 documents", {"save_pass", "BM_SerializeAllDocuments", nullptr},
     Figure{"save_pass", "BM_DumpEightDocuments", nullptr}, Ratio::Slower, "-"},
    {"Save pass, workers until written", {"save_pass", "BM_SavePassAllDirty", "workers_us", 1, "us"}, std::nullopt,
     Ratio::Slower, "-"},
    {"Load of the 7 binary tables vs JSON", {"config_load", "BM_LoadBinaryTables", nullptr},
     Figure{"config_load", "BM_ParseJsonTables", nullptr}, Ratio::Faster, ">= 20x faster than JSON"},
    {"Reading the shipped bundles vs nlohmann parsing their JSON", {"bundle_read", "BM_ReadShippedBundles", nullptr},
     Figure{"bundle_read", "BM_NlohmannParseOfTheirJson", nullptr}, Ratio::Slower, "-"},
    {"Load of the 7 binary tables vs copying their bytes", {"config_load", "BM_LoadBinaryTables", nullptr},
     Figure{"config_load", "BM_CopyTableBytes", nullptr}, Ratio::Slower, "-"},
    {"Headless bot, game seconds per second", {"headless_bot", "BM_ActiveBotFirstHalfHour", "game_s_per_s", 1, "game s/s"},
     std::nullopt, Ratio::Slower, ">= 20000"},
    {"Frame, ns per component with an idle Update", {"engine_step", "BM_EngineStep", "ns_per_component", 1e9, "ns"},
     std::nullopt, Ratio::Slower, "-"},
    {"Frame, ns per component with no per-frame hook", {"engine_step", "BM_EngineStepNoHooks", "ns_per_component", 1e9, "ns"},
     std::nullopt, Ratio::Slower, "-"},
    {"Save cipher, 4 KB", {"save_cipher", "BM_SaveCipherEncrypt4K", nullptr},
     Figure{"save_cipher", "BM_BareEvpEncrypt4K", nullptr}, Ratio::Slower, "<= 1.2x bare EVP"},
    {"Event bus, 10 subscribers", {"event_dispatch", "BM_BusDispatch", nullptr},
     Figure{"event_dispatch", "BM_DirectVirtualCalls", nullptr}, Ratio::Slower, "<= 3x virtual calls"},
    {"Event bus with an amount", {"event_dispatch", "BM_BusDispatchDouble", nullptr},
     Figure{"event_dispatch", "BM_DirectVirtualCallsDouble", nullptr}, Ratio::Slower, "<= 3x virtual calls"},
    {"Opening a loaded window", {"ui_window", "BM_OpenFromLoadedLayout", nullptr}, std::nullopt, Ratio::Slower, "-"},
    {"Reopening a kept window", {"ui_window", "BM_ReopenKeptLayout", nullptr}, std::nullopt, Ratio::Slower, "-"},
    {"Hit test, 300 nodes", {"ui_hittest", "BM_RaycastTop", nullptr}, std::nullopt, Ratio::Slower, "-"},
    {"Mixing one second of music and 8 effects", {"audio_mix", "BM_MixOneSecondOfMusicAndEightEffects", nullptr},
     std::nullopt, Ratio::Slower, "-"},
    {"Tap through the event system", {"ui_hittest", "BM_TapThroughEventSystem", nullptr}, std::nullopt,
     Ratio::Slower, "-"},
    {"Opening the shop: tap to first frame", {"screen_open", "BM_OpenScreen<ShopUICtrl>", nullptr}, std::nullopt,
     Ratio::Slower, "-"},
    {"Opening the settings: tap to first frame", {"screen_open", "BM_OpenScreen<SettingUICtrl>", nullptr}, std::nullopt,
     Ratio::Slower, "-"},
    {"Opening the leaderboard: tap to first frame", {"screen_open", "BM_OpenScreen<RankUICtrl>", nullptr}, std::nullopt,
     Ratio::Slower, "-"},
    {"Opening the attributes: tap to first frame", {"screen_open", "BM_OpenScreen<AttributeUICtrl>", nullptr}, std::nullopt,
     Ratio::Slower, "-"},
    {"Opening the ages: tap to first frame", {"screen_open", "BM_OpenScreen<AgeUICtrl>", nullptr}, std::nullopt,
     Ratio::Slower, "-"},
    {"Opening the foods: tap to first frame", {"screen_open", "BM_OpenScreen<FoodUICtrl>", nullptr}, std::nullopt,
     Ratio::Slower, "-"},
    {"Opening the equipment: tap to first frame", {"screen_open", "BM_OpenScreen<EquipUICtrl>", nullptr}, std::nullopt,
     Ratio::Slower, "-"},
    {"Opening the chests: tap to first frame", {"screen_open", "BM_OpenScreen<ChestUICtrl>", nullptr}, std::nullopt,
     Ratio::Slower, "-"},
    {"Opening the sign-in: tap to first frame", {"screen_open", "BM_OpenScreen<SignInUICtrl>", nullptr}, std::nullopt,
     Ratio::Slower, "-"},
    {"Opening the achievements: tap to first frame", {"screen_open", "BM_OpenScreen<AchieveUICtrl>", nullptr}, std::nullopt,
     Ratio::Slower, "-"},
};

// Brings the reported times to one unit so that two benchmarks registered with different units can
// be divided: 1.5 in "ms" becomes 1.5e6. A unit not listed is taken as nanoseconds already.
double Nanoseconds(double value, const std::string& unit) {
    if (unit == "us") return value * 1e3;
    if (unit == "ms") return value * 1e6;
    if (unit == "s") return value * 1e9;
    return value;
}

// Turns "BM_SavePassAllDirty/min_time:0.020/manual_time" into "BM_SavePassAllDirty". Without a
// slash, find gives npos and substr keeps the whole name. Runs of one benchmark with different
// arguments therefore share a base name.
std::string BaseName(const std::string& name) { return name.substr(0, name.find('/')); }

// The value of a figure: the median of repetitions when there are any, else the single run.
std::optional<double> Lookup(const std::map<std::string, json>& results, const Figure& figure) {
    auto file = results.find(figure.program);
    // The check for "benchmarks" must come before the access below: on a const json, operator[]
    // with a missing key is undefined behaviour.
    if (file == results.end() || !file->second.contains("benchmarks")) return std::nullopt;
    // Points into the results map, which outlives this call and is not changed by it, so no run is
    // copied.
    const json* chosen = nullptr;
    for (const json& run : file->second["benchmarks"]) {
        // An aggregate's "name" ends in a suffix such as "_median", which would not match;
        // "run_name" is free of it, so "name" is only the fallback.
        if (BaseName(run.value("run_name", run.value("name", ""))) != figure.benchmark) continue;
        // A benchmark that called SkipWithError has no usable time. The first such run met drops
        // the figure, even if another run of the same name was measured.
        if (run.contains("error_occurred") && run["error_occurred"].get<bool>()) return std::nullopt;
        const std::string aggregate = run.value("aggregate_name", "");
        // The first plain run is held until a median turns up and replaces it; a plain run cannot
        // replace a median. Other aggregates, such as the mean or the standard deviation, are
        // passed over.
        if (aggregate == "median" || (!chosen && aggregate.empty())) chosen = &run;
    }
    if (!chosen) return std::nullopt;
    if (figure.counter) {
        // Google Benchmark writes user counters as plain keys of the run object, beside
        // "real_time".
        if (!chosen->contains(figure.counter)) return std::nullopt;
        return (*chosen)[figure.counter].get<double>();
    }
    // For benchmarks with UseManualTime, "real_time" holds the time they set themselves, so the
    // save pass row shows the main thread's share alone.
    return Nanoseconds((*chosen)["real_time"].get<double>(), chosen->value("time_unit", "ns"));
}

// Takes the value as Lookup returns it: a raw counter, or nanoseconds. A time of 2345678 prints as
// "2.35 ms"; ms is the largest unit.
std::string Format(const Figure& figure, double value) {
    char text[64];
    if (figure.counter) {
        std::snprintf(text, sizeof text, "%.4g %s", value * figure.scale, figure.unit);
    } else if (value >= 1e6) {
        std::snprintf(text, sizeof text, "%.3g ms", value / 1e6);
    } else if (value >= 1e3) {
        std::snprintf(text, sizeof text, "%.3g us", value / 1e3);
    } else {
        std::snprintf(text, sizeof text, "%.3g ns", value);
    }
    return text;
}

} // namespace

// Exit code 2 means wrong usage and 1 a folder that could not be opened. A file that is not JSON
// is only reported on stderr, and the table is still printed from the others.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: summarize RESULTS_DIR\n");
        return 2;
    }
    std::map<std::string, json> results;
    std::error_code ec;
    // If the folder cannot be opened, ec is set and the iterator equals the end, so the loop body
    // does not run and the check after the loop reports the error.
    for (const auto& entry : fs::directory_iterator(argv[1], ec)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        // The last argument turns exceptions off: bad or empty input gives a discarded value,
        // tested next, instead of ending the program.
        json parsed = json::parse(in, nullptr, false);
        if (parsed.is_discarded()) {
            std::fprintf(stderr, "summarize: %s is not JSON; left out\n", entry.path().c_str());
            continue;
        }
        std::string program = entry.path().stem().string();
        // Here rfind with position 0 tests for a prefix, and 6 is the length of "bench_":
        // bench_save_pass.json is stored under "save_pass".
        if (program.rfind("bench_", 0) == 0) program = program.substr(6);
        results[program] = std::move(parsed);
    }
    if (ec) {
        std::fprintf(stderr, "summarize: cannot read %s: %s\n", argv[1], ec.message().c_str());
        return 1;
    }
    std::printf("| Work | Figure | Reference, same run | Ratio | Aim |\n|---|---|---|---|---|\n");
    for (const Row& row : kRows) {
        const auto figure = Lookup(results, row.figure);
        if (!figure) continue;
        std::string reference = "-", ratio = "-";
        if (row.reference) {
            const auto value = Lookup(results, *row.reference);
            // Without a usable reference the row would have no ratio, so it is skipped entirely.
            // The tests for zero also protect the division in both directions.
            if (!value || *value <= 0 || *figure <= 0) continue;
            reference = std::string(row.reference->benchmark) + ": " + Format(*row.reference, *value);
            char text[32];
            // Both values are in nanoseconds here. A figure of 3000 against 2000 gives "1.50x";
            // for Faster, 50000 against 1000000 gives "20.0x faster".
            if (row.ratio == Ratio::Slower) std::snprintf(text, sizeof text, "%.2fx", *figure / *value);
            else std::snprintf(text, sizeof text, "%.1fx faster", *value / *figure);
            ratio = text;
        }
        std::printf("| %s | %s | %s | %s | %s |\n", row.work, Format(row.figure, *figure).c_str(), reference.c_str(),
                    ratio.c_str(), row.aim);
    }
    return 0;
}
