#pragma once
// One row of the leaderboard: the entry's place, player name and score.

#include <string>

#include "engine/ui/Text.h"
#include "framework/LoopListItem.h"

namespace nomlet {

struct RankEntry {
    int rank = 0;
    std::string name;
    double score = 0;
};

class RankItem : public LoopListItem {
public:
    // Shows `entry` (the row's index is the entry's position in the list).
    void Show(const RankEntry& entry);

private:
    Text* Label(const char* name) const;
};

} // namespace nomlet
