/*
 * Checks the text-driven control of the UI: opening and closing windows by class name, tapping
 * nodes by path and printing the node tree. Opening only requests a window, so the tests step
 * frames before they look at the result. Clicks go through real touch handling, and the shared
 * trace shows which button handler ran.
 */
#include "UITestWindows.h"

#include "framework/UIDriver.h"

namespace nomlet {
namespace {

using test::TestAUICtrl;
using test::TestMainUICtrl;
using test::TestTopUICtrl;
using test::Trace;

class UIDriverTest : public test::UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        // Opening by name works only for registered classes; other names give the error checked in
        // the first test.
        UIManager::RegisterWindow<TestAUICtrl>();
        UIManager::RegisterWindow<TestMainUICtrl>();
        UIManager::RegisterWindow<TestTopUICtrl>();
    }
};

TEST_F(UIDriverTest, OpenCloseAndListWindowsByName) {
    ASSERT_TRUE(UIDriver::Open("TestMainUICtrl"));
    ASSERT_TRUE(UIDriver::Open("TestAUICtrl"));
    ASSERT_TRUE(UIDriver::Open("TestTopUICtrl"));
    // The windows are on different layers and open one per frame, so three requests need three
    // frames.
    Frames(3);
    EXPECT_EQ(UIDriver::FormatWindows(), "MainMenu: TestMainUICtrl\nNormal: TestAUICtrl\nTop: TestTopUICtrl\n");
    ASSERT_TRUE(UIDriver::Close("TestAUICtrl"));
    auto layers = UIDriver::Windows();
    ASSERT_EQ(layers.size(), 2u);
    // A layer without open windows is left out of the list, so Top moves to index 1 once Normal is
    // empty.
    EXPECT_EQ(layers[1].group, EWinSortingGroup::Top);

    Status unknown = UIDriver::Open("NoSuchCtrl");
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.message(), "open: no window class 'NoSuchCtrl'");
    EXPECT_FALSE(UIDriver::Close("NoSuchCtrl"));
}

TEST_F(UIDriverTest, ClickFindsTheNodeInTheTopmostWindowThatHasIt) {
    ASSERT_TRUE(UIDriver::Open("TestMainUICtrl"));
    ASSERT_TRUE(UIDriver::Open("TestAUICtrl"));
    ASSERT_TRUE(UIDriver::Open("TestTopUICtrl"));
    Frames(3);
    // All three have an OkBtn; the tips window is topmost.
    auto click = UIDriver::Click("OkBtn");
    ASSERT_TRUE(click) << click.message();
    EXPECT_EQ(click->window, "TestTopUICtrl");
    EXPECT_EQ(Trace().back(), "T:ok");
    // Naming the window picks its node; the tap still lands on whatever is on top there.
    click = UIDriver::Click("TestAUICtrl:OkBtn");
    ASSERT_TRUE(click);
    EXPECT_EQ(click->window, "TestAUICtrl");
    // The tips window is still open but does not cover A's button, so A's own handler runs.
    EXPECT_EQ(Trace().back(), "A:ok");
    click = UIDriver::Click("TestAUI:CloseBtn"); // the layout's name works too
    ASSERT_TRUE(click);
    EXPECT_FALSE(ui().Get<TestAUICtrl>()->IsOpen());
}

TEST_F(UIDriverTest, ClickErrorsSayWhatIsMissing) {
    ASSERT_TRUE(UIDriver::Open("TestAUICtrl"));
    Frames(1);
    struct Case {
        const char* path;
        const char* message;
    };
    // Text before a colon names the window and the rest is the node path. Panel is inactive, so
    // its Hint is found but cannot be tapped, and the message gives the full path from the root.
    const Case cases[] = {
        {"Nope", "click: no open window has a node 'Nope'"},
        {"TestTopUICtrl:OkBtn", "click: no open window 'TestTopUICtrl'"},
        {"TestAUICtrl:Nope", "click: window 'TestAUICtrl' has no node 'Nope'"},
        {"Panel/Hint", "click: node 'UIRoot/Normal/TestAUI/Panel/Hint' is not shown"},
        {"", "click: no node path given"},
    };
    for (const Case& c : cases) {
        auto click = UIDriver::Click(c.path);
        ASSERT_FALSE(click) << c.path;
        EXPECT_EQ(click.message(), c.message);
    }
}

TEST_F(UIDriverTest, TreeShowsNodesActiveFlagsWidgetsAndTexts) {
    ASSERT_TRUE(UIDriver::Open("TestAUICtrl"));
    Frames(1);
    auto tree = UIDriver::FormatTree("TestAUICtrl");
    ASSERT_TRUE(tree) << tree.message();
    EXPECT_NE(tree->find("TestAUI\n"), std::string::npos) << *tree;
    // Each level is indented by two spaces, widget types stand in brackets and a text's content in
    // quotes.
    EXPECT_NE(tree->find("  OkBtn [Image, Button]\n    Label \"OK\"\n"), std::string::npos) << *tree;
    // The inactive flag marks the node that is switched off itself; Hint below it carries no flag.
    EXPECT_NE(tree->find("  Panel (inactive)\n    Hint \"hint text\"\n"), std::string::npos) << *tree;
    // The class is registered but was never opened, so there is no tree to show and the call
    // fails.
    EXPECT_FALSE(UIDriver::Tree("TestTopUICtrl")); // no layout yet
    EXPECT_FALSE(UIDriver::Tree("Unknown"));
}

} // namespace
} // namespace nomlet
