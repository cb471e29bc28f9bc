# The LV2 version rule of cmake/Lv2Version.cmake on a table of package
# versions, listed in release order: each maps to the LV2 version and
# stability given, ranks above every one before it (LV2 hosts load the highest
# minor.micro), and versions the rule cannot order are refused.
#   cmake -P CheckLv2VersionOrder.cmake
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/Lv2Version.cmake)

# package  LV2 minor.micro  stable
set(ordered
  "1.0.0   0.0    OFF"
  "1.2.0   2.0    ON"   # published as LV2 2.0
  "1.2.1   2.1    OFF"
  "1.2.2   2.2    ON"
  "1.3.0   3.0    OFF"
  "1.4.0   4.0    ON"
  "1.98.6  98.6   ON"
  "1.99.0  99.0   OFF"
  "2.0.0   100.0  ON"
  "2.0.2   100.2  ON"
  "2.2.0   102.0  ON"
  "2.10.0  110.0  ON"
  "3.0.0   200.0  ON"
  "10.4.12 904.12 ON")

set(problems "")
set(previous_minor -1)
set(previous_micro -1)
set(previous "")
foreach(row IN LISTS ordered)
  string(REGEX REPLACE " +" ";" row "${row}")
  list(GET row 0 package)
  list(GET row 1 expected)
  list(GET row 2 expected_stable)
  ferrowind_lv2_version(${package} LV2)
  set(got "${LV2_MINOR}.${LV2_MICRO}")
  if(LV2_ERROR OR NOT got STREQUAL expected OR NOT LV2_STABLE STREQUAL expected_stable)
    string(APPEND problems "${package} gives LV2 ${got} stable ${LV2_STABLE} ${LV2_ERROR}; "
                           "expected ${expected} stable ${expected_stable}\n")
  endif()
  if(LV2_MINOR LESS previous_minor OR (LV2_MINOR EQUAL previous_minor AND NOT LV2_MICRO GREATER previous_micro))
    string(APPEND problems "${package} (LV2 ${got}) does not rank above ${previous}\n")
  endif()
  set(previous_minor ${LV2_MINOR})
  set(previous_micro ${LV2_MICRO})
  set(previous "${package} (LV2 ${got})")
endforeach()

foreach(package 0.9.0 0.0.2 1.100.0 2.100.0 1.2 1.2.0-rc1)
  ferrowind_lv2_version(${package} LV2)
  if(NOT LV2_ERROR)
    string(APPEND problems "${package} is given LV2 ${LV2_MINOR}.${LV2_MICRO} although the rule cannot order it\n")
  endif()
endforeach()

if(problems)
  message(FATAL_ERROR "${problems}")
endif()
