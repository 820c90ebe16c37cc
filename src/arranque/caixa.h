#pragma once
// The game's boxes for the player. On X they are xmessage windows the game
// starts itself; on Windows a message box of the system's; with any other
// system driver (one chosen in allegro.cfg), or none at all, there is none.
#include <string>

#include <sys/types.h>

namespace caixa {

// The boxes' title: the game's name, as its menu entry and Windows'
// Properties give it.
constexpr const char* titulo = "Jogo";

// A start-up failure: shown only outside a graphics mode (over a live
// window it can be painted over); returns once the box is closed (OK, or on
// X a signal that sinais.h notes), or at once when there is no box.
void mostra(const std::string& texto);

// A note that does not stop play: something the game takes but shows
// otherwise than meant (a sea that does not cover the window). On standard
// error at once; on X also in a box beside the game that never takes the
// keyboard and closes by itself; on Windows in the message box once the
// game has ended, since over a live window it would be painted over and
// would take the keyboard.
void nota(const std::string& texto);

// Once the game's window is open: on X it is marked with the game's pid
// (_NET_WM_PID), by which the launcher's note finds it.
void marca_janela();

#ifndef _WIN32
// The same boxes for another program on the display, the launcher's note
// (src/nota.cpp), whatever the library's driver.
namespace x {
void falha(const std::string& texto);
// Beside the shown window of the process `jogo` once there is one, until
// the note closes; a child of `jogo` waits as long as it lives.
void nota(const std::string& texto, pid_t jogo);
}  // namespace x
#endif

}  // namespace caixa
