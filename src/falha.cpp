#include "falha.h"

#include <cstdio>
#include <cstdlib>

#include <allegro.h>

#include "caixa.h"
#include "sinais.h"

namespace {

#ifdef _WIN32
[[noreturn]] void sai() { std::exit(-1); }
#else
// On X the library's exit frees its settings while its event thread may
// still be reading them: a keymap change just then (X sends one when a key
// comes from another keyboard than the last) crashed the game now and then.
// Nothing of the library needs undoing once its window is closed; the
// process's end releases the rest.
[[noreturn]] void sai() {
    std::fflush(nullptr);
    std::_Exit(-1);
}
#endif

}  // namespace

namespace falha {

void encerra(const std::string& texto) {
    // The window goes first, so that the box is not shown over it; with no
    // graphics mode set, or no library started, there is none to leave.
    if (gfx_driver) set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
    // In one piece, so that nothing else written there can land inside it.
    std::fprintf(stderr, "%s\n", texto.c_str());
    caixa::mostra(texto);
    sinais::encerra_se_veio();
    sai();
}

}  // namespace falha
