#include "arranque/saida.h"

#include <csignal>
#include <cstdlib>

#include <allegro.h>
#include <unistd.h>
#include <xalleg.h>

#include <X11/Xlib.h>

#include "arranque/sinais.h"

namespace saida {

namespace {

// Only what may be called anywhere: the thread that found the display gone
// may hold Xlib's locks and the library's.
int tela_perdida(Display*) {
    static constexpr char texto[] = "jogo: the connection to the X display was lost.\n";
    (void)!write(STDERR_FILENO, texto, sizeof texto - 1);
    _exit(255);
}

void nada() {}

// The library's X event thread reads the keymap and the library's settings
// again on every keymap change (X sends one whenever a key comes from another
// keyboard than the last), and the library's exit frees those settings. From
// here on the thread takes no event, so it reads nothing the exit frees; the
// game reads no more input.
void para_a_entrada() {
    if (!system_driver || system_driver->id != SYSTEM_XWINDOWS) return;
    // Taken between two rounds of the thread's, never inside one.
    XLOCK();
    _xwin_input_handler = nada;
    XUNLOCK();
}

}  // namespace

void vigia_a_tela() {
    // In place of Xlib's own, which calls exit(): the library's exit then
    // waits for the library's X lock, which the thread that found the loss
    // may hold. The library sets none, and one handler serves every display
    // of the process, the library's too.
    XSetIOErrorHandler(tela_perdida);
    // A write to a connection the server has dropped would end the game by
    // SIGPIPE before Xlib could tell; ignored, the write fails and Xlib calls
    // the handler.
    std::signal(SIGPIPE, SIG_IGN);
}

void encerra(int status) {
    para_a_entrada();
    sinais::encerra_se_veio();
    std::exit(status);
}

}  // namespace saida
