// ferrowind-modgui: draws the LV2 bundle's web face (its "modgui": pictures,
// icon template, stylesheet, script) with the X11 face's painter. Runs on the
// build machine, for every target the same files.
//
//   ferrowind-modgui OUTDIR TEMPLATEDIR
#include <cstdio>
#include <exception>
#include <string>

#include "modgui/PedalPage.h"
#include "modgui/PedalPictures.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: ferrowind-modgui OUTDIR TEMPLATEDIR\n");
        return 2;
    }
    try {
        ferrowind::modgui::drawPictures(argv[1]);
        ferrowind::modgui::writePage(argv[2], argv[1]);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ferrowind-modgui: %s\n", e.what());
        return 1;
    }
}
