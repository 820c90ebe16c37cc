# The install's first step (see instalacao.cmake), before any file is
# written: refuses a DESTDIR or prefix that cannot be undone exactly, reads
# the record of earlier installs (REGISTRO), and notes each folder on the way
# to a destination (in `destinos`, relative to the prefix) that is not there
# yet, so that the uninstall removes what this install made and nothing that
# was there before. The install's last step, jogo_registra(), writes the
# record. CPack's own staging (JOGO_EMPACOTANDO, set by empacota.cmake) is
# the package's, not an install to undo, and is not recorded.
cmake_policy(VERSION ${JOGO_CMAKE_MINIMO})
include("${CMAKE_CURRENT_LIST_DIR}/registro.cmake")
set(jogo_registra_isto FALSE)
if("$ENV{JOGO_EMPACOTANDO}" STREQUAL "")
  jogo_raiz(jogo_d DESTDIR "$ENV{DESTDIR}")
  jogo_raiz(jogo_p "The install prefix" "${CMAKE_INSTALL_PREFIX}")
  jogo_tranca("${REGISTRO}")
  jogo_le_registro("${REGISTRO}")
  set(jogo_feitas "")
  set(jogo_ligacoes "")
  foreach(destino IN LISTS destinos)
    jogo_normaliza(c "${jogo_p}/${destino}")
    # Up from the destination to the first folder that is there, past the
    # prefix if need be; never the DESTDIR itself.
    set(x "${c}")
    while(NOT x STREQUAL "/" AND NOT EXISTS "${jogo_d}${x}" AND NOT IS_SYMLINK "${jogo_d}${x}")
      jogo_codifica(e "${x}")
      list(APPEND jogo_feitas "${e}")
      string(REGEX REPLACE "/[^/]*$" "" x "${x}")
      if(x STREQUAL "")
        set(x "/")
      endif()
    endwhile()
    # A folder under the prefix that is a link already (a system's own
    # layout) is one the uninstall may go through, while it points where it
    # points now.
    set(x "${c}")
    while(NOT x STREQUAL jogo_p AND NOT x STREQUAL "/")
      if(IS_SYMLINK "${jogo_d}${x}")
        file(READ_SYMLINK "${jogo_d}${x}" alvo)
        jogo_codifica(e "${x}")
        jogo_codifica(a "${alvo}")
        list(APPEND jogo_ligacoes "${e} ${a}")
      endif()
      string(REGEX REPLACE "/[^/]*$" "" x "${x}")
      if(x STREQUAL "")
        set(x "/")
      endif()
    endwhile()
  endforeach()
  list(REMOVE_DUPLICATES jogo_feitas)
  list(REMOVE_DUPLICATES jogo_ligacoes)
  # Made here rather than by the install, which leaves them as the umask
  # has them: 0700 under a root umask of 077, and the game unreadable to
  # every other user. Parents first: the list climbs from each destination.
  set(jogo_ordem "${jogo_feitas}")
  list(SORT jogo_ordem)
  foreach(e IN LISTS jogo_ordem)
    jogo_decodifica(x ok "${e}")
    file(MAKE_DIRECTORY "${jogo_d}${x}")
    file(CHMOD "${jogo_d}${x}" PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
  endforeach()
  set(jogo_registra_isto TRUE)
endif()
