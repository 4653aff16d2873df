# Helpers of the scripts that build texts into the game as C++ sources (EmbedStrings.cmake,
# EmbedText.cmake); include() it, it runs nothing itself.

# Sets OUT to the text of FILE as a C++ raw string literal. A text holding the literal's own end
# cannot be embedded and stops the build.
function(embed_file out file)
  file(READ "${file}" text)
  string(FIND "${text}" ")embedded\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${file}: the text )embedded\" cannot be embedded")
  endif()
  set(${out} "R\"embedded(${text})embedded\"" PARENT_SCOPE)
endfunction()

# Writes SOURCE to OUTPUT unless it holds that already, so that an unchanged text rebuilds nothing.
function(write_if_changed output source)
  if(EXISTS "${output}")
    file(READ "${output}" old)
    if(old STREQUAL source)
      return()
    endif()
  endif()
  file(WRITE "${output}" "${source}")
endfunction()
