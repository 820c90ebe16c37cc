#pragma once
// What the traced build of the game (rastreio.cpp) can be asked, through its
// environment, beside logging its calls.
#include <allegro.h>

namespace rastreio {

// Set, the window is asked of a driver the library does not have, so that it
// cannot open on a display that works, in the library's own words.
constexpr const char* sem_janela = "RASTREIO_SEM_JANELA";
constexpr int placa_que_nao_ha = AL_ID('N', 'A', 'D', 'A');

}  // namespace rastreio
