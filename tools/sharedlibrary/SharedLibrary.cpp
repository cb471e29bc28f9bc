#include "sharedlibrary/SharedLibrary.h"

#include <dlfcn.h>

namespace sharedlibrary {

SharedLibrary::SharedLibrary(const std::string& path, const char* entry) : libraryPath(path) {
    dlerror();
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        failureText = "cannot open plug-in library " + path + ": " + (why != nullptr ? why : "unknown reason");
        return;
    }
    entrySymbol = dlsym(handle, entry);
    if (entrySymbol == nullptr) {
        dlclose(handle);
        handle = nullptr;
        failureText = "plug-in library " + path + " does not export " + entry;
    }
}

SharedLibrary::~SharedLibrary() {
    if (handle != nullptr) dlclose(handle);
}

}  // namespace sharedlibrary
