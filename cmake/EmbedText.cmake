# Writes OUTPUT, a C++ source defining `const char* NAME()` that returns the text of INPUT, so that a
# text the game shows (the font's licence as the system ships it) is built in.
# Run as: cmake -DINPUT=... -DOUTPUT=... -DNAME=... -DNAMESPACE=... -P EmbedText.cmake
include("${CMAKE_CURRENT_LIST_DIR}/EmbedFile.cmake")
if(NOT EXISTS "${INPUT}")
  message(FATAL_ERROR "${INPUT} is missing (scripts/install-deps.sh installs it)")
endif()
embed_file(literal "${INPUT}")
write_if_changed("${OUTPUT}" "// Made by the build from ${INPUT}.\nnamespace ${NAMESPACE} {\nconst char* ${NAME}() {\n    return ${literal};\n}\n}  // namespace ${NAMESPACE}\n")
