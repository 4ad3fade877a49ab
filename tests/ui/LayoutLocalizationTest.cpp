// Every visible word on a shipped window layout comes from the localization table: each label
// whose text holds a letter carries a LocalizationBehaviour with a key the table has, unless the
// code writes that label at run time (scripts/runtime_labels.txt, the short named list of those).
// The window manager's test layouts (data/Prefab/UI/Test/) are fixtures and stay out.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

#include "config/TableCompiler.h"
#include "engine/AtomicFile.h"
#include "support/TempDir.h"

#include <nlohmann/json.hpp>

namespace nomlet {
namespace {

namespace fs = std::filesystem;

// A word: a Latin letter or a Chinese character (digits and signs such as "0/0" or "→" are not).
bool HoldsAWord(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
        // Three-byte UTF-8 sequences E3 90 80 .. E9 BF BF cover U+3400 to U+9FFF.
        if (c >= 0xE3 && c <= 0xE9 && i + 2 < text.size()) {
            const uint32_t code = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6) |
                                  (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
            if (code >= 0x3400 && code <= 0x9FFF) return true;
        }
    }
    return false;
}

struct RuntimeLabel {
    std::string layout;
    std::string pattern;
    std::regex path;
    bool used = false;
};

std::vector<RuntimeLabel> ReadRuntimeLabels() {
    std::vector<RuntimeLabel> labels;
    auto bytes = ReadWholeFile(test::SourceDir() / "scripts/runtime_labels.txt");
    EXPECT_TRUE(bytes) << bytes.message();
    if (!bytes) return labels;
    std::istringstream lines(*bytes);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#') continue;
        const size_t colon = line.find(':');
        EXPECT_NE(colon, std::string::npos) << line;
        if (colon == std::string::npos) continue;
        std::string regex;
        for (char c : line.substr(colon + 1)) {
            if (c == '*') regex += "[^/]*";
            else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '/') regex += c;
            else regex += std::string("\\") + c;
        }
        labels.push_back({line.substr(0, colon), line.substr(colon + 1), std::regex(regex), false});
    }
    return labels;
}

struct Walk {
    std::string layout;
    const std::set<std::string>* keys;
    std::vector<RuntimeLabel>* runtime;
    std::vector<std::string> faults;
    size_t localized = 0;

    void Node(const nlohmann::json& node, const std::string& path) {
        const auto components = node.value("components", nlohmann::json::array());
        const nlohmann::json* text = nullptr;
        std::string key;
        bool hasKey = false;
        for (const auto& c : components) {
            if (c.value("type", "") == "Text") text = &c;
            if (c.value("type", "") == "LocalizationBehaviour") hasKey = true, key = c.value("key", "");
        }
        if (hasKey) {
            ++localized;
            if (!keys->count(key)) faults.push_back(layout + ":" + path + ": key \"" + key + "\" is not in the localization table");
        }
        if (text && !hasKey && HoldsAWord(text->value("text", ""))) {
            bool atRunTime = false;
            for (RuntimeLabel& label : *runtime) {
                if (label.layout == layout && std::regex_match(path, label.path)) atRunTime = label.used = true;
            }
            if (!atRunTime) faults.push_back(layout + ":" + path + ": \"" + text->value("text", "") + "\" has no localization key");
        }
        for (const auto& child : node.value("children", nlohmann::json::array())) {
            const std::string name = child.value("name", "");
            Node(child, path.empty() ? name : path + "/" + name);
        }
    }
};

TEST(LayoutLocalizationTest, EveryVisibleWordOfALayoutIsALocalizationKey) {
    auto compiled = TableCompiler::CompileDirectory(test::SourceDir() / "data/tables");
    ASSERT_TRUE(compiled) << compiled.message();
    std::set<std::string> keys;
    for (const auto& row : compiled->tables.TbLocalizationData.DataList()) keys.emplace(row.KEY);
    std::vector<RuntimeLabel> runtime = ReadRuntimeLabels();
    ASSERT_FALSE(runtime.empty());

    size_t localized = 0;
    for (const auto& entry : fs::recursive_directory_iterator(test::SourceDir() / "data/Prefab")) {
        if (entry.path().extension() != ".json") continue;
        if (entry.path().parent_path().filename() == "Test") continue;
        SCOPED_TRACE(entry.path().string());
        auto bytes = ReadWholeFile(entry.path());
        ASSERT_TRUE(bytes) << bytes.message();
        auto json = nlohmann::json::parse(*bytes, nullptr, false);
        ASSERT_FALSE(json.is_discarded());
        Walk walk{entry.path().stem().string(), &keys, &runtime, {}, 0};
        walk.Node(json, "");
        EXPECT_TRUE(walk.faults.empty()) << ::testing::PrintToString(walk.faults);
        localized += walk.localized;
    }
    EXPECT_GE(localized, 100u);
    // The list names labels that exist: a renamed node must not leave a stale exception behind.
    for (const RuntimeLabel& label : runtime) EXPECT_TRUE(label.used) << label.layout << ":" << label.pattern << " matches no label";
}

TEST(LayoutLocalizationTest, TheWordTestSeesChineseAndLatinButNotDigitsOrSigns) {
    const std::pair<const char*, bool> cases[] = {
        {"", false}, {"0", false}, {"0/0", false}, {"→", false}, {"+1", false},
        {"X", true}, {"Lv1", true}, {"领取", true}, {"+99999钻石", true},
    };
    for (const auto& [text, word] : cases) EXPECT_EQ(HoldsAWord(text), word) << text;
}

} // namespace
} // namespace nomlet
