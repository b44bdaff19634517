# A cross build has no GoogleTest for its target: build it from Debian's source package
# (googletest, /usr/src/googletest) with the same compiler; its CMake defines the same
# GTest:: targets that find_package gives a native build. Included before the project's
# warning flags, which are not GoogleTest's.
set(KELSUN_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for cross builds")
if(NOT EXISTS ${KELSUN_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest sources in ${KELSUN_GOOGLETEST_SOURCE} (scripts/setup installs googletest)")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${KELSUN_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
