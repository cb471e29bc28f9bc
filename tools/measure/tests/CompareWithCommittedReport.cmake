# Measures the plug-in of this build again and compares what ferrowind-measure
# writes with the report committed in docs/measurements, so that the published
# figures cannot drift away from the code.
#
#   cmake -DMEASURE=<ferrowind-measure> -DCOMMITTED=<docs/measurements> -DOUT=<scratch dir> -P this file
#
# report.md and the CSV files must match byte for byte: they carry every figure,
# and the plug-in and the analysis are deterministic. The charts are drawn from
# those CSV files, but their PNG bytes also depend on the fonts that fontconfig
# picks for 'Sans' and on the cairo, pango, freetype and zlib builds of the
# machine, so a correct chart from another setup would fail a byte comparison;
# each chart is held to being a PNG of the committed chart's size instead.

foreach(var MEASURE COMMITTED OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "CompareWithCommittedReport: -D${var}=... is required")
  endif()
endforeach()

file(REMOVE_RECURSE "${OUT}")
execute_process(COMMAND "${MEASURE}" --out "${OUT}" RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ferrowind-measure failed (${status}):\n${errors}")
endif()

file(GLOB written RELATIVE "${OUT}" "${OUT}/*")
file(GLOB committed RELATIVE "${COMMITTED}" "${COMMITTED}/*")
list(SORT written)
list(SORT committed)
if(NOT written STREQUAL committed)
  list(JOIN written ", " written)
  list(JOIN committed ", " committed)
  message(FATAL_ERROR "ferrowind-measure writes ${written} but ${COMMITTED} holds ${committed}")
endif()

# Width and height from the IHDR chunk, after the 8-byte signature and the
# chunk's length and type; empty when the file is not a PNG.
function(png_size path result)
  file(READ "${path}" head LIMIT 24 HEX)
  if(head MATCHES "^89504e470d0a1a0a........49484452(................)$")
    set(${result} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    set(${result} "" PARENT_SCOPE)
  endif()
endfunction()

set(stale "")
foreach(name IN LISTS written)
  if(name MATCHES "\\.png$")
    png_size("${OUT}/${name}" new_size)
    png_size("${COMMITTED}/${name}" old_size)
    if(new_size STREQUAL "" OR NOT new_size STREQUAL old_size)
      list(APPEND stale "${name}")
    endif()
  else()
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUT}/${name}" "${COMMITTED}/${name}"
                    RESULT_VARIABLE differs)
    if(NOT differs EQUAL 0)
      list(APPEND stale "${name}")
    endif()
  endif()
endforeach()

if(stale)
  list(JOIN stale ", " stale)
  file(READ "${OUT}/report.md" report)
  if(report MATCHES "Charts were not drawn")
    message(FATAL_ERROR "gnuplot with the pngcairo terminal is missing (scripts/install-deps installs it)")
  endif()
  message(FATAL_ERROR "${COMMITTED} is not what ferrowind-measure writes from this code: ${stale} differ "
                      "(the new files are in ${OUT}). If the change of figures is meant, regenerate them with\n"
                      "  ${MEASURE} --out ${COMMITTED}")
endif()
message(STATUS "${COMMITTED} matches what ferrowind-measure writes")
