#include "Principal.h"

#include "folha.h"

namespace {

void prepara(Personagem& p, const Jogo& jogo, const char* arquivo, std::int16_t x) {
    // Drawing reads the frames straight from the sheet, so it must hold them all.
    p.setimg(GerenciadorGrafico::carregaimagem(arquivo, folha::largura, folha::altura));
    p.setbuffer(jogo.getbuffer());
    p.seth(177);
    p.setl(65);
    p.setx(x);
    p.sety(250);
    p.setvx(1);
    p.setvy(1);
    p.setsx(11);
    p.setsy(5);
}

}  // namespace

Principal::Principal() { Executar(); }

Principal::~Principal() { grafico.deinit(); }

void Principal::Executar() {
    Inicializar();
    jogo.Iniciar();
}

void Principal::Inicializar() {
    grafico.init();
    jogo.Inicializar();
    prepara(jogador, jogo, "Arquivos//Imagens//Objeto1b.bmp", 250);
    prepara(jogador2, jogo, "Arquivos//Imagens//Objeto2b.bmp", 450);
    jogo.setjogadores(&jogador, &jogador2);
}
