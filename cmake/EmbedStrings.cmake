# Writes OUTPUT, a C++ source holding each strings table of STRINGS_DIR (<language>.txt) as a raw
# string literal, so that every build (desktop, browser, tests) reads the same texts without files.
# Run as: cmake -DSTRINGS_DIR=... -DOUTPUT=... -P EmbedStrings.cmake
include("${CMAKE_CURRENT_LIST_DIR}/EmbedFile.cmake")
file(GLOB tables "${STRINGS_DIR}/*.txt")
list(SORT tables)
set(body "")
foreach(table ${tables})
  get_filename_component(language "${table}" NAME_WE)
  embed_file(literal "${table}")
  string(APPEND body "    {\"${language}\", \"content/strings/${language}.txt\", ${literal}},\n")
endforeach()
write_if_changed("${OUTPUT}" "// Made by the build from content/strings/*.txt; edit those, not this.\n#include \"game/StringTables.h\"\n\nnamespace game {\n\nconst std::vector<StringTable>& stringTables() {\n    static const std::vector<StringTable> tables = {\n${body}    };\n    return tables;\n}\n\n}  // namespace game\n")
