#pragma once
// The process-wide state one run of the game sets up and the next run in the same process must not
// inherit: installed sources and handlers, caches, plain singletons. Each layer registers named
// reset hooks for its own state (RegisterEngineProcessState, RegisterSaveProcessState, ...) from
// explicit calls of the start-up flow, so that a static library never depends on a registrar
// object the linker may drop. Leaving the game runs every hook, the last registered first: a layer
// registers after the layers it builds on, so its state (which may refer to theirs) goes first.
//
// A hook puts its state back to what a fresh process has and may run any number of times.
// Registering a name again keeps its first hook and place, so start-up may register on every
// start. Main thread only.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace nomlet {

class ProcessState {
public:
    ProcessState() = delete;

    using Hook = std::function<void()>;

    // Adds `hook` under `name` ("<layer>.<what>", for messages and tests); a name already
    // registered is left as it is.
    static void Register(std::string name, Hook hook);
    static bool IsRegistered(std::string_view name);
    // The registered names, in registration order.
    static std::vector<std::string> Names();

    // Runs every hook, newest first. Hooks registered while it runs (a singleton a hook creates,
    // say) run at the next call, not this one.
    static void ResetAll();
};

} // namespace nomlet
