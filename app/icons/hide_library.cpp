#include "hide_library.h"

#include "foundation/dylib.h"
#include "hide/hide.h"

namespace togglepane::hide {
namespace {

// Opened and closed around every call: nothing of the library is held between calls.
bool call(const char* function, const std::string& displayId) {
    auto library = foundation::DynamicLibrary::open(kLibraryPath, foundation::DynamicLibrary::Binding::Lazy);
    if (!library) return false;
    auto fn = reinterpret_cast<HideLibraryFunction>(library->symbol(function));
    if (!fn) return false;
    return fn(displayId.c_str());
}

}  // namespace

bool IsIconHiddenDisplayId(const std::string& displayId) {
    return call("IsIconHiddenDisplayId", displayId);
}
bool HideIconViaDisplayId(const std::string& displayId) {
    return call("HideIconViaDisplayId", displayId);
}
bool UnHideIconViaDisplayId(const std::string& displayId) {
    return call("UnHideIconViaDisplayId", displayId);
}

}  // namespace togglepane::hide
