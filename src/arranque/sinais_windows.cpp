#include "arranque/sinais.h"

#include <cstdlib>

// The library's Windows port puts in no handlers of its own; its keyboard
// thread raises TERM for Ctrl+Alt+End (pacote/windows/allegro-4-tres-dedos.patch),
// which the game then ends on as on Escape.
namespace sinais {

namespace {

void anota(int n) {
    if (recebido == 0) recebido = n;
    // The runtime sets the default back before it calls a handler.
    std::signal(n, anota);
}

}  // namespace

void prepara() {}
void instala() { std::signal(SIGTERM, anota); }
// The library's exit must still run here: with the exit code the runtime
// gives a raised TERM by default.
void encerra_se_veio() {
    if (recebido) std::exit(3);
}

}  // namespace sinais
