// nomlet-save: inspects, decrypts, exports and imports the save files of a data directory, for
// players' support and for tests. Reads the save key and IV from the game's settings (never
// prints them).
//
//   nomlet-save [--data-dir DIR] [--settings FILE] list | show KEY | export FILE | import FILE | check

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "engine/AtomicFile.h"
#include "engine/DataPaths.h"
#include "engine/Settings.h"
#include "save/SaveDocManager.h"
#include "save/SaveInspector.h"

namespace {

namespace fs = std::filesystem;

int Fail(const std::string& message) {
    std::fprintf(stderr, "nomlet-save: %s\n", message.c_str());
    return 1;
}

// The settings the game would use: --settings, else the source tree's development file, else
// settings/nomlet.json below the working directory.
fs::path DefaultSettingsFile() {
#ifdef NOMLET_DEFAULT_SETTINGS
    const fs::path built = NOMLET_DEFAULT_SETTINGS;
    std::error_code ec;
    if (fs::is_regular_file(built, ec)) return built;
#endif
    return fs::path("settings") / "nomlet.json";
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Inspects, decrypts, exports and imports Nomlet save files."};
    app.require_subcommand(1);
    std::string dataDir;
    std::string settingsFile;
    app.add_option("--data-dir", dataDir, "the game's data directory (default: $XDG_DATA_HOME/nomlet)");
    app.add_option("--settings", settingsFile, "settings file with save.aesKey and save.aesIv");

    auto* list = app.add_subcommand("list", "every document: key, size, save generation, modified time, account, state");
    auto* show = app.add_subcommand("show", "print one document's JSON, indented");
    std::string showKey;
    show->add_option("KEY", showKey, "document key (Version, Player, Game, ...)")->required();
    auto* exportCmd = app.add_subcommand("export", "write every document into one JSON file");
    std::string exportFile;
    exportCmd->add_option("FILE", exportFile, "output file, or - for standard output")->required();
    auto* importCmd = app.add_subcommand("import", "check every document of an export, then write them all");
    std::string importFile;
    importCmd->add_option("FILE", importFile, "a file made by export")->required();
    auto* check = app.add_subcommand("check", "exit with 1 naming each damaged file");
    CLI11_PARSE(app, argc, argv);

    auto settings = nomlet::Settings::Load(settingsFile.empty() ? DefaultSettingsFile() : fs::path(settingsFile));
    if (!settings) return Fail(settings.message());
    const nomlet::DataPaths paths =
        nomlet::DataPaths::Resolve(dataDir.empty() ? std::nullopt : std::optional<fs::path>(dataDir));
    auto config = nomlet::SaveDocManagerConfig::FromSettings(*settings, paths);
    if (!config) return Fail(config.message());
    auto cipher = nomlet::SaveCipher::Create(config->aesKey, config->aesIv);
    if (!cipher) return Fail(cipher.message());
    const nomlet::SaveStore store(config->docDir, std::move(cipher).value());
    const nomlet::SaveInspector inspector(store);

    if (*list) {
        std::cout << nomlet::SaveInspector::FormatList(inspector.List());
        const auto aside = inspector.SetAsideFiles();
        if (!aside.empty()) std::cout << aside.size() << " damaged file(s) set aside in " << store.DamagedDir().string() << "\n";
        return 0;
    }
    if (*show) {
        auto text = inspector.Show(showKey);
        if (!text) return Fail(text.message());
        std::cout << *text << "\n";
        return 0;
    }
    if (*exportCmd) {
        auto text = inspector.Export();
        if (!text) return Fail(text.message());
        if (exportFile == "-") {
            std::cout << *text << "\n";
            return 0;
        }
        if (nomlet::Status written = nomlet::WriteFileAtomically(exportFile, *text + "\n"); !written.ok()) {
            return Fail(written.message());
        }
        return 0;
    }
    if (*importCmd) {
        auto text = nomlet::ReadWholeFile(importFile, nomlet::SaveDocManager::kDocKeys.size() * nomlet::SaveStore::kMaxFileSize);
        if (!text) return Fail(text.message());
        auto written = inspector.Import(*text);
        if (!written) return Fail(written.message());
        std::cout << "imported";
        for (const auto& key : *written) std::cout << " " << key;
        std::cout << "\n";
        return 0;
    }
    if (*check) {
        const auto damaged = inspector.Check();
        for (const auto& row : damaged) {
            std::cout << "damaged: " << store.PathOf(row.key).string() << ": " << row.problem << "\n";
        }
        for (const auto& path : inspector.SetAsideFiles()) std::cout << "set aside earlier: " << path.string() << "\n";
        if (!damaged.empty()) return 1;
        std::cout << "ok: no damaged save file in " << store.Dir().string() << "\n";
        return 0;
    }
    return 0;
}
