# kelsun_add_test(<name> SOURCES <files...> LIBS <targets...> [GUI])
# One test executable per test file, registered with ctest test by test (a cross build
# registers the executable as one test, run through CMAKE_CROSSCOMPILING_EMULATOR).
# GUI tests run on Qt's offscreen platform so they need no display.
function(kelsun_add_test name)
  cmake_parse_arguments(arg "GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${arg_SOURCES} ${PROJECT_SOURCE_DIR}/tests/SanitizerDefaults.cpp)
  target_link_libraries(${name} PRIVATE ${arg_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  # Sanitizer settings are built into the executables (tests/SanitizerDefaults.cpp): a test
  # property can carry only one environment variable through test discovery.
  set(properties TIMEOUT 120)
  if(arg_GUI)
    set_target_properties(${name} PROPERTIES AUTOMOC ON AUTOUIC ON)
    list(APPEND properties ENVIRONMENT QT_QPA_PLATFORM=offscreen)
  endif()
  if(CMAKE_CROSSCOMPILING)
    # One test per executable: every test case started on its own would start Wine again.
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ${properties})
  else()
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 30
      PROPERTIES ${properties})
  endif()
endfunction()

# kelsun_add_library(<name> SOURCES <files...> LIBS <targets...> [QT])
# A subsystem library. Headers are included as "subsystem/Header.h", but a library sees only
# its own folder and those of the libraries it links: each library's include root is a
# folder of its own holding one link to its source folder, so an include of a layer above
# (or beside) it does not compile.
function(kelsun_add_library name)
  cmake_parse_arguments(arg "QT" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${arg_SOURCES})
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(scope ${PROJECT_BINARY_DIR}/include-scopes/${name})
  file(MAKE_DIRECTORY ${scope})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${scope}/${folder} SYMBOLIC)
  target_include_directories(${name} PUBLIC ${scope})
  target_link_libraries(${name} PUBLIC ${arg_LIBS})
  if(arg_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON AUTOUIC ON)
  endif()
endfunction()
