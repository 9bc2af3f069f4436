# Which of the tests and benchmarks this tree builds. The programs need only a compiler;
# the tests need GoogleTest, libvterm and clang++ with libFuzzer, the micro-benchmarks
# Google Benchmark. AUTO builds a part when its packages are there and names what is
# missing in one line; ON asks for it and stops the configure when a package is missing,
# so a test run never quietly runs fewer tests; OFF leaves it out.

set(CONVERT_TESTS AUTO CACHE STRING "Build the tests: AUTO (when their packages are there), ON or OFF")
set_property(CACHE CONVERT_TESTS PROPERTY STRINGS AUTO ON OFF)
set(CONVERT_BENCH AUTO CACHE STRING "Build the micro-benchmarks: AUTO, ON or OFF")
set_property(CACHE CONVERT_BENCH PROPERTY STRINGS AUTO ON OFF)
set(CONVERT_FUZZ_COMPILER clang++ CACHE STRING "The compiler the fuzz targets are built with")

# AUTO, ON or OFF for the value of `option`; any true value counts as ON.
function(part_request option result)
  string(TOUPPER "${${option}}" value)
  if(value STREQUAL "AUTO")
    set(${result} AUTO PARENT_SCOPE)
  elseif(${option})
    set(${result} ON PARENT_SCOPE)
  else()
    set(${result} OFF PARENT_SCOPE)
  endif()
endfunction()

# Sets `result` to whether `part` is built, given the Debian packages it lacks; a part
# left out is noted for the summary line. A request of ON is checked as a whole below.
function(decide_part request part missing result)
  if(request STREQUAL "OFF" OR (missing AND request STREQUAL "AUTO"))
    set(${result} OFF PARENT_SCOPE)
  else()
    set(${result} ON PARENT_SCOPE)
  endif()
  if(missing AND request STREQUAL "AUTO")
    list(JOIN missing " " names)
    set_property(GLOBAL APPEND PROPERTY CONVERT_LEFT_OUT "${part} (no ${names})")
  endif()
endfunction()

# Stops the configure when `option` is ON and any package its parts need is missing.
function(require_parts option request missing)
  if(request STREQUAL "ON" AND missing)
    list(REMOVE_DUPLICATES missing)
    list(JOIN missing " " names)
    message(FATAL_ERROR "${option}=ON, but these packages are missing: ${names}; "
                        "scripts/install-deps installs them")
  endif()
endfunction()

# Whether the fuzz compiler links a libFuzzer target with the sanitizers; a success is
# kept, a failure is tried again at the next configure (after an install).
function(check_fuzz_compiler result)
  if(CONVERT_FUZZ_LINKS STREQUAL CONVERT_FUZZ_COMPILER)
    set(${result} ON PARENT_SCOPE)
    return()
  endif()
  set(probe ${CMAKE_BINARY_DIR}/fuzz_probe)
  file(WRITE ${probe}/probe.cc
       "#include <cstddef>\n#include <cstdint>\n"
       "extern \"C\" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }\n")
  execute_process(
    COMMAND ${CONVERT_FUZZ_COMPILER} -fsanitize=fuzzer,address,undefined probe.cc -o probe
    WORKING_DIRECTORY ${probe} RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
  file(REMOVE_RECURSE ${probe})
  if(status EQUAL 0)
    set(CONVERT_FUZZ_LINKS ${CONVERT_FUZZ_COMPILER} CACHE INTERNAL "fuzz compiler that links")
    set(${result} ON PARENT_SCOPE)
  else()
    set(${result} OFF PARENT_SCOPE)
  endif()
endfunction()

part_request(CONVERT_TESTS CONVERT_TESTS_REQUEST)
set(gtest_missing "")
set(vterm_missing "")
set(fuzz_missing "")
if(NOT CONVERT_TESTS_REQUEST STREQUAL "OFF")
  find_package(GTest QUIET)
  if(NOT TARGET GTest::gtest)
    list(APPEND gtest_missing libgtest-dev)
  endif()
  if(NOT TARGET GTest::gmock)
    list(APPEND gtest_missing libgmock-dev)
  endif()
  find_package(PkgConfig QUIET)
  if(PKG_CONFIG_FOUND)
    pkg_check_modules(VTERM QUIET IMPORTED_TARGET vterm)
  endif()
  if(NOT PKG_CONFIG_FOUND)
    list(APPEND vterm_missing pkg-config)
  endif()
  if(NOT VTERM_FOUND)
    list(APPEND vterm_missing libvterm-dev)
  endif()
  check_fuzz_compiler(fuzz_links)
  if(NOT fuzz_links)
    list(APPEND fuzz_missing clang libclang-rt-dev)
  endif()
endif()
set(tests_missing ${gtest_missing} ${vterm_missing} ${fuzz_missing})
require_parts(CONVERT_TESTS ${CONVERT_TESTS_REQUEST} "${tests_missing}")
decide_part(${CONVERT_TESTS_REQUEST} "the unit tests" "${gtest_missing}" CONVERT_UNIT_TESTS)
set(terminal_missing ${gtest_missing} ${vterm_missing})
decide_part(${CONVERT_TESTS_REQUEST} "the terminal tests" "${terminal_missing}" CONVERT_TERMINAL_TESTS)
decide_part(${CONVERT_TESTS_REQUEST} "the fuzz smoke test" "${fuzz_missing}" CONVERT_FUZZ_SMOKE)

part_request(CONVERT_BENCH CONVERT_BENCH_REQUEST)
set(benchmark_missing "")
if(NOT CONVERT_BENCH_REQUEST STREQUAL "OFF")
  find_package(benchmark QUIET)
  if(NOT TARGET benchmark::benchmark)
    list(APPEND benchmark_missing libbenchmark-dev)
  endif()
endif()
require_parts(CONVERT_BENCH ${CONVERT_BENCH_REQUEST} "${benchmark_missing}")
decide_part(${CONVERT_BENCH_REQUEST} "the micro-benchmarks" "${benchmark_missing}" CONVERT_MICRO_BENCH)

get_property(left_out GLOBAL PROPERTY CONVERT_LEFT_OUT)
if(left_out)
  list(JOIN left_out ", " parts)
  message(NOTICE "Left out ${parts}; scripts/install-deps installs what they need")
endif()
