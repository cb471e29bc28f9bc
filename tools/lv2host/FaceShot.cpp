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

#include "lv2/PortLayout.h"
#include "lv2host/InterfaceHost.h"
#include "lv2host/Lv2Host.h"

namespace {

using ferrowind::kParameterCount;
using ferrowind::lv2::kPluginUri;
using ferrowind::lv2::parameterPort;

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
        // Every parameter at its default but a little drive, on the machine asked for.
        float controls[kParameterCount];
        for (std::int32_t i = 0; i < kParameterCount; ++i) controls[i] = ferrowind::publishedParameter(i).defaultValue;
        controls[ferrowind::kDrive] = 3.0f;
        controls[ferrowind::kTape] = argc > 3 ? std::strtof(argv[3], nullptr) : 2.0f;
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
        for (std::int32_t i = 0; i < kParameterCount; ++i) plugin.connect(parameterPort(i), &controls[i]);
        plugin.connect(ferrowind::lv2::kLatencyPort, &latency);
        plugin.connect(ferrowind::lv2::kTimePort, nullptr);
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
        for (std::int32_t i = 0; i < kParameterCount; ++i) face.portEvent(parameterPort(i), controls[i]);
        face.settle(0.1);
        if (!face.capture().savePng(argv[2])) throw std::runtime_error(std::string("cannot write ") + argv[2]);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lv2-face-shot: %s\n", e.what());
        return 1;
    }
}
