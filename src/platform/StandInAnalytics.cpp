/*
 * Appends events as JSON lines through C stdio, with the handle and the failing_ flag carried from
 * one call to the next.
 */
#include "platform/StandInAnalytics.h"

#include <nlohmann/json.hpp>

#include "engine/DeviceClock.h"
#include "engine/Engine.h"
#include "engine/Log.h"

namespace nomlet {

StandInAnalytics::~StandInAnalytics() {
    if (out_) std::fclose(out_);
}

void StandInAnalytics::SendEvent(std::string_view eventName, const std::map<std::string, std::string>& values) {
    nlohmann::json line{{"event", eventName}};
    // Without an engine there is no device clock, so the line goes out without "utc".
    if (Engine::HasCurrent()) line["utc"] = Engine::Current().Device().UtcNowMs();
    if (!values.empty()) line["values"] = values;
    const std::string text = line.dump() + "\n";
    // Append mode keeps the lines of earlier runs; a failed open leaves out_ null, so the next
    // event tries again.
    if (!out_) out_ = std::fopen(file_.c_str(), "ab");
    const bool written = out_ && std::fwrite(text.data(), 1, text.size(), out_) == text.size() && std::fflush(out_) == 0;
    if (!written && !failing_) Log::Error("analytics: could not append the event {0} to {1}", std::string(eventName), file_.string());
    if (written && failing_) Log::Warning("analytics: appending to {0} works again", file_.string());
    failing_ = !written;
}

} // namespace nomlet
