#pragma once
// A list of listeners a widget calls (a button's onClick, a toggle's onValueChanged). AddListener
// returns an id for RemoveListener. Invoke calls the listeners present when it starts, in the
// order they were added; listeners added or removed meanwhile count from the next Invoke. Main
// thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace nomlet {

template <typename... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    uint64_t AddListener(Listener listener) {
        const uint64_t id = ++nextId_;
        listeners_.push_back({id, std::make_shared<Listener>(std::move(listener))});
        return id;
    }
    void RemoveListener(uint64_t id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t Count() const { return listeners_.size(); }

    void Invoke(Args... args) const {
        const auto snapshot = listeners_;
        for (const auto& entry : snapshot) (*entry.listener)(args...);
    }

private:
    struct Entry {
        uint64_t id;
        std::shared_ptr<Listener> listener; // shared so that a snapshot outlives a removal
    };
    std::vector<Entry> listeners_;
    uint64_t nextId_ = 0;
};

} // namespace nomlet
