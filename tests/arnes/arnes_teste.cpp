// The test harness's own safety. The suite runs as root on CI, where one
// kill(-1) ends every process on the machine, so the harness is built here
// with fork, kill and waitpid wrapped: a fork can be made to fail, and every
// process it would signal or wait for is seen (and kill(-1) never sent).
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "janela.h"
#include "processo.h"

using namespace std::chrono_literals;

namespace {

bool fork_falha = false;
std::vector<pid_t> sinalizados, esperados;

}  // namespace

extern "C" {
pid_t __real_fork();
int __real_kill(pid_t, int);
pid_t __real_waitpid(pid_t, int*, int);

pid_t __wrap_fork() {
    if (fork_falha) {
        errno = EAGAIN;
        return -1;
    }
    return __real_fork();
}
int __wrap_kill(pid_t p, int s) {
    sinalizados.push_back(p);
    return p > 0 ? __real_kill(p, s) : 0;
}
pid_t __wrap_waitpid(pid_t p, int* st, int o) {
    esperados.push_back(p);
    return p > 0 ? __real_waitpid(p, st, o) : (errno = ECHILD, -1);
}
}

namespace {

// A child that is none of the harness's business, alive through a test, as
// the X server is while a game runs.
class Vizinho {
public:
    Vizinho() : pid(__real_fork()) {
        if (pid == 0) {
            pause();
            _exit(0);
        }
        if (pid < 0) throw std::runtime_error("fork failed");
    }
    ~Vizinho() {
        __real_kill(pid, SIGKILL);
        __real_waitpid(pid, nullptr, 0);
    }
    bool vivo() const { return __real_waitpid(pid, nullptr, WNOHANG) == 0; }
    const pid_t pid;
};

class Arnes : public ::testing::Test {
protected:
    void SetUp() override {
        sinalizados.clear();
        esperados.clear();
    }
    void TearDown() override { fork_falha = false; }
};

TEST_F(Arnes, AFailedForkThrowsAndNeitherSignalsNorWaits) {
    Vizinho vizinho;
    fork_falha = true;
    try {
        processo::Processo p("/bin/true", "/", {});
        ADD_FAILURE() << "a process that never started was taken for one";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("fork failed"), std::string::npos) << e.what();
    }
    try {
        janela::Servidor x;
        ADD_FAILURE() << "a server that never started was taken for one";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("fork failed"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(sinalizados.empty());
    EXPECT_TRUE(esperados.empty());
    EXPECT_TRUE(vizinho.vivo());
}

TEST_F(Arnes, AProcessWaitsForAndSignalsOnlyItsOwnChild) {
    Vizinho vizinho;
    pid_t filho = 0;
    {
        processo::Processo termina("/bin/sh", "/", {}, {"-c", "exit 3"});
        EXPECT_EQ(termina.espera(processo::paciencia), 3);
        processo::Processo dorme("/bin/sleep", "/", {}, {"30"});
        filho = dorme.pid();
        EXPECT_TRUE(dorme.vivo());
    }  // stopped here, by a signal
    ASSERT_GT(filho, 0);
    EXPECT_FALSE(sinalizados.empty());
    for (pid_t p : sinalizados) EXPECT_EQ(p, filho);
    for (pid_t p : esperados) EXPECT_GT(p, 0);
    EXPECT_TRUE(vizinho.vivo());
}

// The children of a process are those of each of its threads: a child
// started from another thread is one of them too.
TEST_F(Arnes, TheChildrenOfAProcessAreThoseOfEachOfItsThreads) {
    processo::Processo aqui("/bin/sleep", "/", {}, {"30"});
    std::promise<pid_t> la;
    std::promise<void> fim;
    std::thread fio([&] {
        processo::Processo p("/bin/sleep", "/", {}, {"30"});
        la.set_value(p.pid());
        fim.get_future().wait();
    });
    const pid_t outro = la.get_future().get();
    const std::vector<pid_t> filhos = processo::filhos(getpid());
    fim.set_value();
    fio.join();
    for (const pid_t p : {aqui.pid(), outro})
        EXPECT_TRUE(std::find(filhos.begin(), filhos.end(), p) != filhos.end()) << p << " is not among the children";
}

// A wait looks until what it waits for holds, the last time once its time
// is up: what holds by then is seen, even with no time to wait at all.
TEST(Ate, LooksUntilItHoldsTheLastTimeOnceItsTimeIsUp) {
    int vezes = 0;
    EXPECT_TRUE(processo::ate([&] { return ++vezes == 3; }));
    EXPECT_EQ(vezes, 3);
    EXPECT_TRUE(processo::ate([] { return true; }, 0ms));
    const auto fim = std::chrono::steady_clock::now() + 50ms;
    EXPECT_TRUE(processo::ate([&] { return std::chrono::steady_clock::now() >= fim; }, 50ms));
    EXPECT_FALSE(processo::ate([] { return false; }, 50ms));
}

TEST_F(Arnes, TheProgramGetsItsArgumentsAndEnvironment) {
    setenv("JOGO_ARNES_FICA", "kept", 1);
    setenv("JOGO_ARNES_SAI", "removed", 1);
    processo::Processo p("/bin/sh", "/tmp", {"JOGO_ARNES_NOVA=a b=c", "JOGO_ARNES_SAI"},
                         {"-c", "printf '%s|%s|%s|%s|%s' \"$JOGO_ARNES_NOVA\" \"$JOGO_ARNES_FICA\" "
                                "\"${JOGO_ARNES_SAI-unset}\" \"$1\" \"$PWD\"",
                          "sh", "one arg"});
    ASSERT_EQ(p.espera(processo::paciencia), 0) << p.erro();
    EXPECT_EQ(p.saida(), "a b=c|kept|unset|one arg|/tmp");
    unsetenv("JOGO_ARNES_FICA");
    unsetenv("JOGO_ARNES_SAI");
}

TEST_F(Arnes, AGroupSignalGoesToTheGroupItsProcessLeadsAlone) {
    processo::Inicio inicio;
    inicio.grupo = true;
    processo::Processo dorme("/bin/sleep", "/", {}, {"30"}, inicio);
    EXPECT_EQ(getpgid(dorme.pid()), dorme.pid());
    dorme.sinaliza_grupo(SIGTERM);
    ASSERT_EQ(sinalizados.size(), 1u);
    EXPECT_EQ(sinalizados[0], -dorme.pid());
    processo::Processo sem_grupo("/bin/sleep", "/", {}, {"30"});
    EXPECT_EQ(getpgid(sem_grupo.pid()), getpgrp());
    EXPECT_THROW(sem_grupo.sinaliza_grupo(SIGTERM), std::logic_error);
    EXPECT_EQ(sinalizados.size(), 1u);
}

TEST_F(Arnes, AProcessStartedIgnoringSignalsIgnoresThem) {
    processo::Inicio inicio;
    inicio.ignorados = {SIGINT, SIGQUIT};
    processo::Processo p("/bin/sh", "/", {}, {"-c", "kill -INT $$; kill -QUIT $$; echo still here"}, inicio);
    EXPECT_EQ(p.espera(processo::paciencia), 0);
    EXPECT_EQ(p.saida(), "still here\n");
}

// The keymap changes the tests rely on reach a client that uses XKB, as the
// library's Xlib does, one for each change.
TEST_F(Arnes, KeymapChangesReachEveryClientOneForEachChange) {
    janela::Servidor x;
    Display* d = x.d();
    XKeysymToKeycode(d, XStringToKeysym("a"));  // Xlib takes up XKB here
    XSync(d, False);
    long quantas = 0;
    {
        janela::MudancasDeMapa mapas(x.nome());
        const auto fim = std::chrono::steady_clock::now() + processo::paciencia;
        while (mapas.quantas() < 200 && std::chrono::steady_clock::now() < fim) std::this_thread::sleep_for(10ms);
        quantas = mapas.quantas();
    }
    XSync(d, False);
    int avisos = 0;
    while (XPending(d)) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == MappingNotify) ++avisos;
    }
    ASSERT_GE(quantas, 200) << "the keymap changes did not come";
    EXPECT_GE(avisos, quantas - 1) << "of " << quantas << " keymap changes";
}

TEST_F(Arnes, AServerDiesWithTheProcessThatStartedIt) {
    int canal[2];
    ASSERT_EQ(pipe(canal), 0);
    const pid_t filho = __real_fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
        // A test that crashes with its server up: no destructor runs.
        janela::Servidor x;
        const pid_t servidor = x.pid();
        if (write(canal[1], &servidor, sizeof servidor) != sizeof servidor) _exit(1);
        raise(SIGKILL);
    }
    close(canal[1]);
    pid_t servidor = 0;
    const bool leu = read(canal[0], &servidor, sizeof servidor) == sizeof servidor;
    close(canal[0]);
    __real_waitpid(filho, nullptr, 0);
    ASSERT_TRUE(leu) << "the server did not start";
    // Gone, or a zombie left for init to reap.
    auto morto = [&] {
        const char e = processo::estado(servidor);
        return e == 0 || e == 'Z';
    };
    for (const auto fim = std::chrono::steady_clock::now() + processo::paciencia;
         !morto() && std::chrono::steady_clock::now() < fim;)
        std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(morto()) << "Xvfb " << servidor << " outlived the test that started it";
}

// A window that goes away under a capture, as a crashed game's does.
TEST_F(Arnes, ACaptureOfAWindowThatIsGoneSaysSo) {
    janela::Servidor x;
    Display* d = x.d();
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 40, 30, 0, 0, 0);
    XMapWindow(d, w);
    XSync(d, False);
    const janela::Imagem img = janela::captura(d, w);
    EXPECT_EQ(img.largura, 40);
    EXPECT_EQ(img.altura, 30);
    EXPECT_THROW(img.em(40, 0), std::out_of_range);
    EXPECT_THROW(img.em(0, -1), std::out_of_range);
    XDestroyWindow(d, w);
    XSync(d, False);
    for (auto olha : {+[](Display* e, Window v) { janela::captura(e, v); },
                      +[](Display* e, Window v) { janela::captura(e, v, 0, 0); }}) {
        try {
            olha(d, w);
            ADD_FAILURE() << "a window that is gone was captured";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("the window is gone"), std::string::npos) << e.what();
        }
    }
}

// An 8-bit display has a colour map and no channel masks.
TEST_F(Arnes, CapturesTheColoursOfAPaletteDisplay) {
    janela::Servidor x(8);
    Display* d = x.d();
    XColor laranja{};
    laranja.red = 0xFFFF, laranja.green = 0x8080, laranja.blue = 0;
    ASSERT_TRUE(XAllocColor(d, DefaultColormap(d, DefaultScreen(d)), &laranja));
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 20, 10, 0, 0, laranja.pixel);
    XMapWindow(d, w);
    XClearWindow(d, w);
    XSync(d, False);
    const janela::Cor c = janela::captura(d, w, 5, 5);
    EXPECT_TRUE(c.perto({255, 128, 0})) << janela::texto(c);
    EXPECT_TRUE(janela::captura(d, w).em(19, 9).perto({255, 128, 0}));
}

TEST(Aspas, EveryStringReachesTheShellAsItIs) {
    for (const std::string s : {"plain", "with space", "it's", "'", "$HOME `id` \"q\" \\ *", ""}) {
        const processo::Saida r = processo::roda("printf %s " + processo::aspas(s));
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.texto, s);
    }
}

}  // namespace
