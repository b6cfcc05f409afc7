// Dynamic libraries opened by device path, and the class registry that stands in for looking a class up by
// name: a library registers its classes when it is loaded.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "result.h"
#include "root_path.h"

namespace foundation {

class DynamicLibrary {
  public:
    enum class Binding { Lazy, Now };
    // Fails when the file is missing (NotFound), is a link or not a plain file (Refused), or cannot be loaded
    // (IO, with the loader's reason): a normal answer, not a fault.
    static Result<DynamicLibrary> open(std::string_view devicePath, Binding binding);
    // One of the system's own modules, by file name ("web_server.so"): from the private library folder of
    // the installed layout beside the program ("<program's folder>/../lib/<multiarch>/togglepane/"), else
    // through the program's library search path (how tests and stand-ins, never installed, find them).
    // Fails with the loader's reason.
    static Result<DynamicLibrary> openModule(std::string_view fileName);
    // The entry point `symbol` of the module `fileName`, which then stays loaded for the life of the process.
    // Fails with the loader's reason, or "<module> has no <symbol>".
    static Result<void*> moduleEntry(std::string_view fileName, std::string_view symbol);
    void* symbol(std::string_view name) const;  // nullptr when absent
    // One owner closes the library; a moved-from object holds nothing.
    DynamicLibrary(DynamicLibrary&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(DynamicLibrary&&) = delete;
    ~DynamicLibrary();  // closes the library
    // Keeps the library loaded for the life of the process (as a loaded add-on stays).
    void leak();

  private:
    explicit DynamicLibrary(void* handle) : handle_(handle) {}
    // `file` is a real path, or a bare name for the loader to search; or, with `held` open, empty: the file
    // open there, a plain file opened without following a link, is loaded through that descriptor.
    // `shown` names it in errors.
    static Result<DynamicLibrary> load(const std::string& file, std::string_view shown, Binding binding,
                                       files::Fd held = {});
    void* handle_;
};

// Classes by name. A factory returns a new object whose concrete type both sides agree on (by convention the
// toolkit's base class of the kind named); the registry does not know it.
using ClassFactory = std::function<std::shared_ptr<void>()>;
void registerClass(const std::string& name, ClassFactory factory);
void unregisterClass(const std::string& name);
// nullptr when no loaded library registered that name.
const ClassFactory* lookupClass(const std::string& name);

}  // namespace foundation

// C entry point that a loaded library calls from its constructor to register a class (exported by programs).
extern "C" void togglepane_register_class(const char* name, void* (*create)(), void (*destroy)(void*));
