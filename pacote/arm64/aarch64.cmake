# Cross-building for 64-bit ARM (Debian's arm64) with Debian's cross
# compilers, against the arm64 libraries installed beside the machine's own
# (multiarch), and running what it builds under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
# Called by name, never through binfmt: -L / finds the arm64 loader and
# libraries where multiarch put them.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/qemu-aarch64 -L /)

# liballegro4-dev cannot be installed for two architectures at once, so
# scripts/arm64 unpacks the arm64 one in a folder of its own, named here.
set(JOGO_ALLEGRO_ARM64 "" CACHE PATH "Where liballegro4-dev for arm64 was unpacked")
# The compiler checks read this file again in the same process: they must
# leave the environment as the build has it.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES JOGO_ALLEGRO_ARM64)
# LIBDIR, not PATH: no .pc file of the build machine's may be found.
set(ENV{PKG_CONFIG_LIBDIR}
  "${JOGO_ALLEGRO_ARM64}/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")
# The unpacked folder holds only the link to link against: the program
# loads the installed library by its soname, and that folder's path must
# not go into it (a build elsewhere would give other bytes).
set(CMAKE_SKIP_RPATH ON CACHE BOOL "No run path: the library is loaded by its soname")
