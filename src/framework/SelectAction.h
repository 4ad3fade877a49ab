#pragma once
// The base of the components a selector drives: each follows one entity (by id) and changes its
// own node when the entity's value changes (SelectActive, SelectColor, SelectImage,
// SelectMaterial, SelectText).

#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/PrefabProperties.h"

namespace nomlet {

class SelectAction : public Component {
public:
    int selectorId = -1;

    void Select(const std::string& value) { OnValueChanged(value); }
    virtual void OnValueChanged(const std::string& value) { (void)value; }

protected:
    void LoadAction(PropertyReader& in) { in.Read("selectorId", selectorId); }
    void SaveAction(PropertyWriter& out) const { out.Write("selectorId", selectorId); }

    // Reads "Values", a list of {"Key": ..., ...} objects; `read` takes the rest of each entry.
    template <typename Entry, typename Read>
    static void ReadEntries(PropertyReader& in, std::vector<Entry>& out, Read read) {
        const nlohmann::json* list = in.Take("Values");
        if (!list) return;
        if (!list->is_array()) return in.Fail("Values", "expected a list of entries");
        std::vector<Entry> entries;
        for (size_t i = 0; i < list->size(); ++i) {
            PropertyReader entry = in.Nested((*list)[i], "Values[" + std::to_string(i) + "]");
            Entry e;
            entry.Read("Key", e.Key);
            read(entry, e);
            if (Status s = entry.Finish(); !s) return in.Fail("Values", s.message());
            entries.push_back(std::move(e));
        }
        out = std::move(entries);
    }

    // A widget reference; when the layout gives none, the component on the action's own node (what
    // the layout editor fills in).
    template <typename T>
    static void RefOrOwn(PropertyReader& in, std::string_view key, Handle<T>& out) {
        if (in.Has(key)) in.ReadRef(key, out);
        else out = Handle<T>(in.Node().GetComponent<T>());
    }
};

} // namespace nomlet
