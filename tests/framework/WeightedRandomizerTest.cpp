/*
 * Checks weighted drawing by counting many draws against the shares the weights predict. The
 * fixture's engine gets a fixed seed and a single worker so that runs are repeatable, and Draw
 * tallies results by name. An empty string stands for a draw that yields nothing.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/Engine.h"
#include "framework/WeightedRandomizer.h"

namespace nomlet {
namespace {

class WeightedRandomizerTest : public ::testing::Test {
protected:
    WeightedRandomizerTest() : engine(Options()) {}
    static EngineOptions Options() {
        EngineOptions options;
        options.workerThreads = 1;
        options.seed = 3;
        return options;
    }
    std::map<std::string, int> Draw(const WeightedRandomizer<std::string>& r, int times) {
        std::map<std::string, int> seen;
        for (int i = 0; i < times; ++i) ++seen[r.TakeOne()];
        return seen;
    }
    Engine engine;
};

TEST_F(WeightedRandomizerTest, DrawsFollowTheWeights) {
    const std::map<std::string, int> weights{{"common", 3}, {"rare", 1}, {"never", 0}};
    auto seen = Draw(WeightedRandomizer<std::string>::From(weights), 8000);
    // Weights 3, 1 and 0 total 4, so 8000 draws give about 6000 and 2000. The margin of 250 is
    // over six standard deviations (about 39).
    EXPECT_NEAR(seen["common"], 6000, 250);
    EXPECT_NEAR(seen["rare"], 2000, 250);
    // Uses count because operator[] would insert the missing name.
    EXPECT_EQ(seen.count("never"), 0u);
    EXPECT_EQ(seen.count(""), 0u);
}

TEST_F(WeightedRandomizerTest, NoResultWeightDrawsNothing) {
    const std::map<std::string, int> weights{{"a", 1}};
    auto randomizer = WeightedRandomizer<std::string>::From(weights);
    randomizer.noResultWeight = 3;
    auto seen = Draw(randomizer, 8000);
    // The empty result weighs 3 against 1 for "a", so it takes three quarters of the draws.
    EXPECT_NEAR(seen[""], 6000, 250);
    EXPECT_NEAR(seen["a"], 2000, 250);
}

TEST_F(WeightedRandomizerTest, ReferencesTheMapAndDrawsNothingFromNothing) {
    // Must outlive the randomizer, which refers to it.
    std::map<std::string, int> weights;
    auto randomizer = WeightedRandomizer<std::string>::From(weights);
    EXPECT_EQ(randomizer.TakeOne(), "");
    // A later change of the map is seen: it is referenced, not copied.
    weights["late"] = 1;
    EXPECT_EQ(randomizer.TakeOne(), "late");
}

} // namespace
} // namespace nomlet
