#pragma once
// The box a start-up failure is shown in, where there is one. On X it is an
// xmessage the game starts itself; on Windows the library's message box;
// with any other system driver (one chosen in allegro.cfg), or none at all,
// there is no box. Shown only outside a graphics mode: over a live window it
// can be painted over.
#include <string>

namespace caixa {

// The box's title: the game's name, as its menu entry and Windows'
// Properties give it.
constexpr const char* titulo = "Jogo";

// Shows the text and returns once the box is closed (OK, or on X a signal
// that sinais.h notes), or at once when there is no box.
void mostra(const std::string& texto);

}  // namespace caixa
