#pragma once
// Holds the loaded documents to the tables before the game reads them. A save may name an age,
// a food or an item the tables lack (a save edited by hand, or from a build whose tables were
// different); the game would stop at the first look-up. An age, food or level falls back to the
// nearest one the tables have, an equipped item to the one a new document wears, a count of an
// unknown item is dropped; each change is logged as a warning and the document is marked for
// saving. Run once, after the tables and the documents have loaded.

#include <string>
#include <vector>

namespace nomlet {

class AttributeDoc;
class Tables;

class SaveRepair {
public:
    // What was changed, one line per field ("Attribute.Age -4 is no age; 1 instead").
    static std::vector<std::string> Apply(AttributeDoc& attributes, const Tables& tables);
    // Apply on the live documents and tables, logging each change.
    static void ApplyToGame();
};

} // namespace nomlet
