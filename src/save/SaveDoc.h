#pragma once
// The generic base of the documents: owns one record T (derived from CommonDocData, default
// constructible, listing its fields through T::Fields) and its dirty flag. A document class adds
// Init and OnNewDay where it has start values or a daily reset, and its own operations, each of
// which ends with Save().

#include <string>
#include <string_view>
#include <type_traits>

#include "save/CommonDocData.h"
#include "save/ISaveDoc.h"
#include "save/JsonFields.h"

namespace nomlet {

template <typename T>
class SaveDoc : public ISaveDoc {
    static_assert(std::is_base_of_v<CommonDocData, T>, "a document's record derives from CommonDocData");

public:
    std::string player_uid() const final { return Data.account.value_or(std::string()); }
    void set_player_uid(std::string value) final { Data.account = std::move(value); }

    void Init() override {}
    void OnNewDay() override {}

    void Save() final { needSave = true; }
    bool IsNeedSave() const final { return needSave; }
    void Clear() final {
        Data = T();
        needSave = false;
    }
    std::string Serialize() final {
        needSave = false;
        return WriteRecordJson(Data);
    }
    [[gnu::hot]] void SerializeTo(std::string& out) final {
        needSave = false;
        WriteRecordJsonTo(Data, out);
    }
    Status Deserialize(std::string_view strData) final { return ReadRecordJson(strData, Data); }

    T Data; // the record; replaced whole by Clear and Deserialize

private:
    bool needSave = false;
};

} // namespace nomlet
