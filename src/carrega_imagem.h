#pragma once
// One of the game's pictures, checked before the library sees it and loaded,
// or the game ends saying why (falha.h).
struct BITMAP;

namespace imagem {

// The BMP at `caminho` in the current colour depth, or the game ends with a
// message naming the file and the fault: missing, not a regular file, a
// header or pixel data the library would misread, or smaller than
// largura x altura.
BITMAP* carrega(const char* caminho, int largura, int altura);

}  // namespace imagem
