#pragma once
// A note for the player that does not stop play: something the game takes
// but shows otherwise than meant (a sea that does not cover the window).
// On standard error at once; on X also in a box of its own, beside the game,
// that never takes the keyboard and closes by itself; on Windows in the
// library's box once the game has ended, since over a live window it would
// be painted over and would take the keyboard.
#include <string>

namespace nota {

void mostra(const std::string& texto);

}  // namespace nota
