# Installation: `cmake --install <build> --prefix /usr` puts the plug-in where
# Linux VST 2.4 hosts look for plug-ins, <prefix>/lib/vst/ferrowind.so, and the
# LV2 bundle where LV2 hosts look, <prefix>/lib/lv2/ferrowind.lv2/.
# scripts/package builds the release archives from these rules.
if(TARGET ferrowind)
  install(TARGETS ferrowind LIBRARY DESTINATION lib/vst)
endif()
if(TARGET ferrowind_lv2)
  install(TARGETS ferrowind_lv2 LIBRARY DESTINATION lib/lv2/ferrowind.lv2)
  install(FILES ${FERROWIND_LV2_DESCRIPTION} DESTINATION lib/lv2/ferrowind.lv2)
  install(DIRECTORY ${FERROWIND_MODGUI_DIR} DESTINATION lib/lv2/ferrowind.lv2)
endif()
# The interface, in the same bundle, where the build has it.
if(TARGET ferrowind_lv2ui)
  install(TARGETS ferrowind_lv2ui LIBRARY DESTINATION lib/lv2/ferrowind.lv2)
endif()

# The factory presets as VST program files (<preset name>.fxp), which a VST
# host loads into the plug-in; LV2 hosts find the same presets in the bundle.
include(GNUInstallDirs)
if(TARGET ferrowind_vst_presets)
  install(DIRECTORY ${FERROWIND_VST_PRESETS_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/ferrowind/vst-presets)
endif()

# The version of the release archives, for scripts/package; written at configure
# time so the script does not have to parse CMakeLists.txt.
file(WRITE ${CMAKE_BINARY_DIR}/ferrowind-version.txt "${PROJECT_VERSION}\n")

# The documents go to <prefix>/share/doc/ferrowind; the tools install themselves
# to <prefix>/bin (their own CMakeLists).
set(FERROWIND_DOC_DIR share/doc/ferrowind)
# The package's README is the sources' one without what needs the sources
# (cmake/InstalledReadme.cmake); its pictures sit beside it.
include(${CMAKE_CURRENT_LIST_DIR}/InstalledReadme.cmake)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/README.md)
installed_readme(${PROJECT_SOURCE_DIR}/README.md ${CMAKE_BINARY_DIR}/doc/README.md)
install(FILES ${CMAKE_BINARY_DIR}/doc/README.md packaging/copyright docs/face.png docs/machines.png
              docs/hosts.md docs/audacity-fxp.png docs/tools.md docs/drive-levels.md docs/character.md
        DESTINATION ${FERROWIND_DOC_DIR})
# The report links its charts and data by relative names, so the folder goes whole.
install(DIRECTORY docs/measurements DESTINATION ${FERROWIND_DOC_DIR})
# The web face's pictures the README shows.
install(DIRECTORY docs/modgui DESTINATION ${FERROWIND_DOC_DIR})
