# A deliberately broken binding: the walkthrough must fail and say which handler is missing.
# Copies the scenes of SOURCE_DIR/content to a temporary folder, removes the onClick binding of one
# tap spot the walkthrough needs (Spot_AAAAHusumaopen in views/WALL_FRONT.json, the husuma panels),
# and runs SCRIPT_PLAYER on tests/scripts/walkthrough.script with ESCAPE_CONTENT_DIR pointing at the
# copy. Passes only when the player exits with status 1 and its output names AAAAHusumaopen.
# The pictures come from the build's asset folder (ESCAPE_ASSET_DIR is separate): only scenes are
# copied. As a control, the untouched copy must let the walkthrough pass first.
#   cmake -DSCRIPT_PLAYER=build/escape-script -DSOURCE_DIR=/work/main -P tests/broken_binding.cmake
if(NOT SCRIPT_PLAYER OR NOT SOURCE_DIR)
  message(FATAL_ERROR "usage: cmake -DSCRIPT_PLAYER=... -DSOURCE_DIR=... -P broken_binding.cmake")
endif()
set(handler "AAAAHusumaopen")
set(view_file "scenes/game/views/WALL_FRONT.json")
set(binding "\"onClick\": [\"MoveManager.${handler}\"]")
set(script "${SOURCE_DIR}/tests/scripts/walkthrough.script")

string(RANDOM LENGTH 8 suffix)
if(NOT WORK_DIR)
  set(WORK_DIR "${CMAKE_CURRENT_BINARY_DIR}")
endif()
set(copy "${WORK_DIR}/broken_binding_${suffix}")
file(REMOVE_RECURSE "${copy}")
file(MAKE_DIRECTORY "${copy}")
file(COPY "${SOURCE_DIR}/content/scenes" DESTINATION "${copy}")

function(run_walkthrough rc_var out_var)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env "ESCAPE_CONTENT_DIR=${copy}" "${SCRIPT_PLAYER}" "${script}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${rc_var} "${rc}" PARENT_SCOPE)
  set(${out_var} "${out}${err}" PARENT_SCOPE)
endfunction()

function(fail why)
  file(REMOVE_RECURSE "${copy}")
  message(FATAL_ERROR "${why}")
endfunction()

# Control: the untouched copy plays through.
run_walkthrough(rc out)
if(NOT rc EQUAL 0)
  fail("the walkthrough fails on the untouched copy of the scenes (status ${rc}):\n${out}")
endif()

# The binding removed: the spot stays, its onClick list is empty.
file(READ "${copy}/${view_file}" text)
string(FIND "${text}" "${binding}" at)
if(at EQUAL -1)
  fail("${view_file} has no ${binding}: pick another spot")
endif()
string(REPLACE "${binding}" "\"onClick\": []" text "${text}")
string(FIND "${text}" "MoveManager.${handler}" left)
if(NOT left EQUAL -1)
  fail("${view_file} still binds MoveManager.${handler}")
endif()
file(WRITE "${copy}/${view_file}" "${text}")

run_walkthrough(rc out)
file(REMOVE_RECURSE "${copy}")
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "expected exit status 1 with ${handler} unbound, got ${rc}\n${out}")
endif()
if(NOT out MATCHES "walkthrough\\.script:[0-9]+: [^\n]*${handler}")
  message(FATAL_ERROR "expected a walkthrough.script:LINE message naming ${handler}, got:\n${out}")
endif()
message(STATUS "failed as expected: ${out}")
