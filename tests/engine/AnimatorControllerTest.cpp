/*
 * Checks AnimatorController::Parse, which takes JSON text and a name for messages and returns
 * either a controller or a failure message. One test parses a valid controller and looks at how
 * names became indices and how events were ordered. The other runs a table of faulty documents and
 * checks that each message says where the fault lies.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/AnimatorController.h"

namespace nomlet {
namespace {

TEST(AnimatorControllerTest, ReadsStatesEventsAndTransitions) {
    auto controller = AnimatorController::Parse(R"({
      "parameters": [ { "name": "hand", "type": "int", "default": 1 }, { "name": "eat", "type": "trigger" } ],
      "layers": [ { "name": "body", "defaultState": "b",
        "states": [
          { "name": "a", "length": 1, "events": [ { "name": "late", "time": 0.8 }, { "name": "early", "time": 0.1 } ],
            "transitions": [ { "to": "b", "exitTime": 0.9, "conditions": [ { "parameter": "hand", "mode": "equals", "value": 1 } ] } ] },
          { "name": "b", "length": 2, "loop": true, "speed": 0.5,
            "transitions": [ { "to": "a", "conditions": [ { "parameter": "eat", "mode": "if" } ] } ] } ] } ] })",
                                                "ok.json");
    ASSERT_TRUE(controller.ok()) << controller.message();
    const AnimatorController& c = **controller;
    // Lookup gives the position in the parameter list, and hand is declared first.
    EXPECT_EQ(c.FindParameter("hand"), 0);
    EXPECT_EQ(c.Parameters()[0].defaultValue, 1);
    const AnimatorLayer& layer = c.Layers()[0];
    // The default state is named in the JSON but stored as an index: a is 0 and b is 1.
    EXPECT_EQ(layer.defaultState, 1);
    ASSERT_EQ(layer.states[0].events.size(), 2u);
    // The JSON lists late at 0.8 before early at 0.1, so finding early first shows that parsing
    // sorted them.
    EXPECT_EQ(layer.states[0].events[0].name, "early") << "events are kept in time order";
    // The exit time is optional, since a transition may rely on conditions alone as the one from b
    // to a does, so it is dereferenced here.
    EXPECT_EQ(*layer.states[0].transitions[0].exitTime, 0.9);
    EXPECT_TRUE(layer.states[1].loop);
    EXPECT_EQ(layer.states[1].speed, 0.5);
}

TEST(AnimatorControllerTest, BadDataIsRejectedWithItsPlace) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Messages count events, transitions and conditions from 1, so the first event is "event 1".
    // Some documents hold two faults and so fix the order of the checks: the one defining p twice
    // also has an empty layer list, yet the parameter must be reported, not the missing layers. A
    // length of 0 is not negative, but it is still refused once the clip loops.
    const Case cases[] = {
        {"[1]", "bad.json: the root must be an object"},
        {"{\"layers\": []}", "no layers"},
        {"{\"layers\": [{\"name\": \"l\", \"states\": []}]}", "layer l: no states"},
        {"{\"layers\": [{\"name\": \"l\", \"states\": [{\"name\": \"s\", \"length\": -1}]}]}",
         "layer l: state s: \"length\" is negative"},
        {"{\"layers\": [{\"name\": \"l\", \"states\": [{\"name\": \"s\", \"length\": 0, \"loop\": true}]}]}",
         "a looping clip needs a positive length"},
        {"{\"layers\": [{\"name\": \"l\", \"states\": [{\"name\": \"s\", \"length\": 1, \"events\": [{\"name\": \"e\", "
         "\"time\": 1.5}]}]}]}",
         "state s: event 1: time 1.500000 is outside the clip"},
        {"{\"layers\": [{\"name\": \"l\", \"states\": [{\"name\": \"s\", \"length\": 1, \"transitions\": [{\"to\": "
         "\"t\", \"exitTime\": 1}]}]}]}",
         "state s: transition 1: unknown state t"},
        {"{\"layers\": [{\"name\": \"l\", \"states\": [{\"name\": \"s\", \"length\": 1, \"transitions\": [{\"to\": "
         "\"s\", \"conditions\": [{\"parameter\": \"p\", \"mode\": \"if\"}]}]}]}]}",
         "condition 1: unknown parameter p"},
        {"{\"parameters\": [{\"name\": \"p\", \"type\": \"float\"}], \"layers\": [{\"name\": \"l\", \"states\": "
         "[{\"name\": \"s\", \"length\": 1, \"transitions\": [{\"to\": \"s\", \"conditions\": [{\"parameter\": \"p\", "
         "\"mode\": \"equals\", \"value\": 1}]}]}]}]}",
         "mode equals does not apply to the float parameter p"},
        {"{\"layers\": [{\"name\": \"l\", \"states\": [{\"name\": \"s\", \"length\": 1, \"transitions\": [{\"to\": "
         "\"s\"}]}]}]}",
         "a transition needs an exit time or a condition"},
        {"{\"parameters\": [{\"name\": \"p\", \"type\": \"int\"}, {\"name\": \"p\", \"type\": \"bool\"}], "
         "\"layers\": []}",
         "parameter p: defined twice"},
        {"{\"parameters\": [{\"name\": \"p\", \"type\": \"double\"}], \"layers\": []}", "unknown parameter type"},
        {"{\"layers\": [{\"name\": \"l\", \"defaultState\": \"x\", \"states\": [{\"name\": \"s\", \"length\": 1}]}]}",
         "layer l: unknown default state x"},
        {"not json", "bad.json: not valid JSON"},
    };
    // An accepted document ends the test at the ASSERT, because there would be no failure message
    // to compare, whereas a wrong message lets the remaining cases run.
    for (const Case& c : cases) {
        auto controller = AnimatorController::Parse(c.json, "bad.json");
        ASSERT_FALSE(controller.ok()) << c.json;
        // A substring match lets a table entry leave out the file name and the outer layers of the
        // place.
        EXPECT_NE(controller.message().find(c.message), std::string::npos) << controller.message();
    }
}

} // namespace
} // namespace nomlet
