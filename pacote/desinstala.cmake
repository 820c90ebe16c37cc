cmake_minimum_required(VERSION 3.20)
# Undoes `cmake --install`: removes every file the install wrote (as listed
# in install_manifest.txt, which it leaves in the build folder), then each
# folder of those files that an install made (as noted in REGISTRO) and that
# is left empty; a folder that was there before the install stays. Run it as
# the install was run, through the build: cmake --build build --target
# uninstall (with the same DESTDIR, for a staged install).
if(NOT EXISTS "${MANIFESTO}")
  message(FATAL_ERROR "Nothing to uninstall: there is no ${MANIFESTO}, which cmake --install writes")
endif()
# The list leaves DESTDIR out: a staged install is undone with the same
# DESTDIR given again.
file(STRINGS "${MANIFESTO}" listados)
set(feitas "")
if(EXISTS "${REGISTRO}")
  file(STRINGS "${REGISTRO}" feitas)
endif()
set(pastas "")
foreach(a IN LISTS listados)
  cmake_path(SET a NORMALIZE "$ENV{DESTDIR}${a}")
  if(EXISTS "${a}" OR IS_SYMLINK "${a}")
    message(STATUS "Removing ${a}")
    file(REMOVE "${a}")
  endif()
  cmake_path(GET a PARENT_PATH p)
  while(NOT p STREQUAL "/" AND NOT p STREQUAL "")
    if(p IN_LIST feitas)
      list(APPEND pastas "${p}")
    endif()
    cmake_path(GET p PARENT_PATH p)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES pastas)
# Deepest first: a folder is empty only once its own folders are gone.
list(SORT pastas ORDER DESCENDING)
foreach(p IN LISTS pastas)
  file(GLOB dentro LIST_DIRECTORIES true "${p}/*" "${p}/.*")
  if(IS_DIRECTORY "${p}" AND NOT dentro)
    message(STATUS "Removing ${p}/")
    file(REMOVE_RECURSE "${p}")
  endif()
endforeach()
# What is still there stays noted, for the next uninstall.
set(restam "")
foreach(p IN LISTS feitas)
  if(IS_DIRECTORY "${p}")
    list(APPEND restam "${p}")
  endif()
endforeach()
list(JOIN restam "\n" texto)
file(WRITE "${REGISTRO}" "${texto}\n")
