#include "save/SaveInspector.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>

#include <nlohmann/json.hpp>

#include "save/SaveDocManager.h"

namespace nomlet {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

namespace {

std::unique_ptr<ISaveDoc> MakeDoc(std::string_view key) {
    if (key == "Version") return std::make_unique<VersionDoc>();
    if (key == "Player") return std::make_unique<PlayerDoc>();
    if (key == "Game") return std::make_unique<GameDoc>();
    if (key == "Attribute") return std::make_unique<AttributeDoc>();
    if (key == "SignIn") return std::make_unique<SignInDoc>();
    if (key == "Chest") return std::make_unique<ChestDoc>();
    if (key == "Offline") return std::make_unique<OfflineDoc>();
    if (key == "Achievement") return std::make_unique<AchievementDoc>();
    return nullptr;
}

std::string Dump(const ordered_json& value, int indent) {
    return value.dump(indent, ' ', false, ordered_json::error_handler_t::replace);
}

std::string FormatTime(const fs::file_time_type& time) {
    const auto system = std::chrono::file_clock::to_sys(time);
    const std::time_t seconds = std::chrono::system_clock::to_time_t(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(system));
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%SZ", &utc);
    return buffer;
}

} // namespace

bool SaveInspector::IsDocKey(std::string_view key) {
    for (auto k : SaveDocManager::kDocKeys) {
        if (k == key) return true;
    }
    return false;
}

Status SaveInspector::ValidateDocText(std::string_view key, std::string_view text) {
    auto doc = MakeDoc(key);
    if (!doc) return MakeError(std::string(key) + " is not a document key");
    Status parsed = doc->Deserialize(text);
    if (!parsed.ok()) return MakeError(std::string(key) + ": " + parsed.message());
    return Status::Ok();
}

SaveFileInfo SaveInspector::Inspect(std::string_view key) const {
    SaveFileInfo info;
    info.key = std::string(key);
    const fs::path path = store_.PathOf(key);
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return info;
    info.exists = true;
    info.size = fs::file_size(path, ec);
    if (auto time = fs::last_write_time(path, ec); !ec) info.modified = time;
    auto text = store_.ReadText(key);
    if (!text) {
        info.damaged = true;
        info.problem = text.message();
        return info;
    }
    if (text->empty()) return info; // an empty file counts as missing
    if (Status valid = ValidateDocText(key, *text); !valid.ok()) {
        info.damaged = true;
        info.problem = valid.message();
        return info;
    }
    const auto json = nlohmann::json::parse(*text, nullptr, false);
    if (auto it = json.find("account"); it != json.end() && it->is_string()) info.account = it->get<std::string>();
    if (key == "Version") {
        VersionDoc version;
        if (version.Deserialize(*text).ok()) info.generation = version.Version();
    }
    return info;
}

std::vector<SaveFileInfo> SaveInspector::List() const {
    std::vector<SaveFileInfo> rows;
    for (auto key : SaveDocManager::kDocKeys) rows.push_back(Inspect(key));
    return rows;
}

Result<std::string> SaveInspector::Show(std::string_view key) const {
    if (!IsDocKey(key)) return MakeError(std::string(key) + " is not a document key");
    auto text = store_.ReadText(key);
    if (!text) return text.error();
    if (text->empty()) return MakeError(std::string(key) + ": no file in " + store_.Dir().string());
    const auto json = ordered_json::parse(*text, nullptr, false);
    if (json.is_discarded()) return MakeError(std::string(key) + ": the decrypted text is not JSON");
    return Dump(json, 2);
}

Result<std::string> SaveInspector::Export() const {
    ordered_json all = ordered_json::object();
    for (auto key : SaveDocManager::kDocKeys) {
        auto text = store_.ReadText(key);
        if (!text) return MakeError(std::string(key) + " is damaged: " + text.message());
        if (text->empty()) continue;
        if (Status valid = ValidateDocText(key, *text); !valid.ok()) return MakeError("damaged document " + valid.message());
        all[std::string(key)] = ordered_json::parse(*text);
    }
    return Dump(all, 2);
}

Result<std::vector<std::string>> SaveInspector::Import(std::string_view exportText) const {
    const auto all = ordered_json::parse(exportText, nullptr, false);
    if (all.is_discarded() || !all.is_object()) return MakeError("import: the file is not a JSON object");
    if (all.empty()) return MakeError("import: the file holds no document");
    std::vector<std::pair<std::string, std::string>> texts;
    std::string problems;
    for (auto it = all.begin(); it != all.end(); ++it) {
        const std::string& key = it.key();
        std::string text;
        if (it->is_string()) {
            text = it->get<std::string>();
        } else if (it->is_object()) {
            text = Dump(*it, -1);
        } else {
            problems += (problems.empty() ? "" : "; ") + key + ": expected a JSON object";
            continue;
        }
        if (Status valid = ValidateDocText(key, text); !valid.ok()) {
            problems += (problems.empty() ? "" : "; ") + valid.message();
            continue;
        }
        texts.emplace_back(key, std::move(text));
    }
    if (!problems.empty()) return MakeError("import: nothing written: " + problems);
    if (Status dir = store_.EnsureDir(); !dir.ok()) return MakeError("import: " + dir.message());
    std::vector<std::string> written;
    for (const auto& [key, text] : texts) {
        if (Status status = store_.WriteText(key, text); !status.ok()) {
            return MakeError("import: " + status.message() + " (written before it: " + std::to_string(written.size()) +
                             ")");
        }
        written.push_back(key);
    }
    return written;
}

std::vector<SaveFileInfo> SaveInspector::Check() const {
    std::vector<SaveFileInfo> damaged;
    for (auto& row : List()) {
        if (row.damaged) damaged.push_back(std::move(row));
    }
    return damaged;
}

std::string SaveInspector::FormatList(const std::vector<SaveFileInfo>& rows) {
    std::string out;
    char line[256];
    std::snprintf(line, sizeof line, "%-12s %8s %10s %-20s %-24s %s\n", "KEY", "SIZE", "GENERATION", "MODIFIED",
                  "ACCOUNT", "STATE");
    out += line;
    for (const auto& row : rows) {
        const std::string size = row.exists ? std::to_string(row.size) : "-";
        const std::string generation = row.generation ? std::to_string(*row.generation) : "-";
        const std::string modified = row.modified ? FormatTime(*row.modified) : "-";
        const std::string account = row.account ? (row.account->empty() ? "(none)" : *row.account) : "-";
        const std::string state = !row.exists ? "missing" : row.damaged ? "DAMAGED: " + row.problem : "ok";
        std::snprintf(line, sizeof line, "%-12s %8s %10s %-20s %-24s ", row.key.c_str(), size.c_str(),
                      generation.c_str(), modified.c_str(), account.c_str());
        out += line;
        out += state;
        out += '\n';
    }
    return out;
}

} // namespace nomlet
