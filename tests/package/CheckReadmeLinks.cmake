# The installed README as its reader has it, in share/doc/ferrowind without
# the sources: every relative link names a file of the installation, and no
# command it gives needs the sources' scripts/ or build tree.
#
#   cmake -DREADME=<installed README.md> -P CheckReadmeLinks.cmake
#   cmake -DINSTALL_FROM=<build dir> -DWORK=<scratch prefix> -P CheckReadmeLinks.cmake
#         (installs the build into WORK first and checks WORK/share/doc/ferrowind/README.md)
cmake_minimum_required(VERSION 3.20)

if(DEFINED INSTALL_FROM)
  file(REMOVE_RECURSE "${WORK}")
  execute_process(COMMAND ${CMAKE_COMMAND} --install "${INSTALL_FROM}" --prefix "${WORK}"
                  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install ${INSTALL_FROM} failed:\n${errors}")
  endif()
  set(README "${WORK}/share/doc/ferrowind/README.md")
endif()
if(NOT EXISTS "${README}")
  message(FATAL_ERROR "no README at ${README}")
endif()

file(READ "${README}" text)
get_filename_component(folder "${README}" DIRECTORY)
string(REGEX MATCHALL "\\]\\([^)]+\\)" links "${text}")
# Without the brackets, which would keep CMake from splitting the list.
string(REPLACE "](" "" links "${links}")
string(REPLACE ")" "" links "${links}")
set(broken "")
foreach(link IN LISTS links)
  string(REGEX REPLACE "#.*$" "" target "${link}")
  if(target STREQUAL "" OR target MATCHES "^[a-z]+:")
    continue()
  endif()
  if(NOT EXISTS "${folder}/${target}")
    string(APPEND broken "  ${target}\n")
  endif()
endforeach()
if(broken)
  message(FATAL_ERROR "${README} links files that are not installed beside it:\n${broken}")
endif()
string(REGEX MATCHALL "[^\n]*(scripts/|build/|<!--)[^\n]*" sourcebound "${text}")
if(sourcebound)
  string(REPLACE ";" "\n  " sourcebound "${sourcebound}")
  message(FATAL_ERROR "${README} speaks of the sources, which a package's reader does not have:\n  ${sourcebound}")
endif()
message(STATUS "${README}: every relative link names an installed file, and nothing needs the sources")
