# The pictures, by the names the game opens them by (src/mundo.h): the
# install puts them beside it and the launcher links them.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/mundo.h)
file(READ ${PROJECT_SOURCE_DIR}/src/mundo.h jogo_mundo)
string(REGEX MATCHALL "\"Arquivos//Imagens//[^\"]*\"" jogo_caminhos "${jogo_mundo}")
set(JOGO_IMAGENS "")
foreach(caminho IN LISTS jogo_caminhos)
  if(NOT caminho MATCHES "^\"Arquivos//Imagens//([A-Za-z0-9._-]+)\"$")
    message(FATAL_ERROR "src/mundo.h: ${caminho} is not a plain file name under Arquivos//Imagens//")
  endif()
  list(APPEND JOGO_IMAGENS ${CMAKE_MATCH_1})
endforeach()
if(NOT JOGO_IMAGENS)
  message(FATAL_ERROR "src/mundo.h names no picture under Arquivos//Imagens//")
endif()
list(TRANSFORM JOGO_IMAGENS PREPEND ${PROJECT_SOURCE_DIR}/Arquivos/Imagens/ OUTPUT_VARIABLE JOGO_IMAGENS_ARQUIVOS)
list(JOIN JOGO_IMAGENS " " JOGO_IMAGENS_LANCADOR)

# Every folder an install makes is 0755, whatever the umask: under a root
# umask of 077 the game would be unreadable to every other user.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

if(WIN32)
  # The Windows zip: one folder holding the program, its images beside it
  # (it opens them relative to its working directory, which starting it from
  # Explorer makes its own folder), a text for players and the licence.
  install(TARGETS jogo RUNTIME DESTINATION .)
  install(FILES ${JOGO_IMAGENS_ARQUIVOS} DESTINATION Arquivos/Imagens)
  install(FILES ${PROJECT_SOURCE_DIR}/docs/modelo-folha.png DESTINATION .)  # the template README.txt points to
  configure_file(${CMAKE_CURRENT_LIST_DIR}/windows/README.txt.in ${PROJECT_BINARY_DIR}/lf/README.txt @ONLY)
  # The licence: the MIT text, then the terms of the icon the exe carries,
  # both as pacote/copyright gives them.
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE licenca)
  file(READ ${CMAKE_CURRENT_LIST_DIR}/copyright copyright)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/LICENSE ${CMAKE_CURRENT_LIST_DIR}/copyright)
  string(REGEX MATCH "\nFiles: src/jogo\\.ico\nCopyright: ([^\n]*)" _ "${copyright}")
  set(autores_icone "${CMAKE_MATCH_1}")
  string(FIND "${copyright}" "\nLicense: Allegro-gift-ware\n " inicio)
  if(NOT autores_icone OR inicio LESS 0)
    message(FATAL_ERROR "pacote/copyright: no Allegro-gift-ware licence for src/jogo.ico")
  endif()
  math(EXPR inicio "${inicio} + 28")
  string(SUBSTRING "${copyright}" ${inicio} -1 termos)
  # A licence paragraph's lines are indented by one space, with " ." for an
  # empty line.
  string(REGEX REPLACE "\n \\.\n" "\n\n" termos "\n${termos}")
  string(REGEX REPLACE "\n " "\n" termos "${termos}")
  string(STRIP "${termos}" termos)
  file(WRITE ${PROJECT_BINARY_DIR}/lf/LICENSE.txt "${licenca}
The program's icon
------------------
The icon that jogo.exe carries is the Allegro library's standard icon,
scaled down: Copyright ${autores_icone}.
It is not under the MIT licence above but under Allegro's own terms:

${termos}
")
  # Windows line ends, so that any editor there shows the texts right.
  foreach(texto README.txt LICENSE.txt)
    configure_file(${PROJECT_BINARY_DIR}/lf/${texto} ${PROJECT_BINARY_DIR}/${texto} NEWLINE_STYLE CRLF)
    install(FILES ${PROJECT_BINARY_DIR}/${texto} DESTINATION .)
  endforeach()
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_NAME jogo)
  set(CPACK_PACKAGE_FILE_NAME jogo-${PROJECT_VERSION}-win64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
  # The program is stripped as it is linked: strip would stamp a time in.
  set(CPACK_STRIP_FILES OFF)
  set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/modos.cmake)
  include(CPack)
  return()
endif()

# What each install wrote and which folders it made, so that the uninstall
# removes those and nothing else: a folder that was there before (an empty
# /usr/games, a package's icon folder) stays. Every install below goes
# through instala(), which notes its destination; the first install step
# reads the list, written once all are known, and notes each folder on the
# way to a destination that does not exist yet; the last one records them
# with the files, by DESTDIR and prefix, in build/instalacoes.txt (see
# registro.cmake).
set(JOGO_REGISTRO ${PROJECT_BINARY_DIR}/instalacoes.txt)
set_property(GLOBAL PROPERTY JOGO_DESTINOS "")
function(instala)
  list(FIND ARGN DESTINATION i)
  math(EXPR i "${i} + 1")
  list(GET ARGN ${i} destino)
  set_property(GLOBAL APPEND PROPERTY JOGO_DESTINOS ${destino})
  install(${ARGN})
endfunction()
install(CODE "
  set(JOGO_CMAKE_MINIMO ${CMAKE_MINIMUM_REQUIRED_VERSION})
  file(STRINGS \"${PROJECT_BINARY_DIR}/destinos.txt\" destinos)
  set(REGISTRO \"${JOGO_REGISTRO}\")
  include(\"${CMAKE_CURRENT_LIST_DIR}/pastas_feitas.cmake\")")

# Installed as Debian's games policy lays a game out: the program in a private
# folder, its data under share/games, and a public command in games/ that
# starts the program in its data folder.
set(JOGO_PASTA_PROGRAMA lib/games/jogo)
set(JOGO_DADOS share/games/jogo)
set(JOGO_COMANDO games)

instala(TARGETS jogo RUNTIME DESTINATION ${JOGO_PASTA_PROGRAMA})
instala(FILES ${JOGO_IMAGENS_ARQUIVOS} DESTINATION ${JOGO_DADOS}/Arquivos/Imagens)

# The launcher reaches the prefix from games/ with "..".
set(JOGO_PARA_PREFIXO ..)
set(JOGO_PROGRAMA ${JOGO_PASTA_PROGRAMA}/jogo)
configure_file(${CMAKE_CURRENT_LIST_DIR}/jogo.in ${PROJECT_BINARY_DIR}/lancador/jogo @ONLY)
instala(PROGRAMS ${PROJECT_BINARY_DIR}/lancador/jogo DESTINATION ${JOGO_COMANDO})

# The desktop entry starts the launcher by its full path, so that it works
# whatever the user's PATH; the path is the prefix the install is given
# (cmake --install --prefix, or /usr in the .deb), so it is written then
# (entrada.cmake). StartupWMClass is the class the library gives the
# window, which docks match to the entry.
install(CODE "
  set(JOGO_COMANDO \"${JOGO_COMANDO}\")
  set(JOGO_MODELO \"${CMAKE_CURRENT_LIST_DIR}/jogo.desktop.in\")
  set(JOGO_SAIDA \"${PROJECT_BINARY_DIR}/entrada/jogo.desktop\")
  include(\"${CMAKE_CURRENT_LIST_DIR}/entrada.cmake\")")
instala(FILES ${PROJECT_BINARY_DIR}/entrada/jogo.desktop DESTINATION share/applications)
foreach(n 16 32 48 64 128)
  instala(FILES ${CMAKE_CURRENT_LIST_DIR}/icones/jogo-${n}.png
    DESTINATION share/icons/hicolor/${n}x${n}/apps RENAME jogo.png)
endforeach()

instala(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright DESTINATION share/doc/jogo)

# The releases, newest first, from the changelog: each entry's version and
# the date of its sign-off line.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/changelog)
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/changelog jogo_linhas REGEX "^(jogo \\(| -- )")
set(JOGO_LANCAMENTOS "")
set(JOGO_DATA "")
set(jogo_meses Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
foreach(linha IN LISTS jogo_linhas)
  if(linha MATCHES "^jogo \\(([^)]+)\\)")
    set(jogo_versao ${CMAKE_MATCH_1})
  elseif(linha MATCHES "  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    set(jogo_dia ${CMAKE_MATCH_1})
    set(jogo_ano ${CMAKE_MATCH_3})
    list(FIND jogo_meses ${CMAKE_MATCH_2} jogo_mes)
    math(EXPR jogo_mes "${jogo_mes} + 1")
    # Two digits each, as ISO dates have them.
    string(REGEX REPLACE "^([0-9])$" "0\\1" jogo_mes ${jogo_mes})
    string(REGEX REPLACE "^([0-9])$" "0\\1" jogo_dia ${jogo_dia})
    set(jogo_iso ${jogo_ano}-${jogo_mes}-${jogo_dia})
    if(NOT JOGO_DATA)
      set(JOGO_DATA ${jogo_iso})
    endif()
    string(APPEND JOGO_LANCAMENTOS "    <release version=\"${jogo_versao}\" date=\"${jogo_iso}\"/>\n")
  endif()
endforeach()

configure_file(${CMAKE_CURRENT_LIST_DIR}/jogo.metainfo.xml.in ${PROJECT_BINARY_DIR}/jogo.metainfo.xml @ONLY)
instala(FILES ${PROJECT_BINARY_DIR}/jogo.metainfo.xml DESTINATION share/metainfo)

# The changelog ships compressed.
find_program(GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/changelog.gz
  COMMAND ${GZIP} -9 -n -c ${CMAKE_CURRENT_LIST_DIR}/changelog > ${PROJECT_BINARY_DIR}/changelog.gz
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/changelog VERBATIM)
add_custom_target(changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/changelog.gz)
instala(FILES ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION share/doc/jogo)

# The manual page names the installed files, so it is written, and
# compressed, when the prefix is known: at install time, like the desktop
# entry.
install(CODE "
  set(JOGO_DATA \"${JOGO_DATA}\")
  set(PROJECT_VERSION \"${PROJECT_VERSION}\")
  set(JOGO_PREFIXO \"\${CMAKE_INSTALL_PREFIX}\")
  configure_file(\"${CMAKE_CURRENT_LIST_DIR}/jogo.6.in\" \"${PROJECT_BINARY_DIR}/manual/jogo.6\" @ONLY)
  execute_process(COMMAND \"${GZIP}\" -9 -n -f \"${PROJECT_BINARY_DIR}/manual/jogo.6\" RESULT_VARIABLE falhou)
  if(falhou)
    message(FATAL_ERROR \"gzip could not compress the manual page\")
  endif()")
instala(FILES ${PROJECT_BINARY_DIR}/manual/jogo.6.gz DESTINATION share/man/man6)

# The README, the documents it links to and the template sheet, for players
# of the installed game.
instala(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION share/doc/jogo)
instala(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION share/doc/jogo/docs)

# The last install step, after every file: the record for the uninstall.
install(CODE "
  if(jogo_registra_isto)
    jogo_registra(\"${JOGO_REGISTRO}\")
  endif()")

get_property(jogo_destinos GLOBAL PROPERTY JOGO_DESTINOS)
list(REMOVE_DUPLICATES jogo_destinos)
list(JOIN jogo_destinos "\n" jogo_destinos)
file(WRITE ${PROJECT_BINARY_DIR}/destinos.txt "${jogo_destinos}\n")

# The way back from cmake --install: cmake --build build --target uninstall
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DREGISTRO=${JOGO_REGISTRO} -DJOGO_CMAKE_MINIMO=${CMAKE_MINIMUM_REQUIRED_VERSION}
    -P ${CMAKE_CURRENT_LIST_DIR}/desinstala.cmake
  VERBATIM)

# A .deb that depends on the runtime libraries, found by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME jogo)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "Jogo developers <jogo@example.org>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Jogo developers <jogo@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# xmessage shows a failure's box, and the fonts draw every letter of a path
# in it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "x11-utils, xfonts-base")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Two boats move over an endlessly scrolling sea in an 800 x 600 window,
one steered with the arrow keys and one with W, S, D and A. Boats that
touch block each other. Press and hold Escape to end the game.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
# Named for the architecture the build is for, which a check holds the
# staged programs to.
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${JOGO_ARQUITETURA_DEB})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/modos.cmake ${CMAKE_CURRENT_LIST_DIR}/arquitetura.cmake)
set(CPACK_INSTALL_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/empacota.cmake)
include(CPack)
