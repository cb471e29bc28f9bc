# Manual pages for the command-line tools, made by help2man from each tool's own
# --help, so a page never says something the program does not, with the
# examples kept beside each tool (manual.h2m) and, for ferrowind-render, the
# settings as the plug-in of this build lists them (ManualSettings.cmake). The version comes
# from the project, not from the program; the date is SOURCE_DATE_EPOCH's when it
# is set (help2man reads it), which keeps the pages reproducible.
#
# A cross-built tool runs under the build's emulator (qemu-user): help2man is
# given a small script of the tool's name that starts it there.
find_program(FERROWIND_HELP2MAN help2man REQUIRED)
find_program(FERROWIND_GZIP gzip REQUIRED)

set(FERROWIND_MAN_DIR ${CMAKE_BINARY_DIR}/man)
file(MAKE_DIRECTORY ${FERROWIND_MAN_DIR})

# ferrowind_manual(tool summary examples [SETTINGS])
function(ferrowind_manual tool summary examples)
  cmake_parse_arguments(PARSE_ARGV 3 manual "SETTINGS" "" "")
  if(NOT TARGET ${tool})
    return()
  endif()
  set(program $<TARGET_FILE:${tool}>)
  if(CMAKE_CROSSCOMPILING)
    if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
      message(FATAL_ERROR "the manual of ${tool} needs CMAKE_CROSSCOMPILING_EMULATOR to run it")
    endif()
    string(JOIN " " emulator ${CMAKE_CROSSCOMPILING_EMULATOR})
    set(program ${FERROWIND_MAN_DIR}/run/${tool})
    file(GENERATE OUTPUT ${program}
         CONTENT "#!/bin/sh\nexec ${emulator} \"$<TARGET_FILE:${tool}>\" \"$@\"\n"
         FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()

  set(page ${FERROWIND_MAN_DIR}/${tool}.1)
  set(includes --include=${examples})
  set(settings_command "")
  if(manual_SETTINGS)
    set(settings ${FERROWIND_MAN_DIR}/${tool}-settings.h2m)
    list(APPEND includes --include=${settings})
    set(settings_command COMMAND ${CMAKE_COMMAND} -DPROGRAM=${program} -DOUTPUT=${settings}
                                 -P ${PROJECT_SOURCE_DIR}/cmake/ManualSettings.cmake)
  endif()
  add_custom_command(
    OUTPUT ${page}.gz
    ${settings_command}
    COMMAND ${FERROWIND_HELP2MAN} --no-info --no-discard-stderr
            --version-string=${PROJECT_VERSION} --name=${summary} --section=1
            ${includes} --output=${page} ${program}
    COMMAND ${FERROWIND_GZIP} -9 -n -f ${page}
    DEPENDS ${tool} ${examples} ${PROJECT_SOURCE_DIR}/cmake/ManualSettings.cmake
    COMMENT "Writing the manual page of ${tool}"
    VERBATIM)
  add_custom_target(${tool}-manual ALL DEPENDS ${page}.gz)
  install(FILES ${page}.gz DESTINATION share/man/man1)
endfunction()

ferrowind_manual(ferrowind-render "play sound files through the Ferro Wind tape machine plug-in"
                 ${PROJECT_SOURCE_DIR}/tools/render/manual.h2m SETTINGS)
ferrowind_manual(ferrowind-measure "measure the Ferro Wind tape machines and write a report"
                 ${PROJECT_SOURCE_DIR}/tools/measure/manual.h2m)
