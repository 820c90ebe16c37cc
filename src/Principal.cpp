/*
 * Readies both players with the same starting frame, height and speed, hands them to the game and
 * runs it, all within the constructor.
 */
#include "Principal.h"

#include "imagens/carrega_imagem.h"
#include "mundo/folha.h"
#include "mundo/mundo.h"

namespace {

void prepara(Personagem& p, const Jogo& jogo, const char* arquivo, std::int16_t x) {
    p.setimg(imagem::carrega(arquivo, imagem::Vaga::folha));
    p.setbuffer(jogo.getbuffer());
    const folha::Quadro& q = folha::quadro(mundo::direcao_inicial);
    p.seth(q.h);
    p.setl(q.l);
    p.setx(x);
    p.sety(mundo::inicio_y);
    p.setvx(mundo::velocidade);
    p.setvy(mundo::velocidade);
    p.setsx(q.sx);
    p.setsy(q.sy);
}

}  // namespace

Principal::Principal() { Executar(); }

// Runs before the members' own destructors, so jogo and both players still exist here.
Principal::~Principal() { grafico.deinit(); }

void Principal::Executar() {
    Inicializar();
    jogo.Iniciar();
}

void Principal::Inicializar() {
    grafico.init();
    jogo.Inicializar();
    // Each call takes its buffer from jogo, so jogo.Inicializar comes first.
    prepara(jogador, jogo, mundo::imagem_jogador1, mundo::inicio_x_jogador1);
    prepara(jogador2, jogo, mundo::imagem_jogador2, mundo::inicio_x_jogador2);
    jogo.setjogadores(&jogador, &jogador2);
}
