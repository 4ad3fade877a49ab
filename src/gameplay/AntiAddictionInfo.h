#pragma once
// The compliance service's answer on whether the account may play now (playing-time limits for
// minors), as the game clock judges it. Filled from the backend's or the platform's answer; the
// member names are those of its JSON.

#include <cstdint>
#include <string>

namespace nomlet {

struct AntiAddictionInfo {
    bool id_verified = false;        // the identity has been verified
    int32_t anti_addiction_level = 0; // the player's protection level
    int32_t restrict_type = 0;       // 0: none; 1: play time limited (remain_time); other: refused
    int32_t remain_time = 0;         // seconds of play left today
    std::string description;         // text for the player
};

} // namespace nomlet
