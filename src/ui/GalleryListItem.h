#pragma once
// A row of the widget gallery's long list: every hundredth entry is a short heading (item type
// 1), the others are entries of three heights (type 0), so the list shows rows of two kinds and
// several heights. The row writes its entry's number.

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/LoopListItem.h"

namespace nomlet {

class GalleryListItem : public LoopListItem {
public:
    static int TypeOf(int index) { return index % 100 == 0 ? 1 : 0; }
    static float HeightOf(int index) { return TypeOf(index) == 1 ? 80.0f : 110.0f + 40.0f * static_cast<float>(index % 3); }

    void RefreshSize(int index) override;

protected:
    void OnRefresh() override;
};

} // namespace nomlet
