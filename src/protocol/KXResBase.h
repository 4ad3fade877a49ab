#pragma once
// The base of every answer of the backend: an error is a record, not an exception. `error` is
// absent when the call succeeded; otherwise it carries a machine-readable `error_type` and a
// human-readable `message` (logged, never shown to the player).

#include <optional>
#include <string>
#include <string_view>

namespace nomlet::protocol {

struct KXResBase {
    struct ErrorInfo {
        std::string error_type;
        std::string message;

        template <typename Self, typename Visit>
        static void Fields(Self& self, Visit& visit) {
            visit("error_type", self.error_type);
            visit("message", self.message);
        }
    };

    // Error types both sides know. The client makes kNotLogin itself when a call needs a session
    // and none is loaded; the server answers kInvalidSession for a session token it does not know.
    static constexpr std::string_view kNotLogin = "not_login";
    static constexpr std::string_view kInvalidSession = "account.invalid_session";

    std::optional<ErrorInfo> error;

    bool Ok() const { return !error.has_value(); }
    void SetError(std::string_view errorType, std::string_view message) {
        error = ErrorInfo{std::string(errorType), std::string(message)};
    }

    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        visit("error", self.error);
    }
};

} // namespace nomlet::protocol
