# Checks one Debian package: its control fields, that it holds every file a user
# is promised, and that each program and plug-in in it is built for the
# package's architecture (and, on armhf, for the hard-float calling convention).
#
#   cmake -DDEB=<package.deb> -DARCH=<amd64|arm64|armhf> -DVERSION=<x.y.z>
#         -DPROCESSOR=<x86_64|aarch64|arm> -DREADELF=<readelf for the target>
#         -DCHECK_ABI=<cmake/CheckPluginAbi.cmake> -DREQUIRE_LV2=<ON|OFF>
#         -DWORK=<scratch folder> -P CheckDebPackage.cmake
cmake_minimum_required(VERSION 3.20)

if(NOT EXISTS "${DEB}")
  message(FATAL_ERROR "package not found: ${DEB} (run scripts/package --deb)")
endif()

function(field out name)
  execute_process(COMMAND dpkg-deb --field "${DEB}" ${name}
                  RESULT_VARIABLE status OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-deb cannot read ${DEB}")
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

set(problems "")

field(package Package)
field(version Version)
field(architecture Architecture)
field(depends Depends)
field(description Description)
if(NOT package STREQUAL "ferrowind")
  string(APPEND problems "Package is '${package}', not ferrowind\n")
endif()
if(NOT version STREQUAL VERSION)
  string(APPEND problems "Version is '${version}', not the project's ${VERSION}\n")
endif()
if(NOT architecture STREQUAL ARCH)
  string(APPEND problems "Architecture is '${architecture}', not ${ARCH}\n")
endif()
# Found by dpkg-shlibdeps in the binaries: the C library for all, libsndfile for the tools.
foreach(library libc6 libsndfile1)
  if(NOT depends MATCHES "(^|, )${library} \\(>= [^)]+\\)")
    string(APPEND problems "Depends lacks ${library} with its lowest version: '${depends}'\n")
  endif()
endforeach()
# apt show prints the summary and then the long description.
if(NOT description MATCHES "^[^\n]+\n [^\n]+")
  string(APPEND problems "Description has no long description under its summary\n")
endif()

file(REMOVE_RECURSE "${WORK}")
execute_process(COMMAND dpkg-deb --extract "${DEB}" "${WORK}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dpkg-deb cannot unpack ${DEB}")
endif()

set(binaries usr/lib/vst/ferrowind.so usr/bin/ferrowind-render usr/bin/ferrowind-measure)
set(documents
  usr/share/man/man1/ferrowind-render.1.gz
  usr/share/man/man1/ferrowind-measure.1.gz
  usr/share/doc/ferrowind/README.md
  usr/share/doc/ferrowind/copyright
  usr/share/doc/ferrowind/changelog.gz
  usr/share/doc/ferrowind/measurements/report.md
  usr/share/doc/ferrowind/measurements/response.png
  usr/share/doc/ferrowind/face.png
  usr/share/doc/ferrowind/machines.png)
set(lv2_bundle usr/lib/lv2/ferrowind.lv2)
if(REQUIRE_LV2 OR IS_DIRECTORY "${WORK}/${lv2_bundle}")
  list(APPEND binaries ${lv2_bundle}/ferrowind.so)
  list(APPEND documents ${lv2_bundle}/manifest.ttl ${lv2_bundle}/ferrowind.ttl)
  # The bundle's X11 interface; dpkg-shlibdeps finds libcairo and libX11 in it.
  list(APPEND binaries ${lv2_bundle}/ferrowind_ui.so)
  list(APPEND documents ${lv2_bundle}/ferrowind_ui.ttl)
  # The web face pedalboard hosts draw.
  foreach(file icon.html stylesheet.css script.js screenshot.png thumbnail.png)
    list(APPEND documents ${lv2_bundle}/modgui/${file})
  endforeach()
  foreach(library libcairo2 libx11-6)
    if(NOT depends MATCHES "(^|, )${library}( \\(>= [^)]+\\))?(,|$)")
      string(APPEND problems "Depends lacks ${library}, which the interface needs: '${depends}'\n")
    endif()
  endforeach()
endif()

# The factory presets as VST program files: Default and the eight.
file(GLOB programs "${WORK}/usr/share/ferrowind/vst-presets/*.fxp")
list(LENGTH programs program_count)
if(NOT program_count EQUAL 9 OR NOT EXISTS "${WORK}/usr/share/ferrowind/vst-presets/Default.fxp")
  string(APPEND problems "/usr/share/ferrowind/vst-presets holds ${program_count} program files, not Default and the eight presets\n")
endif()

foreach(file IN LISTS binaries documents)
  if(NOT EXISTS "${WORK}/${file}")
    string(APPEND problems "missing /${file}\n")
  endif()
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} -DREADME=${WORK}/usr/share/doc/ferrowind/README.md
                        -P ${CMAKE_CURRENT_LIST_DIR}/CheckReadmeLinks.cmake
                RESULT_VARIABLE status ERROR_VARIABLE report)
if(NOT status EQUAL 0)
  string(APPEND problems "${report}")
endif()

foreach(binary IN LISTS binaries)
  if(EXISTS "${WORK}/${binary}")
    execute_process(COMMAND ${CMAKE_COMMAND} -DPROCESSOR=${PROCESSOR} -DREADELF=${READELF}
                            -DPLUGIN=${WORK}/${binary} -P ${CHECK_ABI}
                    RESULT_VARIABLE status ERROR_VARIABLE report)
    if(NOT status EQUAL 0)
      string(APPEND problems "/${binary} is not built for ${ARCH}:\n${report}")
    endif()
  endif()
endforeach()

if(problems)
  message(FATAL_ERROR "${DEB}:\n${problems}")
endif()
