# Checks that the plug-in file is what a host on the target machine can load:
#   - an ELF file of the target's class and machine;
#   - on 32-bit ARM, floats passed in VFP registers (the hard-float calling
#     convention of armhf hosts; a soft-float build would load and then receive
#     every float argument in the wrong registers);
#   - no text relocations (all code position-independent);
#   - a non-executable stack, since current loaders refuse such a library in dlopen.
#
#   cmake -DPLUGIN=<ferrowind.so> -DPROCESSOR=<x86_64|aarch64|arm...>
#         -DREADELF=<readelf for the target> -P CheckPluginAbi.cmake
cmake_minimum_required(VERSION 3.20)

foreach(var PLUGIN PROCESSOR READELF)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "CheckPluginAbi.cmake: ${var} is not set")
  endif()
endforeach()
if(NOT EXISTS "${PLUGIN}")
  message(FATAL_ERROR "plug-in not found: ${PLUGIN}")
endif()

function(readelf out option)
  execute_process(COMMAND "${READELF}" ${option} "${PLUGIN}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE text ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${READELF} ${option} failed on ${PLUGIN}: ${err}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

if(PROCESSOR STREQUAL "x86_64")
  set(class ELF64)
  set(machine "X86-64")
elseif(PROCESSOR STREQUAL "aarch64")
  set(class ELF64)
  set(machine "AArch64")
elseif(PROCESSOR MATCHES "^arm")
  set(class ELF32)
  set(machine "ARM")
else()
  message(FATAL_ERROR "no expectations for processor ${PROCESSOR}")
endif()

set(problems "")

readelf(header -hW)
if(NOT header MATCHES "Class: +${class}\n" OR NOT header MATCHES "Machine: +[^\n]*${machine}\n")
  string(APPEND problems "not an ${class} ${machine} file:\n${header}")
endif()

if(PROCESSOR MATCHES "^arm")
  readelf(attributes -A)
  if(NOT attributes MATCHES "Tag_ABI_VFP_args: VFP registers")
    string(APPEND problems "floats are not passed in VFP registers (not the hard-float calling convention)\n")
  endif()
endif()

readelf(dynamic -dW)
if(dynamic MATCHES "TEXTREL")
  string(APPEND problems "text relocations: some code is not position-independent\n")
endif()

readelf(segments -lW)
if(NOT segments MATCHES "GNU_STACK[^\n]* RW  ")
  string(APPEND problems "the stack is marked executable, or not marked at all\n")
endif()

if(problems)
  message(FATAL_ERROR "${PLUGIN}:\n${problems}")
endif()
