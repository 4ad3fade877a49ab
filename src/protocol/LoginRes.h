#pragma once
// The answer of a login, a bind or an account deletion: the account with its session token, the
// social account used, and the platform's auth token. The game stores the whole record as its
// login, so its text (which holds the session token) is never logged.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/KXResBase.h"

namespace nomlet::protocol {

struct KxAuthInfo {
    std::string kx_auth_token;
    int64_t expire_at_ms = 0; // Unix milliseconds
    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        visit("kx_auth_token", self.kx_auth_token);
        visit("expire_at_ms", self.expire_at_ms);
    }
};

struct PhoneInfo {
    std::string phone_number;
    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) { visit("phone_number", self.phone_number); }
};

struct SessionInfo {
    std::string session_token; // sent in the session header of every call that needs a login
    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) { visit("session_token", self.session_token); }
};

struct SocialAccountInfo {
    std::string platform;
    std::string access_token;
    std::string id;
    std::string open_id;
    int64_t expiration_date = 0;
    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        visit("platform", self.platform);
        visit("access_token", self.access_token);
        visit("id", self.id);
        visit("open_id", self.open_id);
        visit("expiration_date", self.expiration_date);
    }
};

struct UserInfo {
    std::optional<PhoneInfo> phone;
    std::optional<SessionInfo> session;
    std::string uid; // the account's id: the owner stamp of the save documents
    std::string cuid;
    std::string email;
    int64_t create_time = 0;
    bool is_new_user = false;
    std::string name;
    std::vector<SocialAccountInfo> social_accounts; // linked accounts, the first one's platform is kept

    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        visit("phone", self.phone);
        visit("session", self.session);
        visit("uid", self.uid);
        visit("cuid", self.cuid);
        visit("email", self.email);
        visit("create_time", self.create_time);
        visit("is_new_user", self.is_new_user);
        visit("name", self.name);
        visit("social_accounts", self.social_accounts);
    }
};

struct LoginRes : KXResBase {
    std::optional<KxAuthInfo> kx_auth;
    std::optional<UserInfo> user;
    std::optional<SocialAccountInfo> social_account;

    // The session token, or empty when the answer carries none.
    const std::string& SessionToken() const {
        static const std::string kNone;
        return user && user->session ? user->session->session_token : kNone;
    }

    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        KXResBase::Fields(self, visit);
        visit("kx_auth", self.kx_auth);
        visit("user", self.user);
        visit("social_account", self.social_account);
    }
};

} // namespace nomlet::protocol
