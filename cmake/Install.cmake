# Installation: `cmake --install <build> --prefix /usr` puts the plug-in where
# Linux VST 2.4 hosts look for plug-ins, <prefix>/lib/vst/ferrowind.so.
# scripts/package builds the release archives from this rule.
if(TARGET ferrowind)
  install(TARGETS ferrowind LIBRARY DESTINATION lib/vst)
endif()

# The version of the release archives, for scripts/package; written at configure
# time so the script does not have to parse CMakeLists.txt.
file(WRITE ${CMAKE_BINARY_DIR}/ferrowind-version.txt "${PROJECT_VERSION}\n")
