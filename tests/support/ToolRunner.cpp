/*
 * Starts a program with posix_spawn, waits for it to end and returns its exit code with what it
 * wrote. Standard output and error go to two files in a fresh folder, which are read back after
 * the wait and then removed. There is no time limit, so a program that hangs also hangs its test.
 */
#include "support/ToolRunner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace nomlet::test {

namespace {
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace

ToolRun RunTool(const std::string& program, const std::vector<std::string>& args, const EnvironmentChanges& environment) {
    // Output goes to files, so that a chatty tool can never fill a pipe and block.
    char pattern[] = "/tmp/nomlet-tool-XXXXXX";
    const std::filesystem::path dir = ::mkdtemp(pattern);
    const std::string outPath = (dir / "out").string();
    const std::string errPath = (dir / "err").string();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> argvText{program};
    argvText.insert(argvText.end(), args.begin(), args.end());
    // The pointers are taken only once argvText is complete, since a later push_back could move
    // the strings; envText below keeps the same order.
    std::vector<char*> argv;
    for (std::string& a : argvText) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // Every variable named in the changes is dropped here, whether it is to be set or removed,
        // so a new value never stands beside the inherited one.
        if (!environment.count(entry.substr(0, entry.find('=')))) envText.push_back(entry);
    }
    for (const auto& [name, value] : environment) {
        if (value) envText.push_back(name + "=" + *value);
    }
    std::vector<char*> envp;
    for (std::string& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);

    ToolRun run;
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        // A signal can interrupt the wait before the child ends, so it is tried again.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        // A program killed by a signal has no exit status and gives -1, as does one that could not
        // be started.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = ReadAll(outPath);
    run.err = ReadAll(errPath);
    std::filesystem::remove_all(dir);
    return run;
}

} // namespace nomlet::test
