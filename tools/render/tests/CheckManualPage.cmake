# The manual page of ferrowind-render as the package builds it: help2man with
# the examples and the settings read from the plug-in of this build. It must
# name the three machines, give each setting's range, leave out the displays,
# and carry the examples, both those of --help and those of manual.h2m.
#
#   cmake -DPROGRAM=<ferrowind-render> -DHELP2MAN=<help2man> -DEXAMPLES=<manual.h2m> -DOUT=<scratch dir> -P this file
foreach(var PROGRAM HELP2MAN EXAMPLES OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "CheckManualPage: -D${var}=... is required")
  endif()
endforeach()

file(MAKE_DIRECTORY "${OUT}")
set(OUTPUT "${OUT}/settings.h2m")
include("${CMAKE_CURRENT_LIST_DIR}/../../../cmake/ManualSettings.cmake")
execute_process(COMMAND "${HELP2MAN}" --no-info --no-discard-stderr --version-string=0 --name=test --section=1
                        --include=${EXAMPLES} --include=${OUTPUT} --output=${OUT}/page.1 "${PROGRAM}"
                RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man failed (${status}): ${errors}")
endif()
file(READ "${OUT}/page.1" page)

set(wanted
  ".SH SETTINGS"
  ".SH EXAMPLES"
  "Consumer Cassette Deck, Reference Japanese Tape Deck, Reel\\-to\\-Reel"
  "from \\-12.0 dB to +18.0 dB"
  "from \\-24.0 dB to +12.0 dB"
  "Mix: from 0 % to 100 %"
  "one of: Off, On"
  "tape=reel"
  "\\-\\-set mix=40"
  "warm.fxp"
  "\\-\\-preset"
  "\\-\\-list\\-presets"
  "\\-\\-name")
foreach(text IN LISTS wanted)
  string(FIND "${page}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the manual page lacks '${text}':\n${page}")
  endif()
endforeach()
foreach(display levell hubl count100)
  if(page MATCHES "fB${display}")
    message(FATAL_ERROR "the manual page offers the display ${display} as a setting")
  endif()
endforeach()
message(STATUS "the manual page names the machines, the ranges and the examples")
