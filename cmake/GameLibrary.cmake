# The game's controllers as one library, the same for the desktop and the browser build; it needs
# the escape_platform target and the ESCAPE_* settings of the top-level CMakeLists.txt.
file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS src/game/*.cpp)
add_library(escape_game STATIC ${GAME_SOURCES})
target_include_directories(escape_game PUBLIC src)
target_link_libraries(escape_game PUBLIC escape_platform)
option(ESCAPE_DEVELOPER "Let the developer keys act (A, S, Z, D and the flag switcher)" OFF)
target_compile_definitions(escape_game PRIVATE ESCAPE_DEVELOPER=$<BOOL:${ESCAPE_DEVELOPER}>)
target_compile_definitions(escape_game PUBLIC
  ESCAPE_PRIVACY_URL="${ESCAPE_PRIVACY_URL}"
  ESCAPE_STORE_URL="${ESCAPE_STORE_URL}"
  ESCAPE_AD_BANNER_UNIT="${ESCAPE_AD_BANNER_UNIT}"
  ESCAPE_AD_INTERSTITIAL_UNIT="${ESCAPE_AD_INTERSTITIAL_UNIT}"
  ESCAPE_AD_REWARD_UNIT="${ESCAPE_AD_REWARD_UNIT}")
# The strings tables, built into the game (cmake/EmbedStrings.cmake).
file(GLOB STRING_TABLES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/content/strings/*.txt")
set(STRING_TABLES_SOURCE "${CMAKE_BINARY_DIR}/generated/StringTables.cpp")
add_custom_command(OUTPUT "${STRING_TABLES_SOURCE}"
  COMMAND ${CMAKE_COMMAND} -DSTRINGS_DIR=${CMAKE_SOURCE_DIR}/content/strings -DOUTPUT=${STRING_TABLES_SOURCE}
          -P ${CMAKE_SOURCE_DIR}/cmake/EmbedStrings.cmake
  DEPENDS ${STRING_TABLES} "${CMAKE_SOURCE_DIR}/cmake/EmbedStrings.cmake"
          "${CMAKE_SOURCE_DIR}/cmake/EmbedFile.cmake" VERBATIM)
target_sources(escape_game PRIVATE "${STRING_TABLES_SOURCE}")
# The font's licence as the system ships it, shown on the menu's credits page.
set(ESCAPE_FONT_COPYRIGHT "/usr/share/doc/fonts-ipafont-gothic/copyright" CACHE FILEPATH
  "The Japanese font's copyright file, whose licence text the credits show")
set(FONT_LICENCE_SOURCE "${CMAKE_BINARY_DIR}/generated/FontCopyright.cpp")
add_custom_command(OUTPUT "${FONT_LICENCE_SOURCE}"
  COMMAND ${CMAKE_COMMAND} -DINPUT=${ESCAPE_FONT_COPYRIGHT} -DOUTPUT=${FONT_LICENCE_SOURCE}
          -DNAME=fontCopyrightFile -DNAMESPACE=game -P ${CMAKE_SOURCE_DIR}/cmake/EmbedText.cmake
  DEPENDS "${ESCAPE_FONT_COPYRIGHT}" "${CMAKE_SOURCE_DIR}/cmake/EmbedText.cmake"
          "${CMAKE_SOURCE_DIR}/cmake/EmbedFile.cmake" VERBATIM)
target_sources(escape_game PRIVATE "${FONT_LICENCE_SOURCE}")
