#include "teclado.h"

#ifdef _WIN32

namespace teclado {
void le_as_seguras() {}
}  // namespace teclado

#else

#include <allegro.h>
#include <xalleg.h>

#include "xlib.h"

namespace teclado {

void le_as_seguras() {
    if (!keyboard_driver || !system_driver || system_driver->id != SYSTEM_XWINDOWS) return;
    const auto foco = da_xlib<decltype(XGetInputFocus)>("XGetInputFocus");
    const auto teclas = da_xlib<decltype(XQueryKeymap)>("XQueryKeymap");
    if (!foco || !teclas) return;
    // Held by the lock, the library's event thread takes no event meanwhile:
    // a key let go after the look is seen let go after it.
    XLOCK();
    Window com_foco = None;
    int volta = 0;
    foco(_xwin.display, &com_foco, &volta);
    // Only keys meant for the game: the window must have the keyboard, as
    // the library's own handler has it.
    if (com_foco != None && (com_foco == _xwin.wm_window || com_foco == _xwin.window)) {
        char seguras[32] = {};
        teclas(_xwin.display, seguras);
        for (int k = 0; k < 256; ++k) {
            const int codigo = _xwin.keycode_to_scancode[k];
            const bool segura = (static_cast<unsigned char>(seguras[k / 8]) >> (k % 8)) & 1;
            if (segura && codigo > 0) _handle_key_press(-1, codigo);
        }
    }
    XUNLOCK();
}

}  // namespace teclado

#endif
