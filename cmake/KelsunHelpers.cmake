# kelsun_add_test(<name> SOURCES <files...> LIBS <targets...> [GUI])
# One test executable per test file, registered with ctest test by test.
# GUI tests run on Qt's offscreen platform so they need no display.
function(kelsun_add_test name)
  cmake_parse_arguments(arg "GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  set(environment "ASAN_OPTIONS=detect_leaks=1" "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1")
  if(arg_GUI)
    set_target_properties(${name} PROPERTIES AUTOMOC ON AUTOUIC ON)
    list(APPEND environment "QT_QPA_PLATFORM=offscreen")
  endif()
  # The list must reach the test properties as one value: escape its separators.
  string(REPLACE ";" "\\;" environment "${environment}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 30
    PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 120)
endfunction()

# kelsun_add_library(<name> SOURCES <files...> LIBS <targets...> [QT])
# A subsystem library; its folder's parent (src/) is the include root,
# so headers are included as "subsystem/Header.h".
function(kelsun_add_library name)
  cmake_parse_arguments(arg "QT" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${arg_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${arg_LIBS})
  if(arg_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON AUTOUIC ON)
  endif()
endfunction()
