# Checks the built plug-in the way a loader sees it.
#   cmake -DCHECK=exports|needed -DTOOL=<nm or readelf> -DPLUGIN=<ferrowind.so>
#         [-DENTRY=<entry point>] [-DALSO=<library names>] -P CheckPluginBinary.cmake
# exports: the entry point (VSTPluginMain unless ENTRY names another, such as
#          lv2_descriptor) is the only defined symbol in the dynamic symbol table
#          (functions and data alike: a leaked vtable or global would show here).
# needed:  the only NEEDED libraries are libc, libm and the dynamic loader, and
#          the ones ALSO names (separated by commas, such as "libX11,libcairo", for the interface).

if(NOT DEFINED ENTRY OR ENTRY STREQUAL "")
  set(ENTRY VSTPluginMain)
endif()
if(NOT EXISTS "${PLUGIN}")
  message(FATAL_ERROR "plug-in not found: ${PLUGIN}")
endif()

if(CHECK STREQUAL "exports")
  execute_process(COMMAND "${TOOL}" -D --defined-only "${PLUGIN}"
                  OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${TOOL} failed on ${PLUGIN}")
  endif()
  string(REPLACE "\n" ";" lines "${symbols}")
  set(defined "")
  foreach(line IN LISTS lines)
    # "<address> <type> <name>"; a version node would be an absolute (A) symbol.
    if(line MATCHES "^[0-9a-fA-F]+ +([A-Za-z]) +([^ ]+)$" AND NOT CMAKE_MATCH_1 STREQUAL "A")
      list(APPEND defined "${CMAKE_MATCH_2}")
    endif()
  endforeach()
  if(NOT defined STREQUAL "${ENTRY}")
    message(FATAL_ERROR "the only defined symbol should be ${ENTRY}, found: ${defined}")
  endif()
elseif(CHECK STREQUAL "needed")
  execute_process(COMMAND "${TOOL}" -d "${PLUGIN}" OUTPUT_VARIABLE dynamic RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${TOOL} failed on ${PLUGIN}")
  endif()
  string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]+\\]" entries "${dynamic}")
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE ".*\\[([^]]+)\\]" "\\1" library "${entry}")
    set(allowed FALSE)
    if(library MATCHES "^(libc\\.so\\.[0-9]+|libm\\.so\\.[0-9]+|ld-linux[-a-z0-9_.]*\\.so\\.[0-9]+)$")
      set(allowed TRUE)
    endif()
    string(REPLACE "," ";" also_list "${ALSO}")
    foreach(also IN LISTS also_list)
      if(library MATCHES "^${also}\\.so\\.[0-9]+$")
        set(allowed TRUE)
      endif()
    endforeach()
    if(NOT allowed)
      message(FATAL_ERROR "the plug-in needs ${library}; only libc, libm, the loader and '${ALSO}' are allowed")
    endif()
  endforeach()
else()
  message(FATAL_ERROR "unknown CHECK '${CHECK}'")
endif()
