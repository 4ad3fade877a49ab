#pragma once
// The header names of the backend's protocol.

#include <string_view>

namespace nomlet::protocol {

inline constexpr std::string_view kSignatureHeader = "X-Korvix-Sign";             // see RequestSignature.h
inline constexpr std::string_view kSessionTokenHeader = "X-Korvix-Session-Token"; // the login's session token

} // namespace nomlet::protocol
