include(CMakeParseArguments)
include(GoogleTest)

# --- precompiled headers ------------------------------------------------
# Most of a compile is spent reading wx and GoogleTest. Four header sets are
# compiled once per build (window-free, windows, and the same two for tests)
# and every target reuses one of them, so adding a target adds no header
# compile. Each set is a header nearly every source of its kind reaches
# anyway; a source that does not reach every header of its set compiles
# without it (orvex_fit_pch), so no source can use what it does not include
# and the tree builds the same without precompiled headers.
set(_orvex_pch_base wx/string.h)
set(_orvex_pch_gui wx/window.h)
set(_orvex_pch_test gtest/gtest.h)

# Test programs are compiled without optimisation: their own code is not
# what is measured, and optimising GoogleTest's expansions costs more than
# running them. Libraries and benchmarks keep the build type's flags.
set(ORVEX_PROGRAM_OPTIONS -O0)

function(_orvex_pch_donor name kind)
  set(src ${CMAKE_BINARY_DIR}/pch/${name}.cpp)
  if(NOT EXISTS ${src})
    file(WRITE ${src} "// Compiles the shared precompiled headers.\n")
  endif()
  add_library(${name} STATIC EXCLUDE_FROM_ALL ${src})
  target_link_libraries(${name} PRIVATE Threads::Threads)
  if(kind MATCHES "gui")
    target_link_libraries(${name} PRIVATE wx_gui)
    set(headers ${_orvex_pch_gui})
  else()
    target_link_libraries(${name} PRIVATE wx_base)
    set(headers ${_orvex_pch_base})
  endif()
  if(kind MATCHES "test")
    list(APPEND headers ${_orvex_pch_test})
    target_link_libraries(${name} PRIVATE GTest::gtest)
    target_compile_options(${name} PRIVATE ${ORVEX_PROGRAM_OPTIONS})
  endif()
  set_property(GLOBAL PROPERTY ORVEX_PCH_HEADERS_${name} ${headers})
  list(TRANSFORM headers PREPEND "<")
  list(TRANSFORM headers APPEND ">")
  target_precompile_headers(${name} PRIVATE ${headers})
endfunction()

if(ORVEX_PCH)
  _orvex_pch_donor(orvex_pch_base base)
  if(ORVEX_WITH_GUI)
    _orvex_pch_donor(orvex_pch_gui gui)
  endif()
  if(ORVEX_TESTS)
    _orvex_pch_donor(orvex_pch_test test)
    if(ORVEX_WITH_GUI)
      _orvex_pch_donor(orvex_pch_gui_test gui_test)
    endif()
  endif()
endif()

# orvex_use_pch(<target> [GUI] [TEST])
# The target reuses the header set of its kind.
function(orvex_use_pch target)
  cmake_parse_arguments(A "GUI;TEST" "" "" ${ARGN})
  if(NOT ORVEX_PCH)
    return()
  endif()
  set(donor orvex_pch_base)
  if(A_GUI AND A_TEST)
    set(donor orvex_pch_gui_test)
  elseif(A_GUI)
    set(donor orvex_pch_gui)
  elseif(A_TEST)
    set(donor orvex_pch_test)
  endif()
  target_precompile_headers(${target} REUSE_FROM ${donor})
  set_property(GLOBAL APPEND PROPERTY ORVEX_PCH_USERS "${target}:${donor}")
endfunction()

# orvex_fit_pch()
# Called once every target exists: a source that does not reach every
# header of its target's set through its own includes compiles without it
# (cmake/pch-fit.py asks the compiler which wx and GoogleTest headers reach
# which, and keeps its answers in ORVEX_PCH_FIT_CACHE, which builds with the
# same compiler may share). It runs when the build is configured: a source
# that later drops an include is checked at the next configure.
set(ORVEX_PCH_FIT_CACHE ${CMAKE_BINARY_DIR}/pch/fit-cache.json CACHE FILEPATH
    "Where the compiler's answers on which headers include which are kept")
function(orvex_fit_pch)
  if(NOT ORVEX_PCH)
    return()
  endif()
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(spec "compiler\t${CMAKE_CXX_COMPILER}\nflag\t-std=c++17\nflag\t-pthread\n")
  foreach(lib wx_gui GTest::gtest)
    if(NOT TARGET ${lib})
      continue()
    endif()
    get_target_property(incs ${lib} INTERFACE_INCLUDE_DIRECTORIES)
    get_target_property(defs ${lib} INTERFACE_COMPILE_DEFINITIONS)
    foreach(i IN LISTS incs)
      if(i)
        string(APPEND spec "flag\t-I${i}\n")
      endif()
    endforeach()
    foreach(d IN LISTS defs)
      if(d)
        string(APPEND spec "flag\t-D${d}\n")
      endif()
    endforeach()
  endforeach()
  foreach(root src tests bench sim fuzz)
    string(APPEND spec "root\t${CMAKE_SOURCE_DIR}/${root}\n")
  endforeach()
  foreach(donor orvex_pch_base orvex_pch_gui orvex_pch_test orvex_pch_gui_test)
    get_property(headers GLOBAL PROPERTY ORVEX_PCH_HEADERS_${donor})
    foreach(h IN LISTS headers)
      string(APPEND spec "donor\t${donor}\t${h}\n")
    endforeach()
  endforeach()
  get_property(users GLOBAL PROPERTY ORVEX_PCH_USERS)
  foreach(user IN LISTS users)
    string(REPLACE ":" ";" user ${user})
    list(GET user 0 target)
    list(GET user 1 donor)
    get_target_property(sources ${target} SOURCES)
    get_target_property(dir ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
      if(NOT source MATCHES "\\.cpp$")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir})
      string(APPEND spec "source\t${target}\t${donor}\t${source}\n")
    endforeach()
  endforeach()
  string(APPEND spec "cache\t${ORVEX_PCH_FIT_CACHE}\n")
  file(WRITE ${CMAKE_BINARY_DIR}/pch/fit-spec.txt "${spec}")
  execute_process(COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/pch-fit.py
                          ${CMAKE_BINARY_DIR}/pch/fit-spec.txt ${CMAKE_BINARY_DIR}/pch/fit-refused.txt
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake/pch-fit.py failed: ${result}")
  endif()
  file(STRINGS ${CMAKE_BINARY_DIR}/pch/fit-refused.txt refused)
  list(LENGTH refused count)
  foreach(line IN LISTS refused)
    string(REPLACE "\t" ";" line "${line}")
    list(GET line 0 target)
    list(GET line 1 source)
    set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endforeach()
  message(STATUS "Precompiled headers: ${count} sources compile without, as they do not include all they hold")
endfunction()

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
    orvex_use_pch(${name} GUI)
  else()
    target_link_libraries(${name} PUBLIC wx_base)
    orvex_use_pch(${name})
  endif()
  target_link_libraries(${name} PUBLIC ${A_DEPS} Threads::Threads)
endfunction()

# orvex_test(<name> GUI? LINE? SCREEN? THREADED? SOURCES ... DEPS ... TIMEOUT s)
# One GoogleTest program. GUI tests run with the wx test main of
# tests/support and need a display (scripts/test runs them under Xvfb).
# LINE tests talk to the simulated unit in real time and mostly wait on
# it (a tenth of a core or less): each takes one of a few line slots, not a
# core, so a handful of them run side by side beside the others; every
# other test takes a core slot. The simulated unit keeps its timing on a
# busy machine by itself (sim/SimThreadPriority), so no test needs to yield
# to another. The slots are ctest resources (test-resources.json in the
# build folder, from ORVEX_TEST_CORES and ORVEX_LINE_SLOTS, which
# scripts/test sets from the cores it has). With ORVEX_LINE_TIME_SCALE above
# 1 (as scripts/test sets it), LINE tests run the program and the simulated
# unit on a line that many times slower (base/LineTime).
# SCREEN tests read pixels back from the shared display: they run with no
# other test beside them, whose windows could cover what they grab.
# THREADED programs run more than one thread of the program's own: besides
# the usual passes, scripts/test runs them (window-free ones) in a
# ThreadSanitizer build that holds them and their libraries only.
# OWN_DISPLAY programs press keys or move the pointer through the X server
# (wxUIActionSimulator): each run starts an X server of its own
# (tests/support/OwnDisplay.cpp), since on the shared display that input
# reaches other test programs' windows. Keep only such tests in them: the
# server costs about a second per test.
function(orvex_test name)
  cmake_parse_arguments(A "GUI;LINE;SCREEN;THREADED;OWN_DISPLAY" "TIMEOUT" "SOURCES;DEPS" ${ARGN})
  if(A_GUI AND NOT ORVEX_WITH_GUI)
    return()
  endif()
  if(A_GUI AND NOT A_OWN_DISPLAY)
    foreach(src IN LISTS A_SOURCES)
      file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/${src} real_input REGEX "wxUIActionSimulator")
      if(real_input)
        message(FATAL_ERROR "${src} makes input through the X server: put it in a test program marked OWN_DISPLAY")
      endif()
    endforeach()
  endif()
  if(A_OWN_DISPLAY)
    list(APPEND A_SOURCES ${CMAKE_SOURCE_DIR}/tests/support/OwnDisplay.cpp)
  endif()
  _orvex_program(${name} tests ${A_SOURCES})
  if(ORVEX_TSAN AND NOT A_THREADED)
    # Kept as a target (other lists may refer to it), but neither built
    # nor run in the ThreadSanitizer build.
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_options(${name} PRIVATE ${ORVEX_PROGRAM_OPTIONS})
  if(A_GUI)
    target_link_libraries(${name} PRIVATE ${A_DEPS} orvex_gui_test_main GTest::gmock)
    orvex_use_pch(${name} GUI TEST)
    set(label gui)
  else()
    target_link_libraries(${name} PRIVATE ${A_DEPS} orvex_console_test_main GTest::gmock)
    orvex_use_pch(${name} TEST)
    set(label nogui)
  endif()
  if(A_THREADED)
    set_property(GLOBAL APPEND PROPERTY ORVEX_THREADED_TESTS ${name})
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 120)
  endif()
  if(ORVEX_TSAN AND NOT A_THREADED)
    return()
  endif()
  # One value per property: the discovered tests' properties are passed on
  # as a flat list.
  if(A_LINE)
    # Started first: they are the longest chain, the rest fills in beside.
    set(props RESOURCE_GROUPS lines:1 COST 1000)
    if(ORVEX_LINE_TIME_SCALE GREATER 1)
      list(APPEND props ENVIRONMENT "ORVEX_LINE_TIME_SCALE=${ORVEX_LINE_TIME_SCALE}")
    endif()
  else()
    set(props RESOURCE_GROUPS cores:1)
  endif()
  if(A_SCREEN)
    list(APPEND props RUN_SERIAL ON)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${label} TIMEOUT ${A_TIMEOUT} ${props})
endfunction()

# orvex_bench(<name> SOURCES ... DEPS ...)
function(orvex_bench name)
  cmake_parse_arguments(A "GUI" "" "SOURCES;DEPS" ${ARGN})
  if(A_GUI AND NOT ORVEX_WITH_GUI)
    return()
  endif()
  _orvex_program(${name} bench ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/bench ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_DEPS} orvex_bench_support benchmark::benchmark)
  if(A_GUI)
    orvex_use_pch(${name} GUI)
  else()
    orvex_use_pch(${name})
  endif()
endfunction()

# orvex_fuzz(<name> SOURCES ... DEPS ... CORPUS <dir> MAX_LEN <bytes>)
# A libFuzzer target; scripts/test runs each for a short time, with inputs
# of at most MAX_LEN bytes (4096 when not given): a few KB suit a text
# file, far more only slows every run down.
function(orvex_fuzz name)
  cmake_parse_arguments(A "" "CORPUS;MAX_LEN" "SOURCES;DEPS" ${ARGN})
  if(NOT A_MAX_LEN)
    set(A_MAX_LEN 4096)
  endif()
  _orvex_program(${name} fuzz ${A_SOURCES} ${CMAKE_SOURCE_DIR}/fuzz/FuzzOptions.cpp)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/fuzz)
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  set_property(GLOBAL APPEND PROPERTY ORVEX_FUZZ_TARGETS "${name}|${A_CORPUS}|${A_MAX_LEN}")
endfunction()

# Lays data/ out in the program folder beside the executable, on every
# build: missing files are created, what the user changed there is kept
# (cmake/OrvexLayOutData.cmake).
function(orvex_lay_out_data)
  add_custom_target(orvex_data ALL
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR}/data -DTARGET=${ORVEX_PROGRAM_DIR}
            -DRECORD=${CMAKE_BINARY_DIR}/orvex_data_laid_out -P ${CMAKE_SOURCE_DIR}/cmake/OrvexLayOutData.cmake
    COMMENT "Laying out the program folder")
endfunction()
