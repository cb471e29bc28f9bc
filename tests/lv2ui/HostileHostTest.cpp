// The interface in the hands of a host that does everything LV2's UI
// extension allows, in any order: destroys its window first, closes and
// re-shows, hands over a 32-bit parent, a tiny scale, a window of any size or
// one already sized, and moves the interface to another window. Xlib's default
// error handler is in force, as in a host, so an X error ends the process:
// each case runs in a child process of its own, and only a clean exit passes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

// The face's definitions before Xlib's header, whose macros (None) would clash.
#include "FontCaches.h"
#include "InterfaceFixture.h"
#include "lv2ui/FaceWindow.h"

#include <X11/Xutil.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

#include "lv2/atom/atom.h"
#include "lv2/options/options.h"
#include "lv2/ui/ui.h"
#include "lv2/urid/urid.h"
#include "lv2host/Lv2Host.h"
#include "sharedlibrary/SharedLibrary.h"

namespace ferrowind::ui {
namespace {

using namespace facetest;

// Whether an expectation failed in this test since the given count of results.
bool failedSince(int results) {
    const ::testing::TestResult* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    for (int i = results; i < result->total_part_count(); ++i)
        if (result->GetTestPartResult(i).failed()) return true;
    return false;
}

// Runs the case as a host process would: 0 when it ended cleanly and every
// expectation in it held; the way it ended otherwise.
void survives(const std::function<void()>& hostCase) {
    std::fflush(nullptr);
    const int results = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        XSetErrorHandler(nullptr);  // Xlib's default: an X error exits, as it ends a host
        try {
            hostCase();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            std::fflush(nullptr);
            _exit(3);
        }
        std::fflush(nullptr);
        _exit(failedSince(results) ? 2 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (WIFSIGNALED(status)) {
        ADD_FAILURE() << "the host process was killed by signal " << WTERMSIG(status);
    } else if (WEXITSTATUS(status) == 1) {
        ADD_FAILURE() << "the host process was ended by an X error (see above)";
    } else if (WEXITSTATUS(status) != 0) {
        ADD_FAILURE() << "the case failed in the host process (exit " << WEXITSTATUS(status) << ")";
    }
}

long residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// A running tape: the given picture's hub frames, levels and counter.
void runTape(Interface& ui, int picture) {
    ui.portEvent(kHubLeftPort, static_cast<float>(kReelHub.firstFrame + picture % kHubFramesPerLook));
    ui.portEvent(kHubRightPort, static_cast<float>(kReelHub.firstFrame + (picture * 7) % kHubFramesPerLook));
    ui.portEvent(kLevelLeftPort, static_cast<float>(-30 + picture % 40));
    ui.portEvent(kCounterUnitsPort, static_cast<float>(picture % 10));
}

// The interface in a top-level window of its own, shown.
std::unique_ptr<Interface> loadShownTopLevel() {
    InterfaceSetup setup;
    setup.offerParent = false;
    auto ui = load(setup);
    if (!ui->show(true)) throw std::runtime_error("the interface cannot be shown");
    ui->settle(kPicture);
    return ui;
}

// A mapped window of the host's own (or a window manager's), outside any
// window manager's control, on the given screen (the default one when -1).
Window hostWindow(Display* display, int width, int height, int screen = -1) {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    const Window root = RootWindow(display, screen < 0 ? DefaultScreen(display) : screen);
    const Window made = XCreateWindow(display, root, 0, 0, static_cast<unsigned>(width),
                                      static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                      CWOverrideRedirect, &attributes);
    XMapRaised(display, made);
    return made;
}

TEST(HostileHost, ShowingAClosedWindowAgainResumesIt) {
    survives([] {
        auto ui = loadShownTopLevel();
        ui->closeFromWindowManager();
        ui->settle(kPicture);
        EXPECT_FALSE(ui->idle()) << "the close was not passed on";
        ASSERT_TRUE(ui->show(false));
        ASSERT_TRUE(ui->show(true));
        EXPECT_TRUE(ui->idle()) << "shown again, it still asks to be closed";
        ui->closeFromWindowManager();
        ui->settle(kPicture);
        EXPECT_FALSE(ui->idle()) << "a second close was not passed on";
    });
}

// The host's window goes (and the interface's with it) before cleanup; the
// host may still call idle, port_event, show and hide in between.
TEST(HostileHost, ADestroyedWindowIsNeverNamedAgain) {
    const struct {
        const char* name;
        void (*run)(Interface&);
    } kCases[] = {
        {"parent destroyed, then idle and port events",
         [](Interface& ui) {
             ui.destroyParent();
             ui.settle(kPicture);
             EXPECT_FALSE(ui.idle()) << "the window is gone: nothing can be shown";
             ui.portEvent(kTapePort, 2.0f);
             ui.portEvent(kVolumePort, -6.0f);
             runTape(ui, 5);
             ui.settle(kPicture);
             ui.show(false);
             ui.show(true);
             ui.settle(kPicture);
         }},
        {"parent destroyed, then cleanup at once", [](Interface& ui) { ui.destroyParent(); }},
        {"parent resized and destroyed between two idles",
         [](Interface& ui) {
             ui.resizeParent(900, 450);
             XClearArea(ui.display(), ui.widget(), 0, 0, 0, 0, True);  // an Expose queued ahead of the end
             ui.destroyParent();
             runTape(ui, 7);
             ui.settle(kPicture);
         }},
        {"parent destroyed beside another instance that lives on",
         [](Interface& ui) {
             auto other = load();
             ui.destroyParent(false);
             for (int picture = 0; picture < 10; ++picture) {
                 runTape(ui, picture);
                 runTape(*other, picture);
                 ui.idle();
                 other->settle(0.01);
             }
             EXPECT_TRUE(other->idle()) << "the other instance's window is untouched";
         }},
        {"parent destroyed with changes pending",
         [](Interface& ui) {
             ui.portEvent(kTapePort, 1.0f);
             runTape(ui, 9);
             ui.destroyParent();
             ui.idle();
         }},
        {"parent destroyed without waiting for the server",
         [](Interface& ui) {
             for (int picture = 0; picture < 20; ++picture) {
                 runTape(ui, picture);
                 ui.idle();
             }
             ui.destroyParent(false);
             for (int picture = 20; picture < 60; ++picture) {
                 runTape(ui, picture);
                 ui.portEvent(kTapePort, static_cast<float>(picture % 3));
                 ui.idle();
             }
             ui.settle(kPicture);
         }},
        {"the interface's own window destroyed by the host",
         [](Interface& ui) {
             XDestroyWindow(ui.display(), ui.widget());
             XSync(ui.display(), False);
             runTape(ui, 3);
             ui.settle(kPicture);
             EXPECT_FALSE(ui.show(true)) << "a window that is gone cannot be shown";
             EXPECT_FALSE(ui.show(false));
         }},
        {"parent unmapped, resized and destroyed while hidden",
         [](Interface& ui) {
             ui.show(false);
             XUnmapWindow(ui.display(), ui.parentWindow());
             ui.resizeParent(900, 500);
             ui.settle(kPicture);
             runTape(ui, 4);
             ui.destroyParent();
             ui.settle(kPicture);
         }},
        {"moved to another window that is destroyed before the move is heard",
         [](Interface& ui) {
             const Window other = hostWindow(ui.display(), 900, 400);
             XReparentWindow(ui.display(), ui.widget(), other, 0, 0);
             XDestroyWindow(ui.display(), other);
             XSync(ui.display(), False);
             runTape(ui, 6);
             ui.settle(kPicture);
             EXPECT_FALSE(ui.idle());
         }},
        {"two interfaces in the one window, which is destroyed",
         [](Interface& ui) {
             InterfaceSetup sharing;
             sharing.parentId = ui.parentWindow();
             auto second = load(sharing);
             ui.resizeParent(900, 450);
             second->settle(kPicture);
             ui.destroyParent(false);
             runTape(*second, 1);
             second->settle(kPicture);
             ui.settle(kPicture);
             EXPECT_FALSE(second->idle());
         }},
        {"another interface inside this one's window, this one cleaned up first",
         [](Interface& ui) {
             InterfaceSetup inner;
             inner.parentId = ui.widget();
             auto nested = load(inner);
             ui.cleanup();
             runTape(*nested, 2);
             nested->settle(kPicture);
             EXPECT_FALSE(nested->idle()) << "its window went with the other's";
         }},
        {"moved to another window, then both destroyed",
         [](Interface& ui) {
             Display* display = ui.display();
             const Window other = hostWindow(display, 1000, 500);
             XReparentWindow(display, ui.widget(), other, 0, 0);
             XSync(display, False);
             ui.settle(kPicture);
             XWindowAttributes shown{};
             XGetWindowAttributes(display, ui.widget(), &shown);
             EXPECT_EQ(shown.width, 1000) << "the face does not follow its new parent";
             EXPECT_EQ(shown.height, 500);
             ui.destroyParent();
             ui.settle(kPicture);
             XResizeWindow(display, other, 700, 400);
             XSync(display, False);
             ui.settle(kPicture);
             XDestroyWindow(display, other);
             XSync(display, False);
             runTape(ui, 2);
             ui.settle(kPicture);
         }},
    };
    for (const auto& hostCase : kCases) {
        SCOPED_TRACE(hostCase.name);
        survives([&hostCase] {
            auto ui = load();
            hostCase.run(*ui);
            ui->cleanup();
        });
    }
}

TEST(HostileHost, AParentThatCannotHoldTheFaceIsRefused) {
    survives([] {
        InterfaceSetup setup;
        setup.parentId = 0x3fffff;  // no window of anyone's
        EXPECT_THROW(load(setup), std::runtime_error);
    });
    survives([] {
        Display* display = XOpenDisplay(nullptr);
        XSetWindowAttributes attributes{};
        const Window inputOnly = XCreateWindow(display, DefaultRootWindow(display), 0, 0, 640, 320, 0, 0, InputOnly,
                                               CopyFromParent, 0, &attributes);
        XSync(display, False);
        InterfaceSetup setup;
        setup.parentId = inputOnly;  // a window, but one that shows nothing
        EXPECT_THROW(load(setup), std::runtime_error);
        XDestroyWindow(display, inputOnly);
        XCloseDisplay(display);
    });
}

TEST(HostileHost, AThirtyTwoBitParentShowsTheFace) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XVisualInfo info{};
    const bool argb = XMatchVisualInfo(display, DefaultScreen(display), 32, TrueColor, &info) != 0;
    XCloseDisplay(display);
    if (!argb) GTEST_SKIP() << "the X server has no 32-bit visual";
    survives([] {
        const Image drawn = [] {
            auto ui = load();
            return ui->capture(ui->widget());
        }();
        InterfaceSetup setup;
        setup.parentDepth = 32;
        auto ui = load(setup);
        ui->settle(kPicture);
        EXPECT_LE(differingShare(ui->capture(ui->widget()), drawn), 0.005);
    });
}

// A host may show its window on any screen of the display, not only the
// default one: the face is made on the parent's screen, in its visuals.
TEST(HostileHost, AParentOnAnotherScreenShowsTheFace) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const int screens = ScreenCount(display);
    XCloseDisplay(display);
    if (screens < 2) GTEST_SKIP() << "the X server has one screen (with-xvfb starts two)";
    survives([] {
        const Image drawn = [] {
            auto ui = load();
            return ui->capture(ui->widget());
        }();
        Display* host = XOpenDisplay(nullptr);
        const Window parent = hostWindow(host, 640, 320, DefaultScreen(host) == 1 ? 0 : 1);
        XSync(host, False);
        InterfaceSetup setup;
        setup.parentId = parent;
        auto ui = load(setup);
        ui->settle(kPicture);
        EXPECT_LE(differingShare(ui->capture(ui->widget()), drawn), 0.005);
        runTape(*ui, 4);
        ui->settle(kPicture);
        ui->cleanup();
        XDestroyWindow(host, parent);
        XCloseDisplay(host);
    });
}

// The host's open interfaces, in a list that is never destroyed, as a host's may be.
std::vector<std::unique_ptr<Interface>>& openInterfaces() {
    static auto* const open = new std::vector<std::unique_ptr<Interface>>;
    return *open;
}

void closeAll() { openInterfaces().clear(); }

struct ClosesAllWhenDestroyed {
    ~ClosesAllWhenDestroyed() { closeAll(); }
};

// Hosts close their interfaces as the process ends: from an exit handler or a
// global object's destructor made before the first interface, which run after
// whatever the interface's library made later is destroyed. One interface has
// lost its window, so X errors are routed as it closes.
TEST(HostileHost, InterfacesClosedAsTheProcessEnds) {
    const struct {
        const char* name;
        void (*closeAtExit)();
    } kWays[] = {
        {"an exit handler registered first", [] { std::atexit(closeAll); }},
        {"a static object's destructor", [] { static ClosesAllWhenDestroyed closer; }},
    };
    for (const auto& way : kWays) {
        SCOPED_TRACE(way.name);
        survives([&way] {
            // Last of all, once every face is closed, as the test program does at its end.
            std::atexit(releaseFontCaches);
            way.closeAtExit();
            openInterfaces().push_back(load());
            openInterfaces().push_back(load());
            runTape(*openInterfaces().back(), 3);
            openInterfaces().front()->destroyParent(false);
            std::fflush(nullptr);
            std::exit(0);
        });
    }
}

// Any scale factor the option allows, and any size a host gives the window,
// down to a pixel and up to the protocol's largest.
TEST(HostileHost, TinyScalesAndExtremeSizesKeepAWindow) {
    for (float scale : {1e-3f, 1e-30f, 0.2f}) {
        SCOPED_TRACE(scale);
        survives([scale] {
            InterfaceSetup setup;
            setup.scaleFactor = scale;
            auto ui = load(setup);
            EXPECT_GE(ui->requestedWidth(), kMinimumWidth);
            EXPECT_GE(ui->requestedHeight(), kMinimumHeight);
            XWindowAttributes shown{};
            XGetWindowAttributes(ui->display(), ui->widget(), &shown);
            EXPECT_GE(shown.width, kMinimumWidth);
            EXPECT_GE(shown.height, kMinimumHeight);
        });
    }
    survives([] {
        auto ui = load();
        for (const auto& [width, height] : {std::pair{1, 1}, {32767, 32767}, {1, 32767}, {32767, 1}, {640, 320}}) {
            ui->resizeParent(width, height);
            runTape(*ui, width % 48);
            ui->settle(kPicture);
        }
        // A slow machine (the sanitizer build on a busy one) may take more than one
        // picture's time to catch up with the last size; what matters is that it does.
        const auto undrawn = [](const Image& image) {
            return std::find(image.pixels.begin(), image.pixels.end(), kMagenta) != image.pixels.end();
        };
        Image face = ui->capture();
        for (int picture = 0; picture < 50 && undrawn(face); ++picture) {
            ui->settle(kPicture);
            face = ui->capture();
        }
        for (std::uint32_t pixel : face.pixels) ASSERT_NE(pixel, kMagenta) << "a part of the window is not drawn";
    });
}

TEST(HostileHost, TheLampReadsThePowerAsThePluginDoes) {
    auto ui = load();
    const Image on = crop(ui->capture(), static_cast<int>(kPowerRect.x), static_cast<int>(kPowerRect.y),
                          static_cast<int>(kPowerRect.w), static_cast<int>(kPowerRect.h));
    for (float value : {0.3f, 1e-6f, 0.0f, -0.5f}) {
        SCOPED_TRACE(value);
        ui->portEvent(kPowerPort, value);
        ui->settle(kPicture);
        const Image lamp = crop(ui->capture(), static_cast<int>(kPowerRect.x), static_cast<int>(kPowerRect.y),
                                static_cast<int>(kPowerRect.w), static_cast<int>(kPowerRect.h));
        if (value > 0.0f) {
            EXPECT_EQ(differingShare(lamp, on), 0.0) << "the plug-in plays, the lamp is dark";
        } else {
            EXPECT_GT(differingShare(lamp, on), 0.01) << "the plug-in is off, the lamp is lit";
        }
    }
}

// Growing to the protocol's size and back holds no more than a large face
// needs, and gives it back: the pictures are drawn at a capped size, the hub
// images up to a budget, and nothing is left in shared-memory segments.
TEST(HostileHost, MemoryStaysBoundedAtAnySizeAndIsGivenBack) {
    survives([] {
        auto ui = load();
        ui->portEvent(kTapePort, 2.0f);  // the open reels: the largest hub images
        ui->settle(kPicture);
        const long base = residentBytes();
        long largest = 0;
        const std::pair<int, int> kSizes[] = {{3840, 2160}, {10000, 10000}, {1280, 640}, {7000, 3000}, {3840, 2160}};
        for (int round = 0; round < 2; ++round) {
            for (const auto& [width, height] : kSizes) {
                ui->resizeParent(width, height);
                for (int picture = 0; picture < 2 * kHubFramesPerLook; picture += 3) {
                    runTape(*ui, picture);
                    ui->settle(0.045);
                }
                largest = std::max(largest, residentBytes() - base);
            }
        }
        ui->resizeParent(640, 320);
        ui->settle(kPicture);
        const long after = residentBytes() - base;
        std::printf("resident beyond 640 x 320: %.1f MB at most while large, %.1f MB back at 640 x 320\n",
                    static_cast<double>(largest) / 1048576.0, static_cast<double>(after) / 1048576.0);
#ifndef __SANITIZE_ADDRESS__
        // (AddressSanitizer's allocator holds freed blocks back by design: there
        // the sizes are exercised, and the memory is not the interface's to judge.)
        EXPECT_LE(largest, 64L << 20);
        EXPECT_LE(after, 8L << 20);
#endif
    });
}

TEST(HostileHost, AParentAlreadySizedIsFilled) {
    InterfaceSetup setup;
    setup.parentWidth = 800;
    setup.parentHeight = 480;
    auto ui = load(setup);
    EXPECT_EQ(ui->requestedWidth(), 640) << "the face still asks for its natural size";
    const Image shown = ui->capture();
    ASSERT_EQ(shown.width, 800);
    for (std::uint32_t pixel : shown.pixels) ASSERT_NE(pixel, kMagenta) << "a part of the host's window is not drawn";
    // The face fills the width, centred: the plate's metal spans it.
    const int plateY = 40 + static_cast<int>((kPlateRect.y + kPlateRect.h / 2.0) * 1.25);
    EXPECT_GT(shown.at(400, plateY) & 0xffu, 0x90u) << "no plate where an 800 x 400 face has it";
}

// A screen with no 24-bit visual (16 bits a pixel, as small displays run):
// the face in the screen's own pixels. Run under an X server of that depth
// (FERROWIND_XVFB_DEPTH=16); skipped on others.
TEST(HostileHost, ASixteenBitScreenShowsTheFace) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const int depth = DefaultDepth(display, DefaultScreen(display));
    XCloseDisplay(display);
    if (depth != 16) GTEST_SKIP() << "the screen has " << depth << " bits a pixel";
    survives([] {
        auto ui = load();
        ui->portEvent(kPowerPort, 0.0f);
        ui->portEvent(kLevelLeftPort, 0.0f);
        ui->portEvent(kLevelRightPort, 0.0f);
        ui->settle(kPicture);
        const Image reference = Image::loadPng(std::string(FERROWIND_UI_REFERENCES) + "/power-off.png");
        EXPECT_LE(differingShare(ui->capture(), reference), 0.005);
        ui->resizeParent(1280, 700);
        runTape(*ui, 3);
        ui->settle(kPicture);
        for (std::uint32_t pixel : ui->capture().pixels) ASSERT_NE(pixel, kMagenta) << "a part of the window is not drawn";
    });
}

TEST(HostileHost, AWindowManagersFrameIsNotFollowed) {
    survives([] {
        auto ui = loadShownTopLevel();
        Display* display = ui->display();
        // Larger than the window by its decorations, as a window manager's frame is.
        const Window frame = hostWindow(display, 660, 350);
        XReparentWindow(display, ui->widget(), frame, 10, 20);
        XSync(display, False);
        ui->settle(kPicture);
        XWindowAttributes shown{};
        XGetWindowAttributes(display, ui->widget(), &shown);
        EXPECT_EQ(shown.width, 640) << "the window grows with its frame";
        EXPECT_EQ(shown.height, 320);
        XDestroyWindow(display, frame);
        XSync(display, False);
        ui->settle(kPicture);
    });
}

TEST(HostileHost, AVanishingUpdateRateStillDraws) {
    survives([] {
        InterfaceSetup setup;
        setup.updateRate = 1e-30f;
        auto ui = load(setup);
        const Image before = ui->capture();
        ui->portEvent(kTapePort, 2.0f);
        ui->settle(1.0 / kSlowestUpdateRate + kPicture);
        EXPECT_GT(differingShare(ui->capture(), before), 0.05) << "the face no longer follows the plug-in";
    });
}

// What the host's instantiate call may carry, beyond what the project's host
// offers: features missing, empty, duplicated or odd, options of any value and
// type, and a display that cannot be reached.
class RawHost {
public:
    RawHost() : library(FERROWIND_LV2_UI_LIBRARY, "lv2ui_descriptor") {
        if (!library.isOpen()) throw std::runtime_error(library.failure());
        descriptor = library.entry<LV2UI_DescriptorFunction>()(0);
        resize.handle = this;
        resize.ui_resize = [](LV2UI_Feature_Handle self, int width, int height) {
            static_cast<RawHost*>(self)->requested = {width, height};
            return 0;
        };
    }

    LV2_Feature option(const char* key, const char* type, std::uint32_t size, const void* value) {
        options.push_back({LV2_OPTIONS_INSTANCE, 0, map.map(key), size, map.map(type), value});
        return {LV2_OPTIONS__options, nullptr};  // pointed at the options once all are made
    }

    // The interface's handle (null when refused), with its window's idle,
    // show, hide and port events exercised, then cleaned up.
    bool instantiate(std::vector<LV2_Feature> features, bool nullList = false) {
        options.push_back({LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr});
        std::vector<const LV2_Feature*> list;
        for (LV2_Feature& f : features) {
            if (f.URI != nullptr && std::strcmp(f.URI, LV2_OPTIONS__options) == 0 && f.data == nullptr) f.data = options.data();
            list.push_back(&f);
        }
        list.push_back(nullptr);
        LV2UI_Widget widget = nullptr;
        LV2UI_Handle handle = descriptor->instantiate(descriptor, "urn:quenmoor:ferrowind", "", nullptr, nullptr, &widget,
                                                      nullList ? nullptr : list.data());
        if (handle == nullptr) return false;
        const auto* idle = static_cast<const LV2UI_Idle_Interface*>(descriptor->extension_data(LV2_UI__idleInterface));
        const auto* show = static_cast<const LV2UI_Show_Interface*>(descriptor->extension_data(LV2_UI__showInterface));
        const float odd[] = {std::nanf(""), std::numeric_limits<float>::infinity(), -1e30f, 2.0f};
        for (int round = 0; round < 40; ++round) {
            const float value = odd[round % 4];
            descriptor->port_event(handle, static_cast<std::uint32_t>(round * 7919), sizeof value, 0, &value);
            descriptor->port_event(handle, kTapePort, sizeof value, round % 2, &value);
            descriptor->port_event(handle, kTapePort, 2, 0, &value);
            if (round % 10 == 0) (round % 20 == 0 ? show->show : show->hide)(handle);
            idle->idle(handle);
        }
        show->show(handle);
        idle->idle(handle);
        descriptor->cleanup(handle);
        return true;
    }

    std::pair<int, int> requested{0, 0};
    LV2UI_Resize resize{};
    lv2host::UridMap map;

private:
    sharedlibrary::SharedLibrary library;
    const LV2UI_Descriptor* descriptor = nullptr;
    std::vector<LV2_Options_Option> options;
};

TEST(HostileHost, OddFeaturesAndOptionsGiveAFaceOrNone) {
    constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const struct {
        const char* name;
        bool given;  // an instance expected; else null
        std::function<std::vector<LV2_Feature>(RawHost&, Display*)> features;
        bool nullList = false;
    } kCases[] = {
        {"no feature list", true, [](RawHost&, Display*) { return std::vector<LV2_Feature>{}; }, true},
        {"a feature with neither URI nor data", true,
         [](RawHost& host, Display*) { return std::vector<LV2_Feature>{{nullptr, nullptr}, {LV2_UI__resize, &host.resize}}; }},
        {"the root window as parent", true,
         [](RawHost&, Display* d) {
             return std::vector<LV2_Feature>{{LV2_UI__parent, reinterpret_cast<void*>(DefaultRootWindow(d))}};
         }},
        {"resize and map without data, options empty", true,
         [](RawHost&, Display*) {
             static LV2UI_Resize noFunction{nullptr, nullptr};
             return std::vector<LV2_Feature>{{LV2_UI__resize, &noFunction}, {LV2_UI__resize, nullptr},
                                             {LV2_URID__map, nullptr}, {LV2_OPTIONS__options, nullptr}};
         }},
        {"options without a map", true,
         [](RawHost& host, Display*) {
             static const float scale = 2.0f;
             return std::vector<LV2_Feature>{host.option(LV2_UI__scaleFactor, LV2_ATOM__Float, sizeof scale, &scale),
                                             {LV2_UI__resize, &host.resize}};
         }},
        {"scale factors and rates of every odd value, type and size", true,
         [](RawHost& host, Display*) {
             static const float values[] = {kNan, kInf, -kInf, -1.0f, 0.0f, 1e-45f, 1e30f, 8.0f};
             static const double wide = 3.0;
             std::vector<LV2_Feature> features{{LV2_URID__map, host.map.feature()}, {LV2_UI__resize, &host.resize}};
             for (const float& v : values) {
                 host.option(LV2_UI__scaleFactor, LV2_ATOM__Float, sizeof v, &v);
                 host.option(LV2_UI__updateRate, LV2_ATOM__Float, sizeof v, &v);
             }
             host.option(LV2_UI__scaleFactor, LV2_ATOM__Double, sizeof wide, &wide);
             host.option(LV2_UI__scaleFactor, LV2_ATOM__Float, 2, &values[7]);
             features.push_back(host.option(LV2_UI__scaleFactor, LV2_ATOM__Float, sizeof(float), nullptr));
             return features;
         }},
        {"DISPLAY unset", false,
         [](RawHost&, Display*) {
             unsetenv("DISPLAY");
             return std::vector<LV2_Feature>{};
         }},
        {"DISPLAY naming no server", false,
         [](RawHost&, Display*) {
             setenv("DISPLAY", ":999", 1);
             return std::vector<LV2_Feature>{};
         }},
    };
    for (const auto& hostCase : kCases) {
        SCOPED_TRACE(hostCase.name);
        survives([&hostCase] {
            Display* display = XOpenDisplay(nullptr);
            ASSERT_NE(display, nullptr);
            RawHost host;
            EXPECT_EQ(host.instantiate(hostCase.features(host, display), hostCase.nullList), hostCase.given);
            if (host.requested.first != 0) {
                EXPECT_GE(host.requested.first, kMinimumWidth);
                EXPECT_LE(host.requested.first, static_cast<int>(8 * kFaceWidth));
            }
            XCloseDisplay(display);
        });
    }
}

}  // namespace
}  // namespace ferrowind::ui
