#pragma once

#include <cstdint>

struct BITMAP;

// One figure on the screen: its sprite sheet, where it stands, which frame of
// the sheet it shows and which directions the other figure bars.
class Personagem {
public:
    Personagem() = default;
    Personagem(const Personagem&) = delete;
    Personagem& operator=(const Personagem&) = delete;

    void setimg(BITMAP* b) { img = b; }
    BITMAP* getimg() const { return img; }
    void setbuffer(BITMAP* b) { buffer = b; }
    void setx(std::int16_t v) { x = v; }
    std::int16_t getx() const { return x; }
    void sety(std::int16_t v) { y = v; }
    std::int16_t gety() const { return y; }
    void seth(std::int16_t v) { h = v; }
    std::int16_t geth() const { return h; }
    void setl(std::int16_t v) { l = v; }
    std::int16_t getl() const { return l; }
    void setvx(std::int16_t v) { vx = v; }
    std::int16_t getvx() const { return vx; }
    void setvy(std::int16_t v) { vy = v; }
    std::int16_t getvy() const { return vy; }
    void setsx(std::int16_t v) { sx = v; }
    std::int16_t getsx() const { return sx; }
    void setsy(std::int16_t v) { sy = v; }
    std::int16_t getsy() const { return sy; }

    void Desenha();
    virtual void Movimento();

protected:
    // Never deleted through the base: the players are members of Principal.
    ~Personagem() = default;

    // The players' steering: one step per frame, first held key that may act,
    // in the order up, down, right, left; turning shifts the figure.
    void conduz(int cima, int baixo, int direita, int esquerda);
    // Sets or clears this figure's blocking flags against the other figure.
    void testa(const Personagem& outro);

    BITMAP* img = nullptr;
    BITMAP* buffer = nullptr;
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t h = 0;
    std::int16_t l = 0;
    std::int16_t vx = 0;
    std::int16_t vy = 0;
    std::int16_t sx = 0;
    std::int16_t sy = 0;
    std::int16_t orientacao = 1;  // 1 tall (moving up/down), 2 wide (right/left)
    bool bloqueiacima = false;
    bool bloqueiabaixo = false;
    bool bloqueiadireita = false;
    bool bloqueiaesquerda = false;
};
