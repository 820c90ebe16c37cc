#pragma once
// One of the game's pictures, checked before the library sees it and loaded,
// or the game ends saying why (falha.h).
#include "mundo.h"

struct BITMAP;

namespace imagem {

// The sea is drawn from y = inicio_mar down to limite_mar - 1: the window
// shows its rows from this one to altura_mar - 1, and a sea no taller than
// this never reaches the window.
constexpr int primeira_linha_do_mar = 1 - mundo::limite_mar;

// What the picture is for: a player's sprite sheet or the sea. The sizes a
// picture needs, and the advice when it is wrong, follow from it.
enum class Vaga { folha, mar };

// The BMP at `caminho` in the current colour depth, or the game ends with a
// message naming the file and the fault: missing, not a regular file, a
// header or pixel data the library would misread, or too small for its
// place (a sheet that cannot hold every frame, a sea the window never
// reaches). A sea that does not cover the window at every step is loaded,
// and a note says so (nota.h).
BITMAP* carrega(const char* caminho, Vaga vaga);

}  // namespace imagem
