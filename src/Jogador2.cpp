/*
 * Binds W, S, D and A to the shared steering and contact test.
 */
#include "Jogador2.h"

#include <allegro.h>

#include "Jogador.h"

Jogador2::~Jogador2() { destroy_bitmap(img); }

void Jogador2::Movimento() { conduz(KEY_W, KEY_S, KEY_D, KEY_A); }

void Jogador2::testecolisao(Jogador* outro) { testa(*outro); }
