#pragma once
// The signals that end a program from outside: a desktop's logout, a closed
// terminal, Ctrl-C and Ctrl-\ (HUP, TERM, INT, QUIT). The game only notes
// one: the frame loop ends on it at the top of its next frame, as on
// Escape, everything is released as usual, and then the process ends by
// that very signal, as its parent expects. On Windows only TERM, which the
// library raises for Ctrl+Alt+End, ending with exit code 3.
#include <csignal>

namespace sinais {

// The signal that asked the game to end, or 0.
inline volatile std::sig_atomic_t recebido = 0;

// Before the library starts: notes which of them the parent ignores (nohup,
// a background job), so that those stay ignored.
void prepara();
// Once the library has put in its own handlers, which shut it down from
// inside the handler while the game may still be drawing: ours instead.
void instala();
// Once everything of the game is released: ends the process by the signal
// that came, as the signal itself would have; returns if none came.
void encerra_se_veio();

}  // namespace sinais
