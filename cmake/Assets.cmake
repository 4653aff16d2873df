# Pictures: every SVG under content/art/ becomes a PNG at twice the logical size under
# ${ESCAPE_ASSET_DIR}/art/, with the same relative path. Sprite ids are those relative paths
# without the extension ("views/tukue").
file(GLOB_RECURSE ART_SOURCES CONFIGURE_DEPENDS "${ESCAPE_CONTENT_DIR}/art/*.svg")
set(ART_OUTPUTS "")
foreach(svg ${ART_SOURCES})
  file(RELATIVE_PATH rel "${ESCAPE_CONTENT_DIR}/art" "${svg}")
  string(REGEX REPLACE "\\.svg$" ".png" rel_png "${rel}")
  set(png "${ESCAPE_ASSET_DIR}/art/${rel_png}")
  get_filename_component(png_dir "${png}" DIRECTORY)
  add_custom_command(OUTPUT "${png}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${png_dir}"
    COMMAND ${RSVG_CONVERT} --zoom=2 --format=png --output "${png}" "${svg}"
    DEPENDS "${svg}" VERBATIM)
  list(APPEND ART_OUTPUTS "${png}")
endforeach()
add_custom_target(art ALL DEPENDS ${ART_OUTPUTS})

# Sounds: synthesised by our own tool (cmake/Sounds.cmake, when present).
if(EXISTS "${CMAKE_SOURCE_DIR}/cmake/Sounds.cmake")
  include("${CMAKE_SOURCE_DIR}/cmake/Sounds.cmake")
endif()
