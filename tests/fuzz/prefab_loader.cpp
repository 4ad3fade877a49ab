// The prefab reader: JSON text to a checked node tree, as the asset loader and the layout source
// read it.

#include "FuzzTarget.h"
#include "engine/Prefab.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)nomlet::Prefab::Parse(nomlet::fuzz::AsText(data, size), "fuzz");
    return 0;
}
