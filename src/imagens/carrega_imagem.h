#pragma once
// One of the game's pictures, checked before the library sees it and loaded,
// or the game ends saying why (saida.h).
#include "imagens/mensagem.h"

struct BITMAP;

namespace imagem {

// The BMP at `caminho` in the current colour depth, or the game ends with a
// message naming the file and the fault: missing, not a regular file, a
// header or pixel data the library would misread, or too small for its
// place (a sheet that cannot hold every frame, a sea the window never
// reaches). A sea that does not cover the window at every step is loaded,
// and a note says so (caixa.h).
BITMAP* carrega(const char* caminho, Vaga vaga);

}  // namespace imagem
