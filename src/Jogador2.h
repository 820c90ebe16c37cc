#pragma once

#include "Personagem.h"

class Jogador;

// Player 2: steered with the W/S/D/A keys; owns its sprite sheet.
class Jogador2 : public Personagem {
public:
    Jogador2() = default;
    ~Jogador2();

    void Movimento() override;
    void testecolisao(Jogador* outro);
};
