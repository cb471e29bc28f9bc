// cairo image surfaces whose pixels are mapped from the system on their own and
// unmapped when the surface is destroyed. The allocator would keep a freed
// picture of a large window in its heap (its mmap threshold grows with every
// large block freed); a mapping of its own goes back the moment it is dropped,
// so the interface holds only what its current size needs.
#pragma once

#include <cairo.h>

namespace ferrowind::ui {

// Null when the size is empty or the memory cannot be had.
cairo_surface_t* createMappedImage(cairo_format_t format, int width, int height);

}  // namespace ferrowind::ui
