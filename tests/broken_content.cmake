# A deliberately broken copy of the content that the scripted player must refuse.
# Copies the scenes of SOURCE_DIR/content to a temporary folder, replaces FIND with REPLACE in FILE
# (relative to content/scenes), and runs SCRIPT_PLAYER with ESCAPE_CONTENT_DIR pointing at the copy:
# `--check` (the scene checker), or the script SCRIPT when one is given. The pictures come from the
# build's asset folder (ESCAPE_ASSET_DIR is separate): only scenes are copied. Passes only when the
# player accepts the untouched copy and then refuses the broken one with exit status 1 and a message
# matching EXPECT (a regular expression).
#   cmake -DSCRIPT_PLAYER=build/escape-script -DSOURCE_DIR=. -DFILE=game/clear.json \
#         "-DFIND=\"fadetime\": 4" "-DREPLACE=\"fadetime\": 0" "-DEXPECT=fadetime is 0" -P tests/broken_content.cmake
foreach(setting SCRIPT_PLAYER SOURCE_DIR FILE FIND REPLACE EXPECT)
  if(NOT DEFINED ${setting})
    message(FATAL_ERROR "broken_content.cmake needs -D${setting}=...")
  endif()
endforeach()
if(SCRIPT)
  set(run "${SCRIPT}")
else()
  set(run "--check")
endif()
if(NOT WORK_DIR)
  set(WORK_DIR "${CMAKE_CURRENT_BINARY_DIR}")
endif()
string(RANDOM LENGTH 8 suffix)
set(copy "${WORK_DIR}/broken_content_${suffix}")
file(REMOVE_RECURSE "${copy}")
file(MAKE_DIRECTORY "${copy}")
file(COPY "${SOURCE_DIR}/content/scenes" DESTINATION "${copy}")

function(run_player rc_var out_var)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env "ESCAPE_CONTENT_DIR=${copy}" "${SCRIPT_PLAYER}" "${run}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${rc_var} "${rc}" PARENT_SCOPE)
  set(${out_var} "${out}${err}" PARENT_SCOPE)
endfunction()

function(fail why)
  file(REMOVE_RECURSE "${copy}")
  message(FATAL_ERROR "${why}")
endfunction()

# Control: the untouched copy passes.
run_player(rc out)
if(NOT rc EQUAL 0)
  fail("${run} fails on the untouched copy of the scenes (status ${rc}):\n${out}")
endif()

set(path "${copy}/scenes/${FILE}")
file(READ "${path}" text)
string(FIND "${text}" "${FIND}" at)
if(at EQUAL -1)
  fail("${FILE} has no ${FIND}: the fixture needs another place to break")
endif()
string(REPLACE "${FIND}" "${REPLACE}" text "${text}")
file(WRITE "${path}" "${text}")

run_player(rc out)
file(REMOVE_RECURSE "${copy}")
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "expected exit status 1 from ${run} with ${FILE} broken, got ${rc}\n${out}")
endif()
if(NOT out MATCHES "${EXPECT}")
  message(FATAL_ERROR "expected a message matching \"${EXPECT}\", got:\n${out}")
endif()
message(STATUS "refused as expected: ${out}")
