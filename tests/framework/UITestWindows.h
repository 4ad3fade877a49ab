/*
 * Lets tests of the window manager observe windows purely through a shared log. The windows append
 * their lifecycle events and clicks to Trace, while the fixture gives its layout source to the
 * UIManager singleton and steps the engine so that pending loads can progress. Since the log is
 * shared by the whole process, the fixture empties it before and after each test.
 */
#pragma once
// Test windows over the layouts in data/Prefab/UI/Test, a layout source that can hold a load back
// or fail it, and a fixture with an initialised window manager.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/Awaitables.h"
#include "engine/ComponentRegistry.h"
#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/UIManager.h"
#include "support/TempDir.h"

namespace nomlet::test {

class TestView : public UIView {
public:
    Handle<Button> OkBtn;
    Handle<Button> CloseBtn;
    Handle<Text> Title;

protected:
    void BindWidgets(WidgetBinder& b) override {
        b.Bind(OkBtn, "OkBtn");
        b.Bind(CloseBtn, "CloseBtn");
        b.Bind(Title, "Title");
    }
};

// What the test windows did, in order ("A:init", "A:open", "A:ok", "A:close", "A:register1").
inline std::vector<std::string>& Trace() {
    static std::vector<std::string> trace;
    return trace;
}

// Tag prefixes each trace entry, so the entries of several windows can be told apart in one log.
// Group is fixed per type.
template <char Tag, EWinSortingGroup Group>
class TestWindow : public BaseUI<TestView> {
public:
    EWinSortingGroup SortingGroup() const override { return Group; }
    void OnInitRoot() override {
        Trace().push_back(std::string(1, Tag) + ":init");
        // The listeners capture this, so they must not fire once the window is gone.
        view->OkBtn->onClick.AddListener([this] { Trace().push_back(std::string(1, Tag) + ":ok"); });
        view->CloseBtn->onClick.AddListener([this] { Close(); });
    }
    void OnOpen() override {
        Trace().push_back(std::string(1, Tag) + ":open");
        // The open entry is logged first, so it stands even when the window destroys itself here.
        // Nothing may touch members after this call.
        if (destroyOnOpen) UIManager::Instance().DestroyUI(this);
    }
    void OnClose() override { Trace().push_back(std::string(1, Tag) + ":close"); }
    void OnRegister(bool subscribe) override { Trace().push_back(std::string(1, Tag) + (subscribe ? ":register1" : ":register0")); }
    bool destroyOnOpen = false;
};

class TestAUICtrl : public TestWindow<'A', EWinSortingGroup::Normal> {
public:
    std::string Prefab() const override { return "Test/TestAUI"; }
};
class TestBUICtrl : public TestWindow<'B', EWinSortingGroup::Normal> {
public:
    std::string Prefab() const override { return "Test/TestBUI"; }
};
class TestMainUICtrl : public TestWindow<'M', EWinSortingGroup::MainMenu> {
public:
    std::string Prefab() const override { return "Test/TestMainUI"; }
};
class TestTopUICtrl : public TestWindow<'T', EWinSortingGroup::Top> {
public:
    std::string Prefab() const override { return "Test/TestTopUI"; }
};
class TestBrokenUICtrl : public TestWindow<'X', EWinSortingGroup::Normal> {
public:
    std::string Prefab() const override { return "Test/TestBrokenUI"; }
};
class TestMissingUICtrl : public TestWindow<'Y', EWinSortingGroup::Normal> {
public:
    std::string Prefab() const override { return "Test/NoSuchLayout"; }
};

// Reads the source tree's data folder; a load can be held back for some frames or made to fail.
class TestLayoutSource final : public ILayoutSource {
public:
    TestLayoutSource() : inner_(SourceDir() / "data") {}

    // The path is taken by value because the coroutine uses it after suspending, when a caller's
    // string could be gone.
    Task<Result<PrefabPtr>> LoadAsync(std::string path) override {
        // Counted before the wait, so held-back and failing loads are included.
        ++loads;
        // The limit is read again after each frame: a test that sets delayFrames to 0 lets a
        // waiting load go on at its next resume.
        for (int i = 0; i < delayFrames; ++i) co_await NextFrame{};
        // Checked after the wait, so a path added to the set while its load is held back still
        // fails.
        if (failing.contains(path)) co_return MakeError("cannot load '" + path + "': test failure");
        co_return inner_.Load(path);
    }
    // Built-in layouts bypass the counter, the delay and the failure set.
    Result<PrefabPtr> LoadBuiltin(std::string path) override { return inner_.LoadBuiltin(path); }

    int delayFrames = 0;
    int loads = 0;
    // Entries must equal the path exactly as LoadAsync receives it.
    std::set<std::string> failing;

private:
    DirectoryLayoutSource inner_;
};

class UIFixture : public ::testing::Test {
protected:
    // The view type and the layout source are in place before Initialize, so whatever it loads or
    // binds can already use them.
    void SetUp() override {
        ComponentRegistry::Register<TestView>("TestView");
        Trace().clear();
        ui().SetLayoutSource(source);
        ui().Initialize();
    }
    void TearDown() override { Trace().clear(); }

    static UIManager& ui() { return UIManager::Instance(); }
    // Each frame is 1/30 s, so Frames(3) advances the engine by 0.1 s.
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) engine.Step(1.0 / 30);
    }
    std::vector<std::string> OpenNames(EWinSortingGroup group) {
        std::vector<std::string> names;
        for (const auto& h : ui().OpenWindows(group)) names.push_back(UIManager::NameOf(*h.Get()));
        return names;
    }

    // Built before SetUp runs, and declared ahead of source so that it outlives the fixture's own
    // reference to it.
    Engine engine;
    std::shared_ptr<TestLayoutSource> source = std::make_shared<TestLayoutSource>();
};

} // namespace nomlet::test
