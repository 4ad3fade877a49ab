#pragma once
// Gift cards: the list of the account's cards (an answer) and the claim of one by its code (a
// request); one record serves both.

#include <string>
#include <vector>

#include "protocol/KXResBase.h"

namespace nomlet::protocol {

struct GiftCardReq : KXResBase {
    struct CardInfo {
        std::string gift_id;
        std::string description;
        std::string detail;
        std::string quota;
        std::string claimed_count;
        std::string expired_time;

        template <typename Self, typename Visit>
        static void Fields(Self& self, Visit& visit) {
            visit("gift_id", self.gift_id);
            visit("description", self.description);
            visit("detail", self.detail);
            visit("quota", self.quota);
            visit("claimed_count", self.claimed_count);
            visit("expired_time", self.expired_time);
        }
    };

    std::vector<CardInfo> gift_cards;
    std::string gift_id; // the code to claim

    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        KXResBase::Fields(self, visit);
        visit("gift_cards", self.gift_cards);
        visit("gift_id", self.gift_id);
    }
};

} // namespace nomlet::protocol
