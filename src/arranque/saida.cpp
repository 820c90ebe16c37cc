#include "arranque/saida.h"

#include <cstdio>

#include <allegro.h>

#include "arranque/caixa.h"

namespace saida {

void falha(const std::string& texto) {
    // The window goes first, so that the box is not shown over it; with no
    // graphics mode set, or no library started, there is none to leave.
    if (gfx_driver) set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
    // In one piece, so that nothing else written there can land inside it.
    std::fprintf(stderr, "%s\n", texto.c_str());
    caixa::mostra(texto);
    encerra(-1);
}

}  // namespace saida
