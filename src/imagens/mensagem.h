#pragma once
// The text of a start-up failure, laid out in lines a message box, a
// terminal and a log all show whole. On Windows the box wraps the prose
// itself, so only the commands, each short enough for it, have lines of
// their own.
#include <cstddef>
#include <string>

#include "imagens/imagem_bmp.h"
#include "mundo/mundo.h"

namespace imagem {

// Where a picture goes in the game: a player's sprite sheet or the sea. The
// sizes a picture needs, and the advice when it is wrong, follow from it.
// Kept apart from the loader, which names the library's BITMAP: on Windows
// the system's headers have one of their own.
enum class Vaga { folha, mar };

// The sea is drawn from y = inicio_mar down to limite_mar - 1: the window
// shows its rows from this one to altura_mar - 1, and a sea no taller than
// this never reaches the window.
constexpr int primeira_linha_do_mar = 1 - mundo::limite_mar;

}  // namespace imagem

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

// Why the picture the game opens as `caminho`, for the place `vaga`, could
// not be loaded and what to do, for the player: the file by its full path,
// the check's fact and advice, and the way out that depends on more than the
// file: the commands that make a picture of another kind into one for that
// place, the one that lets the game read it for whoever owns it, a file
// beside it that differs only in case or extension, the template a sheet is
// painted on, the working directory for a missing file looked for in it.
// Paths and commands are never broken.
std::string imagem_recusada(const std::string& caminho, const bmp::Exame& exame, imagem::Vaga vaga);

// The note for a sea of largura x altura that leaves part of the window
// black, with the command that makes it whole.
std::string mar_incompleto(const std::string& caminho, int largura, int altura);

}  // namespace mensagem
