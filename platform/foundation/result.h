// The one error type of the system, and Result<T>: a value or the reason there is none. No exceptions cross
// module boundaries; every failure travels as an Error that says what kind of failure it was, the errno of
// the failing call when there was one, and the device path (or other subject) it concerns.
//
// Both are [[nodiscard]]. A result that is dropped on purpose is dropped in one visible way only:
//     foundation::ignore(files::remove(path));  // why it may fail unheard, in a comment
// A failure that the caller passes on unchanged is passed on in one line:
//     RETURN_IF_ERROR(files::mkdirs(folder));
//     ASSIGN_OR_RETURN(bytes, files::read(path));  // bytes: the std::string read, or the failure returned
#pragma once
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

namespace foundation {

enum class ErrorCode {
    NoRoot,      // no device root was set: nothing is touched
    NotFound,    // the path or one of its folders is missing
    Permission,  // the system refused access (EACCES, EPERM, EROFS)
    Refused,     // the path leads somewhere this system will not go (a link where none may be, the root)
    Corrupt,     // the data was read but is not what it must be (a property list that does not parse)
    WrongKind,   // the data is sound but of another kind than asked for (an array where a dictionary was)
    InvalidArgument,  // the caller asked for something that cannot be done as asked
    IO,               // anything else the system reported; see sysErrno
};

struct [[nodiscard]] Error {
    ErrorCode code = ErrorCode::IO;
    int sysErrno = 0;        // errno of the failing call, 0 when none
    std::string devicePath;  // the path as the caller named it (or the subject of the operation)
    std::string detail;      // what went wrong when errno cannot say it ("not a property list"); may be empty
    std::string operation;   // what was being done ("remove", "write"), said before the path; may be empty

    Error() = default;
    Error(ErrorCode code, int sysErrno, std::string devicePath, std::string detail = {})
        : code(code), sysErrno(sysErrno), devicePath(std::move(devicePath)), detail(std::move(detail)) {}

    static ErrorCode codeForErrno(int err) {
        switch (err) {
            case ENOENT:
                return ErrorCode::NotFound;
            case EACCES:
            case EPERM:
            case EROFS:
                return ErrorCode::Permission;
            case EINVAL:
                return ErrorCode::InvalidArgument;
            default:
                return ErrorCode::IO;
        }
    }
    static Error fromErrno(int err, std::string devicePath) {
        return {codeForErrno(err), err, std::move(devicePath), {}};
    }
    static Error make(ErrorCode code, std::string devicePath, std::string detail = {}) {
        return {code, 0, std::move(devicePath), std::move(detail)};
    }
    // The same error, told as the failure of `what`: "remove /tmp/x: Permission denied".
    Error during(std::string what) const {
        Error error = *this;
        error.operation = std::move(what);
        return error;
    }

    // "/Applications: Not a directory", for a log line or an alert; "write /etc/hosts: No space left on
    // device" with an operation. With neither path nor operation, the reason alone.
    std::string message() const {
        std::string why = !detail.empty()                      ? detail
                          : code == ErrorCode::NoRoot          ? "no device root"
                          : code == ErrorCode::Refused         ? "refused"
                          : code == ErrorCode::Corrupt         ? "corrupt"
                          : code == ErrorCode::WrongKind       ? "not of the kind expected"
                          : sysErrno != 0                      ? std::strerror(sysErrno)
                          : code == ErrorCode::NotFound        ? "not found"
                          : code == ErrorCode::Permission      ? "permission denied"
                          : code == ErrorCode::InvalidArgument ? "invalid argument"
                                                               : "failed";
        if ((code == ErrorCode::Refused || !detail.empty()) && sysErrno != 0)
            why += std::string(" (") + std::strerror(sysErrno) + ")";
        std::string subject = operation;
        if (!devicePath.empty()) subject += (subject.empty() ? "" : " ") + devicePath;
        return subject.empty() ? why : subject + ": " + why;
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
    // The value, or `fallback` for a caller that takes a failure as that value on purpose.
    T valueOr(T fallback) const& { return value_ ? *value_ : std::move(fallback); }
    T valueOr(T fallback) && { return value_ ? std::move(*value_) : std::move(fallback); }
    // Meaningful only when !ok().
    const Error& error() const { return error_; }

  private:
    std::optional<T> value_;
    Error error_;
};

// Success that carries no value.
template <>
class [[nodiscard]] Result<void> {
  public:
    Result() = default;
    Result(Error error) : error_(std::move(error)) {}  // NOLINT: an error converts to a failure

    static Result success() { return {}; }
    bool ok() const { return !error_.has_value(); }
    explicit operator bool() const { return ok(); }
    // Meaningful only when !ok().
    const Error& error() const { return *error_; }

  private:
    std::optional<Error> error_;
};

// The one visible way to drop a result on purpose.
template <class R>
inline void ignore(R&&) {}

}  // namespace foundation

// Returns the failure of `expr` (a Result) from the enclosing function, which returns a Result of any kind.
#define RETURN_IF_ERROR(expr)                                   \
    do {                                                        \
        if (auto returnIfError_ = (expr); !returnIfError_)      \
            return ::foundation::Error(returnIfError_.error()); \
    } while (false)

// Declares `name` as a reference to the value of `expr` (a Result<T>), or returns its failure from the
// enclosing function. The result lives on, unnamed, for the rest of the scope.
#define ASSIGN_OR_RETURN(name, expr)                                       \
    auto name##Result_ = (expr);                                           \
    if (!name##Result_) return ::foundation::Error(name##Result_.error()); \
    auto& name = *name##Result_
