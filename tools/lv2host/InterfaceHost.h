// lv2host's interface mode: loads an LV2 X11 interface the way a host that
// embeds one does. The host opens its own X11 connection (DISPLAY, e.g. an
// Xvfb), makes a window at the screen's origin and offers it as ui:parent,
// with ui:resize, urid:map and the options chosen. It feeds port events, calls
// the interface's idle, records what the interface writes to the plug-in's
// ports, plays the pointer and the Shift key through XTest, and captures the
// window with XGetImage.
//
// Errors (no display, a library or descriptor that is missing, a refused
// instantiation) are thrown as std::runtime_error.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lv2/options/options.h"
#include "lv2/ui/ui.h"
#include "lv2host/Lv2Host.h"
#include "sharedlibrary/SharedLibrary.h"

namespace lv2host {

// A picture in 0xRRGGBB pixels, row by row.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
    // PNG files through cairo; load returns an empty image when the file cannot be read.
    bool savePng(const std::string& path) const;
    static Image loadPng(const std::string& path);
};

struct InterfaceSetup {
    int parentWidth = 640;  // the window offered as ui:parent
    int parentHeight = 320;
    float scaleFactor = 0.0f;  // offered as ui:scaleFactor when positive
    float updateRate = 0.0f;   // offered as ui:updateRate when positive
    bool offerParent = true;   // without ui:parent the interface makes a window of its own
    int parentDepth = 0;       // 32: a parent with an ARGB visual, as compositing hosts give; else the screen's
    unsigned long parentId = 0;  // offered as ui:parent instead of the host's window when not 0
};

struct PortWrite {
    std::uint32_t port;
    float value;
};

class Interface {
public:
    Interface(const std::string& library, const std::string& pluginUri, const std::string& interfaceUri,
              const InterfaceSetup& setup);
    ~Interface();
    Interface(const Interface&) = delete;
    Interface& operator=(const Interface&) = delete;

    void portEvent(std::uint32_t port, float value);
    // Calls idle once; false when the interface asks to be closed.
    bool idle();
    // Calls idle for this long, every two milliseconds, then lets the X server catch up.
    void settle(double seconds);

    void resizeParent(int width, int height);
    // The host tearing down its window (and so the interface's) before cleanup;
    // without waiting, the request may reach the server at any later moment.
    void destroyParent(bool waitForServer = true);
    // cleanup, now rather than when the host goes; once.
    void cleanup();
    // What a window manager sends when the user closes a top-level window.
    void closeFromWindowManager();
    unsigned long parentWindow() const { return parent; }
    // Through ui:showInterface; false when the interface does not offer it.
    bool show(bool visible);
    // The parent window as it shows, or another window of the host's display,
    // in 0xRRGGBB whatever the window's depth.
    Image capture();
    Image capture(unsigned long window);
    // The size the interface asked for through ui:resize (0 before it asked).
    int requestedWidth() const { return requested[0]; }
    int requestedHeight() const { return requested[1]; }
    unsigned long widget() const { return widgetWindow; }
    Display* display() const { return connection; }

    // What the interface has written to the ports since the last call.
    std::vector<PortWrite> takeWrites();

    // Synthetic input through XTest, in the parent window's pixels.
    void pointerTo(int x, int y);
    void press(unsigned button);
    void release(unsigned button);
    void click(int x, int y, unsigned button = 1);
    void shift(bool down);

private:
    static void writePort(LV2UI_Controller controller, std::uint32_t port, std::uint32_t size, std::uint32_t format,
                          const void* buffer);
    static int resizeUi(LV2UI_Feature_Handle handle, int width, int height);

    sharedlibrary::SharedLibrary library;
    const LV2UI_Descriptor* descriptor = nullptr;
    Display* connection = nullptr;
    Window parent = 0;
    UridMap map;
    float scale = 0.0f, rate = 0.0f;
    std::vector<LV2_Options_Option> options;
    LV2UI_Resize resize{};
    std::vector<LV2_Feature> features;
    std::vector<const LV2_Feature*> featureList;
    LV2UI_Handle handle = nullptr;
    unsigned long parentColormap = 0;
    unsigned long widgetWindow = 0;
    const LV2UI_Idle_Interface* idleInterface = nullptr;
    const LV2UI_Show_Interface* showInterface = nullptr;
    int requested[2] = {0, 0};
    std::vector<PortWrite> writes;
};

}  // namespace lv2host
