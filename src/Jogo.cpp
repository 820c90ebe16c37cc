/*
 * Runs the game's frames over a back buffer: the sea and the players are drawn into it, one copy
 * shows it, and only then are collisions tested and positions changed. Inicializar and
 * setjogadores must both come before Iniciar, whose loop uses what they set. The players are
 * borrowed, while the buffer is freed here.
 */
#include "Jogo.h"

#include <string>

#include <allegro.h>

#include "Jogador.h"
#include "Jogador2.h"
#include "imagens/carrega_imagem.h"
#include "arranque/saida.h"
#include "mundo/mundo.h"
#include "arranque/sinais.h"

Jogo::~Jogo() { destroy_bitmap(buffer); }

void Jogo::Inicializar() {
    buffer = create_bitmap(mundo::largura_tela, mundo::altura_tela);
    if (!buffer)
        saida::falha("Cannot create the " + std::to_string(mundo::largura_tela) + " x " +
                       std::to_string(mundo::altura_tela) + " back buffer.");
    clear_bitmap(buffer);
    cenario.setbuffer(buffer);
    cenario.setimg(imagem::carrega(mundo::imagem_mar, imagem::Vaga::mar));
    cenario.setx(0);
    cenario.sety(mundo::inicio_mar);
    cenario.setv(1);
    cenario.setRV(0);
}

void Jogo::Iniciar() { Tela1(); }

void Jogo::Tela1() {
    // Unpaced on purpose: every speed in the game is in pixels per frame.
    while (!key[KEY_ESC] && !sinais::recebido) {
        cenario.Desenha();
        jogador->Desenha();
        jogador2->Desenha();
        blit(buffer, screen, 0, 0, 0, 0, mundo::largura_tela, mundo::altura_tela);
        jogador->testecolisao(jogador2);
        jogador2->testecolisao(jogador);
        cenario.Movimento();
        jogador->Movimento();
        jogador2->Movimento();
        // Without this the old frame would show wherever the next one's masked sprites leave
        // pixels untouched.
        clear_bitmap(buffer);
    }
}
