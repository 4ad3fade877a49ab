#pragma once
// Checks a third-party sign-in (Google, Apple, WeChat, ...) and names the player on that platform.
// The checks need the platforms' own services; a server without them configured refuses every
// such sign-in with a clear error record (never 401, which would log the player out).

#include <memory>

#include "engine/Result.h"
#include "protocol/LoginReq.h"
#include "server/IStore.h"

namespace nomlet::server {

class IChannelVerifier {
public:
    virtual ~IChannelVerifier() = default;
    // The platform's account of the credentials in `request` (one channel is set).
    virtual Result<SocialLink> Verify(const protocol::LoginReq& request) = 0;

protected:
    IChannelVerifier() = default;
    IChannelVerifier(const IChannelVerifier&) = default;
    IChannelVerifier& operator=(const IChannelVerifier&) = default;
};

// Refuses every channel: guest (device) logins only.
class NoChannels final : public IChannelVerifier {
public:
    Result<SocialLink> Verify(const protocol::LoginReq& request) override;
};

// The platform a request names ("google", "apple", "wechat", "facebook", "anonymity"), or empty
// when it names none or more than one.
std::string ChannelOf(const protocol::LoginReq& request);

} // namespace nomlet::server
