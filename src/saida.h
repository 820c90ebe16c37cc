#pragma once
// How the process ends, every way it can: with its status once the game is
// over (Escape, a failed start), by the signal that asked it to end
// (sinais.h), and at once when the X display is lost.
namespace saida {

// Before the library opens its display: losing it later, in the start or in
// play, ends the game with status 255 and a line on standard error.
void vigia_a_tela();

// Once everything of the game is released: ends the process by the signal
// that came, if one did, or else with `status`; the library's own exit
// runs either way, and gives the server back what the library changed of
// it (the pointer's acceleration).
[[noreturn]] void encerra(int status);

}  // namespace saida
