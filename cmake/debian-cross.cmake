# Builds for another Debian architecture on this machine with Debian's
# multiarch: the cross compilers of crossbuild-essential-<arch>, the target's
# libraries and Qt installed as <package>:<arch> beside the machine's own,
# and the machine's own Qt tools (moc, uic, rcc). The tests run under
# qemu-user, with the target's libraries from the same multiarch folders.
#
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/debian-cross.cmake \
#         -DOMBRIX_DEB_HOST_MULTIARCH=aarch64-linux-gnu -DQT_HOST_PATH=/usr ...
#
# (dpkg-architecture -a<arch> -qDEB_HOST_MULTIARCH names the triple.)
if(NOT OMBRIX_DEB_HOST_MULTIARCH)
    message(FATAL_ERROR "set OMBRIX_DEB_HOST_MULTIARCH to the target's multiarch triple")
endif()
set(triple ${OMBRIX_DEB_HOST_MULTIARCH})
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES OMBRIX_DEB_HOST_MULTIARCH)

set(CMAKE_SYSTEM_NAME Linux)
string(REGEX MATCH "^[^-]+" CMAKE_SYSTEM_PROCESSOR ${triple})
set(CMAKE_C_COMPILER ${triple}-gcc)
set(CMAKE_CXX_COMPILER ${triple}-g++)
# Libraries, CMake packages and pkg-config files from the target's own
# multiarch folder only, never the machine's.
set(CMAKE_LIBRARY_ARCHITECTURE ${triple})
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${triple}/pkgconfig:/usr/share/pkgconfig)
# Qt's tools are the machine's: the target's Qt names them from here.
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "")

# qemu-user runs the target's programs; -L / lets it find the target's
# dynamic loader where multiarch installs it (/lib/ld-linux-*.so).
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
    set(qemu qemu-aarch64)
else()
    set(qemu qemu-arm)
endif()
find_program(OMBRIX_QEMU ${qemu})
if(OMBRIX_QEMU)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${OMBRIX_QEMU} -L /)
endif()
