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

// Before the library starts: holds them back, so that none reaches the
// handlers the library puts in (they shut the library down from inside the
// handler, which is not safe while it starts), and the threads it starts
// are born with them held back; and notes which of them
// the parent ignores (nohup, a background job), so that those stay ignored.
void prepara();
// Once the library has put in its own handlers: ours instead, and then lets
// them through, one that came meanwhile included (one the parent ignores is
// dropped).
void instala();
// Once everything of the game is released and the library takes no more
// input (saida.h): ends the process by the signal that came, the library's
// exit run first, as the signal itself would have; returns if none came.
// Either way, one that comes later, until the process is gone, changes
// nothing: no other status, no core.
void encerra_se_veio();

}  // namespace sinais
