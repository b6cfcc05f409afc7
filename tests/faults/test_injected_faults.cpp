// Every save of a file the system owns, failed at each of its steps in turn: the Nth open, write, fsync or
// rename that concerns the file fails with a chosen errno, for N from 1 until the save runs untouched. At
// every step the file holds its old contents or the whole new ones, no temporary file is left beside it, and
// the failure is reported to the caller and logged exactly once.
#include <fcntl.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>

#include "faults.h"
#include "foundation/defaults.h"
#include "foundation/file_faults.h"
#include "foundation/files.h"
#include "foundation/plist.h"
#include "hosts/hosts_file.h"
#include "options/springboard_prefs.h"
#include "respring.h"
#include "support/fault_plan.h"
#include "support/temp_root.h"

namespace plist = foundation::plist;
namespace seam = foundation::files::faults;
using seam::Operation;
using test_support::FaultPlan;

namespace {

constexpr Operation kOperations[] = {Operation::Open, Operation::Write, Operation::Sync, Operation::Rename};

// A distinct errno for each operation, none of which the file layer may take for harmless.
int errnoFor(Operation operation) {
    switch (operation) {
        case Operation::Open:
            return EMFILE;
        case Operation::Write:
            return ENOSPC;
        case Operation::Sync:
            return EIO;
        case Operation::Rename:
            return EBUSY;
    }
    return EIO;
}

// One save under test: the file it writes, how to run it, and how its new contents look.
struct Save {
    std::string folder;   // device path of the file's folder
    std::string file;     // the file's name in it
    std::string subject;  // what the save's calls name (the file, its temporaries, a named temporary)
    std::function<std::optional<foundation::Result<void>>()> run;  // nullopt: the save reports by log only
    std::function<bool(const std::string&)> isNew;
};

std::set<std::string> namesIn(const test_support::TempRoot& root, const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(root.real(folder)))
        names.insert(entry.path().filename().string());
    return names;
}

// The read of the file itself (its open by device path) reports the file; every other step its errno too.
bool failedOnRead(const FaultPlan& plan) {
    for (const auto& call : plan.calls())
        if (call.failed) return call.operation == Operation::Open && call.name.starts_with("/");
    return false;
}

// Runs `save` failing each step of each operation in turn; returns how many steps failed.
int failEveryStep(test_support::TempRoot& root, const Save& save) {
    const std::string path = save.folder + "/" + save.file;
    const std::string old = root.read(path);
    const std::set<std::string> entries = namesIn(root, save.folder);
    int failedSteps = 0;
    for (Operation operation : kOperations) {
        const int err = errnoFor(operation);
        for (int nth = 1;; ++nth) {
            SCOPED_TRACE(std::string(test_support::nameOf(operation)) + " #" + std::to_string(nth) + " of " +
                         save.subject);
            root.write(path, old);
            std::vector<std::string> logged;
            foundation::setLogCapture([&](const std::string& line) {
                if (line.find(save.file) != std::string::npos || line.find(save.subject) != std::string::npos)
                    logged.push_back(line);
            });
            auto plan = std::make_shared<FaultPlan>(save.subject, operation, nth, err);
            std::optional<foundation::Result<void>> result;
            {
                seam::Installed installed(plan);
                result = save.run();
            }
            foundation::setLogCapture({});

            const std::string now = root.read(path);
            EXPECT_TRUE(now == old || save.isNew(now)) << "torn or emptied: " << now.size() << " bytes";
            EXPECT_EQ(namesIn(root, save.folder), entries) << "a temporary was left, or the file lost";
            for (const std::string& name : namesIn(root, save.folder))  // each step starts afresh
                if (!entries.contains(name)) std::filesystem::remove(root.real(save.folder + "/" + name));
            if (!plan->fired()) {
                // Past the last step: the save ran untouched.
                if (result) {
                    EXPECT_TRUE(*result) << result->error().message();
                }
                EXPECT_TRUE(save.isNew(now));
                EXPECT_TRUE(logged.empty()) << logged.front();
                EXPECT_GT(nth, 1) << "the save never " << test_support::nameOf(operation) << "s its file";
                break;
            }
            ++failedSteps;
            // A reader that finds its file unreadable may read it again; a save that goes on so must end
            // with the whole new file. Any other failure must reach the caller.
            if (result && *result && failedOnRead(*plan) && save.isNew(now)) continue;
            if (result) {
                EXPECT_FALSE(*result) << "a failure reported as success";
                if (*result) continue;
                EXPECT_NE(result->error().message().find(save.subject), std::string::npos)
                    << result->error().message();
                if (!failedOnRead(*plan)) {
                    EXPECT_EQ(result->error().sysErrno, err) << result->error().message();
                }
            }
            EXPECT_EQ(logged.size(), 1u) << "logged " << logged.size() << " times";
            if (!logged.empty() && !failedOnRead(*plan)) {
                EXPECT_NE(logged.front().find(std::strerror(err)), std::string::npos) << logged.front();
            }
        }
    }
    return failedSteps;
}

class InjectedFaults : public ::testing::Test {
  protected:
    test_support::TempRoot root_;
};

TEST_F(InjectedFaults, PreferencesDomainSave) {
    ASSERT_TRUE(foundation::files::mkdirs("/var/mobile/Library/Preferences"));
    {
        foundation::Defaults defaults("com.marlowe.togglepane");
        defaults.setString("Theme", "Paper");
        ASSERT_TRUE(defaults.synchronize());
    }
    const std::string file = "com.marlowe.togglepane.plist";
    Save save{"/var/mobile/Library/Preferences", file, file,
              [] {
                  foundation::Defaults defaults("com.marlowe.togglepane");
                  defaults.setString("Theme", "Glass");
                  defaults.setObject("MaxRows", plist::Value(3));
                  return std::optional(defaults.synchronize());
              },
              [](const std::string& bytes) {
                  auto parsed = plist::parse(bytes);
                  return parsed && parsed->is<plist::Dict>() &&
                         *parsed->value() == plist::Value(plist::Dict{{"Theme", "Glass"}, {"MaxRows", 3}});
              }};
    EXPECT_GE(failEveryStep(root_, save), 6);
}

TEST_F(InjectedFaults, HostsFileAppendAndRepair) {
    const std::string old = std::string(test_support::kDefaultHosts) + "127.0.0.1 ads.example.com\n";
    root_.write("/etc/hosts", old);
    const std::string line = "127.0.0.1   blocked.example.org\n";
    Save append{
        "/etc", "hosts", "hosts",
        [&] { return std::optional(togglepane::hosts::appendLine("/etc/hosts.new", "/etc/hosts", line)); },
        [&](const std::string& bytes) { return bytes == old + line; }};
    EXPECT_GE(failEveryStep(root_, append), 6);
    root_.write("/etc/hosts", old);
    Save repair{"/etc", "hosts", "hosts",
                [] {
                    return std::optional(togglepane::hosts::rewriteWithoutLinesNaming(
                        "/etc/hosts.tgp", "/etc/hosts", {"ads.example.com"}));
                },
                [](const std::string& bytes) { return bytes == test_support::kDefaultHosts; }};
    EXPECT_GE(failEveryStep(root_, repair), 6);
}

TEST_F(InjectedFaults, SpringBoardPreferencesUpdate) {
    ASSERT_TRUE(foundation::files::mkdirs("/var/mobile/Library/Preferences"));
    ASSERT_TRUE(togglepane::springboard::writePreferences({{"SBShowRSSI", true}, {"SBOther", "kept"}}));
    Save save{"/var/mobile/Library/Preferences", "com.apple.springboard.plist", "com.apple.springboard.plist",
              [] {
                  return std::optional(togglepane::springboard::updatePreferences(
                      [](plist::Dict& preferences) { preferences["SBShowRSSI"] = plist::Value(false); }));
              },
              [](const std::string& bytes) {
                  auto parsed = plist::parse(bytes);
                  return parsed && *parsed->value() ==
                                       plist::Value(plist::Dict{{"SBShowRSSI", false}, {"SBOther", "kept"}});
              }};
    EXPECT_GE(failEveryStep(root_, save), 6);
}

TEST_F(InjectedFaults, RespringInstallationCacheRewrite) {
    root_.setSystemVersion("3.1.3");
    for (const char* name : {"A", "B"}) {
        ASSERT_TRUE(foundation::files::mkdirs(std::string("/Applications/") + name + ".app"));
        ASSERT_TRUE(plist::writeFile(std::string("/Applications/") + name + ".app/Info.plist",
                                     plist::Dict{{"CFBundleIdentifier", std::string("com.example.") + name}},
                                     plist::Format::Xml));
    }
    ASSERT_TRUE(foundation::files::mkdirs("/var/mobile/Library/Caches"));
    const plist::Value user = plist::Dict{{"com.example.user", plist::Dict{{"Path", "/var/mobile/U.app"}}}};
    ASSERT_TRUE(plist::writeFile("/var/mobile/Library/Caches/com.apple.mobile.installation.plist",
                                 plist::Dict{{"System", plist::Dict{}}, {"User", user}}, plist::Format::Xml));
    const std::string file = "com.apple.mobile.installation.plist";
    Save save{"/var/mobile/Library/Caches", file, file,
              [] {
                  RebuildCache();
                  return std::optional<foundation::Result<void>>();
              },
              [&](const std::string& bytes) {
                  auto parsed = plist::parse(bytes);
                  if (!parsed || !parsed->is<plist::Dict>()) return false;
                  const plist::Dict& cache = *parsed->value()->get<plist::Dict>();
                  const plist::Dict* system = cache.at("System").get<plist::Dict>();
                  return cache.at("User") == user && system && system->size() == 2;
              }};
    EXPECT_GE(failEveryStep(root_, save), 6);
}

// The temporary reaches the disk before it takes the file's name: without the fsync a power loss after the
// rename could leave the name on an empty file.
TEST_F(InjectedFaults, TheTemporaryIsSyncedBeforeItIsRenamedAndTheFolderAfter) {
    ASSERT_TRUE(foundation::files::mkdirs("/var/mobile"));
    auto plan = FaultPlan::watching("prefs.plist");
    {
        seam::Installed installed(plan);
        ASSERT_TRUE(foundation::files::writeAtomic("/var/mobile/prefs.plist", "new"));
    }
    const auto calls = plan->calls();
    auto at = [&](Operation operation, auto&& matches) {
        return std::find_if(
                   calls.begin(), calls.end(),
                   [&](const FaultPlan::Seen& c) { return c.operation == operation && matches(c); }) -
               calls.begin();
    };
    const auto renamed = at(Operation::Rename, [](const auto& c) { return c.target == "prefs.plist"; });
    ASSERT_LT(renamed, std::ssize(calls));
    const std::string temporary = calls[renamed].name;
    EXPECT_LT(at(Operation::Write, [&](const auto& c) { return c.name == temporary; }), renamed);
    EXPECT_LT(at(Operation::Sync, [&](const auto& c) { return c.name == temporary; }), renamed)
        << "the temporary is not synced before the rename";
    const auto folderSynced = at(Operation::Sync, [](const auto& c) { return c.name == "."; });
    EXPECT_GT(folderSynced, renamed);
    EXPECT_LT(folderSynced, std::ssize(calls)) << "the folder is not synced after the rename";
}

// Both ways a file is placed make their temporary exclusively and without following a link: a file or link
// planted at the temporary's name is never opened and written through.
TEST_F(InjectedFaults, TemporariesAreCreatedExclusively) {
    ASSERT_TRUE(foundation::files::mkdirs("/tmp"));
    auto plan = FaultPlan::watching("marker");
    {
        seam::Installed installed(plan);
        ASSERT_TRUE(foundation::files::writeAtomic("/tmp/marker", "atomic"));
        ASSERT_TRUE(foundation::files::createFresh("/tmp/marker", "fresh"));
    }
    int creates = 0;
    for (const auto& call : plan->calls()) {
        if (call.operation != Operation::Open || !(call.flags & O_CREAT)) continue;
        ++creates;
        EXPECT_TRUE(call.flags & O_EXCL) << call.name << " is created without O_EXCL";
        EXPECT_TRUE(call.flags & O_NOFOLLOW) << call.name << " is created without O_NOFOLLOW";
    }
    EXPECT_EQ(creates, 2);
}

}  // namespace
