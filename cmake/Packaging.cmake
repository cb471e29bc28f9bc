# The Debian package: CPack's DEB generator packs what the install rules install,
# under /usr. scripts/package configures a build with FERROWIND_DEBIAN_PACKAGE=ON
# for each architecture and runs cpack in it.
#
# Dependencies are computed from the binaries by dpkg-shlibdeps, which finds a
# cross build's libraries in /usr/lib/<triplet> with the packages that installed
# them there (Debian multiarch: libsndfile1-dev:arm64 and so on).
if(NOT TARGET ferrowind-render OR NOT TARGET ferrowind-measure)
  message(FATAL_ERROR "the Debian package carries the tools: configure with FERROWIND_TOOLS=ON")
endif()
include(cmake/Manuals.cmake)

# A native build's architecture is dpkg's: a 32-bit Raspberry Pi OS runs on a
# 64-bit kernel, whose processor name (aarch64) is not that of its programs.
set(FERROWIND_DEB_ARCH "")
if(NOT CMAKE_CROSSCOMPILING)
  execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE FERROWIND_DEB_ARCH
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(NOT FERROWIND_DEB_ARCH)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$")
    set(FERROWIND_DEB_ARCH amd64)
  elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
    set(FERROWIND_DEB_ARCH arm64)
  elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^arm")
    set(FERROWIND_DEB_ARCH armhf)
  else()
    message(FATAL_ERROR "no Debian architecture for processor ${CMAKE_SYSTEM_PROCESSOR}")
  endif()
endif()
# For scripts/package, which reads it as it reads ferrowind-version.txt.
file(WRITE ${CMAKE_BINARY_DIR}/ferrowind-deb-arch.txt "${FERROWIND_DEB_ARCH}\n")

set(FERROWIND_MAINTAINER "Ferro Wind developers <maintainers@ferrowind.invalid>"
    CACHE STRING "Maintainer field of the Debian package")

# Debian keeps a changelog in every package; a native package's is changelog.gz.
# Dated by SOURCE_DATE_EPOCH when set (scripts/package sets the time of the last
# commit), so that rebuilding a release does not change it.
string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(changelog ${CMAKE_BINARY_DIR}/packaging/changelog)
file(WRITE ${changelog}
"ferrowind (${PROJECT_VERSION}) stable; urgency=medium

  * Release ${PROJECT_VERSION}.

 -- ${FERROWIND_MAINTAINER}  ${changelog_date}
")
execute_process(COMMAND ${FERROWIND_GZIP} -9 -n -f ${changelog} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip failed on ${changelog}")
endif()
install(FILES ${changelog}.gz DESTINATION ${FERROWIND_DOC_DIR})

# The folders the package makes get Debian's usual mode whatever the umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ferrowind)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "${FERROWIND_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${FERROWIND_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${FERROWIND_DEB_ARCH})
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# The LV2 bundle is in the package when the build has it.
if(TARGET ferrowind_lv2)
  set(formats "VST 2.4 and LV2 plug-in")
  set(locations "/usr/lib/vst for VST 2.4 hosts and /usr/lib/lv2 for LV2 hosts")
else()
  set(formats "VST 2.4 plug-in")
  set(locations "/usr/lib/vst, for VST 2.4 hosts")
endif()
set(interface "")
if(TARGET ferrowind_lv2ui)
  set(interface "\n.\nLV2 hosts that embed X11 interfaces show the machine's face from the\nbundle's own interface: reels, counter, meters, knobs and switches.")
endif()
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "stereo tape machine emulation, ${formats}")
# CPack puts the summary above this as the description's first line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Ferro Wind is an audio effect that sends a stereo signal to tape: a consumer
cassette deck, a high-end cassette deck or a studio reel-to-reel machine, with
drive into saturation, record and playback equalisation, wow and flutter,
level wobble and dropouts. Switching machines crossfades without clicks.
.
The plug-in is installed where Linux hosts look for it:
${locations}.${interface}
.
Two command-line tools come with it: ferrowind-render plays sound files
(WAV, AIFF, FLAC, Ogg) through the plug-in or renders a built-in demo, and
ferrowind-measure measures the frequency response, distortion, wow and flutter
of the three machines and writes a report.")

include(CPack)
