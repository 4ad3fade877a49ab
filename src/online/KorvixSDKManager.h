#pragma once
// Two calls of the game's own backend gathered for the game: the playing-time status and the
// leaderboard fetch. A plain singleton; main thread only.

#include <optional>
#include <string>

#include "engine/Task.h"
#include "framework/BaseManager.h"
#include "protocol/AntiAddictionRes.h"
#include "protocol/GetLeaderboardRes.h"

namespace nomlet {

class KorvixSDKManager : public BaseManager<KorvixSDKManager> {
public:
    class LeaderBoard {
    public:
        // The last fetched board (none before the first answer without error).
        std::optional<protocol::GetLeaderboardRes::LeaderboardInfo> Info;
        std::string boardId; // the leaderboard id (setting "backend.leaderboardId")

        // GetLeaderboard; an answer without error is kept in Info and announced as
        // KX_RefreshLeaderBoard; an error answer changes nothing.
        Task<void> FetchRank();
    };

    // The backend's AntiAddictionStatus answer, unchanged.
    Task<protocol::AntiAddictionRes> AntiAddictionStatus();

    LeaderBoard leaderBoard;
};

} // namespace nomlet
