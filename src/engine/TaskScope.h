#pragma once
// Owns the task chains an object started. Spawn() starts a Task<void> at once (it runs until its
// first suspension); a chain that ends is freed, and a failure inside it is logged with the
// scope's name, never swallowed. Destroying the scope (or CancelAll) cancels and frees every chain
// still suspended. A component's scope dies with the component, so nothing it started can resume
// into it afterwards.

#include <cstdint>
#include <map>
#include <string>

#include "engine/Task.h"

namespace nomlet {

class TaskScope {
public:
    explicit TaskScope(std::string name = "tasks") : name_(std::move(name)) {}
    ~TaskScope() { CancelAll(); }
    TaskScope(const TaskScope&) = delete;
    TaskScope& operator=(const TaskScope&) = delete;

    void Spawn(Task<void> task);
    void CancelAll();
    size_t Running() const { return running_.size(); }
    const std::string& Name() const { return name_; }

private:
    friend class TaskPromiseBase;
    void OnChainFinished(uint64_t id, std::exception_ptr failure) noexcept;

    std::string name_;
    uint64_t nextId_ = 0;
    struct Chain {
        Task<void> task;
        std::shared_ptr<TaskContext> context;
    };
    std::map<uint64_t, Chain> running_;
};

} // namespace nomlet
