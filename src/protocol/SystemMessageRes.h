/*
 * Plain records that list their own members to a visitor: Fields hands over a name and a reference
 * for each one, and the records built on KXResBase pass on its fields before their own. Self is
 * deduced, so the same list works on a const object and on one being filled in.
 */
#pragma once
// The system messages addressed to the account, and marking one read (request and answer alike).

#include <string>
#include <vector>

#include "protocol/KXResBase.h"

namespace nomlet::protocol {

struct SystemMessageRes : KXResBase {
    struct SystemMessageInfo {
        std::string message_id;
        std::string subject;
        std::string body;
        std::string attachment_path;
        std::string strategy_id;
        std::string recipient_scope;
        std::string effective_time;
        std::string expired_time;
        std::string status;

        // The names are string literals, so renaming a member leaves the name a visitor sees
        // unchanged, and a member missing from this list is invisible to every visitor.
        template <typename Self, typename Visit>
        static void Fields(Self& self, Visit& visit) {
            visit("message_id", self.message_id);
            visit("subject", self.subject);
            visit("body", self.body);
            visit("attachment_path", self.attachment_path);
            visit("strategy_id", self.strategy_id);
            visit("recipient_scope", self.recipient_scope);
            visit("effective_time", self.effective_time);
            visit("expired_time", self.expired_time);
            visit("status", self.status);
        }
    };

    std::vector<SystemMessageInfo> messages;

    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        KXResBase::Fields(self, visit);
        visit("messages", self.messages);
    }
};

// The message is identified by its strategy_id, not by its message_id.
struct ReadSystemMessageReq : KXResBase {
    std::string strategy_id;

    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        KXResBase::Fields(self, visit);
        visit("strategy_id", self.strategy_id);
    }
};

} // namespace nomlet::protocol
