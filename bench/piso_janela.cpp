// The floor in a real window: the calls a game frame makes, made directly on
// the game's own images, until Escape. No game objects.
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <allegro.h>

#include "mundo/folha.h"
#include "mundo/mundo.h"

int main() {
    if (install_allegro(SYSTEM_AUTODETECT, &errno, atexit) != 0) return 255;
    const int profundidade = desktop_color_depth();
    // A depth of 0 means the desktop's is unknown, and 32 takes its place. This has to come before
    // the window opens and the images load, since both use the current colour depth.
    set_color_depth(profundidade ? profundidade : 32);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, mundo::largura_tela, mundo::altura_tela, 0, 0) != 0) return 255;
    install_timer();
    install_keyboard();
    install_mouse();
    BITMAP* b = create_bitmap(mundo::largura_tela, mundo::altura_tela);
    BITMAP* mar = load_bitmap(mundo::imagem_mar, nullptr);
    BITMAP* f1 = load_bitmap(mundo::imagem_jogador1, nullptr);
    BITMAP* f2 = load_bitmap(mundo::imagem_jogador2, nullptr);
    constexpr folha::Quadro q = folha::quadro(mundo::direcao_inicial);
    constexpr int x1 = mundo::inicio_x_jogador1, x2 = mundo::inicio_x_jogador2, y0 = mundo::inicio_y;
    if (!b || !mar || !f1 || !f2) {
        std::fprintf(stderr, "piso_janela: cannot load the images\n");
        return 255;
    }
    clear_bitmap(b);
    // The sea moves one pixel in each frame, with y running from inicio_mar to limite_mar - 1
    // before it starts over. Nothing paces the loop, so frames come as fast as the calls allow.
    for (int y = mundo::inicio_mar; !key[KEY_ESC];) {
        draw_sprite(b, mar, 0, y);
        masked_stretch_blit(f1, b, q.sx, q.sy, 2 * q.l, 2 * q.h, x1, y0, q.l, q.h);
        masked_stretch_blit(f2, b, q.sx, q.sy, 2 * q.l, 2 * q.h, x2, y0, q.l, q.h);
        // A copy of this full size to the screen is what the preloaded counter counts, so each
        // frame makes exactly one.
        blit(b, screen, 0, 0, 0, 0, mundo::largura_tela, mundo::altura_tela);
        clear_bitmap(b);
        if (++y >= mundo::limite_mar) y = mundo::inicio_mar;
    }
    destroy_bitmap(f2);
    destroy_bitmap(f1);
    destroy_bitmap(mar);
    destroy_bitmap(b);
    return 0;
}
END_OF_MAIN()
