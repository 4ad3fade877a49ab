/*
 * Forwards the playing-time query to KorvixProxy and turns a leaderboard answer into stored state
 * and an event.
 */
#include "online/KorvixSDKManager.h"

#include "framework/GlobalEvent.h"
#include "online/KorvixProxy.h"

namespace nomlet {

Task<protocol::AntiAddictionRes> KorvixSDKManager::AntiAddictionStatus() { co_return co_await KorvixProxy::AntiAddictionStatus(); }

Task<void> KorvixSDKManager::LeaderBoard::FetchRank() {
    protocol::GetLeaderboardRes answer = co_await KorvixProxy::GetLeaderboard(boardId);
    if (answer.error) co_return;
    Info = answer.leaderboard;
    // Info is already set, so handlers can read the new board.
    GlobalEvent::Dispatcher().Dispatch(EventName::KX_RefreshLeaderBoard);
}

} // namespace nomlet
