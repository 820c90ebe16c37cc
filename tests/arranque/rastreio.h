#pragma once
// What the traced build of the game (rastreio.cpp) can be asked, through its
// environment, beside logging its calls, and how its log is read.
#include <sstream>
#include <string>
#include <vector>

#include <allegro.h>

namespace rastreio {

// Set, the window is asked of a driver the library does not have, so that it
// cannot open on a display that works, in the library's own words.
constexpr const char* sem_janela = "RASTREIO_SEM_JANELA";
constexpr int placa_que_nao_ha = AL_ID('N', 'A', 'D', 'A');

// The calls it logged, from its standard error.
inline std::vector<std::string> linhas(const std::string& erro) {
    std::vector<std::string> l;
    std::istringstream in(erro);
    for (std::string s; std::getline(in, s);)
        if (s.rfind("rastreio: ", 0) == 0) l.push_back(s.substr(10));
    return l;
}

// Standard error as the player reads it: what the log left out.
inline std::string sem_rastreio(const std::string& erro) {
    std::string texto;
    std::istringstream in(erro);
    for (std::string s; std::getline(in, s);)
        if (s.rfind("rastreio: ", 0) != 0) texto += s + (in.eof() ? "" : "\n");
    return texto;
}

}  // namespace rastreio
