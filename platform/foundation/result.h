// A value or the reason there is none: what a file operation returns when "failed" must not look like
// "empty" (a folder that could not be listed is not a folder without entries).
#pragma once
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

namespace foundation {

enum class ErrorCode {
    NoRoot,    // no device root was set: nothing is touched
    NotFound,  // the path or one of its folders is missing
    Refused,   // the path leads somewhere this system will not go (a link where none may be, the root itself)
    Failed,    // anything else the system reported; see sysErrno
};

struct Error {
    ErrorCode code = ErrorCode::Failed;
    int sysErrno = 0;        // errno of the failing call, 0 when none
    std::string devicePath;  // the path as the caller named it

    static Error fromErrno(int err, std::string devicePath) {
        return {err == ENOENT ? ErrorCode::NotFound : ErrorCode::Failed, err, std::move(devicePath)};
    }
    // "/Applications: Not a directory", for a log line or an alert.
    std::string message() const {
        std::string why = code == ErrorCode::NoRoot    ? "no device root"
                          : code == ErrorCode::Refused ? "refused"
                          : sysErrno != 0              ? std::strerror(sysErrno)
                                                       : "failed";
        if (code == ErrorCode::Refused && sysErrno != 0)
            why += std::string(" (") + std::strerror(sysErrno) + ")";
        return devicePath + ": " + why;
    }
};

template <class T>
class [[nodiscard]] Result {
  public:
    Result(T value) : value_(std::move(value)) {}      // NOLINT: a value converts to its success
    Result(Error error) : error_(std::move(error)) {}  // NOLINT: so does an error to a failure

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    T& value() { return *value_; }
    const T& value() const { return *value_; }
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }
    // Meaningful only when !ok().
    const Error& error() const { return error_; }

  private:
    std::optional<T> value_;
    Error error_;
};

}  // namespace foundation
