#pragma once
// What a login or a social-account bind sends: the device identity for a guest login, or one
// sign-in channel per request. Credentials travel in these bodies, so their text is never logged.

#include <cstdint>
#include <optional>
#include <string>

namespace nomlet::protocol {

struct ChannelDevice {
    std::string id;
    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) { visit("id", self.id); }
};

struct ChannelAnonymity {
    std::string local_uid;
    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) { visit("local_uid", self.local_uid); }
};

struct ChannelFacebook {
    std::string access_token;
    std::string id;
    int64_t expiration_date = 0;
    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        visit("access_token", self.access_token);
        visit("id", self.id);
        visit("expiration_date", self.expiration_date);
    }
};

struct ChannelGoogle {
    std::string id_token;
    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) { visit("id_token", self.id_token); }
};

struct ChannelApple {
    std::string id;
    std::string code;
    std::string identity_token;
    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        visit("id", self.id);
        visit("code", self.code);
        visit("identity_token", self.identity_token);
    }
};

struct ChannelWeChat {
    std::string code;
    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) { visit("code", self.code); }
};

// The guest login: the device id both as the channel and as the login's device.
struct LoginDeviceReq {
    std::optional<ChannelDevice> device;
    std::string login_device_id;
    std::string cuid;
    std::string oaid;
    std::string imei;
    std::string segment_id;

    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        visit("device", self.device);
        visit("login_device_id", self.login_device_id);
        visit("cuid", self.cuid);
        visit("oaid", self.oaid);
        visit("imei", self.imei);
        visit("segment_id", self.segment_id);
    }
};

// A login or bind through one sign-in channel.
struct LoginReq {
    std::optional<ChannelAnonymity> anonymity;
    std::optional<ChannelFacebook> facebook;
    std::optional<ChannelGoogle> google;
    std::optional<ChannelApple> apple;
    std::optional<ChannelWeChat> wechat;
    std::string cuid;
    std::string segment_id;
    std::string custom_config_id;

    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        visit("anonymity", self.anonymity);
        visit("facebook", self.facebook);
        visit("google", self.google);
        visit("apple", self.apple);
        visit("wechat", self.wechat);
        visit("cuid", self.cuid);
        visit("segment_id", self.segment_id);
        visit("custom_config_id", self.custom_config_id);
    }
};

} // namespace nomlet::protocol
