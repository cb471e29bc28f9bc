# Every relative link of the installed README must name a file of the
# installation: the README is read in share/doc/ferrowind, not in the sources.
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
message(STATUS "${README}: every relative link names an installed file")
