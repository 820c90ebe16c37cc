// What a frame costs, in the test process on the real library: the game's own
// frame loop against the floor of the same library calls made directly, each
// call's share, and what the game's code allocates, opens or converts while
// it runs.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "Jogador.h"
#include "Jogador2.h"
#include "Jogo.h"
#include "mundo/folha.h"
#include "mundo/mundo.h"

#include <allegro.h>

// ---- counting what the whole process allocates and opens, while asked to ---

namespace {
std::atomic<bool> contando{false};
std::atomic<long> alocacoes{0}, aberturas{0}, conversoes{0};
}  // namespace

// Under AddressSanitizer the heap is the sanitizer's (glibc's blocks would
// reach its free), so allocations are counted through its hook instead.
#if defined(__SANITIZE_ADDRESS__)
#define SOB_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOB_ASAN 1
#endif
#endif

extern "C" {
#ifdef SOB_ASAN
int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                              void (*)(const volatile void*));
#else
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);

void* malloc(std::size_t n) {
    if (contando) ++alocacoes;
    return __libc_malloc(n);
}
void* calloc(std::size_t a, std::size_t b) {
    if (contando) ++alocacoes;
    return __libc_calloc(a, b);
}
void* realloc(void* p, std::size_t n) {
    if (contando) ++alocacoes;
    return __libc_realloc(p, n);
}
#endif

int open(const char* caminho, int flags, ...) {
    if (contando) ++aberturas;
    va_list a;
    va_start(a, flags);
    const mode_t modo = (flags & O_CREAT) ? static_cast<mode_t>(va_arg(a, int)) : 0;
    va_end(a);
    using Open = int (*)(const char*, int, ...);
    static const auto real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "open"));
    return real(caminho, flags, modo);
}
FILE* fopen(const char* caminho, const char* modo) {
    if (contando) ++aberturas;
    using Fopen = FILE* (*)(const char*, const char*);
    static const auto real = reinterpret_cast<Fopen>(dlsym(RTLD_NEXT, "fopen"));
    return real(caminho, modo);
}

// The game's own code reaches colour conversion only through these.
BITMAP* __real_load_bitmap(const char* arquivo, RGB* paleta);
BITMAP* __wrap_load_bitmap(const char* arquivo, RGB* paleta) {
    if (contando) ++conversoes;
    return __real_load_bitmap(arquivo, paleta);
}
BITMAP* __real_load_bmp_pf(PACKFILE* f, RGB* paleta);
BITMAP* __wrap_load_bmp_pf(PACKFILE* f, RGB* paleta) {
    if (contando) ++conversoes;
    return __real_load_bmp_pf(f, paleta);
}
BITMAP* __real_create_bitmap(int w, int h);
BITMAP* __wrap_create_bitmap(int w, int h) {
    if (contando) ++alocacoes;
    return __real_create_bitmap(w, h);
}
}

namespace {

constexpr int quadros_por_volta = 100;
constexpr folha::Quadro inicial = folha::quadro(mundo::direcao_inicial);

// Both figures where the game starts them, as the game draws them.
void desenha_figuras(BITMAP* b, BITMAP* f1, BITMAP* f2) {
    const folha::Quadro& q = inicial;
    masked_stretch_blit(f1, b, q.sx, q.sy, 2 * q.l, 2 * q.h, mundo::inicio_x_jogador1, mundo::inicio_y, q.l, q.h);
    masked_stretch_blit(f2, b, q.sx, q.sy, 2 * q.l, 2 * q.h, mundo::inicio_x_jogador2, mundo::inicio_y, q.l, q.h);
}

// Player 2 holds Escape after n frames, so the real loop runs exactly n.
struct Parador : Jogador2 {
    int faltam = 0;
    void Movimento() override {
        Jogador2::Movimento();
        if (--faltam == 0) key[KEY_ESC] = 1;
    }
};

// The game set up as Principal sets it up, over `screen` made a memory bitmap.
struct Cena {
    explicit Cena(int profundidade) {
        set_color_depth(profundidade);
        screen = create_bitmap(mundo::largura_tela, mundo::altura_tela);
        jogo.Inicializar();
        for (Personagem* p : {static_cast<Personagem*>(&j1), static_cast<Personagem*>(&j2)}) {
            p->setbuffer(jogo.getbuffer());
            p->seth(inicial.h);
            p->setl(inicial.l);
            p->sety(mundo::inicio_y);
            p->setvx(mundo::velocidade);
            p->setvy(mundo::velocidade);
            p->setsx(inicial.sx);
            p->setsy(inicial.sy);
        }
        j1.setimg(load_bitmap(mundo::imagem_jogador1, nullptr));
        j2.setimg(load_bitmap(mundo::imagem_jogador2, nullptr));
        j1.setx(mundo::inicio_x_jogador1);
        j2.setx(mundo::inicio_x_jogador2);
        jogo.setjogadores(&j1, &j2);
        mar = load_bitmap(mundo::imagem_mar, nullptr);
    }
    ~Cena() {
        destroy_bitmap(mar);
        destroy_bitmap(screen);
        screen = nullptr;
    }
    void quadros(int n) {
        key[KEY_ESC] = 0;
        j2.faltam = n;
        jogo.Iniciar();
    }
    Jogo jogo;
    Jogador j1;
    Parador j2;
    BITMAP* mar = nullptr;  // a second copy, for the floor
};

void por_quadro(benchmark::State& s) {
    s.counters["fps"] = benchmark::Counter(static_cast<double>(s.iterations()) * quadros_por_volta,
                                           benchmark::Counter::kIsRate);
}

void BM_Quadro(benchmark::State& s) {
    Cena c(static_cast<int>(s.range(0)));
    for (auto _ : s) c.quadros(quadros_por_volta);
    por_quadro(s);
}

// The floor: the same calls on the same bitmaps, no game objects.
void piso(Cena& c, int n) {
    BITMAP* b = c.jogo.getbuffer();
    BITMAP* f1 = c.j1.getimg();
    BITMAP* f2 = c.j2.getimg();
    static int y = mundo::inicio_mar;
    for (int i = 0; i < n; ++i) {
        draw_sprite(b, c.mar, 0, y);
        desenha_figuras(b, f1, f2);
        blit(b, screen, 0, 0, 0, 0, mundo::largura_tela, mundo::altura_tela);
        clear_bitmap(b);
        if (++y >= mundo::limite_mar) y = mundo::inicio_mar;
    }
}

void BM_Piso(benchmark::State& s) {
    Cena c(static_cast<int>(s.range(0)));
    for (auto _ : s) piso(c, quadros_por_volta);
    por_quadro(s);
}

// Game and floor in turns, so that both meet the same machine: the ratio of
// the fastest turn of each.
void BM_QuadroSobrePiso(benchmark::State& s) {
    Cena c(static_cast<int>(s.range(0)));
    using relogio = std::chrono::steady_clock;
    double jogo = 1e30, chao = 1e30;
    for (auto _ : s) {
        auto t0 = relogio::now();
        c.quadros(quadros_por_volta);
        auto t1 = relogio::now();
        piso(c, quadros_por_volta);
        auto t2 = relogio::now();
        jogo = std::min(jogo, std::chrono::duration<double>(t1 - t0).count());
        chao = std::min(chao, std::chrono::duration<double>(t2 - t1).count());
    }
    s.counters["ratio"] = jogo / chao;
    s.counters["fps"] = benchmark::Counter(static_cast<double>(s.iterations()) * quadros_por_volta * 2,
                                           benchmark::Counter::kIsRate);
}

// Where the floor's time goes: each call of its frames timed as it runs, so
// the shares add up and come from the same frames.
const char* const nomes_chamadas[] = {"draw_sprite (sea)", "masked_stretch_blit (x2)", "blit to screen",
                                      "clear_bitmap"};

void BM_Partes(benchmark::State& s) {
    Cena c(static_cast<int>(s.range(0)));
    BITMAP* b = c.jogo.getbuffer();
    BITMAP* f1 = c.j1.getimg();
    BITMAP* f2 = c.j2.getimg();
    using relogio = std::chrono::steady_clock;
    double gasto[4] = {};
    int y = mundo::inicio_mar;
    for (auto _ : s)
        for (int i = 0; i < quadros_por_volta; ++i) {
            const auto t0 = relogio::now();
            draw_sprite(b, c.mar, 0, y);
            const auto t1 = relogio::now();
            desenha_figuras(b, f1, f2);
            const auto t2 = relogio::now();
            blit(b, screen, 0, 0, 0, 0, mundo::largura_tela, mundo::altura_tela);
            const auto t3 = relogio::now();
            clear_bitmap(b);
            const auto t4 = relogio::now();
            gasto[0] += std::chrono::duration<double>(t1 - t0).count();
            gasto[1] += std::chrono::duration<double>(t2 - t1).count();
            gasto[2] += std::chrono::duration<double>(t3 - t2).count();
            gasto[3] += std::chrono::duration<double>(t4 - t3).count();
            if (++y >= mundo::limite_mar) y = mundo::inicio_mar;
        }
    const double total = gasto[0] + gasto[1] + gasto[2] + gasto[3];
    for (int k = 0; k < 4; ++k) s.counters[nomes_chamadas[k]] = gasto[k] / total;
    por_quadro(s);
}

BENCHMARK(BM_Quadro)->ArgName("bpp")->Arg(32)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Piso)->ArgName("bpp")->Arg(32)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QuadroSobrePiso)->ArgName("bpp")->Arg(32)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Partes)->ArgName("bpp")->Arg(32)->Arg(16)->Unit(benchmark::kMicrosecond);

// Whether a run failed: Google Benchmark 1.8 (Debian 13) turned the flag of
// 1.7 (Debian 12) into `skipped`.
template <class Run>
auto falhou(const Run& r) -> decltype(bool(r.error_occurred)) {
    return r.error_occurred;
}
template <class Run>
auto falhou(const Run& r) -> decltype(r.skipped, bool()) {
    return r.skipped != decltype(r.skipped){};
}

// Keeps every repetition's figure for the summary; prints only a dot per run,
// so that the summary is what a reader sees.
class Coletor : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || falhou(r)) continue;
            const auto razao = r.counters.find("ratio");
            valores[r.run_name.str()].push_back(razao != r.counters.end() ? razao->second.value
                                                                          : 1e6 / r.counters.at("fps"));
            for (const char* nome : nomes_chamadas)
                if (const auto i = r.counters.find(nome); i != r.counters.end())
                    valores[r.run_name.str() + "/" + nome].push_back(i->second.value);
            std::fputc('.', stderr);
        }
    }
    // Times: the fastest repetition. Ratios and shares: the median one.
    double menor(const std::string& nome) {
        const auto& v = valores[nome];
        return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
    }
    double mediana(const std::string& nome) {
        auto v = valores[nome];
        if (v.empty()) return 0;
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    }
    std::map<std::string, std::vector<double>> valores;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--raiz" && argc > 2) {
        if (chdir(argv[2]) != 0) return 2;
        argv[2] = argv[0];
        argv += 2;
        argc -= 2;
    }
#ifdef SOB_ASAN
    __sanitizer_install_malloc_and_free_hooks(
        [](const volatile void*, std::size_t) {
            if (contando) ++alocacoes;
        },
        [](const volatile void*) {});
#endif
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 1;
    benchmark::Initialize(&argc, argv);
    Coletor coletor;
    benchmark::RunSpecifiedBenchmarks(&coletor);

    std::fputc('\n', stderr);
    std::printf("%-6s %12s %12s %12s\n", "depth", "frame (us)", "floor (us)", "frame/floor");
    for (int bpp : {32, 16}) {
        const std::string b = std::to_string(bpp);
        std::printf("%-6s %12.1f %12.1f %12.3f\n", (b + " bpp").c_str(), coletor.menor("BM_Quadro/bpp:" + b),
                    coletor.menor("BM_Piso/bpp:" + b), coletor.mediana("BM_QuadroSobrePiso/bpp:" + b));
    }
    std::printf("\nshare of the frame, by call   %8s %8s\n", "32 bpp", "16 bpp");
    for (const char* nome : nomes_chamadas) {
        std::printf("%-29s", nome);
        for (int bpp : {32, 16})
            std::printf(" %7.1f%%", 100 * coletor.mediana("BM_Partes/bpp:" + std::to_string(bpp) + "/" + nome));
        std::printf("\n");
    }

    // 1,000 frames with the counters on.
    for (int bpp : {32, 16}) {
        Cena c(bpp);
        c.quadros(10);  // warm up whatever the library sets up lazily
        alocacoes = aberturas = conversoes = 0;
        contando = true;
        c.quadros(1000);
        contando = false;
        std::printf("\n%d bpp, 1,000 frames: %ld heap allocations, %ld files opened, %ld images loaded or converted",
                    bpp, alocacoes.load(), aberturas.load(), conversoes.load());
    }
    std::printf("\n");
    benchmark::Shutdown();
    return 0;
}
