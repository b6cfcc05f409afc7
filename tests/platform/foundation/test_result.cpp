/*
 * Checks how Error maps errno values to ErrorCode, how message() joins operation, device path and
 * reason, and that Result holds either a value or an Error, for void, plain and move-only values
 * alike.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>

#include "foundation/result.h"

using foundation::Error;
using foundation::ErrorCode;
using foundation::Result;

TEST(Result, CodesFollowErrno) {
    EXPECT_EQ(Error::fromErrno(ENOENT, "/a").code, ErrorCode::NotFound);
    // EACCES, EPERM and EROFS all map to Permission; ENOSPC falls to the general IO code but keeps
    // the raw errno and the path.
    for (int err : {EACCES, EPERM, EROFS}) EXPECT_EQ(Error::fromErrno(err, "/a").code, ErrorCode::Permission);
    EXPECT_EQ(Error::fromErrno(EINVAL, "/a").code, ErrorCode::InvalidArgument);
    EXPECT_EQ(Error::fromErrno(ENOSPC, "/a").code, ErrorCode::IO);
    EXPECT_EQ(Error::fromErrno(ENOSPC, "/a").sysErrno, ENOSPC);
    EXPECT_EQ(Error::fromErrno(ENOSPC, "/a").devicePath, "/a");
}

TEST(Result, MessagesSayWhatFailedWhereAndWhy) {
    EXPECT_EQ(Error::fromErrno(ENOENT, "/etc/hosts").message(), "/etc/hosts: No such file or directory");
    // during puts the operation before the path; with an empty path, as for notify below, only the
    // operation and the reason remain.
    EXPECT_EQ(Error::fromErrno(EACCES, "/tmp/x").during("remove").message(),
              "remove /tmp/x: Permission denied");
    EXPECT_EQ(Error::make(ErrorCode::Corrupt, "/a.plist", "not a property list").message(),
              "/a.plist: not a property list");
    EXPECT_EQ(Error::make(ErrorCode::InvalidArgument, "", "invalid name").during("notify").message(),
              "notify: invalid name");
    EXPECT_EQ(Error::make(ErrorCode::NoRoot, "").message(), "no device root");
    EXPECT_EQ(Error::make(ErrorCode::NotFound, "/x").message(), "/x: not found");
    // Built straight from a code and an errno, the message gives the code's word with the system's
    // text in parentheses.
    EXPECT_EQ(Error(ErrorCode::Refused, ELOOP, "/x").message(),
              "/x: refused (Too many levels of symbolic links)");
    // The operation is only said, never a different error.
    Error during = Error::fromErrno(EROFS, "/f").during("write");
    EXPECT_EQ(during.code, ErrorCode::Permission);
    EXPECT_EQ(during.devicePath, "/f");
}

TEST(Result, CarriesAValueOrTheError) {
    // A default-constructed Result<void> is a success.
    Result<void> done;
    EXPECT_TRUE(done.ok());
    EXPECT_TRUE(Result<void>::success());
    Result<void> failed = Error::make(ErrorCode::IO, "/f", "disk full");
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message(), "/f: disk full");

    Result<int> seven = 7;
    ASSERT_TRUE(seven);
    EXPECT_EQ(*seven, 7);
    Result<int> none = Error::fromErrno(ENOENT, "/n");
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().code, ErrorCode::NotFound);

    Result<std::unique_ptr<int>> owned = std::make_unique<int>(3);  // a value that can only move
    ASSERT_TRUE(owned);
    // The move-only value is reached by dereferencing and moved out, so Result must not require
    // copying it.
    std::unique_ptr<int> taken = std::move(*owned);
    EXPECT_EQ(*taken, 3);
    foundation::ignore(Result<void>(Error::make(ErrorCode::IO, "")));  // dropped on purpose, and it says so
}
