// lv2host: a small LV2 host for the project's tests and tools.
//
// It opens a plug-in library with dlopen, finds a plug-in by URI through
// lv2_descriptor and drives the instance through the descriptor only, as a real
// host does: the features it offers (urid:map, options with the longest block)
// are chosen per instance, so tests can also play a host that offers none.
//
// Errors (a library that does not open, no descriptor for the URI, a refused
// instantiation) are thrown as std::runtime_error with a readable message.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lv2/core/lv2.h"
#include "lv2/options/options.h"
#include "lv2/urid/urid.h"
#include "sharedlibrary/SharedLibrary.h"

namespace lv2host {

// A plug-in library opened with dlopen; closed when the last owner lets go.
class Library {
public:
    static std::shared_ptr<Library> open(const std::string& path);
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // The descriptor with this URI; throws when the library has none.
    const LV2_Descriptor& descriptor(const std::string& uri) const;

private:
    explicit Library(const std::string& path);
    sharedlibrary::SharedLibrary library;
};

// URIs to numbers, as urid:map hands them out: 1, 2, 3... in order of first use.
class UridMap {
public:
    UridMap();
    UridMap(const UridMap&) = delete;
    UridMap& operator=(const UridMap&) = delete;
    LV2_URID map(const char* uri);
    LV2_URID_Map* feature() { return &mapFeature; }
    // urid:unmap, which hosts need for saving state; null for an unknown number.
    LV2_URID_Unmap* unmapFeature() { return &unmap; }

private:
    static LV2_URID mapUri(LV2_URID_Map_Handle handle, const char* uri);
    static const char* unmapUrid(LV2_URID_Unmap_Handle handle, LV2_URID urid);
    std::vector<std::string> uris;
    LV2_URID_Map mapFeature;
    LV2_URID_Unmap unmap;
};

struct HostSetup {
    double sampleRate = 44100.0;
    bool offerUridMap = true;
    std::int32_t maxBlockLength = 0;  // offered as an option when positive (needs urid:map)
};

// The feature list a host hands to instantiate, as the setup asks.
class Features {
public:
    Features(UridMap& map, const HostSetup& setup);
    Features(const Features&) = delete;
    Features& operator=(const Features&) = delete;
    // Null-terminated; valid while this object lives.
    const LV2_Feature* const* list() const { return pointers.data(); }

private:
    std::int32_t blockLength = 0;
    std::vector<LV2_Options_Option> options;
    std::vector<LV2_Feature> features;
    std::vector<const LV2_Feature*> pointers;
};

// One instance; cleaned up by the destructor.
class Plugin {
public:
    Plugin(std::shared_ptr<Library> library, const std::string& uri, const HostSetup& setup);
    ~Plugin();
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    void connect(std::uint32_t port, void* data) { descriptor.connect_port(handle, port, data); }
    void activate() { if (descriptor.activate) descriptor.activate(handle); }
    void deactivate() { if (descriptor.deactivate) descriptor.deactivate(handle); }
    void run(std::uint32_t frames) { descriptor.run(handle, frames); }
    UridMap& urids() { return *map; }

private:
    std::shared_ptr<Library> library;
    const LV2_Descriptor& descriptor;
    std::unique_ptr<UridMap> map;
    std::unique_ptr<Features> features;
    LV2_Handle handle = nullptr;
};

}  // namespace lv2host
