#pragma once
// What the save manager needs of every document, whatever its record: stamping the owner,
// start values, the dirty flag, the daily reset and the JSON text. Documents are owned by
// SaveDocManager and used on the main thread only.

#include <string>
#include <string_view>

#include "engine/Result.h"

namespace nomlet {

class ISaveDoc {
public:
    virtual ~ISaveDoc() = default;

    // The owning account's user id (the record's "account"); empty when none is stamped.
    virtual std::string player_uid() const = 0;
    virtual void set_player_uid(std::string value) = 0;
    // Fills the values a brand-new player starts with.
    virtual void Init() = 0;
    // Marks the document dirty; the save pass writes it. Nothing is written here.
    virtual void Save() = 0;
    // A freshly constructed record, not dirty.
    virtual void Clear() = 0;
    virtual void OnNewDay() = 0;
    virtual bool IsNeedSave() const = 0;
    // The record as JSON text; clears the dirty flag.
    virtual std::string Serialize() = 0;
    // The same text into `out` (replaced, its capacity reused); clears the dirty flag.
    virtual void SerializeTo(std::string& out) = 0;
    // Replaces the record by the one parsed from the text. A text that is not a valid record
    // fails and leaves the record as it was. The dirty flag is left as it was either way.
    virtual Status Deserialize(std::string_view strData) = 0;
};

} // namespace nomlet
