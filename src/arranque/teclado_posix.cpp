#include "arranque/teclado.h"

#include <allegro.h>
#include <xalleg.h>

#include <X11/Xlib.h>

namespace teclado {

namespace {

// Whether the keys typed now go to the game's window: it has the focus, or
// the focus follows the pointer and the pointer is over it.
bool com_o_teclado() {
    Window com_foco = None;
    int volta = 0;
    XGetInputFocus(_xwin.display, &com_foco, &volta);
    if (com_foco == PointerRoot) {
        Window raiz = None, sob = None;
        int x = 0, y = 0, wx = 0, wy = 0;
        unsigned botoes = 0;
        XQueryPointer(_xwin.display, DefaultRootWindow(_xwin.display), &raiz, &sob, &x, &y, &wx, &wy, &botoes);
        com_foco = sob;
    }
    return com_foco != None && (com_foco == _xwin.wm_window || com_foco == _xwin.window);
}

}  // namespace

void le_as_seguras() {
    if (!keyboard_driver || !system_driver || system_driver->id != SYSTEM_XWINDOWS) return;
    // Held by the lock, the library's event thread takes no event meanwhile:
    // a key let go after the look is seen let go after it.
    XLOCK();
    // Only keys meant for the game, as the library's own handler has them.
    if (com_o_teclado()) {
        char seguras[32] = {};
        XQueryKeymap(_xwin.display, seguras);
        for (int k = 0; k < 256; ++k) {
            const int codigo = _xwin.keycode_to_scancode[k];
            const bool segura = (static_cast<unsigned char>(seguras[k / 8]) >> (k % 8)) & 1;
            if (segura && codigo > 0) _handle_key_press(-1, codigo);
        }
    }
    XUNLOCK();
}

}  // namespace teclado
