// A plug-in library opened with dlopen, and the one function a host enters it
// by (VSTPluginMain, lv2_descriptor). Both test hosts open plug-ins through it.
#pragma once

#include <cstring>
#include <string>

namespace sharedlibrary {

// Owns the dlopen handle: closed by the destructor, never copied.
class SharedLibrary {
public:
    // Opens the library and finds the function named `entry`. When either
    // fails, nothing stays open and failure() says which and why; each host
    // throws its own error with that text.
    SharedLibrary(const std::string& path, const char* entry);
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    bool isOpen() const { return handle != nullptr; }
    const std::string& failure() const { return failureText; }
    const std::string& path() const { return libraryPath; }

    // The entry function as the host's pointer type; only while isOpen().
    template <typename Function>
    Function entry() const {
        Function function = nullptr;
        static_assert(sizeof(function) == sizeof(entrySymbol), "function and object pointers differ in size");
        // dlsym hands out functions as object pointers.
        std::memcpy(&function, &entrySymbol, sizeof(function));
        return function;
    }

private:
    void* handle = nullptr;
    void* entrySymbol = nullptr;
    std::string libraryPath;
    std::string failureText;
};

}  // namespace sharedlibrary
