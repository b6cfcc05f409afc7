/*
 * Drops the daemon from root to the owner of the shared device's root folder and checks that the
 * drop held. The owner comes from fstat on the root descriptor; failures become Permission errors
 * carrying errno.
 */
#include "privileges.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "foundation/device.h"
#include "foundation/log.h"

namespace {

foundation::Error refused(const std::string& why, int err = 0) {
    return foundation::Error(foundation::ErrorCode::Permission, err, "", why);
}

// Every id of the process is the owner's, and no supplementary group but its own is left.
bool becameOnly(uid_t uid, gid_t gid) {
    uid_t ruid, euid, suid;
    gid_t rgid, egid, sgid;
    if (::getresuid(&ruid, &euid, &suid) != 0 || ::getresgid(&rgid, &egid, &sgid) != 0) return false;
    if (ruid != uid || euid != uid || suid != uid || rgid != gid || egid != gid || sgid != gid) return false;
    // Room for two ids: with more than two supplementary groups getgroups fails and returns -1, so
    // the check fails too.
    gid_t groups[2];
    const int count = ::getgroups(2, groups);
    return count == 0 || (count == 1 && groups[0] == gid);
}

}  // namespace

foundation::Result<void> dropToRootFolderOwner() {
    const foundation::Device device = foundation::Device::shared();
    if (!device.isConfigured()) return refused("no device root");
    // Succeeds without changing anything here.
    if (device.isRealSystem() || ::geteuid() != 0) return {};
    auto root = foundation::Device::sharedRootDescriptor();
    struct stat st;
    if (!root || ::fstat(root->fd, &st) != 0)
        return refused("cannot find the owner of " + device.root(), errno);
    if (st.st_uid == 0) {
        foundation::log("The device root " + device.root() + " belongs to root: running as root");
        return {};
    }
    // Groups first: once the user is no longer root, they can no longer be changed.
    if (::setgroups(1, &st.st_gid) != 0) return refused("cannot drop supplementary groups", errno);
    if (::setgid(st.st_gid) != 0) return refused("cannot become group " + std::to_string(st.st_gid), errno);
    if (::setuid(st.st_uid) != 0) return refused("cannot become user " + std::to_string(st.st_uid), errno);
    // The setuid(0) attempt must fail; if it succeeds the process is root again and the drop is
    // refused.
    if (!becameOnly(st.st_uid, st.st_gid) || ::setuid(0) == 0)
        return refused("root privileges remain after changing to user " + std::to_string(st.st_uid));
    return {};
}
