# How a plug-in library is linked, for every plug-in format the project builds:
# a module showing the host only what its version script exports, needing
# nothing but libc and libm at load time (the C++ runtime inside it).
function(ferrowind_plugin_library target exports_map)
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    OUTPUT_NAME ferrowind
    LINK_DEPENDS ${exports_map}
  )
  target_link_options(${target} PRIVATE
    -Wl,--version-script=${exports_map}
    -Wl,--no-undefined
    -Wl,--as-needed
    -static-libgcc
  )
  # The sanitizer build loads into sanitized test programs that bring their own
  # C++ runtime; only the shipped plug-in carries its C++ runtime inside.
  if(NOT FERROWIND_SANITIZE)
    target_link_options(${target} PRIVATE -static-libstdc++)
  endif()
  target_link_libraries(${target} PRIVATE m)
endfunction()
