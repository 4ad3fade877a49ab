#pragma once
// Keys of the preferences written at start-up (the other keys are named where they are used).

namespace nomlet {

struct PrefsName {
    static constexpr const char* IsFirstGame = "IsFirstGame_";               // int: 1 once the game has started
    static constexpr const char* NowGameVersion = "NowGameVersion_";         // the application version last started
    static constexpr const char* NowGameVersionTime = "NowGameVersionTime_"; // "y:{0}_m:{1}_d:{2}" of its first day
};

} // namespace nomlet
