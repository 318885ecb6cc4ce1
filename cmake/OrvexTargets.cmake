include(CMakeParseArguments)
include(GoogleTest)

# An executable of the test tree, in <build>/<kind>, that knows where the
# program folder and the sources are.
function(_orvex_program name kind)
  add_executable(${name} ${ARGN})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${kind})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_compile_definitions(${name} PRIVATE
    ORVEX_TEST_PROGRAM_DIR="${ORVEX_PROGRAM_DIR}"
    ORVEX_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  add_dependencies(${name} orvex_data)
endfunction()

# Adds every child folder of dir that has a CMakeLists.txt.
function(orvex_add_child_dirs dir)
  file(GLOB children LIST_DIRECTORIES true ${dir}/*)
  foreach(d IN LISTS children)
    if(IS_DIRECTORY ${d} AND EXISTS ${d}/CMakeLists.txt)
      add_subdirectory(${d})
    endif()
  endforeach()
endfunction()

# orvex_library(<name> GUI? SOURCES ... DEPS ...)
# A static library of one subsystem folder. Libraries marked GUI are left
# out of window-free builds.
function(orvex_library name)
  cmake_parse_arguments(A "GUI" "" "SOURCES;DEPS" ${ARGN})
  if(A_GUI AND NOT ORVEX_WITH_GUI)
    return()
  endif()
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  if(A_GUI)
    target_link_libraries(${name} PUBLIC wx_gui)
  else()
    target_link_libraries(${name} PUBLIC wx_base)
  endif()
  target_link_libraries(${name} PUBLIC ${A_DEPS} Threads::Threads)
endfunction()

# orvex_test(<name> GUI? LINE? SOURCES ... DEPS ...)
# One GoogleTest program. GUI tests run with the wx test main of
# tests/support and need a display (scripts/test runs them under Xvfb).
# LINE tests talk to the simulated unit in real time: they run one at a
# time with a spare core, so a busy machine does not make a reply late.
function(orvex_test name)
  cmake_parse_arguments(A "GUI;LINE" "TIMEOUT" "SOURCES;DEPS" ${ARGN})
  if(A_GUI AND NOT ORVEX_WITH_GUI)
    return()
  endif()
  _orvex_program(${name} tests ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  if(A_GUI)
    target_link_libraries(${name} PRIVATE ${A_DEPS} orvex_gui_test_main GTest::gmock)
    set(label gui)
  else()
    target_link_libraries(${name} PRIVATE ${A_DEPS} orvex_console_test_main GTest::gmock)
    set(label nogui)
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 120)
  endif()
  set(line_props "")
  if(A_LINE)
    set(line_props RESOURCE_LOCK serial_line PROCESSORS 2)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${label} TIMEOUT ${A_TIMEOUT}
               ENVIRONMENT "NO_AT_BRIDGE=1" ${line_props})
endfunction()

# orvex_bench(<name> SOURCES ... DEPS ...)
function(orvex_bench name)
  cmake_parse_arguments(A "GUI" "" "SOURCES;DEPS" ${ARGN})
  if(A_GUI AND NOT ORVEX_WITH_GUI)
    return()
  endif()
  _orvex_program(${name} bench ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/bench ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark)
endfunction()

# orvex_fuzz(<name> SOURCES ... DEPS ... CORPUS <dir>)
# A libFuzzer target; scripts/test runs each for a short fixed time.
function(orvex_fuzz name)
  cmake_parse_arguments(A "" "CORPUS" "SOURCES;DEPS" ${ARGN})
  _orvex_program(${name} fuzz ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/fuzz)
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  set_property(GLOBAL APPEND PROPERTY ORVEX_FUZZ_TARGETS "${name}|${A_CORPUS}")
endfunction()

# Lays data/ out in the program folder beside the executable, on every build.
function(orvex_lay_out_data)
  add_custom_target(orvex_data ALL
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/data ${ORVEX_PROGRAM_DIR}
    COMMENT "Laying out the program folder")
endfunction()
