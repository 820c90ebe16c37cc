// The frame loop and the game's set-up, on the real classes: players that
// count their frames and hold Escape after N of them let Tela1 run exactly N.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include <unistd.h>

#include <gtest/gtest.h>

#include "Jogo.h"
#include "apoio.h"
#include "conselhos.h"
#include "imagens/carrega_imagem.h"
#include "imagens/mensagem.h"
#include "figuras.h"
#include "arranque/sinais.h"

namespace {

// Player 2 ends the loop: it is the last to move in a frame.
struct Contado1 : apoio::J1 {
    int frames = 0;
    std::string bloqueios_ao_mover;
    void Movimento() override {
        bloqueios_ao_mover = bloqueios();
        ++frames;
        apoio::J1::Movimento();
    }
};

struct Contado2 : apoio::J2 {
    int frames = 0;
    int ate = 0;
    std::function<void(int)> depois;  // runs after frame n has moved
    void Movimento() override {
        ++frames;
        apoio::J2::Movimento();
        if (depois) depois(frames);
        if (frames == ate) key[KEY_ESC] = 1;
    }
};

class Laco : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        set_color_depth(GetParam());
        apoio::solta_teclas();
        apoio::imagens_boas(pasta);
        tela = create_bitmap(800, 600);
        sentinela = makecol(9, 99, 199);
        clear_to_color(tela, sentinela);
        antes = screen;
        screen = tela;
        jogo.Inicializar();
        j1.setimg(apoio::folha_plana(vermelho(), vermelho(), vermelho(), vermelho()));
        j2.setimg(apoio::folha_plana(verde(), verde(), verde(), verde()));
        for (Personagem* p : {static_cast<Personagem*>(&j1), static_cast<Personagem*>(&j2)}) p->setbuffer(jogo.getbuffer());
        j1.inicia(250, 250);
        j2.inicia(450, 250);
        jogo.setjogadores(&j1, &j2);
    }
    void TearDown() override {
        screen = antes;
        destroy_bitmap(tela);
        apoio::solta_teclas();
    }
    int vermelho() const { return makecol(255, 0, 0); }
    int verde() const { return makecol(0, 255, 0); }
    void roda(int n) {
        j2.ate = n;
        jogo.Iniciar();
    }
    // Which sea row the window shows at its top left.
    int linha_na_tela() const { return apoio::linha_do_mar(getpixel(tela, 0, 0)); }

    apoio::PastaDeJogo pasta;
    BITMAP* tela = nullptr;
    BITMAP* antes = nullptr;
    int sentinela = 0;
    Jogo jogo;
    Contado1 j1;
    Contado2 j2;
};

TEST_P(Laco, EscapeAlreadyHeldDrawsNothing) {
    key[KEY_ESC] = 1;
    jogo.Iniciar();
    EXPECT_EQ(j1.frames + j2.frames, 0);
    for (int y = 0; y < 600; y += 7)
        for (int x = 0; x < 800; x += 7) ASSERT_EQ(getpixel(tela, x, y), sentinela) << "at " << x << ", " << y;
}

TEST_P(Laco, RunsExactlyTheFramesUntilEscapeIsHeld) {
    j2.inicia(600, 250);
    key[KEY_RIGHT] = 1;
    key[KEY_S] = 1;
    roda(100);
    EXPECT_EQ(j1.frames, 100);
    EXPECT_EQ(j2.frames, 100);
    // Player 1 turned wide on its first move (y + 56), then went 100 right.
    EXPECT_EQ(j1.getx(), 350);
    EXPECT_EQ(j1.gety(), 306);
    EXPECT_EQ(j2.gety(), 350);
    // The window shows the state before the last frame's moves: the sea after
    // 99 moves (six groups of 15 and 9 more: 49 steps), player 1 at x 349 and
    // player 2 at y 349.
    EXPECT_EQ(linha_na_tela(), 1200 - 49);
    EXPECT_EQ(getpixel(tela, 349, 306), vermelho()) << "player 1's left edge after 99 moves";
    EXPECT_NE(getpixel(tela, 348, 306), vermelho());
    EXPECT_EQ(getpixel(tela, 600, 349), verde()) << "player 2's top edge after 99 moves";
    EXPECT_NE(getpixel(tela, 600, 348), verde());
    // The frame ends with the back buffer cleared.
    BITMAP* b = jogo.getbuffer();
    for (int y = 0; y < 600; y += 5)
        for (int x = 0; x < 800; x += 5) ASSERT_EQ(getpixel(b, x, y), 0) << "back buffer at " << x << ", " << y;
}

TEST_P(Laco, DrawsSeaThenPlayerOneThenPlayerTwoBeforeAnyoneMoves) {
    // Both players on the same spot: player 2 is drawn last, on top.
    j1.inicia(300, 300);
    j2.inicia(300, 300);
    key[KEY_UP] = 1;
    key[KEY_W] = 1;
    roda(1);
    EXPECT_EQ(getpixel(tela, 300, 300), verde());
    EXPECT_EQ(linha_na_tela(), 1200) << "the first frame shows the sea at -1200";
    // Both blocked moving up by the test of the same frame.
    EXPECT_EQ(j1.bloqueios_ao_mover, "c-d-");
    EXPECT_EQ(j1.gety(), 300);
    EXPECT_EQ(j2.gety(), 300);
}

TEST_P(Laco, EscapeDuringAFrameFinishesIt) {
    // Escape goes down in the middle of frame 3: the frame still shows, and
    // the loop stops at the next test.
    j2.depois = [this](int n) {
        if (n == 3) key[KEY_ESC] = 1;
    };
    key[KEY_D] = 1;
    roda(-1);
    EXPECT_EQ(j2.frames, 3);
    EXPECT_EQ(getpixel(jogo.getbuffer(), 0, 0), 0) << "the clear of frame 3 ran";
}

TEST_P(Laco, ASignalEndsItAtTheNextTopAsEscapeDoes) {
    // Noted during frame 3, as the game's handler notes one; Escape after
    // frame 10 only stops a loop that missed it.
    j2.depois = [](int n) {
        if (n == 3) sinais::recebido = SIGTERM;
    };
    roda(10);
    sinais::recebido = 0;
    EXPECT_EQ(j1.frames, 3);
    EXPECT_EQ(j2.frames, 3);
    EXPECT_EQ(getpixel(jogo.getbuffer(), 0, 0), 0) << "the clear of frame 3 ran";
}

TEST_P(Laco, WhatTheSeaLeavesUncoveredShowsColourZero) {
    // A sea shorter than the window: its lower part is never covered.
    pasta.grava("mar.bmp", apoio::mar_numerado(800, 1500));
    Jogo curto;
    curto.Inicializar();
    j1.setbuffer(curto.getbuffer());
    j2.setbuffer(curto.getbuffer());
    curto.setjogadores(&j1, &j2);
    j2.ate = 2;
    curto.Iniciar();
    EXPECT_EQ(getpixel(tela, 700, 100), apoio::cor_da_linha(1299));
    EXPECT_EQ(getpixel(tela, 700, 400), 0);
}

INSTANTIATE_TEST_SUITE_P(Profundidades, Laco, ::testing::Values(32, 16),
                         [](const auto& i) { return std::to_string(i.param) + "bpp"; });

// Start-up faults end the game with status -1 and a message naming the file,
// on standard error, where the death test reads it (with no system driver
// there is no box).
void carrega_ou_morre(const char* nome, imagem::Vaga vaga) {
    destroy_bitmap(imagem::carrega(nome, vaga));
    std::fprintf(stderr, "loaded\n");
    std::exit(0);
}

TEST(CarregaImagem, NamesTheFileTheFaultWhatToDoAndWhereInShortLines) {
    set_color_depth(32);
    apoio::PastaDeJogo pasta;
    // The template, where the game finds it in a checkout.
    std::filesystem::create_directory(pasta.raiz() + "/docs");
    std::ofstream(pasta.raiz() + "/docs/modelo-folha.png") << "a picture";
    const std::string boa = apoio::bytes_bmp(703, 359);
    const std::string v5 = apoio::bytes_bmp_v5(703, 359);
    using mensagem::em_linhas;
    const std::string gimp = em_linhas(conselho::gimp(conselho::Fundo::magenta, "x.bmp"));
    // The player's own picture, wherever it is, saved as this file.
    const std::string da_sua = em_linhas(conselho::da_sua("boat.png")) + "\n"
                               "convert boat.png -background magenta -flatten -type TrueColor \\\n"
                               "  BMP3:" + pasta.caminho("x.bmp") + "\n" + gimp;
    const std::string modelo = em_linhas(conselho::modelo) + "\n" + pasta.raiz() + "/docs/modelo-folha.png\n" +
                               conselho::salve_como_png + "\n" + da_sua;
    const struct {
        const char* nome;
        std::function<void()> prepara;
        imagem::Vaga vaga;
        std::string depois;  // what follows the first line
    } casos[] = {
        {"missing", [] {}, imagem::Vaga::folha,
         "No such file or directory.\n" + conselho::onde_iniciar + "\n" + conselho::procurada_em + "\n" + pasta.raiz()},
        {"empty", [&] { pasta.grava_bytes("x.bmp", ""); }, imagem::Vaga::mar,
         "The file is empty.\n" + conselho::frase(conselho::vazio)},
        {"plain text", [&] { pasta.grava_bytes("x.bmp", "not a picture\n"); }, imagem::Vaga::folha,
         "It is not a BMP image the game can read.\n" + conselho::salve_a_sua + "\n" + da_sua},
        {"newer header", [&] { pasta.grava_bytes("x.bmp", v5); }, imagem::Vaga::folha,
         "Its header is 124 bytes long, a newer kind the game cannot read.\n" +
             em_linhas(conselho::com_imagemagick(conselho::salve_folha)) + "\n"
         "convert x.bmp -background magenta -flatten -type TrueColor BMP3:x.bmp\n" + gimp},
        {"cut short", [&] { pasta.grava_bytes("x.bmp", boa.substr(0, boa.size() - 1)); }, imagem::Vaga::folha,
         "The file is cut short (758261 bytes of 758262).\n" + conselho::frase(conselho::cortado)},
        {"a directory", [&] { std::filesystem::create_directory(pasta.caminho("x.bmp")); }, imagem::Vaga::mar,
         "It is a directory, not an image file.\n" + conselho::frase(conselho::em_seu_lugar)},
        {"sheet one column short", [&] { pasta.grava_bytes("x.bmp", apoio::bytes_bmp(702, 359)); },
         imagem::Vaga::folha, "The image is 702 x 359 pixels, it must be at least 703 x 359.\n" + modelo},
        {"sheet one row short", [&] { pasta.grava_bytes("x.bmp", apoio::bytes_bmp(703, 358)); }, imagem::Vaga::folha,
         "The image is 703 x 358 pixels, it must be at least 703 x 359.\n" + modelo},
        // Drawn from row 1200 up to row 616 at most, a sea of 616 rows is
        // never seen.
        {"sea never seen", [&] { pasta.grava_bytes("x.bmp", apoio::bytes_bmp(800, 616)); }, imagem::Vaga::mar,
         "The image is 800 x 616 pixels, and a sea must be at least 617 rows tall\nto be seen at all.\n" +
             em_linhas(conselho::com_imagemagick(conselho::ladrilho)) + "\n"
         "convert x.bmp -crop 800x585+0+0 +repage -resize '800x585!' \\\n"
         "  -duplicate 3 -append -crop 800x1800+0+0 +repage -type TrueColor \\\n"
         "  BMP3:x.bmp"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        std::filesystem::remove_all(pasta.caminho("x.bmp"));
        c.prepara();
        const std::string esperado = "Cannot load " + pasta.caminho("x.bmp") + ":\n" + c.depois + "\n";
        EXPECT_EXIT(carrega_ou_morre("Arquivos//Imagens//x.bmp", c.vaga), ::testing::ExitedWithCode(255),
                    "^" + apoio::literal(esperado) + "$");
    }
    // Loaded: a sheet just large enough, and a sea just tall enough to be
    // seen, which is noted (here on standard error alone: no X, no box).
    pasta.grava_bytes("x.bmp", boa);
    EXPECT_EXIT(carrega_ou_morre("Arquivos//Imagens//x.bmp", imagem::Vaga::folha), ::testing::ExitedWithCode(0),
                "^loaded\n$");
    pasta.grava_bytes("x.bmp", apoio::bytes_bmp(800, 617));
    EXPECT_EXIT(carrega_ou_morre("Arquivos//Imagens//x.bmp", imagem::Vaga::mar), ::testing::ExitedWithCode(0),
                "^The sea is 800 x 617 pixels, less than the 800 x 1800 that covers the\n"
                "window, so part of each pass is black:\n" + apoio::literal(pasta.caminho("x.bmp")) +
                    "\n(.+\n)+loaded\n$");
    pasta.grava_bytes("x.bmp", apoio::bytes_bmp(800, 1800));
    EXPECT_EXIT(carrega_ou_morre("Arquivos//Imagens//x.bmp", imagem::Vaga::mar), ::testing::ExitedWithCode(0),
                "^loaded\n$");
}

}  // namespace
