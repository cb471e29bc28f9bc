# The LV2 version, minor.micro, from the package version (PROJECT_VERSION
# major.minor.patch):
#   LV2 minor = 100 * (major - 1) + minor     LV2 micro = patch
# so 1.2.0 is 2.0 (as it was published), 1.4.0 is 4.0, 2.0.0 is 100.0 and
# 2.2.4 is 102.4. LV2 hosts keep the bundle with the highest minor.micro, so a
# later package must map higher: the mapping keeps the package order for
# major 1 and above with a minor of at most 99; anything outside those bounds
# is refused, as it would tie with or rank below another release.
# Pedalboard hosts show LV2 minor 0 as "experimental" and an odd minor or micro
# as "testing"; a release must be neither: its package minor and patch are
# even (and 1.0.x, which maps to minor 0, is no release).
#
# ferrowind_lv2_version(VERSION PREFIX) sets PREFIX_MINOR, PREFIX_MICRO,
# PREFIX_STABLE (ON or OFF) and PREFIX_ERROR (empty, or why VERSION has no LV2
# version).
function(ferrowind_lv2_version version prefix)
  set(minor "")
  set(micro "")
  set(stable OFF)
  set(error "")
  if(NOT version MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
    set(error "the package version '${version}' is not major.minor.patch")
  elseif(CMAKE_MATCH_1 LESS 1 OR CMAKE_MATCH_2 GREATER 99)
    set(error "the package version ${version} has no LV2 version that keeps the release order: \
the major must be 1 or above and the minor at most 99")
  else()
    math(EXPR minor "100 * (${CMAKE_MATCH_1} - 1) + ${CMAKE_MATCH_2}")
    math(EXPR micro "${CMAKE_MATCH_3}")
    math(EXPR minor_odd "${minor} % 2")
    math(EXPR micro_odd "${micro} % 2")
    if(minor GREATER 0 AND NOT minor_odd AND NOT micro_odd)
      set(stable ON)
    endif()
  endif()
  set(${prefix}_MINOR "${minor}" PARENT_SCOPE)
  set(${prefix}_MICRO "${micro}" PARENT_SCOPE)
  set(${prefix}_STABLE ${stable} PARENT_SCOPE)
  set(${prefix}_ERROR "${error}" PARENT_SCOPE)
endfunction()

# The order test includes the rule alone.
if(CMAKE_SCRIPT_MODE_FILE)
  return()
endif()

ferrowind_lv2_version(${PROJECT_VERSION} FERROWIND_LV2)
if(FERROWIND_LV2_ERROR)
  message(FATAL_ERROR "${FERROWIND_LV2_ERROR}")
endif()
set(FERROWIND_LV2_MINOR_VERSION ${FERROWIND_LV2_MINOR})
set(FERROWIND_LV2_MICRO_VERSION ${FERROWIND_LV2_MICRO})
set(FERROWIND_LV2_VERSION_STABLE ${FERROWIND_LV2_STABLE})
if(NOT FERROWIND_LV2_VERSION_STABLE)
  set(unstable "the LV2 version ${FERROWIND_LV2_MINOR_VERSION}.${FERROWIND_LV2_MICRO_VERSION} (package \
${PROJECT_VERSION}) is not a stable one: the package minor and patch must be even, and 1.0.x maps to minor 0")
  # A development build may carry a version between releases; what is released may not.
  if(FERROWIND_DEBIAN_PACKAGE)
    message(FATAL_ERROR "${unstable}")
  endif()
  message(WARNING "${unstable}; scripts/package refuses to pack it")
endif()
# For scripts/package, which checks it before it packs an archive.
file(WRITE ${CMAKE_BINARY_DIR}/ferrowind-lv2-version.txt
     "${FERROWIND_LV2_MINOR_VERSION}.${FERROWIND_LV2_MICRO_VERSION} ${FERROWIND_LV2_VERSION_STABLE}\n")
