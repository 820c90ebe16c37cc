# What an install writes, and the package CPack makes of it: the Windows zip
# or, laid out as Debian's games policy lays a game out, the .deb.

# The pictures, by the names the game opens them by (CMakeLists.txt).
list(TRANSFORM JOGO_IMAGENS PREPEND ${PROJECT_SOURCE_DIR}/${JOGO_PASTA_IMAGENS}/ OUTPUT_VARIABLE JOGO_IMAGENS_ARQUIVOS)
list(JOIN JOGO_IMAGENS " " JOGO_IMAGENS_LANCADOR)

# Every folder an install makes is 0755, whatever the umask: under a root
# umask of 077 the game would be unreadable to every other user. CMake makes
# a destination's folders as the umask has them, so the install's first
# step (prepara.cmake.in) makes each one that is not there yet itself, and
# refuses a relative DESTDIR or prefix before anything is written. Every
# install below goes through jogo_instala(), which notes its destination for
# it.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set_property(GLOBAL PROPERTY JOGO_DESTINOS "")
function(jogo_instala)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "DESTINATION" "")
  set_property(GLOBAL APPEND PROPERTY JOGO_DESTINOS ${arg_DESTINATION})
  install(${ARGN})
endfunction()
install(SCRIPT ${PROJECT_BINARY_DIR}/pacote/prepara.cmake)
# The first step is written once every destination is known; then CPack.
# The last of each branch below.
macro(jogo_empacota)
  get_property(JOGO_DESTINOS GLOBAL PROPERTY JOGO_DESTINOS)
  list(REMOVE_DUPLICATES JOGO_DESTINOS)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/prepara.cmake.in ${PROJECT_BINARY_DIR}/pacote/prepara.cmake @ONLY)
  include(CPack)
endmacro()

# The licence's text and the copyright's holders, each from its one file:
# the launcher's --version gives the holders of the whole work and the
# licence's name, LICENSE's first line.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licenca)
file(READ ${CMAKE_CURRENT_LIST_DIR}/copyright copyright)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/LICENSE ${CMAKE_CURRENT_LIST_DIR}/copyright)
string(REGEX MATCH "\nFiles: \\*\nCopyright: ([^\n]*)" _ "${copyright}")
set(JOGO_COPYRIGHT "${CMAKE_MATCH_1}")
string(REGEX MATCH "^[^\n]*" JOGO_LICENCA "${licenca}")
if(NOT JOGO_COPYRIGHT OR NOT JOGO_LICENCA)
  message(FATAL_ERROR "no copyright for Files: * in pacote/copyright, or no first line in LICENSE")
endif()
# The Windows players' text, with the pictures' names and folder, the sizes
# and the recipes (CMakeLists.txt); written in every build, so that a test
# reads what a change of them makes of it, and shipped in the zip.
string(REPLACE "/" "\\" JOGO_PASTA_IMAGENS_WINDOWS "${JOGO_PASTA_IMAGENS}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/windows/README.txt.in ${PROJECT_BINARY_DIR}/lf/README.txt @ONLY)

if(WIN32)
  # The Windows zip: one folder holding the program, its images beside it
  # (it opens them relative to its working directory, which starting it from
  # Explorer makes its own folder), a text for players and the licence.
  jogo_instala(TARGETS jogo RUNTIME DESTINATION .)
  jogo_instala(FILES ${JOGO_IMAGENS_ARQUIVOS} DESTINATION ${JOGO_PASTA_IMAGENS})
  jogo_instala(FILES ${PROJECT_SOURCE_DIR}/docs/modelo-folha.png DESTINATION .)  # the template README.txt points to
  # The licence: the MIT text, then the terms of the icon the exe carries,
  # both as pacote/copyright gives them.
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
    jogo_instala(FILES ${PROJECT_BINARY_DIR}/${texto} DESTINATION .)
  endforeach()
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_NAME jogo)
  set(CPACK_PACKAGE_FILE_NAME jogo-${PROJECT_VERSION}-win64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
  # The program is stripped as it is linked: strip would stamp a time in.
  set(CPACK_STRIP_FILES OFF)
  jogo_empacota()
  return()
endif()

# Installed as Debian's games policy lays a game out: the program in a private
# folder, its data under share/games, and a public command in games/ that
# starts the program in its data folder.
set(JOGO_PASTA_PROGRAMA lib/games/jogo)
set(JOGO_DADOS share/games/jogo)
set(JOGO_COMANDO games)

jogo_instala(TARGETS jogo nota RUNTIME DESTINATION ${JOGO_PASTA_PROGRAMA})
jogo_instala(FILES ${JOGO_IMAGENS_ARQUIVOS} DESTINATION ${JOGO_DADOS}/${JOGO_PASTA_IMAGENS})

# The launcher reaches the prefix from games/ with "..".
set(JOGO_PARA_PREFIXO ..)
set(JOGO_PROGRAMA ${JOGO_PASTA_PROGRAMA}/jogo)
configure_file(${CMAKE_CURRENT_LIST_DIR}/jogo.in ${PROJECT_BINARY_DIR}/lancador/jogo @ONLY)
jogo_instala(PROGRAMS ${PROJECT_BINARY_DIR}/lancador/jogo DESTINATION ${JOGO_COMANDO})

foreach(n IN LISTS JOGO_TAMANHOS_ICONE)
  jogo_instala(FILES ${CMAKE_CURRENT_LIST_DIR}/icones/jogo-${n}.png
    DESTINATION share/icons/hicolor/${n}x${n}/apps RENAME jogo.png)
endforeach()

jogo_instala(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright DESTINATION share/doc/jogo)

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
jogo_instala(FILES ${PROJECT_BINARY_DIR}/jogo.metainfo.xml DESTINATION share/metainfo)

# The changelog ships compressed.
find_program(GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/changelog.gz
  COMMAND ${GZIP} -9 -n -c ${CMAKE_CURRENT_LIST_DIR}/changelog > ${PROJECT_BINARY_DIR}/changelog.gz
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/changelog VERBATIM)
add_custom_target(changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/changelog.gz)
jogo_instala(FILES ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION share/doc/jogo)

# The desktop entry and the manual page name the prefix the install is
# given (cmake --install --prefix, or /usr in the .deb), so they are written
# then (gerados.cmake.in). The entry starts the launcher by its full path,
# so that it works whatever the user's PATH; its StartupWMClass is the class
# the library gives the window, which docks match to the entry.
set(JOGO_ENTRADA share/applications)
set(JOGO_MANUAL share/man/man6)
set_property(GLOBAL APPEND PROPERTY JOGO_DESTINOS ${JOGO_ENTRADA} ${JOGO_MANUAL})
# The manual page has all but the prefix now: the pictures' names and
# folder (in roff, a hyphen is \-), a near miss of each kind for a sheet's
# name and the sea's, the sizes and the recipes (CMakeLists.txt).
string(TOLOWER "${JOGO_IMAGEM_JOGADOR1}" JOGO_PERTO_CAIXA)
if(JOGO_PERTO_CAIXA STREQUAL JOGO_IMAGEM_JOGADOR1)
  string(TOUPPER "${JOGO_IMAGEM_JOGADOR1}" JOGO_PERTO_CAIXA)
endif()
get_filename_component(JOGO_PERTO_EXTENSAO "${JOGO_IMAGEM_MAR}" NAME_WLE)
string(APPEND JOGO_PERTO_EXTENSAO .png)
foreach(v JOGO_PASTA_IMAGENS JOGO_IMAGEM_MAR JOGO_IMAGEM_JOGADOR1 JOGO_IMAGEM_JOGADOR2 JOGO_PERTO_CAIXA
    JOGO_PERTO_EXTENSAO)
  string(REPLACE "-" "\\-" ${v}_ROFF "${${v}}")
endforeach()
set(JOGO_PREFIXO "@JOGO_PREFIXO@")
configure_file(${CMAKE_CURRENT_LIST_DIR}/jogo.6.in ${PROJECT_BINARY_DIR}/pacote/jogo.6.in @ONLY)
unset(JOGO_PREFIXO)
configure_file(${CMAKE_CURRENT_LIST_DIR}/gerados.cmake.in ${PROJECT_BINARY_DIR}/pacote/gerados.cmake @ONLY)
install(SCRIPT ${PROJECT_BINARY_DIR}/pacote/gerados.cmake)

# The README, with the screenshot it shows and the template sheet, for
# players of the installed game; the developers' documents stay in the
# sources.
jogo_instala(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION share/doc/jogo)
jogo_instala(FILES ${PROJECT_SOURCE_DIR}/docs/screenshot.png ${PROJECT_SOURCE_DIR}/docs/modelo-folha.png
  DESTINATION share/doc/jogo/docs)

# A .deb that depends on the runtime libraries, found by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME jogo)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "Jogo developers <jogo@example.org>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Jogo developers <jogo@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What shows a failure's box (pacote/recomendados, which the scripts install
# with the game too).
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/recomendados)
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/recomendados jogo_recomendados REGEX "^[^#]")
foreach(p IN LISTS jogo_recomendados)
  if(NOT p MATCHES "^[a-z0-9][a-z0-9+.-]+$")
    message(FATAL_ERROR "pacote/recomendados: \"${p}\" is not a Debian package's name")
  endif()
endforeach()
list(JOIN jogo_recomendados ", " CPACK_DEBIAN_PACKAGE_RECOMMENDS)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Two boats move over an endlessly scrolling sea in an 800 x 600 window,
one steered with the arrow keys and one with W, S, D and A. Boats that
touch block each other. Press Escape to end the game.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
# Named for the architecture the build is for, which a check holds the
# staged programs to.
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${JOGO_ARQUITETURA_DEB})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/modos.cmake ${CMAKE_CURRENT_LIST_DIR}/arquitetura.cmake)
jogo_empacota()
