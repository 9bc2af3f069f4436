# The converters of converters.list, in its order, into CONVERT_CONVERTERS (person
# marriage) and their programs into CONVERT_CONVERTER_PROGRAMS (person_convert
# marriage_convert); CONVERT_CONVERTER_LAYER is the converters parted by blanks, their
# layer in cmake/layers.cmake. add_converter makes a converter's program and installs it.
# Every line but a comment must be a row: the preprocessor would take a row the other
# readers of the list pass over (a blank too many, a trailing comment), and the build would
# then fail far from the typo.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../converters.list rows REGEX "^[^/]")
set(CONVERT_CONVERTERS "")
foreach(row IN LISTS rows)
  if(NOT row MATCHES "^CONVERTER\\(([a-z_]+)\\)$")
    message(FATAL_ERROR "converters.list: '${row}' is not a row CONVERTER(folder) of a "
                        "folder named in small letters and _, alone on its line")
  endif()
  list(APPEND CONVERT_CONVERTERS ${CMAKE_MATCH_1})
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/../converters.list)
list(TRANSFORM CONVERT_CONVERTERS APPEND _convert OUTPUT_VARIABLE CONVERT_CONVERTER_PROGRAMS)
string(REPLACE ";" " " CONVERT_CONVERTER_LAYER "${CONVERT_CONVERTERS}")

# The program folder_convert: the library of the folder and a main of one call that
# runs its description, installed with its manual page, which the build makes from
# docs/converter.1.in and docs/folder_convert.part.
function(add_converter folder)
  set(main ${CMAKE_BINARY_DIR}/converter_main/${folder}_main.cc)
  file(CONFIGURE OUTPUT ${main} CONTENT [=[
// @folder@_convert, as its description in @folder@/@folder@_description.cc says.
#include "frame/program_main.h"

const ConverterDescription& @folder@_description();

int main(int argc, char** argv) { return program_main(argc, argv, @folder@_description()); }
]=] @ONLY)
  add_executable(${folder}_convert ${main})
  target_link_libraries(${folder}_convert PRIVATE ${folder})
  install(TARGETS ${folder}_convert RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${CONVERT_PAGES_DIR}/${folder}_convert.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
          OPTIONAL)
endfunction()

# For the tests that run the programs: PERSON_CONVERT_PATH="..." for each converter and
# CONVERTERS_DIR, the directory that holds them all, as compile definitions of `target`.
function(define_converter_paths target)
  foreach(program IN LISTS CONVERT_CONVERTER_PROGRAMS)
    string(TOUPPER ${program} name)
    target_compile_definitions(${target} PRIVATE ${name}_PATH="$<TARGET_FILE:${program}>")
  endforeach()
  list(GET CONVERT_CONVERTER_PROGRAMS 0 first)
  target_compile_definitions(${target} PRIVATE CONVERTERS_DIR="$<TARGET_FILE_DIR:${first}>")
  add_dependencies(${target} ${CONVERT_CONVERTER_PROGRAMS})
endfunction()
