// lv2-face-shot: a picture of the LV2 interface showing the running plug-in.
// Plays a few seconds of a built-in signal through the bundle's plug-in (in
// this host, as any LV2 host runs it), hands the output ports' last values to
// the bundle's interface as port events and writes its window as a PNG file.
// Needs an X server (DISPLAY; see tests/lv2ui/with-xvfb).
//
//   lv2-face-shot BUNDLE OUT.png [TAPE 0|1|2] [SCALE]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "lv2host/InterfaceHost.h"
#include "lv2host/Lv2Host.h"

namespace {

constexpr const char* kPluginUri = "urn:quenmoor:ferrowind";
constexpr std::uint32_t kFirstControl = 4, kControlCount = 11, kLatencyPort = 15, kTimePort = 16;
constexpr double kRate = 48000.0;
constexpr std::uint32_t kBlock = 512;

// A chord whose level swells and falls, louder on the left.
void fillSignal(std::vector<float>& left, std::vector<float>& right, double& phase) {
    for (std::size_t n = 0; n < left.size(); ++n, phase += 1.0 / kRate) {
        const double swell = 0.55 + 0.45 * std::sin(2.0 * M_PI * 0.7 * phase);
        const double chord = std::sin(2.0 * M_PI * 110.0 * phase) + 0.6 * std::sin(2.0 * M_PI * 164.8 * phase) +
                             0.4 * std::sin(2.0 * M_PI * 220.0 * phase);
        left[n] = static_cast<float>(0.1 * swell * chord);
        right[n] = static_cast<float>(0.07 * swell * chord);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 5) {
        std::fprintf(stderr, "usage: lv2-face-shot BUNDLE OUT.png [TAPE 0|1|2] [SCALE]\n");
        return 2;
    }
    try {
        const std::string bundle = argv[1];
        float controls[kControlCount] = {0.0f, 3.0f, argc > 3 ? std::strtof(argv[3], nullptr) : 2.0f, 1.0f};
        const float scale = argc > 4 ? std::strtof(argv[4], nullptr) : 1.0f;
        float latency = 0.0f;

        lv2host::HostSetup setup;
        setup.sampleRate = kRate;
        setup.maxBlockLength = static_cast<std::int32_t>(kBlock);
        lv2host::Plugin plugin(lv2host::Library::open(bundle + "/ferrowind.so"), kPluginUri, setup);
        std::vector<float> inL(kBlock), inR(kBlock), outL(kBlock), outR(kBlock);
        plugin.connect(0, inL.data());
        plugin.connect(1, inR.data());
        plugin.connect(2, outL.data());
        plugin.connect(3, outR.data());
        for (std::uint32_t i = 0; i < kControlCount; ++i) plugin.connect(kFirstControl + i, &controls[i]);
        plugin.connect(kLatencyPort, &latency);
        plugin.connect(kTimePort, nullptr);
        plugin.activate();
        double phase = 0.0;
        for (int block = 0; block < static_cast<int>(6.3 * kRate / kBlock); ++block) {
            fillSignal(inL, inR, phase);
            plugin.run(kBlock);
        }
        plugin.deactivate();

        lv2host::InterfaceSetup shown;
        shown.scaleFactor = scale;
        shown.parentWidth = static_cast<int>(std::lround(640.0f * scale));
        shown.parentHeight = static_cast<int>(std::lround(320.0f * scale));
        lv2host::Interface face(bundle + "/ferrowind_ui.so", kPluginUri, "urn:quenmoor:ferrowind#ui", shown);
        for (std::uint32_t i = 0; i < kControlCount; ++i) face.portEvent(kFirstControl + i, controls[i]);
        face.settle(0.1);
        if (!face.capture().savePng(argv[2])) throw std::runtime_error(std::string("cannot write ") + argv[2]);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lv2-face-shot: %s\n", e.what());
        return 1;
    }
}
