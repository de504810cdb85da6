# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (posix threads),
# for Qt itself and for the program. Prefixes of Windows libraries built
# here (Qt, GoogleTest) come in OMBRIX_WINDOWS_PREFIXES, a list.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)

# Everything linked in: the executables need no DLL of the compiler's
# (libstdc++, libgcc, winpthread) beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Passed on to try_compile projects and the CMake runs Qt makes, which read
# this file again.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES OMBRIX_WINDOWS_PREFIXES)
set(CMAKE_FIND_ROOT_PATH /usr/${triple} ${OMBRIX_WINDOWS_PREFIXES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Windows programs built here run under Wine: tests, and GoogleTest listing them.
find_program(OMBRIX_WINE wine)
if(OMBRIX_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${OMBRIX_WINE})
endif()
