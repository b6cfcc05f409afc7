#include "foundation/dylib.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "foundation/device.h"
#include "foundation/root_path.h"

namespace foundation {
namespace {

// What we know of each loaded library: how many of our objects hold it, which classes its constructors
// registered (they must go when its code is unmapped), and whether it was kept for good.
struct Loaded {
    int opens = 0;
    bool pinned = false;
    std::vector<std::string> classes;
    std::optional<std::pair<dev_t, ino_t>> file;  // when loaded through a descriptor (heldFiles)
};

std::mutex& loadMutex() {
    static std::mutex m;
    return m;
}
std::map<void*, Loaded>& loaded() {
    static auto* m = new std::map<void*, Loaded>;
    return *m;
}

// A library loaded through a descriptor is known to the loader by the name "/proc/self/fd/N", and the loader
// answers a later load by that name with it, whatever N is by then; a load of the same file by another name
// gives it that name too. So one descriptor per file stays open while its library is loaded (for good when
// the loader keeps it after the last close), and every later load of that file goes through it.
std::map<std::pair<dev_t, ino_t>, files::Fd>& heldFiles() {
    static auto* m = new std::map<std::pair<dev_t, ino_t>, files::Fd>;
    return *m;
}
std::string nameOf(const files::Fd& fd) {
    return "/proc/self/fd/" + std::to_string(fd.get());
}

// Names registered while a library's constructors run; only the loading thread writes it.
thread_local std::vector<std::string>* registeringFor = nullptr;

std::mutex& registryMutex() {
    static std::mutex m;
    return m;
}
std::map<std::string, ClassFactory>& registry() {
    static auto* m = new std::map<std::string, ClassFactory>;
    return *m;
}

}  // namespace

Result<DynamicLibrary> DynamicLibrary::open(std::string_view devicePath, Binding binding) {
    // Opened once, a link at its name not followed, and handed to the loader by descriptor: the file checked
    // is the file loaded, whatever is renamed over the name meanwhile.
    Result<files::Fd> file = files::openInRoot(devicePath, O_PATH | O_NOFOLLOW);
    if (!file && file.error().code == ErrorCode::NotFound)
        return Error::make(ErrorCode::NotFound, std::string(devicePath), "no such file");
    if (!file) return file.error();
    struct stat st;
    if (::fstat(file->get(), &st) != 0) return Error::fromErrno(errno, std::string(devicePath));
    if (!S_ISREG(st.st_mode))
        return Error::make(ErrorCode::Refused, std::string(devicePath),
                           S_ISLNK(st.st_mode) ? "a link, not a library" : "not a library file");
    return load("", devicePath, binding, std::move(*file));
}

Result<DynamicLibrary> DynamicLibrary::openModule(std::string_view fileName) {
    const std::string name(fileName);
    std::string beside;
    char program[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", program, sizeof program - 1);
    if (length > 0) {
        const std::string_view path(program, static_cast<size_t>(length));
        beside = std::string(path.substr(0, path.rfind('/'))) + "/../" TOGGLEPANE_MODULE_SUBDIR "/" + name;
    }
    struct stat st;
    if (!beside.empty() && ::stat(beside.c_str(), &st) == 0) return load(beside, beside, Binding::Lazy);
    return load(name, name, Binding::Lazy);
}

Result<void*> DynamicLibrary::moduleEntry(std::string_view fileName, std::string_view symbolName) {
    ASSIGN_OR_RETURN(library, openModule(fileName));
    void* entry = library.symbol(symbolName);
    if (!entry)
        return Error::make(ErrorCode::NotFound, "",
                           std::string(fileName) + " has no " + std::string(symbolName));
    library.leak();
    return entry;
}

Result<DynamicLibrary> DynamicLibrary::load(const std::string& file, std::string_view shown, Binding binding,
                                            files::Fd held) {
    std::lock_guard lock(loadMutex());
    std::string name = file;
    std::optional<std::pair<dev_t, ino_t>> id;
    if (held.get() >= 0) {
        struct stat st;
        if (::fstat(held.get(), &st) != 0) return Error::fromErrno(errno, std::string(shown));
        id.emplace(st.st_dev, st.st_ino);
        auto known = heldFiles().find(*id);
        name = nameOf(known != heldFiles().end() ? known->second : held);
    }
    std::vector<std::string> registered;
    registeringFor = &registered;
    void* handle = ::dlopen(name.c_str(), (binding == Binding::Now ? RTLD_NOW : RTLD_LAZY) | RTLD_LOCAL);
    registeringFor = nullptr;
    if (!handle) {
        // The loader's reason names the file already.
        const char* why = ::dlerror();
        return Error::make(ErrorCode::IO, "", why ? why : "cannot load " + std::string(shown));
    }
    Loaded& entry = loaded()[handle];
    entry.opens++;
    entry.classes.insert(entry.classes.end(), registered.begin(), registered.end());
    if (id) {
        entry.file = id;
        heldFiles().try_emplace(*id, std::move(held));  // a file held already keeps its descriptor
    }
    return DynamicLibrary(handle);
}

void* DynamicLibrary::symbol(std::string_view name) const {
    if (!handle_) return nullptr;
    return ::dlsym(handle_, std::string(name).c_str());
}

void DynamicLibrary::leak() {
    std::lock_guard lock(loadMutex());
    loaded()[handle_].pinned = true;
}

DynamicLibrary::~DynamicLibrary() {
    if (!handle_) return;
    std::vector<std::string> classes;
    std::optional<std::pair<dev_t, ino_t>> file;
    {
        std::lock_guard lock(loadMutex());
        auto it = loaded().find(handle_);
        if (it != loaded().end()) {
            if (it->second.pinned || --it->second.opens > 0) return;
            classes = std::move(it->second.classes);
            file = it->second.file;
            loaded().erase(it);
        }
    }
    // Its factories would call into unmapped code.
    for (const auto& name : classes) unregisterClass(name);
    std::lock_guard lock(loadMutex());
    ::dlclose(handle_);
    auto held = file ? heldFiles().find(*file) : heldFiles().end();
    if (held == heldFiles().end()) return;
    // The loader may keep a library after its last close (one with unique symbols, or one another library
    // needs); kept, it still answers to the descriptor's name, which must stay taken.
    if (void* kept = ::dlopen(nameOf(held->second).c_str(), RTLD_LAZY | RTLD_NOLOAD)) {
        ::dlclose(kept);
        return;
    }
    heldFiles().erase(held);
}

void registerClass(const std::string& name, ClassFactory factory) {
    if (registeringFor) registeringFor->push_back(name);
    std::lock_guard lock(registryMutex());
    registry()[name] = std::move(factory);
}

void unregisterClass(const std::string& name) {
    std::lock_guard lock(registryMutex());
    registry().erase(name);
}

const ClassFactory* lookupClass(const std::string& name) {
    std::lock_guard lock(registryMutex());
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : &it->second;
}

}  // namespace foundation

extern "C" void togglepane_register_class(const char* name, void* (*create)(), void (*destroy)(void*)) {
    if (!name || !create) return;
    foundation::registerClass(name, [create, destroy]() -> std::shared_ptr<void> {
        void* object = create();
        if (!object) return nullptr;
        return std::shared_ptr<void>(object, [destroy](void* p) {
            if (destroy) destroy(p);
        });
    });
}
