// korvixd's JSON request bodies: the logins, the leaderboard, gift card, message and identity
// requests. Each reader refuses what it cannot read; one that reads a body must write it again.

#include "FuzzTarget.h"
#include "protocol/AntiAddictionRes.h"
#include "protocol/GetLeaderboardRes.h"
#include "protocol/GiftCardReq.h"
#include "protocol/LoginReq.h"
#include "protocol/MessageJson.h"
#include "protocol/PushLeaderboardRes.h"
#include "protocol/SystemMessageRes.h"
#include "server/ChannelVerifier.h"

namespace {

template <typename Record>
void Read(std::string_view body) {
    auto record = nomlet::protocol::ReadMessage<Record>(body);
    if (record && !nomlet::protocol::ReadMessage<Record>(nomlet::protocol::WriteMessage(*record))) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace nomlet::protocol;
    const std::string_view body = nomlet::fuzz::AsText(data, size);
    Read<LoginDeviceReq>(body);
    Read<GetLeaderboardReq>(body);
    Read<PushLeaderboardReq>(body);
    Read<GiftCardReq>(body);
    Read<ReadSystemMessageReq>(body);
    Read<AntiAddictionVerifyReq>(body);
    if (auto login = ReadMessage<LoginReq>(body)) (void)nomlet::server::ChannelOf(*login);
    return 0;
}
