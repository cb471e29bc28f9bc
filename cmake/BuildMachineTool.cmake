# A tool the build runs, compiled for the build machine in a cross build: an
# external project from `source_dir` built with the build machine's own
# compiler (no toolchain file is passed on), so that every target gets the
# files the native build makes. Sets `<name>_path` to the program and
# `<name>_dependency` to what a command running it depends on.
function(ferrowind_build_machine_tool name source_dir)
  include(ExternalProject)
  set(binary_dir ${CMAKE_CURRENT_BINARY_DIR}/host)
  set(tool ${binary_dir}/${name})
  ExternalProject_Add(${name}-build-machine
    SOURCE_DIR ${source_dir}
    BINARY_DIR ${binary_dir}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${tool}
    INSTALL_COMMAND "")
  set(${name}_path ${tool} PARENT_SCOPE)
  set(${name}_dependency ${name}-build-machine ${tool} PARENT_SCOPE)
endfunction()
