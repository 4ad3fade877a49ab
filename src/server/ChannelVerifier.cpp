/*
 * Finds the one channel a login request carries, and refuses it by name where no channel checks
 * exist.
 */
#include "server/ChannelVerifier.h"

namespace nomlet::server {

std::string ChannelOf(const protocol::LoginReq& request) {
    std::string platform;
    int count = 0;
    const auto note = [&](bool present, const char* name) {
        if (present) {
            platform = name;
            ++count;
        }
    };
    note(request.anonymity.has_value(), "anonymity");
    note(request.facebook.has_value(), "facebook");
    note(request.google.has_value(), "google");
    note(request.apple.has_value(), "apple");
    note(request.wechat.has_value(), "wechat");
    // platform holds the last channel noted, so the count decides: google and apple together give
    // 2 and an empty name.
    return count == 1 ? platform : std::string();
}

Result<SocialLink> NoChannels::Verify(const protocol::LoginReq& request) {
    return MakeError("sign-in through " + ChannelOf(request) + " is not available on this server");
}

} // namespace nomlet::server
