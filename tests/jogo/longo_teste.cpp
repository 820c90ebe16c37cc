// Long play: both players at it for tens of thousands of frames, player 1
// drifting along the top border until its x wraps past 32767 and then steered
// back into view. Frames are counted off the sea's known rhythm.
// Memory must stay flat; the sanitizer build must find nothing.
#include <regex>

#include "partida.h"

namespace {

using namespace partida;

// Frames counted off the screen: the sea steps 469 times in every 1,000
// frames, and a sample every few tens of milliseconds sees each step (a pass
// is 585 steps).
class Quadros {
public:
    void olha(const janela::Cor& c) {
        const int r = linha(c) - meio;
        if (antes >= 0 && r >= 0) passos += ((antes - r) % 585 + 585) % 585;
        antes = r;
    }
    long quadros() const { return passos * 1000 / 469; }
    static constexpr int x = 400, meio = 300;  // clear of both figures here

private:
    int antes = -1;
    long passos = 0;
};

class Longa : public Partida {
protected:
    // A sanitized build holds freed blocks back for a while (its quarantine,
    // shared and per thread), which reads as growth; without it the memory is
    // the game's own, and leaks are still reported when the game ends.
    std::vector<std::string> ambiente() const override {
        return {"ASAN_OPTIONS=quarantine_size_mb=0:thread_local_quarantine_size_kb=0"};
    }
};

TEST_P(Longa, DriftWrapsPast32767AndComesBackWithMemoryFlat) {
    // Player 2 to the bottom left, where it goes on cycling clear of the top.
    segura_ate_parar({"s"});
    segura_ate_parar({"a"});
    // Once the game has played a while: some 8,500 frames, seven passes of
    // the sea.
    ASSERT_TRUE(Rolagem(x->d(), w).rola(4000)) << "the game stopped drawing; stderr: " << jogo->erro();
    const long antes = processo::memoria(jogo->pid(), "VmRSS");

    // Holds the keys until `pronto`, `limite` frames or `prazo`, player 2 busy
    // meanwhile; returns the frames counted.
    const char* ciclo[] = {"d", "s", "a"};
    int k = 0;
    constexpr auto prazo = std::chrono::minutes(5);
    auto joga = [&](std::initializer_list<const char*> teclas, long limite, const std::function<bool()>& pronto) {
        Quadros q;
        for (const char* t : teclas) janela::aperta(x->d(), t);
        auto troca = std::chrono::steady_clock::now();
        const auto fim = troca + prazo;
        janela::aperta(x->d(), ciclo[0]);
        bool feito = false;
        while (!feito && q.quadros() < limite && jogo->vivo() && std::chrono::steady_clock::now() < fim) {
            std::this_thread::sleep_for(20ms);
            q.olha(janela::captura(x->d(), w, Quadros::x, Quadros::meio));
            if (std::chrono::steady_clock::now() - troca > 300ms) {
                janela::solta(x->d(), ciclo[k % 3]);
                janela::aperta(x->d(), ciclo[++k % 3]);
                troca = std::chrono::steady_clock::now();
                feito = pronto();
            }
        }
        janela::solta(x->d(), ciclo[k % 3]);
        for (const char* t : teclas) janela::solta(x->d(), t);
        return q.quadros();
    };

    // Up and left on the top border walk player 1 right without end, 55
    // pixels every 57 frames: past 32767 within about 34,000 frames.
    const long deriva = joga({"Up", "Left"}, 38000, [] { return false; });
    ASSERT_TRUE(jogo->vivo()) << "the game died; stderr: " << jogo->erro();
    ASSERT_GE(deriva, 38000) << "frames counted in " << prazo.count() << " minutes: too slow to wrap";
    EXPECT_EQ(olha().jogador[0].quadro, nenhum) << texto(0, le(ultima).jogador[0]) << ": it should be far away";

    // Wrapped, its x is near -32768: left is barred and right brings it back
    // in from the left border within about 32,600 frames. Off to the right,
    // unwrapped, nothing would: right is barred there.
    bool voltou = false;
    const long volta = joga({"Right"}, 40000, [&] { return voltou = olha().jogador[0].quadro != nenhum; });
    ASSERT_TRUE(jogo->vivo()) << "the game died; stderr: " << jogo->erro();
    ASSERT_TRUE(voltou) << "player 1 did not come back from the left in " << volta
                        << " frames of the right key: did x not wrap?";
    const Cena c = segura_ate_parar({"Right"});
    // Turned wide on the top border (y 56) and stopped at the right border.
    EXPECT_TRUE(em(c, 0, direita, 623, 56, 177, 65));

    const long depois = processo::memoria(jogo->pid(), "VmRSS");
    EXPECT_LT(depois - antes, 1024) << "resident memory grew from " << antes << " kB to " << depois << " kB";
    janela::aperta(x->d(), "Escape");
    const auto status = jogo->espera(processo::paciencia);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0);
}

INSTANTIATE_TEST_SUITE_P(Profundidade, Longa, ::testing::Values(24),
                         [](const auto& i) { return std::to_string(i.param) + "bits"; });

// The sanitizer build through a play with turns, borders and blocking.
class Sanitizada : public Partida {
protected:
    std::string programa() const override { return SANITIZADO_BIN; }
    std::vector<std::string> ambiente() const override {
        return {"ASAN_OPTIONS=detect_leaks=1:abort_on_error=0", "UBSAN_OPTIONS=print_stacktrace=1"};
    }
};

TEST_P(Sanitizada, NoInvalidAccessNoUndefinedBehaviourNoLeak) {
    segura_ate_parar({"Right"});  // into player 2
    toca({"Down"});
    segura_ate_parar({"w"});
    segura_ate_parar({"d"});  // to the right border
    toca({"w"});
    toca({"d"});  // 57 columns past it
    segura_ate_parar({"Down"});
    segura_ate_parar({"Left"});
    toca({"Down"});  // 57 rows below the window
    toca({"Up", "Left"});
    toca({"s", "a"});
    janela::aperta(x->d(), "Escape");
    const auto status = jogo->espera(processo::paciencia);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0) << jogo->erro();
    const std::string erro = jogo->erro();
    EXPECT_FALSE(std::regex_search(erro, std::regex("Sanitizer|runtime error"))) << erro;
}

INSTANTIATE_TEST_SUITE_P(Profundidade, Sanitizada, ::testing::Values(24),
                         [](const auto& i) { return std::to_string(i.param) + "bits"; });

}  // namespace
