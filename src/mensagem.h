#pragma once
// The text of a start-up failure, laid out in lines a message box, a
// terminal and a log all show whole.
#include <cstddef>
#include <string>

namespace mensagem {

// The longest line, but for a word longer still (a path), which is never
// broken.
constexpr std::size_t largura = 72;

// The text broken at spaces into lines of at most `largura` characters; the
// line breaks it has are kept.
std::string em_linhas(const std::string& texto);

// Why an image could not be loaded and what to do, for the player: its path
// as written, the reason (a fault, then after "; " the advice, if any), and
// the working directory, which the relative path is read from.
std::string imagem_recusada(const std::string& caminho, const std::string& motivo, bool ausente,
                            const std::string& pasta);

}  // namespace mensagem
