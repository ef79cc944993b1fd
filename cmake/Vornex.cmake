# Build helpers shared by every folder: warnings, sanitizers, tests, benchmarks, fuzz targets.

find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark QUIET)
# The joystick layer and the tests that attach virtual joysticks.
find_package(SDL2 REQUIRED)

set(VORNEX_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter)
if(VORNEX_WERROR)
  list(APPEND VORNEX_WARNINGS -Werror)
endif()
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:${VORNEX_WARNINGS}>")

if(VORNEX_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # Every library carries coverage counters, so fuzz targets linking it see into it.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options(-fsanitize=fuzzer-no-link)
  endif()
elseif(VORNEX_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT VORNEX_SANITIZE STREQUAL "")
  message(FATAL_ERROR "VORNEX_SANITIZE must be empty, address or thread")
endif()

# Environment every test runs with: an empty registry and the build's own library folder.
set(VORNEX_TEST_ENV
  "OSTROWIN_REGISTRY_DIR=${CMAKE_BINARY_DIR}/test-registry"
  "VORNEX_LIB_DIR=${CMAKE_BINARY_DIR}/lib"
  "VORNEX_SHARE_DIR=${VORNEX_SHARE_DIR}"
  "VORNEX_GALLERY_DIR=${VORNEX_GALLERY_DIR}")
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/test-registry ${VORNEX_GALLERY_DIR})

add_custom_target(vornex_tsan_tests)

# vornex_test(<name> SOURCES ... [LIBS ...] [LABELS ...] [ENV ...])
# One GoogleTest executable, one CTest entry. The folder label is added from the
# tests/<folder> it lives in (its first component, for sub-folders).
function(vornex_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads ${CMAKE_DL_LIBS})
  target_compile_definitions(${name} PRIVATE
    VORNEX_LIB_DIR="${CMAKE_BINARY_DIR}/lib"
    VORNEX_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    VORNEX_GALLERY_DIR="${VORNEX_GALLERY_DIR}")
  # The run path names build/lib beside build/tests, also for a program that links no library
  # from there: companions that code linked into the test loads by bare name are found through it.
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    BUILD_RPATH "$ORIGIN/../lib")
  # The label is the source folder the test mirrors: tests/controls/base is labelled controls.
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" folder "${rel}")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    LABELS "${folder};${T_LABELS}"
    ENVIRONMENT "${VORNEX_TEST_ENV};${T_ENV}"
    TIMEOUT 600)
  # Tests on the one X server share its pointer and screen: never two at a time.
  if("x11" IN_LIST T_LABELS)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK x_server)
  endif()
  # The thread-sanitizer tree builds only the concurrency tests (scripts/test.sh).
  if("tsan" IN_LIST T_LABELS)
    add_dependencies(vornex_tsan_tests ${name})
  endif()
endfunction()

# vornex_bench(<name> SOURCES ... [LIBS ...]): Google Benchmark executable, never a test.
function(vornex_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT benchmark_FOUND)
    return()
  endif()
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark Threads::Threads ${CMAKE_DL_LIBS})
  target_compile_definitions(${name} PRIVATE VORNEX_LIB_DIR="${CMAKE_BINARY_DIR}/lib")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench
    BUILD_RPATH "$ORIGIN/../lib")
endfunction()

# vornex_fuzz(<name> SOURCES ... [LIBS ...]): a libFuzzer target, built only with clang in the
# address-sanitizer build, run for VORNEX_FUZZ_SECONDS as a test labelled fuzz, from the seeds in
# seeds/<name>/ and with the dictionary <name>.dict when the folder has them.
function(vornex_fuzz name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR NOT VORNEX_SANITIZE STREQUAL "address")
    return()
  endif()
  add_executable(${name} ${F_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${F_LIBS} Threads::Threads ${CMAKE_DL_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz
    BUILD_RPATH "$ORIGIN/../lib")
  set(corpus ${CMAKE_BINARY_DIR}/fuzz/${name}-corpus)
  file(MAKE_DIRECTORY ${corpus})
  set(seeds ${CMAKE_CURRENT_SOURCE_DIR}/seeds/${name})
  set(dirs ${corpus})
  if(EXISTS ${seeds})
    list(APPEND dirs ${seeds})
  endif()
  # The format's keywords, when it has any, beside the target's source: <name>.dict.
  set(dict)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${name}.dict)
    set(dict -dict=${CMAKE_CURRENT_SOURCE_DIR}/${name}.dict)
  endif()
  add_test(NAME ${name}
    COMMAND ${name} -max_total_time=${VORNEX_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=2048 -print_final_stats=0
            ${dict} ${dirs})
  set_tests_properties(${name} PROPERTIES LABELS "fuzz" ENVIRONMENT "${VORNEX_TEST_ENV}" TIMEOUT 900)
endfunction()

# The formatter is the style guide: the format test fails on any file clang-format would change.
function(vornex_add_format_check)
  find_program(CLANG_FORMAT NAMES clang-format-14 clang-format)
  if(NOT CLANG_FORMAT)
    return()
  endif()
  add_test(NAME format_check
    COMMAND ${CMAKE_COMMAND} -DCLANG_FORMAT=${CLANG_FORMAT} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
            -P ${CMAKE_SOURCE_DIR}/cmake/FormatCheck.cmake)
  set_tests_properties(format_check PROPERTIES LABELS "format")
endfunction()
