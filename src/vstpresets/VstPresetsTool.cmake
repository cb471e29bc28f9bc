# ferrowind-vst-presets from its sources, in the main build (native) and in the
# build machine's own build of it (host/, cross builds). The program files are
# written by the one preset file writer, which ferrowind-render uses too.
get_filename_component(FERROWIND_REPOSITORY ${CMAKE_CURRENT_LIST_DIR}/../.. ABSOLUTE)
set(FERROWIND_VST_PRESETS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/main.cpp
  ${FERROWIND_REPOSITORY}/src/lv2/turtle/FactoryPresets.cpp
  ${FERROWIND_REPOSITORY}/tools/vsthost/PresetFile.cpp
)
set(FERROWIND_VST_PRESETS_INCLUDES ${FERROWIND_REPOSITORY}/src ${FERROWIND_REPOSITORY}/tools)
