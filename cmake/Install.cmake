# Installation: `cmake --install <build> --prefix /usr` puts the plug-in where
# Linux VST 2.4 hosts look for plug-ins, <prefix>/lib/vst/ferrowind.so.
# scripts/package builds the release archives from this rule.
if(TARGET ferrowind)
  install(TARGETS ferrowind LIBRARY DESTINATION lib/vst)
endif()

# The version of the release archives, for scripts/package; written at configure
# time so the script does not have to parse CMakeLists.txt.
file(WRITE ${CMAKE_BINARY_DIR}/ferrowind-version.txt "${PROJECT_VERSION}\n")

# The documents go to <prefix>/share/doc/ferrowind; the tools install themselves
# to <prefix>/bin (their own CMakeLists).
set(FERROWIND_DOC_DIR share/doc/ferrowind)
install(FILES README.md packaging/copyright DESTINATION ${FERROWIND_DOC_DIR})
# The report links its charts and data by relative names, so the folder goes whole.
install(DIRECTORY docs/measurements DESTINATION ${FERROWIND_DOC_DIR})
