# Writes the desktop entry at install time (see instalacao.cmake), its Exec
# the launcher's full path under the prefix the install is given: quoted
# when the path holds a character the desktop entry format reserves, `%`
# doubled, and then escaped as any string value is.
cmake_policy(VERSION ${JOGO_CMAKE_MINIMO})
include("${CMAKE_CURRENT_LIST_DIR}/registro.cmake")
jogo_normaliza(caminho "${CMAKE_INSTALL_PREFIX}/${JOGO_COMANDO}/jogo")
set(v "${caminho}")
if(v MATCHES "[ \t\n\"'\\\\><~|&;$*?#()`]")
  foreach(c "\\" "\"" "`" "$")
    string(REPLACE "${c}" "\\${c}" v "${v}")
  endforeach()
  set(v "\"${v}\"")
endif()
string(REPLACE "%" "%%" v "${v}")
string(REPLACE "\\" "\\\\" v "${v}")
string(REPLACE "\n" "\\n" v "${v}")
string(REPLACE "\t" "\\t" v "${v}")
string(REPLACE "\r" "\\r" v "${v}")
set(JOGO_EXEC "${v}")
configure_file("${JOGO_MODELO}" "${JOGO_SAIDA}" @ONLY)
