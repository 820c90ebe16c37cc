#pragma once
// Where a picture goes in the game, apart from the loader: the text of a
// refusal (mensagem.h) must not name the library's BITMAP, since on Windows
// the system's headers have one of their own.
#include "mundo.h"

namespace imagem {

// A player's sprite sheet or the sea. The sizes a picture needs, and the
// advice when it is wrong, follow from it.
enum class Vaga { folha, mar };

// The sea is drawn from y = inicio_mar down to limite_mar - 1: the window
// shows its rows from this one to altura_mar - 1, and a sea no taller than
// this never reaches the window.
constexpr int primeira_linha_do_mar = 1 - mundo::limite_mar;

}  // namespace imagem
