// nomlet-save: inspects, decrypts, exports and imports the save files of a data directory, for
// players' support and for tests. Reads the save key and IV from the game's settings (never
// prints them).
//
//   nomlet-save [--data-dir DIR] [--settings FILE] [--tables PATH] list | show KEY | export FILE | import FILE | check
//
// import and check also hold the Attribute document to the tables (the build's "gen/cfgdata"
// bundle by default, or a folder of table files) and report every age, food or item they lack,
// with the value the game falls back to when it starts.

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "config/Tables.h"
#include "engine/AtomicFile.h"
#include "engine/DataPaths.h"
#include "engine/Settings.h"
#include "save/AttributeDoc.h"
#include "save/SaveDocManager.h"
#include "save/SaveInspector.h"
#include "save/SaveRepair.h"
#include "services/AssetBundle.h"
#include "services/CfgDataLoader.h"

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

// The tables from a folder of table files or from a bundle file such as the build's
// AssetBundles/gen/cfgdata.
nomlet::Result<std::shared_ptr<const nomlet::Tables>> LoadTables(const fs::path& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return nomlet::Tables::Load(nomlet::DirectoryTableLoader(path));
    // A bundle holds at most the table files; the game's own bound on a bundle read applies.
    auto bytes = nomlet::ReadWholeFile(path);
    if (!bytes) return bytes.error();
    auto bundle = nomlet::AssetBundle::FromBytes(std::string(nomlet::kCfgDataBundle), std::move(bytes).value());
    if (!bundle) return nomlet::MakeError(path.string() + ": " + bundle.message());
    return nomlet::Tables::Load(nomlet::BundleTableLoader(std::move(bundle).value()));
}

// The ids of the stored Attribute document that the tables lack, as the game's start would repair
// them ("Attribute.Age -4 is no age; 1 instead"). Empty when there is no such document.
std::vector<std::string> UnknownIds(const nomlet::SaveStore& store, const nomlet::Tables& tables) {
    auto text = store.ReadText("Attribute");
    if (!text || text->empty()) return {};
    nomlet::AttributeDoc doc;
    if (!doc.Deserialize(*text).ok()) return {};
    return nomlet::SaveRepair::Apply(doc, tables);
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Inspects, decrypts, exports and imports Nomlet save files."};
    app.require_subcommand(1);
    std::string dataDir;
    std::string settingsFile;
    app.add_option("--data-dir", dataDir, "the game's data directory (default: $XDG_DATA_HOME/nomlet)");
    app.add_option("--settings", settingsFile, "settings file with save.aesKey and save.aesIv");
    std::string tablesPath;
    app.add_option("--tables", tablesPath,
                   "the tables that ids are checked against: a bundle file or a folder of table files (default: the build's gen/cfgdata)");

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

    // The tables, for import and check: a missing default only skips the id check (a tool copied
    // away from its build); a given path that cannot be read is an error.
    std::shared_ptr<const nomlet::Tables> tables;
    if (*importCmd || *check) {
        std::error_code ec;
#ifdef NOMLET_DEFAULT_TABLES
        const bool useDefault = tablesPath.empty() && fs::exists(NOMLET_DEFAULT_TABLES, ec);
        if (useDefault) tablesPath = NOMLET_DEFAULT_TABLES;
#endif
        if (!tablesPath.empty()) {
            auto loaded = LoadTables(tablesPath);
            if (!loaded) return Fail("--tables " + tablesPath + ": " + loaded.message());
            tables = std::move(loaded).value();
        } else {
            std::fprintf(stderr, "nomlet-save: no tables found (see --tables); ids are not checked\n");
        }
    }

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
        if (tables) {
            for (const auto& line : UnknownIds(store, *tables)) {
                std::cerr << "nomlet-save: unknown id: " << line << " (the game repairs this at start)\n";
            }
        }
        return 0;
    }
    if (*check) {
        const auto damaged = inspector.Check();
        for (const auto& row : damaged) {
            std::cout << "damaged: " << store.PathOf(row.key).string() << ": " << row.problem << "\n";
        }
        for (const auto& path : inspector.SetAsideFiles()) std::cout << "set aside earlier: " << path.string() << "\n";
        const std::vector<std::string> unknown = tables ? UnknownIds(store, *tables) : std::vector<std::string>{};
        for (const auto& line : unknown) std::cout << "unknown id: " << line << " (the game repairs this at start)\n";
        if (!damaged.empty() || !unknown.empty()) return 1;
        std::cout << "ok: no damaged save file in " << store.Dir().string() << "\n";
        return 0;
    }
    return 0;
}
