# The folders of the programs as layers, from the top down: a folder uses only the folders
# of the layers below its own, never one of its own layer or above. This list is the one
# place that says so. Each folder becomes a library that links only the layers below it;
# tools/check-layers reads the list to check the includes and the README's layout table,
# and gives `make format` its folders. The converters' folders are a layer of their own,
# taken from converters.list (cmake/converters.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/converters.cmake)
set(CONVERT_LAYERS
  "show tools"
  "converters"
  "${CONVERT_CONVERTER_LAYER}"
  "frame"
  "terminal"
  "screen records"
  "values run"
  "errors platform")

# The libraries of every layer below the layer of `folder`, into `result`.
function(layer_libraries_below folder result)
  set(below "")
  set(passed OFF)
  foreach(layer IN LISTS CONVERT_LAYERS)
    string(REPLACE " " ";" folders "${layer}")
    if(passed)
      foreach(lower IN LISTS folders)
        if(TARGET ${lower})
          list(APPEND below ${lower})
        endif()
      endforeach()
    elseif(folder IN_LIST folders)
      set(passed ON)
    endif()
  endforeach()
  if(NOT passed)
    message(FATAL_ERROR "${folder}/ is not in CONVERT_LAYERS (cmake/layers.cmake)")
  endif()
  set(${result} ${below} PARENT_SCOPE)
endfunction()

# The static library `name` of the layer of `folder`, from the sources after them, linked
# with the libraries of the layers below and nothing else. Where the build does not
# inline across files, `name`_links_alone links the whole library against those alone, so
# that a call up the layers (or within one) fails the build with an undefined reference.
function(add_layer_library name folder)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  layer_libraries_below(${folder} below)
  target_link_libraries(${name} PUBLIC ${below})
  if(NOT CMAKE_INTERPROCEDURAL_OPTIMIZATION)
    set(stub ${CMAKE_BINARY_DIR}/links_alone.cc)
    file(CONFIGURE OUTPUT ${stub} CONTENT "int main() { return 0; }\n")
    add_executable(${name}_links_alone ${stub})
    target_link_libraries(${name}_links_alone PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}>")
  endif()
endfunction()

# One library for each folder of the layers with sources of its own, named after it; a
# program's main.cc is left to its program.
function(add_layer_libraries)
  set(bottom_up ${CONVERT_LAYERS})
  list(REVERSE bottom_up)
  foreach(layer IN LISTS bottom_up)
    string(REPLACE " " ";" folders "${layer}")
    foreach(folder IN LISTS folders)
      file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cc)
      list(FILTER sources EXCLUDE REGEX "/main\\.cc$")
      if(sources)
        add_layer_library(${folder} ${folder} ${sources})
      endif()
    endforeach()
  endforeach()
endfunction()
