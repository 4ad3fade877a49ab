// ComponentCast answers as dynamic_cast does, the first time and from its remembered table, for
// a cross cast to another base (at an offset or none) and a miss; and so on every thread, each
// with its own table made on its first cast.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "engine/Component.h"

namespace nomlet {
namespace {

struct Mark {
    virtual ~Mark() = default;
    int mark = 7;
};
struct Unmarked : Component {};
struct MarkedAfter : Component, Mark {};  // the Mark lies after the Component
struct MarkedBefore : Mark, Component {}; // the Component lies after the Mark

// Each component's casts, twice over, compared with dynamic_cast; the failures are counted so
// that another thread can report them.
int CastFaults(const std::vector<Component*>& components) {
    int faults = 0;
    for (int round = 0; round < 2; ++round) {
        for (Component* component : components) {
            if (ComponentCast<Mark>(component) != dynamic_cast<Mark*>(component)) ++faults;
            if (ComponentCast<MarkedBefore>(component) != dynamic_cast<MarkedBefore*>(component)) ++faults;
            if (ComponentCast<const MarkedAfter>(component) != dynamic_cast<const MarkedAfter*>(component)) ++faults;
        }
    }
    if (ComponentCast<Mark>(nullptr) != nullptr) ++faults;
    return faults;
}

TEST(ComponentCastTest, AnswersAsDynamicCastOnEveryThread) {
    Unmarked unmarked;
    MarkedAfter after;
    MarkedBefore before;
    const std::vector<Component*> components{&unmarked, &after, &before};
    ASSERT_NE(static_cast<void*>(dynamic_cast<Mark*>(static_cast<Component*>(&after))), static_cast<void*>(&after));
    EXPECT_EQ(CastFaults(components), 0);
    EXPECT_EQ(ComponentCast<Mark>(&after)->mark, 7);
    for (int thread = 0; thread < 2; ++thread) {
        int faults = -1;
        std::thread([&] { faults = CastFaults(components); }).join();
        EXPECT_EQ(faults, 0) << "thread " << thread;
    }
    EXPECT_EQ(CastFaults(components), 0);
}

} // namespace
} // namespace nomlet
