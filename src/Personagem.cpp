/*
 * Draws a figure, moves it by the keys and marks the sides on which another figure blocks it. The
 * movement methods read the flags that testa sets, and a flag holds until a later testa finds the
 * figures apart. conduz also changes the sheet rectangle and size, which Desenha and the next
 * testa use.
 */
#include "Personagem.h"

#include <allegro.h>

#include "mundo/folha.h"
#include "mundo/mundo.h"

namespace {

using mundo::altura_tela;
using mundo::largura_tela;

// Results stored back into a 16-bit field wrap around, as the game intends.
std::int16_t corta(int v) { return static_cast<std::int16_t>(v); }

using folha::Direcao;

}  // namespace

void Personagem::Desenha() {
    masked_stretch_blit(img, buffer, sx, sy, 2 * l, 2 * h, x, y, l, h);
}

void Personagem::Movimento() {
    if (key[KEY_UP] && y > 0 && !bloqueiacima) y = corta(y - vy);
    if (key[KEY_DOWN] && y + h < altura_tela && !bloqueiabaixo) y = corta(y + vy);
    if (key[KEY_RIGHT] && x + l < largura_tela && !bloqueiadireita) x = corta(x + vx);
    if (key[KEY_LEFT] && x > 0 && !bloqueiaesquerda) x = corta(x - vx);
}

void Personagem::conduz(int cima, int baixo, int direita, int esquerda) {
    Direcao d;
    // One direction per call, up first. A key whose way is blocked or at the edge gives way to the
    // next, so up and right held at y 0 go right if that side is free.
    if (key[cima] && y > 0 && !bloqueiacima)
        d = Direcao::cima;
    else if (key[baixo] && y + h < altura_tela && !bloqueiabaixo)
        d = Direcao::baixo;
    else if (key[direita] && x + l < largura_tela && !bloqueiadireita)
        d = Direcao::direita;
    else if (key[esquerda] && x > 0 && !bloqueiaesquerda)
        d = Direcao::esquerda;
    else
        return;

    const bool vertical = d == Direcao::cima || d == Direcao::baixo;
    // Turning keeps the figure centred on one axis.
    if (vertical && orientacao == 2) x = corta(x + (l / 2 - h / 2));
    // From a vertical pose with h 40 and l 20, y grows by 10, so a new height of 20 keeps the
    // middle at the old y + 20. It needs the old l and h, which are replaced just below.
    if (!vertical && orientacao == 1) y = corta(y + (h / 2 - l / 2));

    const folha::Quadro& q = folha::quadro(d);
    sx = q.sx;
    sy = q.sy;
    l = q.l;
    h = q.h;

    switch (d) {
    case Direcao::cima: y = corta(y - vy); break;
    case Direcao::baixo: y = corta(y + vy); break;
    case Direcao::direita: x = corta(x + vx); break;
    case Direcao::esquerda: x = corta(x - vx); break;
    }
    orientacao = vertical ? 1 : 2;
}

void Personagem::testa(const Personagem& outro) {
    // Edges included; the sums are at int width so they never wrap.
    const int ax = x, ay = y, ad = x + l, ab = y + h;
    const int bx = outro.getx(), by = outro.gety();
    const int bd = bx + outro.getl(), bb = by + outro.geth();

    // Contact sets one sideways flag here and one vertical flag below. With this figure at 0 to 10
    // on both axes and the other at 10 to 20 across and 5 to 15 down, right and down are both
    // blocked.
    if (ad >= bx && ax <= bx && ab >= by && ay <= bb)
        bloqueiadireita = true;
    else if (ax <= bd && ax >= bx && ab >= by && ay <= bb)
        bloqueiaesquerda = true;

    if (ay <= bb && ay >= by && ad >= bx && ax <= bd) {
        bloqueiacima = true;
        return;
    }
    if (ab >= by && ay <= by && ad >= bx && ax <= bd) {
        bloqueiabaixo = true;
        return;
    }
    // The only place the flags clear, and always all four together.
    bloqueiacima = bloqueiabaixo = bloqueiadireita = bloqueiaesquerda = false;
}
