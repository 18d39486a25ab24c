# Helpers that every area uses to declare its targets.
#
#   lumora_module(NAME [MODEL|UI] SOURCES ... [PUBLIC_DEPS ...] [PRIVATE_DEPS ...])
#     A static library. MODEL targets hold logic that tests drive without a window and
#     must never link Qt Widgets; the check below walks the whole link graph at generate time.
#
#   lumora_test(NAME SOURCES ... DEPS ... [WIDGETS] [ASAN] [ONE_PROCESS] [LABELS ...])
#     A GoogleTest executable run under ctest (offscreen Qt). WIDGETS gives it a QApplication,
#     otherwise a QGuiApplication. ASAN also builds and runs it under AddressSanitizer and
#     UBSan (scripts/test-asan.sh, part of `make test`): use it for tests of damaged input.
#     ONE_PROCESS runs the executable as one ctest test instead of one process per case, so
#     its cases share what it starts once (a set of servers).
#
#   lumora_bench(NAME SOURCES ... DEPS ...)
#     A Google Benchmark executable (never run by ctest).

function(lumora_module name)
  cmake_parse_arguments(M "MODEL;UI" "" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${M_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${M_PUBLIC_DEPS} PRIVATE lumora_build_options ${M_PRIVATE_DEPS})
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  if(M_MODEL)
    set_property(GLOBAL APPEND PROPERTY LUMORA_MODEL_TARGETS ${name})
  endif()
endfunction()

function(lumora_test name)
  cmake_parse_arguments(T "WIDGETS;ASAN;ONE_PROCESS" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(T_WIDGETS)
    target_link_libraries(${name} PRIVATE lumora_test_main_widgets)
  else()
    target_link_libraries(${name} PRIVATE lumora_test_main_gui)
  endif()
  target_link_libraries(${name} PRIVATE lumora_build_options lumora_test_support ${T_DEPS})
  # GoogleTest assertions expand to if/else; an assertion under a bare if is fine.
  target_compile_options(${name} PRIVATE -include ${PROJECT_SOURCE_DIR}/tests/support/printers.h -Wno-dangling-else)
  set(labels ${T_LABELS})
  if(T_ASAN)
    # Also built and run with the sanitizers by scripts/test-asan.sh (asan preset).
    list(APPEND labels asan)
    if(NOT TARGET lumora_asan_tests)
      add_custom_target(lumora_asan_tests)
    endif()
    add_dependencies(lumora_asan_tests ${name})
  endif()
  if(LUMORA_SANITIZE AND NOT T_ASAN)
    # The sanitizer build runs only the tests meant for it.
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
    return()
  endif()
  if(T_ONE_PROCESS)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS "${labels}")
    return()
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS "${labels}")
endfunction()

function(lumora_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;DEPS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE lumora_build_options benchmark::benchmark ${B_DEPS})
endfunction()

# A model target that links Qt Widgets, directly or through another target, is a layering bug.
function(_lumora_collect_links target out)
  set(seen ${${out}})
  get_target_property(libs ${target} LINK_LIBRARIES)
  get_target_property(ilibs ${target} INTERFACE_LINK_LIBRARIES)
  foreach(lib IN LISTS libs ilibs)
    if(lib AND TARGET ${lib} AND NOT lib IN_LIST seen)
      list(APPEND seen ${lib})
      _lumora_collect_links(${lib} seen)
    endif()
  endforeach()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(lumora_check_layers)
  get_property(models GLOBAL PROPERTY LUMORA_MODEL_TARGETS)
  foreach(m IN LISTS models)
    set(all "")
    _lumora_collect_links(${m} all)
    if("Qt6::Widgets" IN_LIST all)
      message(FATAL_ERROR "Model target '${m}' links Qt6::Widgets; move the widget code to its ui target.")
    endif()
  endforeach()
endfunction()
