// Long play: both players at it for minutes, player 1 drifting along the top
// border until its x wraps past 32767 and then steered back into view.
// Memory must stay flat; the sanitizer build must find nothing.
#include <regex>

#include "partida.h"

namespace {

using namespace partida;

long memoria_kb(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    for (std::string l; std::getline(f, l);)
        if (l.rfind("VmRSS:", 0) == 0) return std::stol(l.substr(6));
    return -1;
}

using Longa = Partida;

TEST_P(Longa, DriftWrapsPast32767AndComesBackWithMemoryFlat) {
    // Player 2 to the bottom left, where it can go on cycling clear of the top.
    segura_ate_parar({"s"});
    segura_ate_parar({"a"});
    std::this_thread::sleep_for(2s);
    const long antes = memoria_kb(jogo->pid());

    // Up and left on the top border walk player 1 right without end; once x
    // has wrapped, left is barred and only right moves it, back in from the
    // far left. Until then right does nothing off the right edge. So: turns of
    // up+left and of right until it shows again at the left border.
    bool saiu = false, voltou = false;
    const char* ciclo[] = {"d", "s", "a"};
    int k = 0;
    const auto fim = std::chrono::steady_clock::now() + 10min;
    while (!voltou && std::chrono::steady_clock::now() < fim) {
        for (int fase = 0; fase < 2 && !voltou; ++fase) {
            if (fase == 0) {
                janela::aperta(x->d(), "Up");
                janela::aperta(x->d(), "Left");
            } else {
                janela::aperta(x->d(), "Right");
            }
            for (int i = 0; i < 10 && !voltou; ++i) {
                janela::segura(x->d(), {ciclo[k++ % 3]}, 300ms);
                const Cena c = olha();
                ASSERT_TRUE(jogo->vivo()) << "the game died; stderr: " << jogo->erro();
                if (c.jogador[0].quadro == nenhum) saiu = true;
                else if (saiu && c.jogador[0].x0 == 0) voltou = true;
            }
            for (const char* t : {"Up", "Left", "Right"}) janela::solta(x->d(), t);
        }
    }
    ASSERT_TRUE(saiu) << "player 1 never left the window on the right";
    ASSERT_TRUE(voltou) << "player 1 never came back from the left: did x not wrap?";
    const Cena c = segura_ate_parar({"Right"});
    // Turned wide on the top border (y 56) and stopped at the right border.
    EXPECT_TRUE(em(c, 0, direita, 623, 56, 177, 65));

    const long depois = memoria_kb(jogo->pid());
    EXPECT_LT(depois - antes, 1024) << "resident memory grew from " << antes << " kB to " << depois << " kB";
    janela::aperta(x->d(), "Escape");
    const auto status = jogo->espera(10s);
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
    const auto status = jogo->espera(30s);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0) << jogo->erro();
    const std::string erro = jogo->erro();
    EXPECT_FALSE(std::regex_search(erro, std::regex("Sanitizer|runtime error"))) << erro;
}

INSTANTIATE_TEST_SUITE_P(Profundidade, Sanitizada, ::testing::Values(24),
                         [](const auto& i) { return std::to_string(i.param) + "bits"; });

}  // namespace
