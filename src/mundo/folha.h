#pragma once
// A player's sprite sheet: where each heading's frame lies, stored at twice
// the size it is drawn. The game, the art tool and the benchmarks all read it
// from here.
#include <cstdint>

namespace folha {

enum class Direcao { cima, baixo, direita, esquerda };

struct Quadro {
    std::int16_t sx, sy, l, h;  // corner in the sheet; size on screen
};

constexpr Quadro quadros[] = {
    {173, 5, 65, 177},    // up
    {11, 5, 65, 177},     // down
    {348, 154, 177, 65},  // right
    {349, 3, 177, 65},    // left
};

constexpr const Quadro& quadro(Direcao d) { return quadros[static_cast<int>(d)]; }

// The least a sheet must measure to hold every frame.
constexpr int largura = 703;
constexpr int altura = 359;

}  // namespace folha
