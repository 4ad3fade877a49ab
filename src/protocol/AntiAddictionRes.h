#pragma once
// The playing-time check of an account: the identity verification it sends and the verdict the
// backend gives. The verification body holds a legal name and an identity number, so its text is
// never logged.

#include <cstdint>
#include <optional>
#include <string>

#include "protocol/KXResBase.h"

namespace nomlet::protocol {

struct AntiAddictionVerifyReq {
    int32_t verify_type = 1;
    std::string identity_name;
    std::string identity_number;

    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        visit("verify_type", self.verify_type);
        visit("identity_name", self.identity_name);
        visit("identity_number", self.identity_number);
    }
};

struct AntiAddictionInfo {
    bool id_verified = false;
    int32_t anti_addiction_level = 0;
    int32_t restrict_type = 0; // 0: no restriction; 1: limited to remain_time; other: play refused
    int32_t remain_time = 0;   // seconds of play left today
    std::string description;   // text for the player

    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        visit("id_verified", self.id_verified);
        visit("anti_addiction_level", self.anti_addiction_level);
        visit("restrict_type", self.restrict_type);
        visit("remain_time", self.remain_time);
        visit("description", self.description);
    }
};

struct AntiAddictionRes : KXResBase {
    std::optional<AntiAddictionInfo> anti_addiction;

    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        KXResBase::Fields(self, visit);
        visit("anti_addiction", self.anti_addiction);
    }
};

} // namespace nomlet::protocol
