#pragma once

#include "GerenciadorGrafico.h"
#include "Jogador.h"
#include "Jogador2.h"
#include "Jogo.h"

// The application: its constructor sets everything up and plays the game to
// the end; its destructor releases it all. The member order is the set-up
// order, and its reverse the release order.
class Principal {
public:
    Principal();
    ~Principal();
    Principal(const Principal&) = delete;
    Principal& operator=(const Principal&) = delete;

private:
    void Executar();
    void Inicializar();

    GerenciadorGrafico grafico;
    Jogo jogo;
    Jogador jogador;
    Jogador2 jogador2;
};
