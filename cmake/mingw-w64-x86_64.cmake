# Cross toolchain for 64-bit Windows: MinGW-w64 with the POSIX threads model, which
# std::thread, std::jthread and std::condition_variable_any need. Everything is linked
# statically (libgcc, libstdc++, winpthread), so the .exe files run under Wine or on a
# Windows machine without any MinGW DLL beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KELSUN_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_CXX_COMPILER ${KELSUN_MINGW_TRIPLET}-g++-posix)
set(CMAKE_C_COMPILER ${KELSUN_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_RC_COMPILER ${KELSUN_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KELSUN_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Tests (and test discovery) run through Wine with a prefix of the build's own.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run)
