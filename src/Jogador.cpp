/*
 * Binds the arrow keys to the shared steering and contact test.
 */
#include "Jogador.h"

#include <allegro.h>

#include "Jogador2.h"

Jogador::~Jogador() { destroy_bitmap(img); }

void Jogador::Movimento() { conduz(KEY_UP, KEY_DOWN, KEY_RIGHT, KEY_LEFT); }

void Jogador::testecolisao(Jogador2* outro) { testa(*outro); }
