// A seam through which a test chooses which of the file layer's own system calls fail, and sees each one:
// every open of a file the layer writes or reads whole, every write, fsync and rename goes through the calls
// of `checked` below. Unless a test installs a hook they are the plain system calls (one relaxed atomic load
// each); with one installed, the hook sees the call first and may fail it with an errno of its choosing.
#pragma once
#include <sys/types.h>

#include <memory>
#include <string_view>

namespace foundation::files::faults {

enum class Operation { Open, Write, Sync, Rename };

// One call as the file layer is about to make it. The names are entries of the folder the call acts in, but
// for a file opened for reading through the root's walk, which is named by its device path.
struct Call {
    Operation operation = Operation::Open;
    std::string_view name;    // what is opened, written, synced ("." for a folder) or renamed
    std::string_view target;  // the new name of a rename
    int flags = 0;            // the open's flags
};

// Decides each call while installed, on whichever thread makes it; it must be safe for that.
class Hook {
  public:
    virtual ~Hook() = default;
    // 0 lets the call through; an errno fails it with that errno before it reaches the system.
    virtual int decide(const Call& call) = 0;
};

// Puts `hook` before every call of every thread for as long as the returned object lives; one hook at a time.
class Installed {
  public:
    explicit Installed(std::shared_ptr<Hook> hook);
    ~Installed();
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;
};

// The calls themselves, for the file layer's own use.
namespace checked {
int openat(int folder, const char* name, int flags, mode_t mode = 0);
// For an open made through the root's walk (root_path.h): the errno the hook chose, or 0 to go on.
int beforeOpen(std::string_view devicePath, int flags);
ssize_t write(int fd, std::string_view name, const void* bytes, size_t size);
int fsync(int fd, std::string_view name);
int renameat(int fromFolder, const char* from, int toFolder, const char* to);
}  // namespace checked

}  // namespace foundation::files::faults
