// ferrowind-measure-quality: the saturator's Standard and High qualities on
// each machine, measured on the DSP path by the bench's own methods (the
// plug-in does not publish the choice yet). Prints a Markdown table.
//
//   ferrowind-measure-quality [RATE]     default 44100
#include <cstdio>
#include <cstdlib>

#include <optional>
#include <string>
#include <vector>

#include "machine/QualityComparison.h"

namespace {

std::string db(std::optional<double> value) {
    if (!value) return "none";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f dB", *value);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    measure::QualityPlan plan;
    if (argc > 1) plan.sampleRate = std::atof(argv[1]);
    if (plan.sampleRate < 8000.0 || plan.sampleRate > 192000.0) {
        std::fprintf(stderr, "usage: %s [RATE from 8000 to 192000]\n", argv[0]);
        return 2;
    }
    const char* names[] = {"Consumer Cassette Deck", "Reference Japanese Tape Deck", "Reel-to-Reel"};
    std::printf("At %.0f Hz, drive %+.0f dB, tones at %.0f dBFS; aliases relative to the tone sent in, the tape\n"
                "moving as the model's does and at a steady speed (wow and flutter at 0 %%).\n\n",
                plan.sampleRate, plan.driveDb, plan.aliasingDbfs);
    std::printf("| Machine | Tape | Worst alias to 10 kHz, Standard | High | Worst alias to 20 kHz, Standard | High |\n");
    std::printf("|---|---|---|---|---|---|\n");
    std::vector<measure::QualityFigures> figures;
    for (int model = 0; model < 3; ++model) {
        figures.push_back(measure::compareQualities(model, plan));
        const measure::QualityFigures& f = figures.back();
        const auto row = [&](const char* tape, const measure::AliasingSweep& s, const measure::AliasingSweep& h) {
            std::printf("| %s | %s | %s | %s | %s | %s |\n", names[model], tape,
                        db(measure::worstAliasReInputDb(s, 10000.0)).c_str(),
                        db(measure::worstAliasReInputDb(h, 10000.0)).c_str(),
                        db(measure::worstAliasReInputDb(s, 20000.0)).c_str(),
                        db(measure::worstAliasReInputDb(h, 20000.0)).c_str());
        };
        row("moving", f.standard, f.high);
        row("steady", f.steadyStandard, f.steadyHigh);
        std::fflush(stdout);
    }
    std::printf("\nHigh against Standard below %.0f Hz, the largest difference:\n\n", plan.matchBelowHz);
    std::printf("| Machine | Tone (-20 and 0 dBFS) | Distortion (1 kHz, -20 to +6 dBFS) | Wobble (level swing) |\n");
    std::printf("|---|---|---|---|\n");
    for (const measure::QualityFigures& f : figures)
        std::printf("| %s | %.3f dB | %.3f dB | %.3f dB |\n", names[f.model], f.responseDb, f.distortionDb, f.wobbleDb);
    return 0;
}
