# Pictures: every SVG under content/art/ becomes a PNG at twice the logical size under
# ${ESCAPE_ASSET_DIR}/art/, with the same relative path. Sprite ids are those relative paths
# without the extension ("views/tukue"). A picture drawn larger than its logical size is listed in
# content/art/drawn-sizes.txt with the widest width it is drawn at, and rendered at twice that.
set(DRAWN_SIZES_FILE "${ESCAPE_CONTENT_DIR}/art/drawn-sizes.txt")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${DRAWN_SIZES_FILE}")
file(STRINGS "${DRAWN_SIZES_FILE}" DRAWN_SIZE_LINES REGEX "^[a-z]")
foreach(line ${DRAWN_SIZE_LINES})
  string(REGEX MATCH "^([^ ]+) +([0-9]+)" _ "${line}")
  set("DRAWN_WIDTH_${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}")
endforeach()
file(GLOB_RECURSE ART_SOURCES CONFIGURE_DEPENDS "${ESCAPE_CONTENT_DIR}/art/*.svg")
set(ART_OUTPUTS "")
foreach(svg ${ART_SOURCES})
  file(RELATIVE_PATH rel "${ESCAPE_CONTENT_DIR}/art" "${svg}")
  string(REGEX REPLACE "\\.svg$" ".png" rel_png "${rel}")
  set(png "${ESCAPE_ASSET_DIR}/art/${rel_png}")
  get_filename_component(png_dir "${png}" DIRECTORY)
  string(REGEX REPLACE "\\.svg$" "" sprite "${rel}")
  if(DEFINED "DRAWN_WIDTH_${sprite}")
    math(EXPR pixels "2 * ${DRAWN_WIDTH_${sprite}}")
    set(size_args --width=${pixels} --keep-aspect-ratio)
  else()
    set(size_args --zoom=2)
  endif()
  add_custom_command(OUTPUT "${png}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${png_dir}"
    COMMAND ${RSVG_CONVERT} ${size_args} --format=png --output "${png}" "${svg}"
    DEPENDS "${svg}" "${DRAWN_SIZES_FILE}" VERBATIM)
  list(APPEND ART_OUTPUTS "${png}")
endforeach()
add_custom_target(art ALL DEPENDS ${ART_OUTPUTS})

# Sounds: synthesised by our own tool (cmake/Sounds.cmake, when present).
if(EXISTS "${CMAKE_SOURCE_DIR}/cmake/Sounds.cmake")
  include("${CMAKE_SOURCE_DIR}/cmake/Sounds.cmake")
endif()
