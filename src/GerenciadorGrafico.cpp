#include "GerenciadorGrafico.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <allegro.h>

#include "imagem_bmp.h"
#include "mensagem.h"


void GerenciadorGrafico::init() {
    if (install_allegro(SYSTEM_AUTODETECT, &errno, atexit) != 0) {
        // No system driver is left, so no library call may follow, not even
        // the message box.
        std::fprintf(stderr, "jogo: the game could not start: %s\n",
                     allegro_error[0] ? allegro_error : "the library found no display to open");
        std::exit(-1);
    }
    int profundidade = desktop_color_depth();
    if (profundidade == 0) profundidade = 32;
    set_color_depth(profundidade);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, 800, 600, 0, 0) != 0) {
        allegro_message("%s", allegro_error);
        std::exit(-1);
    }
    install_timer();
    // Without the keyboard Escape could never end the game.
    if (install_keyboard() != 0)
        falha(mensagem::em_linhas(std::string("The keyboard could not be installed: ") + allegro_error + "."));
    install_mouse();
}

void GerenciadorGrafico::deinit() { clear_keybuf(); }

void GerenciadorGrafico::falha(const std::string& texto) {
    // The library's box may only be shown outside a graphics mode: over a
    // live window it can be painted over, and the player sees a frozen game.
    set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
#ifndef _WIN32
    // For a player who started the game from a terminal, or a log.
    std::fprintf(stderr, "%s\n", texto.c_str());
#endif
    allegro_message("%s", texto.c_str());
    std::exit(-1);
}

BITMAP* GerenciadorGrafico::carregaimagem(const char* caminho, int largura, int altura) {
    // The library's reader trusts the file, so it sees only files that pass.
    const bmp::Exame exame = bmp::examina(caminho);
    std::string motivo = exame.defeito;
    if (motivo.empty() && (exame.largura < largura || exame.altura < altura)) {
        motivo = "the image is " + std::to_string(exame.largura) + " x " + std::to_string(exame.altura) +
                 " pixels, it must be at least " + std::to_string(largura) + " x " + std::to_string(altura);
    }
    BITMAP* imagem = motivo.empty() ? load_bitmap(caminho, nullptr) : nullptr;
    if (motivo.empty() && !imagem) motivo = "the library could not load it";
    if (!motivo.empty()) {
        // The path is relative: a player who started the game elsewhere needs
        // to know where it was looked for.
        std::error_code erro;
        falha(mensagem::imagem_recusada(caminho, motivo, exame.ausente, std::filesystem::current_path(erro).string()));
    }
    return imagem;
}
