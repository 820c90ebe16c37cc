// The whole program in a real window under Xvfb: start-up time to the first
// frame on screen, peak memory, and frames per second with both players
// moving, against the floor program in the same server. Frames are counted by
// a preloaded library, so the game's loop stays exactly as it is.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include "janela.h"
#include "processo.h"

using namespace std::chrono_literals;
using relogio = std::chrono::steady_clock;

namespace {

// A counter in a shared file that the preloaded library increments.
class Contador {
public:
    Contador() {
        char modelo[] = "/tmp/jogo-contador-XXXXXX";
        const int fd = mkstemp(modelo);
        caminho = modelo;
        if (fd < 0 || ftruncate(fd, sizeof(std::atomic<long>)) != 0) std::exit(1);
        valor = static_cast<std::atomic<long>*>(
            mmap(nullptr, sizeof(std::atomic<long>), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
        close(fd);
    }
    ~Contador() {
        munmap(valor, sizeof(std::atomic<long>));
        unlink(caminho.c_str());
    }
    long agora() const { return valor->load(); }
    std::string caminho;

private:
    std::atomic<long>* valor = nullptr;
};

long kb(pid_t pid, const char* campo) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    for (std::string l; std::getline(f, l);)
        if (l.rfind(campo, 0) == 0) return std::stol(l.substr(std::string(campo).size()));
    return -1;
}

double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Medida {
    double inicio_ms = 0, fps = 0;
    long pico_kb = 0;
};

// One run of a program: start-up to its first frame, then its frame rate,
// with both players' keys kept busy when `mexe`.
Medida mede(janela::Servidor& x, const std::string& programa, bool mexe) {
    Contador c;
    // The counter, and before it the sanitizers' runtime where the programs
    // are built with it (it must be the first library loaded).
    const processo::Precarga precarga({RUNTIME_SANITIZADOR, CONTA_QUADROS});
    const auto t0 = relogio::now();
    processo::Processo p(programa, RAIZ, {"DISPLAY=" + x.nome(), precarga.variavel, "JOGO_CONTADOR=" + c.caminho});
    Medida m;
    while (c.agora() == 0 && p.vivo() && relogio::now() - t0 < 20s) std::this_thread::sleep_for(50us);
    if (c.agora() == 0) std::fprintf(stderr, "%s drew no frame; its stderr:\n%s\n", programa.c_str(), p.erro().c_str());
    m.inicio_ms = std::chrono::duration<double, std::milli>(relogio::now() - t0).count();
    janela::janela_do_jogo(x.d(), 5s);
    std::vector<double> taxas;
    const char* pares[][2] = {{"Left", "w"}, {"Right", "s"}};
    for (int volta = 0; volta < 6; ++volta) {
        if (mexe)
            for (const char* t : pares[volta % 2]) janela::aperta(x.d(), t);
        const long n0 = c.agora();
        const auto a = relogio::now();
        std::this_thread::sleep_for(700ms);
        const long n1 = c.agora();
        taxas.push_back((n1 - n0) / std::chrono::duration<double>(relogio::now() - a).count());
        if (mexe)
            for (const char* t : pares[volta % 2]) janela::solta(x.d(), t);
    }
    m.fps = mediana(taxas);
    m.pico_kb = kb(p.pid(), "VmHWM:");
    janela::aperta(x.d(), "Escape");
    p.espera(10s);
    janela::solta(x.d(), "Escape");
    return m;
}

}  // namespace

// With --uma-vez: one pair at 24 bits, as a quick check that it all still
// runs; fails if either program drew no frame.
int main(int argc, char** argv) {
    const bool uma_vez = argc > 1 && std::string(argv[1]) == "--uma-vez";
    // The game and the X server share one core in every run, so that where
    // the scheduler puts them does not enter the comparison.
    cpu_set_t permitidos, dois;
    CPU_ZERO(&dois);
    if (sched_getaffinity(0, sizeof permitidos, &permitidos) == 0)
        for (int c = 0, n = 0; c < CPU_SETSIZE && n < 1; ++c)
            if (CPU_ISSET(c, &permitidos)) CPU_SET(c, &dois), ++n;
    sched_setaffinity(0, sizeof dois, &dois);
    std::printf("%-6s %10s %10s %22s %14s %14s\n", "depth", "game fps", "floor fps", "game/floor [range]",
                "start-up (ms)", "peak RSS (MB)");
    bool desenhou = true;
    for (int profundidade : {24, 16}) {
        if (uma_vez && profundidade != 24) continue;
        janela::Servidor x(profundidade);
        // Game and floor in turns; the ratio of each pair, then the median.
        std::vector<double> jogo, piso, razao, inicio;
        long pico = 0;
        for (int i = 0; i < (uma_vez ? 1 : 5); ++i) {
            const Medida j = mede(x, JOGO_BIN, true);
            const Medida p = mede(x, PISO_BIN, false);
            desenhou = desenhou && j.fps > 0 && p.fps > 0;
            jogo.push_back(j.fps);
            piso.push_back(p.fps);
            razao.push_back(j.fps / p.fps);
            inicio.push_back(j.inicio_ms);
            pico = std::max(pico, j.pico_kb);
        }
        const auto [menor, maior] = std::minmax_element(razao.begin(), razao.end());
        std::printf("%-6s %10.0f %10.0f %8.3f [%.2f, %.2f] %14.1f %14.1f\n",
                    (std::to_string(profundidade) + " bit").c_str(), mediana(jogo), mediana(piso), mediana(razao), *menor,
                    *maior, mediana(inicio), pico / 1024.0);
    }
    return desenhou ? 0 : 1;
}
