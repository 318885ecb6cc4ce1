# Dependencies from Debian's packages: wxWidgets 3.2 through wx-config,
# AGG through pkg-config, GoogleTest and Google Benchmark through their
# CMake packages.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)

find_program(WX_CONFIG NAMES wx-config REQUIRED)

function(orvex_wx_target name libs)
  execute_process(COMMAND ${WX_CONFIG} --cxxflags ${libs}
    OUTPUT_VARIABLE cflags OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${WX_CONFIG} --libs ${libs}
    OUTPUT_VARIABLE ldflags OUTPUT_STRIP_TRAILING_WHITESPACE)
  separate_arguments(cflags UNIX_COMMAND "${cflags}")
  separate_arguments(ldflags UNIX_COMMAND "${ldflags}")
  set(incs "")
  set(defs "")
  set(opts "")
  foreach(f IN LISTS cflags)
    if(f MATCHES "^-I(.*)")
      list(APPEND incs ${CMAKE_MATCH_1})
    elseif(f MATCHES "^-D(.*)")
      # Every library is compiled against the same headers; window-free
      # ones simply never link the GUI libraries.
      if(NOT CMAKE_MATCH_1 STREQUAL "wxUSE_GUI=0")
        list(APPEND defs ${CMAKE_MATCH_1})
      endif()
    else()
      list(APPEND opts ${f})
    endif()
  endforeach()
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${name} SYSTEM INTERFACE ${incs})
  target_compile_definitions(${name} INTERFACE ${defs})
  target_compile_options(${name} INTERFACE ${opts})
  target_link_libraries(${name} INTERFACE ${ldflags})
endfunction()

# Window-free libraries link wx base (and its XML library) only; windows
# link the GUI libraries. Both are compiled against the same headers.
orvex_wx_target(wx_base "base,xml")
orvex_wx_target(wx_gui "core,base,adv,aui,html,xml,xrc")

pkg_check_modules(AGG REQUIRED IMPORTED_TARGET libagg)

if(ORVEX_TESTS)
  find_package(GTest REQUIRED)
endif()
if(ORVEX_BENCH)
  find_package(benchmark REQUIRED)
endif()
