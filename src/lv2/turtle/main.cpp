// lv2-turtle: writes the LV2 bundle's manifest.ttl, plug-in description and
// factory presets into a folder, from a plug-in instance built here (the same registry the
// plug-in library carries). Run by the build for every target.
//
//   lv2-turtle OUTDIR BINARY MINOR MICRO [INTERFACE-BINARY]
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <memory>
#include <string>

#include "lv2/turtle/PresetsTurtle.h"
#include "lv2/turtle/InterfaceTurtle.h"
#include "lv2/turtle/PluginTurtle.h"

namespace {

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
    file.close();
    if (!file) throw std::runtime_error("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr, "usage: lv2-turtle OUTDIR BINARY MINOR MICRO [INTERFACE-BINARY]\n");
        return 2;
    }
    try {
        const std::string dir = argv[1];
        ferrowind::lv2::BundleFacts facts;
        facts.binary = argv[2];
        facts.minorVersion = std::atoi(argv[3]);
        facts.microVersion = std::atoi(argv[4]);
        if (argc == 6) facts.interfaceBinary = argv[5];
        const std::unique_ptr<kesto::Plugin> plugin(kesto::createPlugin());
        writeFile(dir + "/manifest.ttl", ferrowind::lv2::manifestTurtle(facts));
        writeFile(dir + "/" + ferrowind::lv2::kDescriptionFile, ferrowind::lv2::pluginTurtle(*plugin, facts));
        writeFile(dir + "/" + ferrowind::lv2::kPresetsFile, ferrowind::lv2::presetsTurtle(*plugin));
        if (!facts.interfaceBinary.empty())
            writeFile(dir + "/" + ferrowind::lv2::kInterfaceFile, ferrowind::lv2::interfaceTurtle());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lv2-turtle: %s\n", e.what());
        return 1;
    }
}
