# Runs a script that must fail: exit status 1 and a "FILE:LINE: " message naming the script at the
# line it declares. Each failing script says where it must fail in a comment of its own,
#   # must fail at line N
# so that a script meant to fail at its last line does not pass when an earlier line breaks.
file(STRINGS "${SCRIPT}" declared REGEX "^# must fail at line [0-9]+")
list(LENGTH declared count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "${SCRIPT} must declare its failing line once (\"# must fail at line N\"), found ${count}")
endif()
string(REGEX REPLACE "^# must fail at line ([0-9]+).*" "\\1" line "${declared}")

execute_process(COMMAND "${SCRIPT_PLAYER}" "${SCRIPT}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
get_filename_component(fname "${SCRIPT}" NAME)
string(REPLACE "." "\\." fname_pattern "${fname}")
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "expected exit status 1, got ${rc}\n${out}${err}")
endif()
if(NOT "${out}${err}" MATCHES "${fname_pattern}:${line}: ")
  message(FATAL_ERROR "expected a ${fname}:${line}: message, got:\n${out}${err}")
endif()
message(STATUS "failed as expected at line ${line}: ${out}${err}")
