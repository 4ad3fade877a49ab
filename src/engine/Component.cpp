#include "engine/Component.h"

#include <utility>
#include <vector>

namespace nomlet::detail {

namespace {

// The calling thread's cast tables. When the thread ends they are freed and every cast's pointer
// to its table is reset, so that a cast made later in the thread's end (a destructor that runs
// after these) falls back to dynamic_cast instead of reading freed memory.
struct ThreadCastTables {
    std::vector<std::pair<CastEntry**, std::unique_ptr<CastEntry[]>>> tables;
    ~ThreadCastTables();
};

thread_local bool tablesGone = false;
thread_local ThreadCastTables threadTables;

ThreadCastTables::~ThreadCastTables() {
    for (auto& [owner, table] : tables) *owner = nullptr;
    tablesGone = true;
}

} // namespace

CastEntry* NewCastTable(CastEntry** owner) {
    if (tablesGone) return nullptr;
    auto table = std::make_unique<CastEntry[]>(kCastSlots);
    CastEntry* made = table.get();
    threadTables.tables.emplace_back(owner, std::move(table));
    return made;
}

} // namespace nomlet::detail
