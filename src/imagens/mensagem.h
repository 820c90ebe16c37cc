#pragma once
// The text of a start-up failure, laid out in lines a message box, a
// terminal and a log all show whole. On Windows the box wraps the prose
// itself, so only the commands, each short enough for it, and the paths
// have lines of their own.
#include <string>

#include "imagens/imagem_bmp.h"
#include "imagens/receitas.h"

namespace mensagem {

// The text broken at spaces into lines of at most receita::largura
// characters, but for a word longer still (a path), which is never broken;
// the line breaks it has are kept.
std::string em_linhas(const std::string& texto);

// The file a path names, as the player knows it: absolute, links followed
// to the file they point to (even one that is gone), one separator at a
// time and the platform's own.
std::string caminho_completo(const std::string& caminho);

// Why the picture the game opens as `caminho`, for the place `vaga`, could
// not be loaded and what to do, for the player: the file by its full path,
// the check's fact and advice, and the way out that depends on more than the
// file: the recipe (receitas.h) that makes it, or the player's own picture,
// one for that place, the command that lets the game read it for whoever
// owns it, a file beside it that differs only in case or extension, the
// template a sheet is painted on, the pictures its folder holds and the
// working directory for a missing one. Paths and commands are never broken.
std::string imagem_recusada(const std::string& caminho, const bmp::Exame& exame, imagem::Vaga vaga);

// The note for a sea of largura x altura that leaves part of the window
// black, with the command that makes it whole.
std::string mar_incompleto(const std::string& caminho, int largura, int altura);

// How the launcher's note says to make the player's picture `arquivo`,
// which is not a BMP the game reads, into the picture `destino`: the
// recipe for its kind and place, named as in its folder, and `destino` by
// its path when that is another folder.
std::string parecida(const std::string& arquivo, const std::string& destino);

}  // namespace mensagem
