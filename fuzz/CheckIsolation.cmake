# Proves that reusing one instance across inputs leaves each input's result as
# it would be alone: every input's digest, replayed after the others (in order
# and in reverse, which the replay itself compares), must equal its digest
# replayed alone in a process of its own.
#
#   cmake -DREPLAY=<fuzz_replay_name> -DEMULATOR=<runner or ""> "-DINPUTS=<dir;dir>" -P CheckIsolation.cmake
separate_arguments(runner UNIX_COMMAND "${EMULATOR}")
execute_process(COMMAND ${runner} ${REPLAY} --digests ${INPUTS}
                OUTPUT_VARIABLE together ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "replaying the inputs together failed (${status}):\n${errors}")
endif()
string(REGEX MATCHALL "[0-9a-f]+ [^\n]+" lines "${together}")
list(LENGTH lines count)
if(count EQUAL 0)
  message(FATAL_ERROR "no inputs replayed")
endif()
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^[0-9a-f]+ " "" file "${line}")
  execute_process(COMMAND ${runner} ${REPLAY} --digests ${file}
                  OUTPUT_VARIABLE alone RESULT_VARIABLE status)
  string(STRIP "${alone}" alone)
  if(NOT status EQUAL 0 OR NOT alone STREQUAL line)
    message(FATAL_ERROR "${file}: after other inputs ${line}, alone ${alone}")
  endif()
endforeach()
message(STATUS "${count} inputs give the same result alone and after the others")
