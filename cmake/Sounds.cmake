# Sounds: every content/sound/**/*.synth is rendered by our own synthesiser (tools/synth) into
# ${ESCAPE_SOUND_DIR}/<same path>.wav. A clip id is that relative path without the extension
# ("se/unlock"). A clip is made again when its description or the synthesiser changes.
get_filename_component(SYNTH_DIR "${CMAKE_CURRENT_LIST_DIR}/../tools/synth" ABSOLUTE)
file(GLOB SYNTH_TOOL_SOURCES CONFIGURE_DEPENDS "${SYNTH_DIR}/*.cpp")
add_executable(escape-synth ${SYNTH_TOOL_SOURCES})
# Every build renders all clips, so keep the tool optimised even in a debug build.
target_compile_options(escape-synth PRIVATE $<$<CONFIG:Debug>:-O2>)

set(ESCAPE_SOUND_DIR "${ESCAPE_ASSET_DIR}/sound" CACHE INTERNAL "Where the rendered sound clips go")
file(GLOB_RECURSE SOUND_SOURCES CONFIGURE_DEPENDS "${ESCAPE_CONTENT_DIR}/sound/*.synth")
set(SOUND_OUTPUTS "")
foreach(description ${SOUND_SOURCES})
  file(RELATIVE_PATH rel "${ESCAPE_CONTENT_DIR}/sound" "${description}")
  string(REGEX REPLACE "\\.synth$" ".wav" rel_wav "${rel}")
  set(wav "${ESCAPE_SOUND_DIR}/${rel_wav}")
  add_custom_command(OUTPUT "${wav}"
    COMMAND escape-synth "${description}" "${wav}"
    DEPENDS escape-synth "${description}"
    COMMENT "Synthesising sound/${rel_wav}" VERBATIM)
  list(APPEND SOUND_OUTPUTS "${wav}")
endforeach()
add_custom_target(sounds ALL DEPENDS ${SOUND_OUTPUTS})

# The synthesiser must reject a faulty description with the file and line of the mistake: each
# tools/synth/tests/*.synth names the expected "LINE: message" in its first line ("# expect: ...").
file(GLOB SYNTH_BAD_DESCRIPTIONS CONFIGURE_DEPENDS "${SYNTH_DIR}/tests/*.synth")
foreach(bad ${SYNTH_BAD_DESCRIPTIONS})
  get_filename_component(name "${bad}" NAME_WE)
  file(STRINGS "${bad}" expect REGEX "^# expect: " LIMIT_COUNT 1)
  string(REGEX REPLACE "^# expect: " "" expect "${expect}")
  add_test(NAME synth_rejects.${name} COMMAND escape-synth --check "${bad}")
  set_tests_properties(synth_rejects.${name} PROPERTIES
    PASS_REGULAR_EXPRESSION "${name}\\.synth:${expect}")
endforeach()
