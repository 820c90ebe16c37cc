#pragma once
// The game's fixed numbers and names: the window, the sea's rhythm, the
// pictures and where the players start. The game, the art tool and the
// benchmarks read them from here; the pictures' paths come from
// CMakeLists.txt, which installs them too.
#include <cstdint>

#include "mundo/folha.h"
#include "mundo/imagens.h"

namespace mundo {

// The window, and the back buffer drawn into it.
constexpr int largura_tela = 800;
constexpr int altura_tela = 600;

// The sea is drawn at y = inicio_mar and scrolls down; once y reaches
// limite_mar it goes back to inicio_mar, so the window shows the picture's
// rows from -limite_mar + 1 down to altura_mar - 1, and the picture must
// repeat itself every periodo_mar rows.
constexpr std::int16_t inicio_mar = -1200;
constexpr std::int16_t limite_mar = -615;
constexpr int periodo_mar = limite_mar - inicio_mar;
constexpr int altura_mar = altura_tela - inicio_mar;
// The first of those rows: a sea no taller than this never reaches the window.
constexpr int primeira_linha_mar = 1 - limite_mar;

// The sea's rhythm: it moves in the first quadros_movendo of every
// ciclo_mar frames of a count that starts again at contagem_mar, so 469
// times in 1,000 frames (the count's last 10 frames move it 7 times).
constexpr std::int16_t ciclo_mar = 15;
constexpr std::int16_t quadros_movendo = 7;
constexpr std::int16_t contagem_mar = 1000;

// What follows a path's last '/': the file's own name.
constexpr const char* nome_do_arquivo(const char* caminho) {
    const char* nome = caminho;
    for (const char* c = caminho; *c; ++c)
        if (*c == '/') nome = c + 1;
    return nome;
}

// Both players start facing down, side by side, one pixel a frame.
constexpr folha::Direcao direcao_inicial = folha::Direcao::baixo;
constexpr std::int16_t inicio_x_jogador1 = 250;
constexpr std::int16_t inicio_x_jogador2 = 450;
constexpr std::int16_t inicio_y = 250;
constexpr std::int16_t velocidade = 1;

}  // namespace mundo
