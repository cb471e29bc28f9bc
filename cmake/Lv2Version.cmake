# The LV2 version, minor.micro, follows the package version (PROJECT_VERSION
# major.minor.patch): minor.micro = the package's minor.patch. LV2 hosts keep
# the bundle with the highest version, and pedalboard hosts show minor 0 as
# "experimental" and an odd minor or micro as "testing"; a release must be
# neither, so its package minor is even and above 0 and its patch even.
set(FERROWIND_LV2_MINOR_VERSION ${PROJECT_VERSION_MINOR})
set(FERROWIND_LV2_MICRO_VERSION ${PROJECT_VERSION_PATCH})

math(EXPR minor_odd "${FERROWIND_LV2_MINOR_VERSION} % 2")
math(EXPR micro_odd "${FERROWIND_LV2_MICRO_VERSION} % 2")
if(FERROWIND_LV2_MINOR_VERSION EQUAL 0 OR minor_odd OR micro_odd)
  set(unstable "the LV2 version ${FERROWIND_LV2_MINOR_VERSION}.${FERROWIND_LV2_MICRO_VERSION} (package \
${PROJECT_VERSION}) is not a stable one: the package minor must be even and above 0, its patch even")
  # A development build may carry a version between releases; what is released may not.
  if(FERROWIND_DEBIAN_PACKAGE)
    message(FATAL_ERROR "${unstable}")
  endif()
  message(WARNING "${unstable}; scripts/package refuses to pack it")
  set(FERROWIND_LV2_VERSION_STABLE OFF)
else()
  set(FERROWIND_LV2_VERSION_STABLE ON)
endif()
# For scripts/package, which checks it before it packs an archive.
file(WRITE ${CMAKE_BINARY_DIR}/ferrowind-lv2-version.txt
     "${FERROWIND_LV2_MINOR_VERSION}.${FERROWIND_LV2_MICRO_VERSION} ${FERROWIND_LV2_VERSION_STABLE}\n")
