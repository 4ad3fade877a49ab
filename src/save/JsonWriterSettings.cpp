/*
 * Keeps one settings object, built on first use and overwritten in place by SetCurrent, so
 * references from Current stay valid.
 */
#include "save/JsonWriterSettings.h"

namespace nomlet {

namespace {
JsonWriterSettings& Storage() {
    static JsonWriterSettings settings;
    return settings;
}
} // namespace

const JsonWriterSettings& JsonWriterSettings::Current() { return Storage(); }

void JsonWriterSettings::SetCurrent(const JsonWriterSettings& settings) { Storage() = settings; }

} // namespace nomlet
