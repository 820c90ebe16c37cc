// What the installed launcher costs before the game starts, with 0, 100 and
// 5,000 other files in the player's folder of pictures beside a picture of
// theirs: each start runs the launcher of a staged install whose program is
// replaced by true, so that it measures the launcher alone, up to its exec.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include "processo.h"

namespace {

namespace fs = std::filesystem;
using processo::aspas;

double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One start, in milliseconds, from the spawn to the end of the program that
// took the launcher's place; negative if it did not end with true's 0.
double uma(const std::string& lancador, std::vector<std::string> env) {
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string nome = lancador;
    char* argv[] = {nome.data(), nullptr};
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_addopen(&acoes, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&acoes, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&acoes, 2, "/dev/null", O_WRONLY, 0);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t p = -1;
    const int erro = posix_spawn(&p, lancador.c_str(), &acoes, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&acoes);
    int s = 0;
    if (erro != 0 || waitpid(p, &s, 0) != p) return -1;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    return WIFEXITED(s) && WEXITSTATUS(s) == 0 ? ms : -1;
}

}  // namespace

// With --uma-vez: one start of each, as a quick check that it all still runs.
int main(int argc, char** argv) {
    const bool uma_vez = argc > 1 && std::string(argv[1]) == "--uma-vez";
    const int vezes = uma_vez ? 1 : 9;
    processo::Pasta palco, casa;
    const processo::Saida s = processo::roda("DESTDIR=" + aspas(palco.caminho()) + " " + aspas(CMAKE_BIN) +
                                             " --install " + aspas(BUILD_DIR) + " --prefix /usr");
    if (s.status != 0) {
        std::fprintf(stderr, "the install failed: %s\n", s.texto.c_str());
        return 1;
    }
    const std::string instaladas = palco.caminho() + "/usr/share/games/jogo/Arquivos/Imagens";
    fs::copy_file("/bin/true", palco.caminho() + "/usr/lib/games/jogo/jogo", fs::copy_options::overwrite_existing);
    const std::string pasta = casa.caminho() + "/.local/share/jogo/Arquivos/Imagens";
    fs::create_directories(pasta);
    fs::copy_file(instaladas + "/mar.bmp", pasta + "/mar.bmp");
    const std::vector<std::string> env{"HOME=" + casa.caminho(), "PATH=/usr/bin:/bin", "LC_ALL=C"};

    const int contagens[] = {0, 100, 5000};
    std::vector<double> ms;
    int feitos = 0;
    for (int n : contagens) {
        for (; feitos < n; ++feitos) std::ofstream(pasta + "/foto-" + std::to_string(feitos) + ".txt");
        std::vector<double> v;
        for (int i = 0; i < vezes; ++i) {
            v.push_back(uma(palco.caminho() + "/usr/games/jogo", env));
            if (v.back() < 0) {
                std::fprintf(stderr, "the launcher failed with %d files\n", n);
                return 1;
            }
        }
        ms.push_back(mediana(v));
    }
    std::printf("%-34s %10s %10s %10s %18s\n", "", "0 files", "100 files", "5000 files", "per 100 files");
    std::printf("%-34s %10.1f %10.1f %10.1f %18.2f\n",
                ("start, ms (median of " + std::to_string(vezes) + ")").c_str(), ms[0], ms[1], ms[2],
                (ms[2] - ms[0]) / 50);
    return 0;
}
