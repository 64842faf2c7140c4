# Embeds a file's bytes into a program at build time.
#
#   orvik_embed_file(TARGET <lib> INPUT <file> FUNCTION <ns::Name> [HEADER <header>] [LIBS <libs...>])
#
# Makes the static library <lib> with one generated source that defines
#   std::string_view ns::Name()
# returning the file's bytes (the caller declares it, usually in HEADER, which the generated source includes
# so that declaration and definition are checked against each other). The source is regenerated whenever the
# input changes. Run as a script (cmake -P) it does the generating: -DINPUT= -DOUTPUT= -DFUNCTION= -DHEADER=.

if(CMAKE_SCRIPT_MODE_FILE)
  file(READ "${INPUT}" _hex HEX)
  string(LENGTH "${_hex}" _hex_len)
  math(EXPR _size "${_hex_len} / 2")
  # Sixteen bytes a line keeps the generated file readable in a debugger.
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _bytes "${_hex}")
  string(REPEAT "0x[0-9a-f][0-9a-f]," 16 _line)
  string(REGEX REPLACE "(${_line})" "\\1\n    " _bytes "${_bytes}")
  string(REGEX MATCH "^(.*)::([^:]+)$" _ignored "${FUNCTION}")
  set(_ns "${CMAKE_MATCH_1}")
  set(_name "${CMAKE_MATCH_2}")
  if(NOT _name)
    set(_name "${FUNCTION}")
  endif()
  set(_include "")
  if(HEADER)
    set(_include "#include \"${HEADER}\"\n")
  endif()
  set(_open "")
  set(_close "")
  if(_ns)
    set(_open "namespace ${_ns} {\n\n")
    set(_close "\n}  // namespace ${_ns}\n")
  endif()
  file(WRITE "${OUTPUT}.tmp"
    "// Generated from ${INPUT} at build time; do not edit.\n"
    "${_include}#include <string_view>\n\n"
    "${_open}"
    "namespace {\n"
    "// One byte more than the file, so the array is never empty.\n"
    "const unsigned char kBytes[] = {\n    ${_bytes}0x00};\n"
    "}  // namespace\n\n"
    "std::string_view ${_name}() { return {reinterpret_cast<const char*>(kBytes), ${_size}}; }\n"
    "${_close}")
  # Only touch the output when it changed, so an unchanged input rebuilds nothing.
  file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
  file(REMOVE "${OUTPUT}.tmp")
  return()
endif()


function(orvik_embed_file)
  cmake_parse_arguments(E "" "TARGET;INPUT;FUNCTION;HEADER" "LIBS" ${ARGN})
  get_filename_component(_input "${E_INPUT}" ABSOLUTE BASE_DIR "${PROJECT_SOURCE_DIR}")
  set(_output "${CMAKE_CURRENT_BINARY_DIR}/${E_TARGET}_embedded.cpp")
  add_custom_command(
    OUTPUT "${_output}"
    COMMAND ${CMAKE_COMMAND} -DINPUT=${_input} -DOUTPUT=${_output} -DFUNCTION=${E_FUNCTION}
            -DHEADER=${E_HEADER} -P ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
    DEPENDS "${_input}" "${CMAKE_CURRENT_FUNCTION_LIST_FILE}"
    COMMENT "Embedding ${E_INPUT}"
    VERBATIM)
  add_library(${E_TARGET} STATIC "${_output}")
  target_include_directories(${E_TARGET} PRIVATE ${PROJECT_SOURCE_DIR})
  if(E_LIBS)
    target_link_libraries(${E_TARGET} PUBLIC ${E_LIBS})
  endif()
endfunction()
