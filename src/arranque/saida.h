#pragma once
// How the process ends, every way it can: with its status once the game is
// over (Escape, a failed start), by the signal that asked it to end
// (sinais.h), at once when the X display is lost, and when it cannot start.
#include <string>

namespace saida {

// Before the library opens its display: losing it later, in the start or in
// play, ends the game with status 255 and a line on standard error.
void vigia_a_tela();

// Once everything of the game is released: ends the process by the signal
// that came, if one did, or else with `status`; the library's own exit
// runs either way, and gives the server back what the library changed of
// it (the pointer's acceleration).
[[noreturn]] void encerra(int status);

// When the game cannot start, whatever the cause: one text, on standard
// error always (for a terminal or a log) and in the box where one can be
// shown (caixa.h), then status -1, or the signal that came meanwhile. The
// text's lines have no line break after the last.
[[noreturn]] void falha(const std::string& texto);

}  // namespace saida
