# Unpacks the package into a scratch folder, as `apt install` would put it under
# /, and renders the built-in demo there with the package's ferrowind-render,
# which finds the plug-in in the package's own lib/vst (../lib/vst beside its
# bin). With REFERENCE_RENDER, the same demo rendered by the tested build must
# come out bit for bit the same: stripping and packing changed nothing.
#
#   cmake -DDEB=<ferrowind_*_amd64.deb> -DWORK=<scratch folder>
#         [-DREFERENCE_RENDER=<build/x86_64/ferrowind-render>] -P RenderFromPackage.cmake
cmake_minimum_required(VERSION 3.20)

if(NOT EXISTS "${DEB}")
  message(FATAL_ERROR "package not found: ${DEB} (run scripts/package --deb)")
endif()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND dpkg-deb --extract "${DEB}" "${WORK}/root" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dpkg-deb cannot unpack ${DEB}")
endif()

function(render program output)
  execute_process(COMMAND "${program}" --quiet --demo "${output}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR NOT EXISTS "${output}")
    message(FATAL_ERROR "${program} --quiet --demo ${output} failed (${status}):\n${out}${err}")
  endif()
endfunction()

set(demo ${WORK}/demo.wav)
render(${WORK}/root/usr/bin/ferrowind-render ${demo})
file(READ "${demo}" header LIMIT 12 HEX)
file(SIZE "${demo}" size)
# "RIFF", a length, "WAVE"; ten seconds of stereo are well over a megabyte.
if(NOT header MATCHES "^52494646........57415645$" OR size LESS 1000000)
  message(FATAL_ERROR "${demo} is not the ten-second demo (${size} bytes)")
endif()

execute_process(COMMAND ${WORK}/root/usr/bin/ferrowind-measure --help
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the package's ferrowind-measure does not start: ${err}")
endif()

if(REFERENCE_RENDER AND EXISTS "${REFERENCE_RENDER}")
  set(reference ${WORK}/reference.wav)
  render(${REFERENCE_RENDER} ${reference})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${demo}" "${reference}" RESULT_VARIABLE differ)
  if(differ)
    message(FATAL_ERROR "the package's demo differs from the one of ${REFERENCE_RENDER} (is that build up to date?)")
  endif()
  message(STATUS "same bits as ${REFERENCE_RENDER}")
endif()
