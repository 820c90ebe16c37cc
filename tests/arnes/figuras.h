#pragma once
// Test views of the figures: the same classes, with the blocking flags and the
// orientation opened up for reading and setting.
#include "Jogador.h"
#include "Jogador2.h"
#include "Personagem.h"

namespace apoio {

template <class Base>
struct Aberto : Base {
    using Base::bloqueiabaixo;
    using Base::bloqueiacima;
    using Base::bloqueiadireita;
    using Base::bloqueiaesquerda;
    using Base::orientacao;

    // The start values the game gives a player, at (x, y).
    void inicia(std::int16_t x, std::int16_t y) {
        this->seth(177);
        this->setl(65);
        this->setx(x);
        this->sety(y);
        this->setvx(1);
        this->setvy(1);
        this->setsx(11);
        this->setsy(5);
    }
    void poe(std::int16_t x, std::int16_t y, std::int16_t l, std::int16_t h) {
        this->setx(x);
        this->sety(y);
        this->setl(l);
        this->seth(h);
        orientacao = l > h ? 2 : 1;
    }
    // Flags as a string "cbde": up, down, right, left; '-' where clear.
    std::string bloqueios() const {
        return std::string{bloqueiacima ? 'c' : '-', bloqueiabaixo ? 'b' : '-', bloqueiadireita ? 'd' : '-',
                           bloqueiaesquerda ? 'e' : '-'};
    }
    void bloqueia(const std::string& f) {
        bloqueiacima = f[0] == 'c';
        bloqueiabaixo = f[1] == 'b';
        bloqueiadireita = f[2] == 'd';
        bloqueiaesquerda = f[3] == 'e';
    }
};

struct Figura : Aberto<Personagem> {};
using J1 = Aberto<Jogador>;
using J2 = Aberto<Jogador2>;

}  // namespace apoio
