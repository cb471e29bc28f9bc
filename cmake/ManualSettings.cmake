# Writes the SETTINGS section of ferrowind-render's manual page (help2man's
# include format) from `ferrowind-render --list` run on the plug-in of this
# build, so that the page names the machines and gives the ranges exactly as
# the plug-in defines them, new settings included.
#
#   cmake -DPROGRAM=<ferrowind-render, or the script that runs it> -DOUTPUT=<file> -P ManualSettings.cmake
cmake_minimum_required(VERSION 3.20)

foreach(var PROGRAM OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "ManualSettings: -D${var}=... is required")
  endif()
endforeach()

execute_process(COMMAND "${PROGRAM}" --list OUTPUT_VARIABLE listing RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --list failed (${status}): ${errors}")
endif()

# roff reads a plain "-" as a hyphen; these are minus signs and option dashes.
function(roff_text text result)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  set(${result} "${text}" PARENT_SCOPE)
endfunction()

string(CONCAT page "[SETTINGS]\n"
       "What \\fB\\-\\-set\\fR ID=VALUE sets in Ferro Wind, with its range or choices and its value as the "
       "plug-in loads. A choice is named by its text, by its number from 0, or by any start of its name or of a "
       "word in it that only one choice has (\\fBtape=reel\\fR, \\fBtape=cassette\\fR). The choices of "
       "\\fBtape\\fR are the three machines. The meters, reel hubs and tape counter that \\fB\\-\\-list\\fR "
       "also shows are displays the plug-in writes.\n")
string(REPLACE "\n" ";" lines "${listing}")
list(REMOVE_AT lines 0)  # the column titles
foreach(line IN LISTS lines)
  if(line STREQUAL "" OR line MATCHES "display, written by the plug-in")
    continue()
  endif()
  # Columns are two or more blanks apart: ID, NAME, UNIT (may be empty), VALUE, RANGE OR CHOICES.
  string(REGEX REPLACE "   *" ";" fields "${line}")
  list(GET fields 0 id)
  list(GET fields 1 name)
  list(GET fields -2 value)
  list(GET fields -1 range)
  if(range MATCHES "^(.*) \\.\\. (.*)$")
    set(range "from ${CMAKE_MATCH_1} to ${CMAKE_MATCH_2}")
  else()
    string(REPLACE " | " ", " range "${range}")
    set(range "one of: ${range}")
  endif()
  roff_text("${name}: ${range}; as it loads, ${value}." text)
  string(APPEND page ".TP\n\\fB${id}\\fR\n${text}\n")
endforeach()
file(WRITE "${OUTPUT}" "${page}")
