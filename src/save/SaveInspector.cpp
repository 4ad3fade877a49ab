/*
 * Looks at and replaces the save documents on disk through a SaveStore, using only the key list of
 * SaveDocManager. Inspect, Export and Import judge a document by loading its text into a throwaway
 * object of its own type in ValidateDocText, so they share one verdict on what is damaged. List,
 * Check and FormatList build on the rows of Inspect, which reports problems as data, while Show,
 * Export and Import return an error instead. Import is the one operation that writes: it validates
 * everything, stages everything, then renames.
 */
#include "save/SaveInspector.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/BoundedJson.h"
#include "engine/Excerpt.h"
#include "save/SaveDocManager.h"

namespace nomlet {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

namespace {

// Needs a branch for each entry of kDocKeys: a key listed there but not here would show as damaged
// in Inspect and make Export fail. Null for any other key is how Import comes to refuse unknown
// documents.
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
    // With the replace handler, invalid UTF-8 in a string becomes the replacement character; the
    // default handler would throw. An indent of -1 gives compact text on one line.
    return value.dump(indent, ' ', false, ordered_json::error_handler_t::replace);
}

// The file clock may have its own epoch and a finer tick, hence the conversion and then the cast
// to the duration to_time_t accepts. The result is UTC and 20 characters long, as in "2024-01-02
// 03:04:05Z", which fills the MODIFIED column of FormatList exactly.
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

// Store messages start with the file's path, which the caller shows beside them already.
std::string WithoutPath(const std::string& message, const fs::path& path) {
    const std::string prefix = path.string() + ": ";
    return message.starts_with(prefix) ? message.substr(prefix.size()) : message;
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
    // The key may be arbitrary text from an imported file here, so it goes through Excerpt; past
    // this point it is one of the known keys and is printed whole.
    if (!doc) return MakeError(Excerpt(key) + " is not a document key");
    Status parsed = doc->Deserialize(text);
    if (!parsed.ok()) return MakeError(std::string(key) + ": " + parsed.message());
    return Status::Ok();
}

// Fills the row step by step and returns at the first problem, so a damaged row keeps its size and
// time but has no account or generation. A missing file leaves exists false and is not damaged.
SaveFileInfo SaveInspector::Inspect(std::string_view key) const {
    SaveFileInfo info;
    info.key = std::string(key);
    const fs::path path = store_.PathOf(key);
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return info;
    info.exists = true;
    info.size = fs::file_size(path, ec);
    // The call clears ec on success, so the test concerns this call alone and not the file_size
    // before it. A time that can't be read leaves modified unset without marking the document
    // damaged.
    if (auto time = fs::last_write_time(path, ec); !ec) info.modified = time;
    auto text = store_.ReadText(key);
    if (!text) {
        info.damaged = true;
        info.problem = WithoutPath(text.message(), path);
        return info;
    }
    if (text->empty()) {
        // The game starts such a document over, losing whatever it held.
        info.damaged = true;
        info.problem = info.size == 0 ? "the file is empty (0 bytes)" : "the decrypted text is empty";
        return info;
    }
    if (Status valid = ValidateDocText(key, *text); !valid.ok()) {
        info.damaged = true;
        info.problem = valid.message();
        return info;
    }
    const auto json = ParseBoundedJson(*text, key);
    if (json) {
        // Read from the raw JSON, so it works for any document type with a top-level "account"
        // string. An absent or non-string value leaves the field unset, which FormatList shows
        // differently from an empty one.
        if (auto it = json->find("account"); it != json->end() && it->is_string()) info.account = it->get<std::string>();
    }
    if (key == "Version") {
        VersionDoc version;
        // Loaded a second time because ValidateDocText discards the object it filled.
        if (version.Deserialize(*text).ok()) info.generation = version.Version();
    }
    return info;
}

std::vector<SaveFileInfo> SaveInspector::List() const {
    std::vector<SaveFileInfo> rows;
    for (auto key : SaveDocManager::kDocKeys) rows.push_back(Inspect(key));
    return rows;
}

// Checks only that the text is JSON, not that its document type accepts it, so a document Inspect
// calls damaged for its content can still be viewed. The ordered type keeps the members in the
// file's order.
Result<std::string> SaveInspector::Show(std::string_view key) const {
    if (!IsDocKey(key)) return MakeError(std::string(key) + " is not a document key");
    auto text = store_.ReadText(key);
    if (!text) return text.error();
    if (text->empty()) return MakeError(std::string(key) + ": no file in " + store_.Dir().string());
    const auto json = ParseBoundedJson<ordered_json>(*text, key);
    if (!json) return json.error();
    return Dump(*json, 2);
}

// All or nothing: one damaged document fails the whole export, while a document with no text is
// left out. With no documents at all the result is "{}", which Import refuses.
Result<std::string> SaveInspector::Export() const {
    ordered_json all = ordered_json::object();
    for (auto key : SaveDocManager::kDocKeys) {
        auto text = store_.ReadText(key);
        if (!text) return MakeError(std::string(key) + " is damaged: " + text.message());
        if (text->empty()) continue;
        if (Status valid = ValidateDocText(key, *text); !valid.ok()) return MakeError("damaged document " + valid.message());
        auto json = ParseBoundedJson<ordered_json>(*text, key);
        if (!json) return MakeError("damaged document " + json.message());
        all[std::string(key)] = std::move(json).value();
    }
    return Dump(all, 2);
}

// Documents not named in the import keep their files. The returned keys are in the order of the
// import, not of kDocKeys.
Result<std::vector<std::string>> SaveInspector::Import(std::string_view exportText) const {
    // Each document obeys the limits of a loaded one; the export adds one level around them.
    const JsonLimits limits{SaveDocManager::kDocKeys.size() * SaveStore::kMaxFileSize, JsonLimits{}.maxDepth + 1};
    const auto parsed = ParseBoundedJson<ordered_json>(exportText, "import", limits);
    if (!parsed) return parsed.error();
    const ordered_json& all = *parsed;
    if (!all.is_object()) return MakeError("import: the file is not a JSON object");
    if (all.empty()) return MakeError("import: the file holds no document");
    std::vector<std::pair<std::string, std::string>> texts;
    std::string problems;
    for (auto it = all.begin(); it != all.end(); ++it) {
        const std::string& key = it.key();
        std::string text;
        // A document may be a nested object, as Export writes it, or a string holding its JSON
        // text. Both end up as text and pass the same validation.
        if (it->is_string()) {
            text = it->get<std::string>();
        } else if (it->is_object()) {
            text = Dump(*it, -1);
        } else {
            problems += (problems.empty() ? "" : "; ") + Excerpt(key) + ": expected a JSON object";
            continue;
        }
        if (Status valid = ValidateDocText(key, text); !valid.ok()) {
            // Problems are gathered rather than returned at once, so a single run names every
            // refused document, separated by "; ".
            problems += (problems.empty() ? "" : "; ") + valid.message();
            continue;
        }
        texts.emplace_back(key, std::move(text));
    }
    if (!problems.empty()) return MakeError("import: nothing written: " + problems);
    if (Status dir = store_.EnsureDir(); !dir.ok()) return MakeError("import: " + dir.message());
    // Every document goes to a temporary file first; only when all are on disk are they renamed
    // into place, so a full disk or a refused document leaves the folder as it was.
    std::vector<StagedFile> staged;
    for (const auto& [key, text] : texts) {
        auto file = store_.StageText(key, text);
        if (!file) return MakeError("import: nothing written: " + file.message());
        staged.push_back(std::move(file).value());
    }
    std::vector<std::string> written;
    // staged[i] belongs to texts[i]: both were filled in the same order, and a failed staging
    // returned before this loop.
    for (size_t i = 0; i < staged.size(); ++i) {
        if (Status status = staged[i].Commit(); !status.ok()) {
            std::string done;
            // Renames already made are not undone, so the message names them. If Player and Game
            // are in place and Chest fails, it ends with "(already replaced: Player Game)"; if the
            // first rename fails, with "(already replaced: none)".
            for (const auto& key : written) done += " " + key;
            return MakeError("import: " + status.message() + " (already replaced:" + (done.empty() ? " none" : done) +
                             ")");
        }
        written.push_back(texts[i].first);
    }
    return written;
}

// Missing documents are not reported, since Inspect does not count them as damaged. The rows are
// moved out of the temporary list, which lives until the loop ends.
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
        // "(none)" is an account field that is present but empty; "-" means no account was read.
        const std::string account = row.account ? (row.account->empty() ? "(none)" : *row.account) : "-";
        const std::string state = !row.exists ? "missing" : row.damaged ? "DAMAGED: " + row.problem : "ok";
        // The padded columns take 79 characters, and snprintf cuts a line that longer values would
        // push past the buffer. The state is appended separately because a problem message can be
        // of any length and must not be cut.
        std::snprintf(line, sizeof line, "%-12s %8s %10s %-20s %-24s ", row.key.c_str(), size.c_str(),
                      generation.c_str(), modified.c_str(), account.c_str());
        out += line;
        out += state;
        out += '\n';
    }
    return out;
}

} // namespace nomlet
