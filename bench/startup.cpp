// Process start-up, side by side with a trivial program of the same build (trivial_echo):
// the headless game from its start to its first `state` line, `nomlet --help`, and the trivial
// program from its start to echoing one line back. Each iteration starts a fresh process; the
// time runs until the awaited output has arrived (the process's exit is waited for untimed).

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

const fs::path kBuild = NOMLET_BUILD_DIR;

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "nomlet-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Starts `argv`, writes `input` to its stdin and closes it, and returns the seconds until its
// stdout has given `lines` newlines (or ended); then waits for it. Negative on failure.
double TimeUntilOutput(const std::vector<std::string>& args, const std::string& input, int lines) {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    for (int fd : {in[0], in[1], out[0], out[1]}) posix_spawn_file_actions_addclose(&actions, fd);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(in[1]);
        ::close(out[0]);
        return -1;
    }
    // The whole input at once, then its end: a script is read to its end before it runs.
    if (!input.empty() && ::write(in[1], input.data(), input.size()) != static_cast<ssize_t>(input.size())) lines = 0;
    ::close(in[1]);
    char buffer[4096];
    for (int seen = 0; seen < lines;) {
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        for (ssize_t i = 0; i < n; ++i) seen += buffer[i] == '\n';
    }
    const auto done = std::chrono::steady_clock::now();
    while (::read(out[0], buffer, sizeof buffer) > 0) {
    }
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::chrono::duration<double>(done - start).count();
}

void Run(benchmark::State& state, const std::vector<std::string>& args, const std::string& input, int lines) {
    for (auto _ : state) {
        const double seconds = TimeUntilOutput(args, input, lines);
        if (seconds < 0) {
            state.SkipWithError(("failed: " + args[0]).c_str());
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_TrivialFirstLine(benchmark::State& state) {
    Run(state, {(kBuild / "bench/trivial_echo").string()}, "state\n", 1);
}
BENCHMARK(BM_TrivialFirstLine)->UseManualTime()->Unit(benchmark::kMillisecond);

// A game on a data folder that already holds its saves (the folder is made by the first start).
void BM_HeadlessFirstState(benchmark::State& state) {
    TempFolder data;
    Run(state, {(kBuild / "src/app/nomlet").string(), "--headless", "--data-dir", data.path().string()}, "state\n", 1);
}
BENCHMARK(BM_HeadlessFirstState)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Help(benchmark::State& state) {
    Run(state, {(kBuild / "src/app/nomlet").string(), "--help"}, "", 1 << 20);
}
BENCHMARK(BM_Help)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
