#pragma once
// The text of a start-up failure, laid out in lines a message box, a
// terminal and a log all show whole.
#include <cstddef>
#include <string>

#include "imagem_bmp.h"

namespace mensagem {

// The longest line, but for a word longer still (a path), which is never
// broken.
constexpr std::size_t largura = 72;

// The text broken at spaces into lines of at most `largura` characters; the
// line breaks it has are kept.
std::string em_linhas(const std::string& texto);

// The file a path names, as the player knows it: absolute, links followed
// to the file they point to (even one that is gone), one separator at a
// time and the platform's own.
std::string caminho_completo(const std::string& caminho);

// Why the picture the game opens as `caminho` could not be loaded and what
// to do, for the player: the file by its full path, the check's fact and
// advice, the way out that depends on more than the file (a command with its
// path, the program's folder), and the working directory only for a missing
// file looked for in it. Paths and commands are never broken.
std::string imagem_recusada(const std::string& caminho, const bmp::Exame& exame);

}  // namespace mensagem
