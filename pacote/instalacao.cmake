# Installed as Debian's games policy lays a game out: the program in a private
# folder, its data under share/games, and a public command in games/ that
# starts the program in its data folder.
set(JOGO_PASTA_PROGRAMA lib/games/jogo)
set(JOGO_DADOS share/games/jogo)
set(JOGO_COMANDO games)

install(TARGETS jogo RUNTIME DESTINATION ${JOGO_PASTA_PROGRAMA})
install(FILES
  ${PROJECT_SOURCE_DIR}/Arquivos/Imagens/mar.bmp
  ${PROJECT_SOURCE_DIR}/Arquivos/Imagens/Objeto1b.bmp
  ${PROJECT_SOURCE_DIR}/Arquivos/Imagens/Objeto2b.bmp
  DESTINATION ${JOGO_DADOS}/Arquivos/Imagens)

# The launcher reaches the prefix from games/ with "..".
set(JOGO_PARA_PREFIXO ..)
set(JOGO_PROGRAMA ${JOGO_PASTA_PROGRAMA}/jogo)
configure_file(${CMAKE_CURRENT_LIST_DIR}/jogo.in ${PROJECT_BINARY_DIR}/lancador/jogo @ONLY)
install(PROGRAMS ${PROJECT_BINARY_DIR}/lancador/jogo DESTINATION ${JOGO_COMANDO})

install(FILES ${CMAKE_CURRENT_LIST_DIR}/jogo.desktop DESTINATION share/applications)
foreach(n 16 32 48 64 128)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/icones/jogo-${n}.png
    DESTINATION share/icons/hicolor/${n}x${n}/apps RENAME jogo.png)
endforeach()

install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright DESTINATION share/doc/jogo)

# The manual page and the changelog ship compressed.
find_program(GZIP gzip REQUIRED)
foreach(arquivo jogo.6 changelog)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/${arquivo}.gz
    COMMAND ${GZIP} -9 -n -c ${CMAKE_CURRENT_LIST_DIR}/${arquivo} > ${PROJECT_BINARY_DIR}/${arquivo}.gz
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/${arquivo} VERBATIM)
endforeach()
add_custom_target(manual ALL DEPENDS ${PROJECT_BINARY_DIR}/jogo.6.gz ${PROJECT_BINARY_DIR}/changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/jogo.6.gz DESTINATION share/man/man6)
install(FILES ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION share/doc/jogo)

# A .deb that depends on the runtime libraries, found by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME jogo)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "Jogo developers <jogo@example.org>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Jogo developers <jogo@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "x11-utils")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Two boats move over an endlessly scrolling sea in an 800 x 600 window,
one steered with the arrow keys and one with W, S, D and A. Boats that
touch block each other. Escape ends the game.")
set(CPACK_STRIP_FILES ON)
include(CPack)
