#include "GerenciadorGrafico.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include <allegro.h>

#include "arranque/caixa.h"
#include "arranque/saida.h"
#include "imagens/mensagem.h"
#include "mundo/mundo.h"
#include "arranque/sinais.h"
#include "arranque/teclado.h"

void GerenciadorGrafico::init() {
    sinais::prepara();
    saida::vigia_a_tela();
    if (install_allegro(SYSTEM_AUTODETECT, &errno, atexit) != 0)
        saida::falha(std::string("jogo: the game could not start: ") +
                       (allegro_error[0] ? allegro_error : "the library found no display to open"));
    // The library has put in its handlers: ours replace them, and what came
    // meanwhile comes through.
    sinais::instala();
    int profundidade = desktop_color_depth();
    if (profundidade == 0) profundidade = 32;
    set_color_depth(profundidade);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, mundo::largura_tela, mundo::altura_tela, 0, 0) != 0)
        saida::falha(allegro_error);
    caixa::marca_janela();
    install_timer();
    // Without the keyboard Escape could never end the game.
    if (install_keyboard() != 0)
        saida::falha(mensagem::em_linhas(std::string("The keyboard could not be installed: ") + allegro_error + "."));
    teclado::le_as_seguras();
    install_mouse();
}

void GerenciadorGrafico::deinit() { clear_keybuf(); }
