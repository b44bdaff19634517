# kelsun_add_test(<name> SOURCES <files...> LIBS <targets...> [GUI])
# One test executable per test file, registered with ctest test by test (a cross build
# registers the executable as one test, run through CMAKE_CROSSCOMPILING_EMULATOR).
# GUI tests run on Qt's offscreen platform so they need no display.
function(kelsun_add_test name)
  cmake_parse_arguments(arg "GUI" "" "SOURCES;LIBS" ${ARGN})
  kelsun_add_test_executable(${name} SOURCES ${arg_SOURCES} LIBS ${arg_LIBS})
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

function(kelsun_add_test_executable name)
  cmake_parse_arguments(arg "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${arg_SOURCES} ${PROJECT_SOURCE_DIR}/tests/SanitizerDefaults.cpp)
  target_link_libraries(${name} PRIVATE ${arg_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
endfunction()

# kelsun_add_simulator_test(<name> COM <n> DEVSIM <options...> SOURCES <files...> LIBS <targets...>)
# A Windows test run under Wine against kelsun-devsim built for this machine
# (KELSUN_HOST_DEVSIM), which Wine maps to COM<n>; each such test takes a port of its own so
# that tests run in parallel. Not registered when no such simulator is named.
function(kelsun_add_simulator_test name)
  cmake_parse_arguments(arg "" "COM" "DEVSIM;SOURCES;LIBS" ${ARGN})
  kelsun_add_test_executable(${name} SOURCES ${arg_SOURCES} LIBS ${arg_LIBS})
  if(NOT KELSUN_HOST_DEVSIM)
    message(STATUS "${name} not registered: no KELSUN_HOST_DEVSIM")
    return()
  endif()
  add_test(NAME ${name}
    COMMAND ${PROJECT_SOURCE_DIR}/tests/wine/with-simulator ${KELSUN_HOST_DEVSIM} COM${arg_COM}
      ${arg_DEVSIM} -- $<TARGET_FILE:${name}>)
  set_tests_properties(${name} PROPERTIES TIMEOUT 120)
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
    # moc and uic read only this library's own files, so its autogen step need not wait for the
    # libraries it links: scripts/check-tidy makes the uic headers without building them.
    set_target_properties(${name} PROPERTIES AUTOMOC ON AUTOUIC ON AUTOGEN_ORIGIN_DEPENDS OFF)
  endif()
endfunction()

# kelsun_host_header_library(<target> <folder>)
# A header-only library of this machine (such as /usr/include/nlohmann) for a cross build: its
# headers do not depend on the architecture, but its CMake package lies outside the cross
# toolchain's root, and putting the host's /usr/include on the path would let the host's C
# library headers shadow the target's. So the target sees a folder holding one link to the
# library's own folder, as an imported <target> that links like the package's.
function(kelsun_host_header_library target folder)
  find_path(KELSUN_HOST_${folder}_ROOT ${folder} PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT KELSUN_HOST_${folder}_ROOT)
    message(FATAL_ERROR "No ${folder} headers in /usr/include (scripts/setup installs them)")
  endif()
  set(scope ${PROJECT_BINARY_DIR}/host-headers/${folder})
  file(MAKE_DIRECTORY ${scope})
  file(CREATE_LINK ${KELSUN_HOST_${folder}_ROOT}/${folder} ${scope}/${folder} SYMBOLIC)
  add_library(${target} INTERFACE IMPORTED)
  target_include_directories(${target} SYSTEM INTERFACE ${scope})
endfunction()

# kelsun_add_version_test(<program target> [ARGS_BEFORE <command...>])
# The program's --version prints its name and the project's version, and exits 0.
function(kelsun_add_version_test program)
  cmake_parse_arguments(arg "" "" "ARGS_BEFORE" ${ARGN})
  if(arg_ARGS_BEFORE)
    add_test(NAME ${program}_version COMMAND ${arg_ARGS_BEFORE} $<TARGET_FILE:${program}> --version)
  else()
    # Named as the target, the program runs under the cross build's emulator (Wine).
    add_test(NAME ${program}_version COMMAND ${program} --version)
  endif()
  string(REPLACE "." "\\." version "${PROJECT_VERSION}")
  set_tests_properties(${program}_version PROPERTIES
    PASS_REGULAR_EXPRESSION "^${program} ${version}\nLicensed under the Apache License")
endfunction()
