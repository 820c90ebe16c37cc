#pragma once

#include "Personagem.h"

class Jogador2;

// Player 1: steered with the arrow keys; owns its sprite sheet.
class Jogador : public Personagem {
public:
    Jogador() = default;
    ~Jogador();

    void Movimento() override;
    void testecolisao(Jogador2* outro);
};
