#pragma once
// The handler list of one event key, shared copy-on-write between the channel and the dispatches
// running over it. A dispatch takes a snapshot by bumping a count; a change made while a snapshot
// is held copies the list first, so the running dispatch keeps walking the list as it was. The
// count is not atomic: the bus lives on the main thread.

#include <cassert>
#include <utility>
#include <vector>

namespace nomlet::detail {

template <typename H>
class HandlerList {
    struct Block {
        int refs = 1;
        std::vector<H> items;
    };

public:
    // Keeps one version of the list alive and unchanged while it exists.
    class Snapshot {
    public:
        explicit Snapshot(Block* block) : block_(block) { ++block_->refs; }
        ~Snapshot() { Release(block_); }
        Snapshot(const Snapshot&) = delete;
        Snapshot& operator=(const Snapshot&) = delete;
        const std::vector<H>& Items() const { return block_->items; }

    private:
        Block* block_;
    };

    HandlerList() = default;
    ~HandlerList() { Release(block_); }
    HandlerList(const HandlerList&) = delete;
    HandlerList& operator=(const HandlerList&) = delete;
    HandlerList(HandlerList&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
    HandlerList& operator=(HandlerList&&) = delete;

    bool Empty() const { return !block_ || block_->items.empty(); }
    size_t Size() const { return block_ ? block_->items.size() : 0; }
    const std::vector<H>& Items() const {
        static const std::vector<H> kNone;
        return block_ ? block_->items : kNone;
    }

    // Only call when Empty() is false.
    Snapshot Share() const {
        assert(block_ && "snapshot of an empty handler list");
        return Snapshot(block_);
    }

    // The list to change; copied first when a dispatch holds the current version.
    std::vector<H>& Mutable() {
        if (!block_) {
            block_ = new Block();
        } else if (block_->refs > 1) {
            Block* copy = new Block{1, block_->items};
            --block_->refs;
            block_ = copy;
        }
        return block_->items;
    }

private:
    static void Release(Block* block) {
        if (block && --block->refs == 0) delete block;
    }

    Block* block_ = nullptr;
};

} // namespace nomlet::detail
