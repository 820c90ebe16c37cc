#pragma once

#include "Cenario.h"

struct BITMAP;
class Jogador;
class Jogador2;

// Owns the back buffer and the sea, and runs the frame loop over both players.
class Jogo {
public:
    Jogo() = default;
    ~Jogo();
    Jogo(const Jogo&) = delete;
    Jogo& operator=(const Jogo&) = delete;

    void Inicializar();
    BITMAP* getbuffer() const { return buffer; }
    void setjogadores(Jogador* j1, Jogador2* j2) {
        jogador = j1;
        jogador2 = j2;
    }
    void Iniciar();
    void Tela1();

private:
    BITMAP* buffer = nullptr;
    Jogador* jogador = nullptr;
    Jogador2* jogador2 = nullptr;
    Cenario cenario;
};
