// The interface as an LV2 host sees it: lv2ui_descriptor and the descriptor's
// functions, which hand the host's features and port values to a FaceWindow.
// No exception reaches the host: a failed instantiation answers null.
#include <cstdint>
#include <cstring>
#include <memory>

#include "lv2/atom/atom.h"
#include "lv2/options/options.h"
#include "lv2/ui/ui.h"
#include "lv2/urid/urid.h"
#include "lv2/InterfaceUri.h"
#include "lv2/PortLayout.h"
#include "lv2ui/FaceWindow.h"

namespace ferrowind::ui {

namespace {


class HostControls final : public ControlSink {
public:
    HostControls(LV2UI_Write_Function writeFunction, LV2UI_Controller hostController)
        : function(writeFunction), controller(hostController) {}
    void write(std::uint32_t port, float value) override {
        if (function != nullptr) function(controller, port, sizeof value, 0, &value);
    }

private:
    LV2UI_Write_Function function;
    LV2UI_Controller controller;
};

struct Instance {
    HostControls controls;
    std::unique_ptr<FaceWindow> window;
};

// The options the face honours, where the host gives them as floats.
void readOptions(const LV2_Options_Option* options, LV2_URID_Map* map, WindowSetup& setup) {
    if (options == nullptr || map == nullptr) return;
    const LV2_URID floatType = map->map(map->handle, LV2_ATOM__Float);
    const LV2_URID scaleKey = map->map(map->handle, LV2_UI__scaleFactor);
    const LV2_URID rateKey = map->map(map->handle, LV2_UI__updateRate);
    for (const LV2_Options_Option* o = options; o->key != 0; ++o) {
        if (o->type != floatType || o->size != sizeof(float) || o->value == nullptr) continue;
        float value;
        std::memcpy(&value, o->value, sizeof value);
        if (!(value > 0.0f)) continue;
        if (o->key == scaleKey && value <= 8.0f) setup.scale = value;
        if (o->key == rateKey) setup.updateRate = value;
    }
}

LV2UI_Handle instantiate(const LV2UI_Descriptor*, const char* pluginUri, const char*, LV2UI_Write_Function writeFunction,
                         LV2UI_Controller controller, LV2UI_Widget* widget, const LV2_Feature* const* features) {
    if (pluginUri == nullptr || std::strcmp(pluginUri, lv2::kPluginUri) != 0 || widget == nullptr) return nullptr;
    WindowSetup setup;
    const LV2UI_Resize* resize = nullptr;
    LV2_URID_Map* map = nullptr;
    const LV2_Options_Option* options = nullptr;
    for (const LV2_Feature* const* f = features; f != nullptr && *f != nullptr; ++f) {
        const char* uri = (*f)->URI;
        if (uri == nullptr) continue;
        void* data = (*f)->data;
        if (std::strcmp(uri, LV2_UI__parent) == 0) setup.parent = static_cast<XWindowId>(reinterpret_cast<std::uintptr_t>(data));
        if (std::strcmp(uri, LV2_UI__resize) == 0) resize = static_cast<const LV2UI_Resize*>(data);
        if (std::strcmp(uri, LV2_URID__map) == 0) map = static_cast<LV2_URID_Map*>(data);
        if (std::strcmp(uri, LV2_OPTIONS__options) == 0) options = static_cast<const LV2_Options_Option*>(data);
    }
    readOptions(options, map, setup);

    std::unique_ptr<Instance> instance;
    try {
        instance.reset(new Instance{HostControls(writeFunction, controller), nullptr});
        instance->window = FaceWindow::open(setup, instance->controls);
    } catch (...) {
        return nullptr;
    }
    if (!instance->window) return nullptr;
    if (resize != nullptr && resize->ui_resize != nullptr)
        resize->ui_resize(resize->handle, instance->window->preferredWidth(), instance->window->preferredHeight());
    *widget = reinterpret_cast<LV2UI_Widget>(static_cast<std::uintptr_t>(instance->window->id()));
    return instance.release();
}

void cleanup(LV2UI_Handle handle) { delete static_cast<Instance*>(handle); }

void portEvent(LV2UI_Handle handle, std::uint32_t port, std::uint32_t size, std::uint32_t format, const void* buffer) {
    if (format != 0 || size != sizeof(float) || buffer == nullptr) return;
    float value;
    std::memcpy(&value, buffer, sizeof value);
    static_cast<Instance*>(handle)->window->portEvent(port, value);
}

int idle(LV2UI_Handle handle) { return static_cast<Instance*>(handle)->window->idle() ? 0 : 1; }

// Non-zero, as the show interface has it, once the window is gone.
int show(LV2UI_Handle handle) { return static_cast<Instance*>(handle)->window->show(true) ? 0 : 1; }

int hide(LV2UI_Handle handle) { return static_cast<Instance*>(handle)->window->show(false) ? 0 : 1; }

const void* extensionData(const char* uri) {
    if (uri == nullptr) return nullptr;
    static const LV2UI_Idle_Interface kIdle{idle};
    static const LV2UI_Show_Interface kShow{show, hide};
    if (std::strcmp(uri, LV2_UI__idleInterface) == 0) return &kIdle;
    if (std::strcmp(uri, LV2_UI__showInterface) == 0) return &kShow;
    return nullptr;
}

const LV2UI_Descriptor kDescriptor{lv2::kInterfaceUri, instantiate, cleanup, portEvent, extensionData};

}  // namespace

}  // namespace ferrowind::ui

// Declared, with C linkage and default visibility, by ui.h.
const LV2UI_Descriptor* lv2ui_descriptor(std::uint32_t index) {
    return index == 0 ? &ferrowind::ui::kDescriptor : nullptr;
}
