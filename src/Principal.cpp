#include "Principal.h"

namespace {

// Drawing reads the frames straight from the sheet, so it must hold them all.
constexpr int largura_folha = 703;
constexpr int altura_folha = 359;

void prepara(Personagem& p, const Jogo& jogo, const char* folha, std::int16_t x) {
    p.setimg(GerenciadorGrafico::carregaimagem(folha, largura_folha, altura_folha));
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
