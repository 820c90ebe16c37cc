#include "arranque/sinais.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>

#include <allegro.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace sinais {

namespace {

constexpr int de_fim[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
bool ignorados[std::size(de_fim)] = {};
// The mask the process was started with, given back once ours stand.
sigset_t mascara_de_antes;

sigset_t os_de_fim() {
    sigset_t s;
    sigemptyset(&s);
    for (const int n : de_fim) sigaddset(&s, n);
    return s;
}

// The first one decides.
void anota(int n) {
    if (recebido == 0) recebido = n;
}

// Quitting is no crash: no core. The limit alone does not stop a core piped
// to a crash handler; a process that is not dumpable dumps none at all.
void sem_nucleo() {
    rlimit core{};
    if (getrlimit(RLIMIT_CORE, &core) == 0) {
        core.rlim_cur = 0;
        setrlimit(RLIMIT_CORE, &core);
    }
    prctl(PR_SET_DUMPABLE, 0);
}

// The signal again, with its default action, so that the parent sees the
// process ended by it; any other stays held back.
[[noreturn]] void morre_por(int n) {
    struct sigaction padrao {};
    padrao.sa_handler = SIG_DFL;
    sigemptyset(&padrao.sa_mask);
    sigaction(n, &padrao, nullptr);
    sigset_t so_ele;
    sigemptyset(&so_ele);
    sigaddset(&so_ele, n);
    pthread_sigmask(SIG_UNBLOCK, &so_ele, nullptr);
    std::raise(n);
    // Only if the signal is held back some other way.
    std::_Exit(128 + n);
}

}  // namespace

void prepara() {
    const sigset_t s = os_de_fim();
    pthread_sigmask(SIG_BLOCK, &s, &mascara_de_antes);
    for (std::size_t i = 0; i < std::size(de_fim); ++i) {
        struct sigaction antes {};
        ignorados[i] = sigaction(de_fim[i], nullptr, &antes) == 0 && antes.sa_handler == SIG_IGN;
    }
}

void instala() {
    for (std::size_t i = 0; i < std::size(de_fim); ++i) {
        struct sigaction a {};
        a.sa_handler = ignorados[i] ? SIG_IGN : anota;
        // The others wait while it runs: of several that came together the
        // kernel hands over the lowest first, and would start the next one's
        // handler before the first one's could note it.
        a.sa_mask = os_de_fim();
        a.sa_flags = SA_RESTART;
        sigaction(de_fim[i], &a, nullptr);
    }
    // Any the parent held back stay so.
    pthread_sigmask(SIG_SETMASK, &mascara_de_antes, nullptr);
}

void encerra_se_veio() {
    // How the game ends is decided here: the library's exit, now or at
    // exit, puts INT, QUIT and TERM back to their defaults, and one that
    // came then would end the game by it (QUIT with a core). Held back here,
    // and in the library's threads, which hold back every signal, they wait
    // until the process is gone.
    const sigset_t s = os_de_fim();
    pthread_sigmask(SIG_BLOCK, &s, nullptr);
    const int n = recebido;
    if (n == 0) return;
    // The library's exit, which would not run at exit after this.
    allegro_exit();
    std::fflush(nullptr);
    if (n == SIGQUIT) sem_nucleo();
    morre_por(n);
}

}  // namespace sinais
