#include "lv2host/InterfaceHost.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <cairo.h>

#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "lv2/atom/atom.h"
#include "lv2/urid/urid.h"

namespace lv2host {

bool Image::savePng(const std::string& path) const {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y)
        std::memcpy(data + y * stride, &pixels[static_cast<std::size_t>(y * width)], static_cast<std::size_t>(width) * 4);
    cairo_surface_mark_dirty(surface);
    const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

Image Image::loadPng(const std::string& path) {
    Image image;
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(surface);
        image.width = cairo_image_surface_get_width(surface);
        image.height = cairo_image_surface_get_height(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
        for (int y = 0; y < image.height; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
            for (int x = 0; x < image.width; ++x) image.pixels[static_cast<std::size_t>(y * image.width + x)] = row[x] & 0xffffffu;
        }
    }
    cairo_surface_destroy(surface);
    return image;
}

namespace {

// A channel of a true-colour pixel as 8 bits, whatever the visual's masks.
std::uint32_t channelOf(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    while ((mask & 1ul) == 0) {
        mask >>= 1;
        pixel >>= 1;
    }
    const unsigned long value = pixel & mask;
    return static_cast<std::uint32_t>(value * 255ul / mask);
}

// 0xRRGGBB for a true-colour pixel of any depth (16 bits on some screens).
std::uint32_t rgbOf(unsigned long pixel, unsigned long red, unsigned long green, unsigned long blue) {
    return channelOf(pixel, red) << 16 | channelOf(pixel, green) << 8 | channelOf(pixel, blue);
}

}  // namespace

Interface::Interface(const std::string& path, const std::string& pluginUri, const std::string& interfaceUri,
                     const InterfaceSetup& setup)
    : library(path, "lv2ui_descriptor"), scale(setup.scaleFactor), rate(setup.updateRate) {
    if (!library.isOpen()) throw std::runtime_error(library.failure());
    const auto entry = library.entry<LV2UI_DescriptorFunction>();
    for (std::uint32_t i = 0; (descriptor = entry(i)) != nullptr; ++i)
        if (descriptor->URI != nullptr && interfaceUri == descriptor->URI) break;
    if (descriptor == nullptr) throw std::runtime_error(path + " has no interface " + interfaceUri);

    connection = XOpenDisplay(nullptr);
    if (connection == nullptr) throw std::runtime_error("cannot open the X display (is DISPLAY set?)");
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = 0x00ff00ffu;  // magenta: what the interface leaves unpainted shows
    int depth = CopyFromParent;
    Visual* visual = CopyFromParent;
    unsigned long mask = CWOverrideRedirect | CWBackPixel;
    if (setup.parentDepth != 0) {
        XVisualInfo info{};
        if (XMatchVisualInfo(connection, DefaultScreen(connection), setup.parentDepth, TrueColor, &info) == 0) {
            XCloseDisplay(connection);
            throw std::runtime_error("the X server has no true-colour visual of that depth");
        }
        depth = info.depth;
        visual = info.visual;
        parentColormap = XCreateColormap(connection, DefaultRootWindow(connection), visual, AllocNone);
        attributes.colormap = parentColormap;
        attributes.border_pixel = 0;
        attributes.background_pixel = 0xffff00ffu;  // opaque magenta
        mask |= CWColormap | CWBorderPixel;
    }
    parent = XCreateWindow(connection, DefaultRootWindow(connection), 0, 0, static_cast<unsigned>(setup.parentWidth),
                           static_cast<unsigned>(setup.parentHeight), 0, depth, InputOutput, visual, mask, &attributes);
    XMapRaised(connection, parent);
    XSync(connection, False);

    const LV2_URID floatType = map.map(LV2_ATOM__Float);
    if (scale > 0.0f)
        options.push_back({LV2_OPTIONS_INSTANCE, 0, map.map(LV2_UI__scaleFactor), sizeof scale, floatType, &scale});
    if (rate > 0.0f)
        options.push_back({LV2_OPTIONS_INSTANCE, 0, map.map(LV2_UI__updateRate), sizeof rate, floatType, &rate});
    options.push_back({LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr});
    resize.handle = this;
    resize.ui_resize = &Interface::resizeUi;
    if (setup.offerParent)
        features.push_back({LV2_UI__parent, reinterpret_cast<void*>(static_cast<std::uintptr_t>(
                                                setup.parentId != 0 ? setup.parentId : parent))});
    features.push_back({LV2_UI__resize, &resize});
    features.push_back({LV2_URID__map, map.feature()});
    features.push_back({LV2_OPTIONS__options, options.data()});
    features.push_back({LV2_UI__idleInterface, nullptr});
    for (const LV2_Feature& f : features) featureList.push_back(&f);
    featureList.push_back(nullptr);

    LV2UI_Widget widget = nullptr;
    handle = descriptor->instantiate(descriptor, pluginUri.c_str(), "", &Interface::writePort, this, &widget,
                                     featureList.data());
    if (handle == nullptr) {
        XDestroyWindow(connection, parent);
        if (parentColormap != 0) XFreeColormap(connection, parentColormap);
        XCloseDisplay(connection);
        throw std::runtime_error("the interface refused to instantiate");
    }
    widgetWindow = static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(widget));
    if (descriptor->extension_data != nullptr) {
        idleInterface = static_cast<const LV2UI_Idle_Interface*>(descriptor->extension_data(LV2_UI__idleInterface));
        showInterface = static_cast<const LV2UI_Show_Interface*>(descriptor->extension_data(LV2_UI__showInterface));
    }
}

Interface::~Interface() {
    cleanup();
    if (parent != 0) XDestroyWindow(connection, parent);
    if (parentColormap != 0) XFreeColormap(connection, parentColormap);
    XCloseDisplay(connection);
}

void Interface::cleanup() {
    if (handle != nullptr) descriptor->cleanup(handle);
    handle = nullptr;
}

void Interface::destroyParent(bool waitForServer) {
    XDestroyWindow(connection, parent);
    if (waitForServer) {
        XSync(connection, False);
    } else {
        XFlush(connection);
    }
    parent = 0;
}

void Interface::closeFromWindowManager() {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = widgetWindow;
    event.xclient.message_type = XInternAtom(connection, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(connection, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(connection, widgetWindow, False, NoEventMask, &event);
    XSync(connection, False);
}

void Interface::writePort(LV2UI_Controller controller, std::uint32_t port, std::uint32_t size, std::uint32_t format,
                          const void* buffer) {
    auto* self = static_cast<Interface*>(const_cast<void*>(controller));
    if (format != 0 || size != sizeof(float)) throw std::runtime_error("the interface wrote a port in another protocol");
    float value;
    std::memcpy(&value, buffer, sizeof value);
    self->writes.push_back({port, value});
}

int Interface::resizeUi(LV2UI_Feature_Handle handle, int width, int height) {
    auto* self = static_cast<Interface*>(handle);
    self->requested[0] = width;
    self->requested[1] = height;
    return 0;
}

void Interface::portEvent(std::uint32_t port, float value) {
    descriptor->port_event(handle, port, sizeof value, 0, &value);
}

bool Interface::idle() { return idleInterface == nullptr || idleInterface->idle(handle) == 0; }

void Interface::settle(double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    do {
        XSync(connection, False);
        idle();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (std::chrono::steady_clock::now() < end);
    // The interface's connection is not ours to sync: a quiet moment lets the
    // server finish what the last idle sent (a large picture takes many requests).
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    XSync(connection, False);
}

void Interface::resizeParent(int width, int height) {
    XResizeWindow(connection, parent, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(connection, False);
}

bool Interface::show(bool visible) {
    if (showInterface == nullptr) return false;
    return (visible ? showInterface->show(handle) : showInterface->hide(handle)) == 0;
}

Image Interface::capture() { return capture(parent); }

Image Interface::capture(unsigned long window) {
    XSync(connection, False);
    XWindowAttributes attributes{};
    XGetWindowAttributes(connection, window, &attributes);
    XImage* shot = XGetImage(connection, window, 0, 0, static_cast<unsigned>(attributes.width),
                             static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (shot == nullptr) throw std::runtime_error("XGetImage failed");
    Image image;
    image.width = attributes.width;
    image.height = attributes.height;
    image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    const Visual* visual = attributes.visual;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.pixels[static_cast<std::size_t>(y * image.width + x)] =
                rgbOf(XGetPixel(shot, x, y), visual->red_mask, visual->green_mask, visual->blue_mask);
    XDestroyImage(shot);
    return image;
}

std::vector<PortWrite> Interface::takeWrites() {
    std::vector<PortWrite> taken;
    taken.swap(writes);
    return taken;
}

void Interface::pointerTo(int x, int y) {
    XTestFakeMotionEvent(connection, DefaultScreen(connection), x, y, CurrentTime);
    XSync(connection, False);
}

void Interface::press(unsigned button) {
    XTestFakeButtonEvent(connection, button, True, CurrentTime);
    XSync(connection, False);
}

void Interface::release(unsigned button) {
    XTestFakeButtonEvent(connection, button, False, CurrentTime);
    XSync(connection, False);
}

void Interface::click(int x, int y, unsigned button) {
    pointerTo(x, y);
    press(button);
    release(button);
}

void Interface::shift(bool down) {
    XTestFakeKeyEvent(connection, XKeysymToKeycode(connection, XK_Shift_L), down ? True : False, CurrentTime);
    XSync(connection, False);
}

}  // namespace lv2host
