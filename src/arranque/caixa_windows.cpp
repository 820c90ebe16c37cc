#include "arranque/caixa.h"

#include <cstdio>
#include <cstdlib>

#include <allegro.h>

namespace caixa {

namespace {

std::string guardada;

// After main: a game that ended in its window (a refusal has left it) gets
// the note, once Escape is let go, lest its repeat close the box unread.
void no_fim() {
    if (!gfx_driver) return;
    for (int i = 0; i < 300 && key[KEY_ESC]; ++i) rest(10);
    set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
    allegro_message("%s", guardada.c_str());
}

}  // namespace

void mostra(const std::string& texto) {
    // Without a system driver no library call may be made.
    if (system_driver) allegro_message("%s", texto.c_str());
}

void nota(const std::string& texto) {
    std::fprintf(stderr, "%s\n", texto.c_str());
    // Registered after the library's own exit, so run before it.
    if (guardada.empty() && system_driver) std::atexit(no_fim);
    guardada = texto;
}

}  // namespace caixa
