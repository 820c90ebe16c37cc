// The launcher's companion (pacote/jogo.in), on X: it shows the launcher's
// note with the game's own box, and writes the launcher's near-miss advice
// with the game's own recipes.
//   nota --parecida FILE PICTURE  the recipe that makes FILE the game's PICTURE, on standard output
//   nota PID TEXT                 TEXT beside the window of the game PID, as long as the game lives
//   nota --falha PID TEXT         TEXT in the failure box, until it is closed or PID ends
// PID is its parent: the launcher, which becomes the game just after
// starting it (exec keeps the pid), so that it goes as the game ends, and
// its box with it.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include "arranque/caixa.h"
#include "imagens/mensagem.h"

namespace {

// The launcher's text in lines that fit the screen: each line too long
// broken as the game breaks its prose, but for the lines of a command
// (which the game's recipes break themselves, and a path), kept as they are.
std::string em_linhas(const std::string& texto) {
    std::string saida, linha;
    bool comando = false;
    for (std::size_t i = 0; i < texto.size(); i = texto.find('\n', i) + 1) {
        const std::size_t fim = std::min(texto.find('\n', i), texto.size());
        linha = texto.substr(i, fim - i);
        const bool continua = linha.size() >= 2 && linha.compare(linha.size() - 2, 2, " \\") == 0;
        saida += (comando || continua || receita::colunas(linha) <= receita::largura ? linha
                                                                                      : mensagem::em_linhas(linha)) +
                 (fim < texto.size() ? "\n" : "");
        comando = continua;
        if (fim == texto.size()) break;
    }
    return saida;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string modo = argc > 1 ? argv[1] : "";
    if (argc == 4 && modo == "--parecida") {
        std::printf("%s\n", mensagem::parecida(argv[2], argv[3]).c_str());
        return std::ferror(stdout) || std::fflush(stdout) != 0;
    }
    const bool falha = argc == 4 && modo == "--falha";
    const pid_t jogo = argc == 3 || falha ? static_cast<pid_t>(std::atol(argv[argc - 2])) : 0;
    if (jogo <= 0) {
        std::fprintf(stderr, "usage: nota --parecida FILE PICTURE | [--falha] PID TEXT\n");
        return 2;
    }
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != jogo) return 0;
    // Out of the terminal's job, so that its keys reach the game alone, and
    // holding none of the game's descriptors (a pipe it writes to).
    setpgid(0, 0);
    const int nulo = open("/dev/null", O_RDWR);
    const int ultimo = static_cast<int>(std::min(sysconf(_SC_OPEN_MAX), 65536L));
    for (int fd = 0; fd < ultimo; ++fd)
        if (fd < 3) dup2(nulo, fd);
        else close(fd);
    const std::string texto = em_linhas(argv[argc - 1]);
    if (falha) caixa::x::falha(texto);
    else caixa::x::nota(texto, jogo);
}
