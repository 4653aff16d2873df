# Writes OUTPUT, a C++ source defining `const char* NAME()` that returns the text of INPUT, so that a
# text the game shows (the font's licence as the system ships it) is built in.
# Run as: cmake -DINPUT=... -DOUTPUT=... -DNAME=... -DNAMESPACE=... -P EmbedText.cmake
if(NOT EXISTS "${INPUT}")
  message(FATAL_ERROR "${INPUT} is missing (scripts/install-deps.sh installs it)")
endif()
file(READ "${INPUT}" text)
string(FIND "${text}" ")embedded\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${INPUT}: the text )embedded\" cannot be embedded")
endif()
set(source "// Made by the build from ${INPUT}.\nnamespace ${NAMESPACE} {\nconst char* ${NAME}() {\n    return R\"embedded(${text})embedded\";\n}\n}  // namespace ${NAMESPACE}\n")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
  if(old STREQUAL source)
    return()
  endif()
endif()
file(WRITE "${OUTPUT}" "${source}")
