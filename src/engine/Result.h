#pragma once
// Result values for expected failures (files, parses, requests). A programming error is an assert;
// a failure the caller can act on is a Status or Result<T> carrying a message that says what failed,
// on what, and why.

#include <cassert>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace nomlet {

struct Error {
    std::string message;
    int code = 0; // optional machine-readable code; 0 when the message says it all
};

class [[nodiscard]] Status {
public:
    Status() = default;
    Status(Error error) : error_(std::move(error)) {}

    static Status Ok() { return {}; }

    bool ok() const { return !error_.has_value(); }
    explicit operator bool() const { return ok(); }
    const Error& error() const {
        assert(error_ && "Status::error() on a success");
        return *error_;
    }
    const std::string& message() const { return error().message; }

private:
    std::optional<Error> error_;
};

inline Error MakeError(std::string message, int code = 0) { return Error{std::move(message), code}; }

template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}
    Result(Status status) : state_(std::in_place_index<1>, status.error()) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & {
        assert(ok() && "Result::value() on an error");
        return std::get<0>(state_);
    }
    const T& value() const& {
        assert(ok() && "Result::value() on an error");
        return std::get<0>(state_);
    }
    T&& value() && {
        assert(ok() && "Result::value() on an error");
        return std::get<0>(std::move(state_));
    }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    const Error& error() const {
        assert(!ok() && "Result::error() on a success");
        return std::get<1>(state_);
    }
    const std::string& message() const { return error().message; }
    Status status() const { return ok() ? Status() : Status(error()); }

private:
    std::variant<T, Error> state_;
};

} // namespace nomlet
