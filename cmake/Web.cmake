# The browser build: the same engine and game with the canvas, Web Audio and localStorage backends
# of src/platform/web, emitted as escape.js + escape.wasm for the page in web/ to load.
# Configure with emcmake (see docs/web.md); included from the top-level CMakeLists.txt.

# nlohmann json is header-only, but /usr/include must not be searched: its libc headers would shadow
# emscripten's. A folder holding only a link to it is searched instead.
set(WEB_JSON_INCLUDE "${CMAKE_BINARY_DIR}/json-include")
file(MAKE_DIRECTORY "${WEB_JSON_INCLUDE}")
if(NOT EXISTS "${WEB_JSON_INCLUDE}/nlohmann")
  file(CREATE_LINK /usr/include/nlohmann "${WEB_JSON_INCLUDE}/nlohmann" SYMBOLIC)
endif()

set(WEB_FLAGS -fexceptions)
if(CMAKE_BUILD_TYPE STREQUAL "Release" OR NOT CMAKE_BUILD_TYPE)
  list(APPEND WEB_FLAGS -Os)
endif()
add_compile_options(${WEB_FLAGS})
add_link_options(${WEB_FLAGS})

# --- engine: the core without SDL and SQLite, and the browser backends ---------------------------
file(GLOB_RECURSE WEB_PLATFORM_SOURCES CONFIGURE_DEPENDS src/platform/*.cpp)
list(FILTER WEB_PLATFORM_SOURCES EXCLUDE REGEX "/platform/sdl/|/platform/SqliteStore\\.cpp$")
add_library(escape_platform STATIC ${WEB_PLATFORM_SOURCES})
target_include_directories(escape_platform PUBLIC src)
target_include_directories(escape_platform SYSTEM PUBLIC "${WEB_JSON_INCLUDE}")

# --- game ------------------------------------------------------------------------------------------
include(cmake/GameLibrary.cmake)

# --- app -------------------------------------------------------------------------------------------
# The page writes the scenes to /content/scenes before main runs; pictures, sounds and the font are
# the page's (EscapeAssets), so the asset folder and font file are not used here.
file(GLOB WEB_APP_COMMON_SOURCES CONFIGURE_DEPENDS src/app/common/*.cpp)
add_library(escape_app STATIC ${WEB_APP_COMMON_SOURCES})
target_link_libraries(escape_app PUBLIC escape_game)
target_compile_definitions(escape_app PUBLIC
  ESCAPE_CONTENT_DIR="/content"
  ESCAPE_ASSET_DIR="/assets"
  ESCAPE_FONT_FILE="")

add_executable(escape src/app/web_main.cpp)
target_link_libraries(escape PRIVATE escape_app)
set_target_properties(escape PROPERTIES SUFFIX ".js")
target_link_options(escape PRIVATE
  -sALLOW_MEMORY_GROWTH=1
  -sFORCE_FILESYSTEM=1
  -sEXIT_RUNTIME=0
  "-sEXPORTED_RUNTIME_METHODS=['FS','ccall','cwrap','UTF8ToString']"
  "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free']")
