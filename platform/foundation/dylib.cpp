#include "foundation/dylib.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <map>
#include <mutex>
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
};

std::mutex& loadMutex() {
    static std::mutex m;
    return m;
}
std::map<void*, Loaded>& loaded() {
    static auto* m = new std::map<void*, Loaded>;
    return *m;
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
    // The loader takes a path: the one the device path leads to inside the root, links resolved there.
    Result<files::ResolvedPath> resolved = files::resolveInRoot(devicePath, true);
    std::string real;
    if (resolved) real = realPath(resolved->devicePath);
    struct stat st;
    if (real.empty() || ::stat(real.c_str(), &st) != 0)
        return Error::make(ErrorCode::NotFound, std::string(devicePath), "no such file");
    return load(real, devicePath, binding);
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

Result<DynamicLibrary> DynamicLibrary::load(const std::string& file, std::string_view shown,
                                            Binding binding) {
    std::lock_guard lock(loadMutex());
    std::vector<std::string> registered;
    registeringFor = &registered;
    void* handle = ::dlopen(file.c_str(), (binding == Binding::Now ? RTLD_NOW : RTLD_LAZY) | RTLD_LOCAL);
    registeringFor = nullptr;
    if (!handle) {
        // The loader's reason names the file already.
        const char* why = ::dlerror();
        return Error::make(ErrorCode::IO, "", why ? why : "cannot load " + std::string(shown));
    }
    Loaded& entry = loaded()[handle];
    entry.opens++;
    entry.classes.insert(entry.classes.end(), registered.begin(), registered.end());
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
    {
        std::lock_guard lock(loadMutex());
        auto it = loaded().find(handle_);
        if (it != loaded().end()) {
            if (it->second.pinned || --it->second.opens > 0) return;
            classes = std::move(it->second.classes);
            loaded().erase(it);
        }
    }
    // Its factories would call into unmapped code.
    for (const auto& name : classes) unregisterClass(name);
    ::dlclose(handle_);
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
