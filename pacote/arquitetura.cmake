# Run by CPack on what it staged, before it packs: every program in the
# package must be built for the architecture the package is named after, or
# the packing fails. A cross build packed under the build machine's name
# would install, and fail only when started.
set(maquinas amd64 3e00 arm64 b700 armel 2800 armhf 2800 i386 0300 mips64el 0800 ppc64el 1500 riscv64 f300 s390x 0016)
if(CPACK_DEBIAN_PACKAGE_ARCHITECTURE STREQUAL "")
  message(FATAL_ERROR "the build found no Debian architecture to name the package for: "
    "install dpkg-dev (dpkg-architecture) and configure the build again")
endif()
list(FIND maquinas "${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}" i)
if(i LESS 0)
  message(FATAL_ERROR "no ELF machine known for the package's architecture \"${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}\"")
endif()
math(EXPR i "${i} + 1")
list(GET maquinas ${i} esperada)
file(GLOB_RECURSE arquivos "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
set(programas 0)
foreach(a IN LISTS arquivos)
  if(IS_SYMLINK "${a}")
    continue()
  endif()
  file(READ "${a}" magica LIMIT 4 HEX)
  if(NOT magica STREQUAL "7f454c46")
    continue()
  endif()
  # e_machine, two bytes at offset 18, in the file's own byte order.
  file(READ "${a}" maquina OFFSET 18 LIMIT 2 HEX)
  if(NOT maquina STREQUAL esperada)
    file(RELATIVE_PATH nome "${CPACK_TEMPORARY_INSTALL_DIRECTORY}" "${a}")
    message(FATAL_ERROR "${nome} is not built for ${CPACK_DEBIAN_PACKAGE_ARCHITECTURE} (ELF machine ${maquina}, "
      "not ${esperada}): the package would be named for the wrong architecture")
  endif()
  math(EXPR programas "${programas} + 1")
endforeach()
if(programas EQUAL 0)
  message(FATAL_ERROR "no program found in the package")
endif()
