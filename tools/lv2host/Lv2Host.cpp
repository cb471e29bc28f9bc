/*
 * Opens an LV2 plug-in library, finds a descriptor by URI and instantiates it with a feature list
 * built from a URI map and a HostSetup. Plugin owns the shared library handle, the map and the
 * features, so all of them outlive the instance that was handed pointers into them.
 */
#include "lv2host/Lv2Host.h"

#include <stdexcept>
#include <utility>

#include "lv2/atom/atom.h"
#include "lv2/buf-size/buf-size.h"

namespace lv2host {

std::shared_ptr<Library> Library::open(const std::string& path) {
    std::shared_ptr<Library> opened(new Library(path));
    if (!opened->library.isOpen()) throw std::runtime_error(opened->library.failure());
    return opened;
}

Library::Library(const std::string& path) : library(path, "lv2_descriptor") {}

const LV2_Descriptor& Library::descriptor(const std::string& uri) const {
    const auto entry = library.entry<LV2_Descriptor_Function>();
    // Walks the indices from 0 until the library returns null; entries without a URI are skipped,
    // and the first match wins.
    for (std::uint32_t i = 0;; ++i) {
        const LV2_Descriptor* d = entry(i);
        if (d == nullptr) break;
        if (d->URI != nullptr && uri == d->URI) return *d;
    }
    throw std::runtime_error(library.path() + " has no plug-in " + uri);
}

UridMap::UridMap() : mapFeature{this, &UridMap::mapUri}, unmap{this, &UridMap::unmapUrid} {}

LV2_URID UridMap::map(const char* uri) {
    for (std::size_t i = 0; i < uris.size(); ++i)
        if (uris[i] == uri) return static_cast<LV2_URID>(i + 1);
    uris.emplace_back(uri);
    return static_cast<LV2_URID>(uris.size());
}

LV2_URID UridMap::mapUri(LV2_URID_Map_Handle handle, const char* uri) { return static_cast<UridMap*>(handle)->map(uri); }

const char* UridMap::unmapUrid(LV2_URID_Unmap_Handle handle, LV2_URID urid) {
    const auto& uris = static_cast<const UridMap*>(handle)->uris;
    return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : nullptr;
}

Features::Features(UridMap& map, const HostSetup& setup) {
    if (setup.offerUridMap) {
        features.push_back({LV2_URID__map, map.feature()});
        if (setup.maxBlockLength > 0) {
            blockLength = setup.maxBlockLength;
            options.push_back({LV2_OPTIONS_INSTANCE, 0, map.map(LV2_BUF_SIZE__maxBlockLength), sizeof blockLength,
                               map.map(LV2_ATOM__Int), &blockLength});
            options.push_back({LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr});
            features.push_back({LV2_OPTIONS__options, options.data()});
        }
    }
    // Addresses are taken only after every push_back, since a later push could move the features
    // vector and leave earlier pointers dangling.
    for (const LV2_Feature& f : features) pointers.push_back(&f);
    pointers.push_back(nullptr);
}

Plugin::Plugin(std::shared_ptr<Library> lib, const std::string& uri, const HostSetup& setup)
    : library(std::move(lib)),
      descriptor(library->descriptor(uri)),
      map(std::make_unique<UridMap>()),
      features(std::make_unique<Features>(*map, setup)) {
    handle = descriptor.instantiate(&descriptor, setup.sampleRate, "", features->list());
    if (handle == nullptr) throw std::runtime_error("the plug-in refused to instantiate " + uri);
}

// cleanup runs in the body, before any member is destroyed, so the library is still loaded and the
// map and features still exist while the plug-in tears down.
Plugin::~Plugin() { descriptor.cleanup(handle); }

}  // namespace lv2host
