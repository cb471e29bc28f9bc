#include "lv2ui/MappedImage.h"

#include <sys/mman.h>

#include <cstddef>
#include <new>

namespace ferrowind::ui {

namespace {

struct Mapping {
    void* address;
    std::size_t bytes;
};

const cairo_user_data_key_t kMappingKey{};

void unmap(void* data) {
    auto* mapping = static_cast<Mapping*>(data);
    munmap(mapping->address, mapping->bytes);
    delete mapping;
}

}  // namespace

cairo_surface_t* createMappedImage(cairo_format_t format, int width, int height) {
    if (width < 1 || height < 1) return nullptr;
    const int stride = cairo_format_stride_for_width(format, width);
    if (stride <= 0) return nullptr;
    const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
    void* address = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (address == MAP_FAILED) return nullptr;
    auto* mapping = new (std::nothrow) Mapping{address, bytes};
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(static_cast<unsigned char*>(address), format, width, height, stride);
    if (mapping == nullptr || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(surface, &kMappingKey, mapping, unmap) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        delete mapping;
        munmap(address, bytes);
        return nullptr;
    }
    return surface;
}

}  // namespace ferrowind::ui
