// The program itself, run as a player runs it: exit status, messages, and
// the order in which it lets go of its bitmaps.
#include <atomic>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <thread>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "apoio.h"
#include "bmp_feito.h"
#include "janela.h"

namespace {

using janela::milliseconds;

// What the library itself says when it cannot open the window under the
// configuration in `home`: asked of the library in a child process.
std::string texto_da_biblioteca(const std::string& home) {
    int canal[2];
    if (pipe(canal) != 0) return {};
    const pid_t pid = fork();
    if (pid < 0) {
        close(canal[0]);
        close(canal[1]);
        return {};
    }
    if (pid == 0) {
        allegro_exit();
        setenv("HOME", home.c_str(), 1);
        unsetenv("DISPLAY");
        install_allegro(SYSTEM_AUTODETECT, &errno, atexit);
        set_color_depth(desktop_color_depth() ? desktop_color_depth() : 32);
        if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, 800, 600, 0, 0) != 0)
            (void)!write(canal[1], allegro_error, std::strlen(allegro_error));
        _exit(0);
    }
    close(canal[1]);
    std::string texto;
    char b[256];
    for (ssize_t n; (n = read(canal[0], b, sizeof b)) > 0;) texto.append(b, static_cast<std::size_t>(n));
    close(canal[0]);
    waitpid(pid, nullptr, 0);
    return texto;
}

std::vector<std::string> linhas_do_rastreio(const std::string& erro) {
    std::vector<std::string> linhas;
    std::istringstream in(erro);
    for (std::string l; std::getline(in, l);)
        if (l.rfind("rastreio: ", 0) == 0) linhas.push_back(l.substr(10));
    return linhas;
}

class Programa : public ::testing::Test {
protected:
    void SetUp() override {
        set_color_depth(24);
        apoio::imagens_boas(pasta);
    }
    std::vector<std::string> env() const { return {"HOME=" + home.caminho(), "DISPLAY=" + x.nome()}; }
    apoio::PastaDeJogo pasta;
    janela::Pasta home;
    janela::Servidor x{24};
};

TEST_F(Programa, EscapeHeldEndsWithStatusZero) {
    janela::Processo jogo(JOGO_BIN, pasta.raiz(), env());
    const Window w = janela::janela_do_jogo(x.d(), milliseconds(10000));
    ASSERT_NE(w, 0u) << "no 800 x 600 window; stderr: " << jogo.erro();
    ASSERT_TRUE(janela::espera_quadro(x.d(), w, milliseconds(10000))) << "nothing drawn";
    janela::aperta(x.d(), "Escape");
    const auto status = jogo.espera(milliseconds(10000));
    janela::solta(x.d(), "Escape");
    ASSERT_TRUE(status) << "still running with Escape held";
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(jogo.saida(), "");
}

TEST_F(Programa, WithoutADisplayOneLineAndStatusMinusOne) {
    janela::Processo jogo(JOGO_BIN, pasta.raiz(), {"HOME=" + home.caminho(), "DISPLAY"});
    const auto status = jogo.espera(milliseconds(10000));
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 255) << "1000 and more is a signal";
    EXPECT_TRUE(std::regex_match(jogo.erro(), std::regex("jogo: the game could not start: [^\n]+\n"))) << jogo.erro();
    EXPECT_EQ(jogo.saida(), "");
}

TEST_F(Programa, WindowThatCannotOpenShowsTheLibrarysTextAndReadsNoImage) {
    std::ofstream(home.caminho() + "/.allegrorc") << "[system]\nsystem = NONE\n";
    const std::string esperado = texto_da_biblioteca(home.caminho());
    ASSERT_FALSE(esperado.empty());
    janela::Processo jogo(RASTREIO_BIN, pasta.raiz(), env());
    const auto status = jogo.espera(milliseconds(10000));
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 255);
    // With no system driver the library's message goes to standard output.
    EXPECT_EQ(jogo.saida(), esperado);
    EXPECT_EQ(linhas_do_rastreio(jogo.erro()), std::vector<std::string>{}) << "no image is read";
}

// Sizes tell the bitmaps apart in the trace.
void imagens_de_tamanhos(const apoio::PastaDeJogo& pasta) {
    pasta.grava("mar.bmp", apoio::mar_numerado(800, 1801));
    pasta.grava("Objeto1b.bmp", apoio::folha_plana(makecol(255, 0, 0), 0, 0, 0, 703, 359));
    pasta.grava("Objeto2b.bmp", apoio::folha_plana(makecol(0, 255, 0), 0, 0, 0, 704, 360));
}

// What the traced game logs from start to end with those images: it reads
// each through the library's BMP reader (never load_bitmap, which would open
// the file again by its name), flushes the keys, then releases the sheets,
// the back buffer and the sea.
std::vector<std::string> rastreio_completo(const std::string& mar = "800x1801") {
    return {
        "load_bmp_pf " + mar,    "load_bmp_pf 703x359",    "load_bmp_pf 704x360",    "clear_keybuf",
        "destroy_bitmap 704x360", "destroy_bitmap 703x359", "destroy_bitmap 800x600", "destroy_bitmap " + mar,
    };
}

TEST_F(Programa, TeardownFlushesKeysThenReleasesSheetsBufferAndSea) {
    imagens_de_tamanhos(pasta);
    janela::Processo jogo(RASTREIO_BIN, pasta.raiz(), env());
    const Window w = janela::janela_do_jogo(x.d(), milliseconds(10000));
    ASSERT_NE(w, 0u) << jogo.erro();
    ASSERT_TRUE(janela::espera_quadro(x.d(), w, milliseconds(10000))) << "nothing drawn";
    janela::aperta(x.d(), "Escape");
    const auto status = jogo.espera(milliseconds(10000));
    janela::solta(x.d(), "Escape");
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(linhas_do_rastreio(jogo.erro()), rastreio_completo());
}

// Whether the process has that file open.
bool le_o_arquivo(pid_t pid, const std::string& arquivo) {
    std::error_code erro;
    const std::filesystem::path fds = "/proc/" + std::to_string(pid) + "/fd";
    for (std::filesystem::directory_iterator i(fds, erro), fim; !erro && i != fim; i.increment(erro)) {
        std::error_code e;
        if (std::filesystem::read_symlink(i->path(), e) == arquivo) return true;
    }
    return false;
}

char estado(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const auto fecha = s.rfind(')');
    return fecha == std::string::npos || fecha + 2 >= s.size() ? '?' : s[fecha + 2];
}

// Stops the game while it has the file open, as a terminal's Ctrl-Z would;
// false if it never is caught at it.
bool para_lendo(janela::Processo& jogo, const std::string& arquivo, milliseconds prazo) {
    const auto fim = std::chrono::steady_clock::now() + prazo;
    while (std::chrono::steady_clock::now() < fim && jogo.vivo()) {
        if (!le_o_arquivo(jogo.pid(), arquivo)) {
            std::this_thread::sleep_for(std::chrono::microseconds(500));
            continue;
        }
        jogo.sinaliza(SIGSTOP);
        while (estado(jogo.pid()) != 'T' && jogo.vivo()) std::this_thread::sleep_for(milliseconds(1));
        if (le_o_arquivo(jogo.pid(), arquivo)) return true;
        jogo.sinaliza(SIGCONT);
    }
    return false;
}

// A desktop's logout, a closed terminal, Ctrl-C and Ctrl-\ end the game as
// Escape does: every bitmap released in the usual order, and then the
// process ends by that very signal, so that a shell sees 128 + n; no core.
class Sinal : public Programa, public ::testing::WithParamInterface<int> {
protected:
    void termina_pelo_sinal(janela::Processo& jogo, const std::string& mar = "800x1801") {
        // Time enough to read the rest of the largest sea, even emulated on a
        // busy machine.
        const auto status = jogo.espera(milliseconds(60000));
        ASSERT_TRUE(status) << "still running after the signal";
        EXPECT_EQ(*status, 1000 + GetParam()) << "stderr: " << jogo.erro();
        EXPECT_FALSE(jogo.despejou_nucleo());
        EXPECT_EQ(linhas_do_rastreio(jogo.erro()), rastreio_completo(mar));
    }
};

TEST_P(Sinal, DuringPlayEndsTheGameAsEscapeDoes) {
    imagens_de_tamanhos(pasta);
    // The library's own handler ended such runs with nothing released, and
    // some of them with a crash.
    for (int i = 1; i <= 8 && !HasFailure(); ++i) {
        SCOPED_TRACE("run " + std::to_string(i));
        janela::Processo jogo(RASTREIO_BIN, pasta.raiz(), env(), {}, true);
        const Window w = janela::janela_do_jogo(x.d(), milliseconds(10000));
        ASSERT_NE(w, 0u) << jogo.erro();
        ASSERT_TRUE(janela::espera_quadro(x.d(), w, milliseconds(10000))) << "nothing drawn";
        jogo.sinaliza(GetParam());
        termina_pelo_sinal(jogo);
    }
}

TEST_P(Sinal, WhileThePicturesLoadEndsTheGameAsEscapeDoes) {
    if (janela::emulado()) GTEST_SKIP() << "minutes of reading under the emulator; during play a signal is seen there";
    imagens_de_tamanhos(pasta);
    // The largest sea the game loads takes long enough to read for the game
    // to be stopped while it reads it; the signal comes as it goes on.
    pasta.grava_bytes("mar.bmp", apoio::bytes_bmp(4096, 4096));
    const std::string mar = std::filesystem::canonical(pasta.caminho("mar.bmp"));
    janela::Processo jogo(RASTREIO_BIN, pasta.raiz(), env(), {}, true);
    ASSERT_TRUE(para_lendo(jogo, mar, milliseconds(20000))) << "never caught reading the sea; stderr: " << jogo.erro();
    jogo.sinaliza(GetParam());
    jogo.sinaliza(SIGCONT);
    termina_pelo_sinal(jogo, "4096x4096");
}

// Under the emulator TERM alone: the others take the same path, and each
// run is long there.
std::vector<int> sinais() {
    if (janela::emulado()) return {SIGTERM};
    return {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
}

INSTANTIATE_TEST_SUITE_P(Sinais, Sinal, ::testing::ValuesIn(sinais()),
                         [](const ::testing::TestParamInfo<int>& i) { return std::string(sigabbrev_np(i.param)); });

TEST_F(Programa, ASignalThePlayerIgnoresStaysIgnored) {
    // As nohup starts it: the game outlives the terminal.
    std::vector<std::string> args{"-c", "trap '' HUP; exec \"$@\"", "sh"};
    for (const std::string& a : janela::comando(JOGO_BIN)) args.push_back(a);
    janela::Processo jogo("/bin/sh", pasta.raiz(), env(), args);
    const Window w = janela::janela_do_jogo(x.d(), milliseconds(10000));
    ASSERT_NE(w, 0u) << jogo.erro();
    ASSERT_TRUE(janela::espera_quadro(x.d(), w, milliseconds(10000))) << "nothing drawn";
    jogo.sinaliza(SIGHUP);
    EXPECT_FALSE(jogo.espera(milliseconds(500))) << "ended by a signal it was to ignore";
    janela::aperta(x.d(), "Escape");
    const auto status = jogo.espera(milliseconds(10000));
    janela::solta(x.d(), "Escape");
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0);
}

// A sound 800 x 1800 sea in RLE8, bands of the eight corners but black, in
// runs of one pixel: a long stream, which the check takes a while to walk.
std::string mar_rle8() {
    apoio::Bmp b;
    b.largura = 800;
    b.altura = 1800;
    b.bits = 8;
    b.compressao = 1;
    b.paleta = apoio::paleta_de_cantos(8);
    for (int y = 0; y < b.altura; ++y) {
        const int cor = 1 + y / 100 % 7;
        for (int x = 0; x < b.largura; ++x) b.dados += apoio::corrida(1, cor);
        b.dados += apoio::fim_de_linha;
    }
    b.dados.replace(b.dados.size() - 2, 2, apoio::fim_de_imagem);
    return b.bytes();
}

// Puts in place of `alvo`, in one rename, a file that is there already or a
// new named pipe, again and again, as another program of the player's could.
class Troca {
public:
    Troca(std::string alvo, std::vector<std::string> arquivos)
        : alvo_(std::move(alvo)), arquivos_(std::move(arquivos)), fio([this] { troca(); }) {}
    ~Troca() {
        para = true;
        fio.join();
    }
    Troca(const Troca&) = delete;
    Troca& operator=(const Troca&) = delete;

private:
    void troca() {
        const std::string novo = alvo_ + ".novo";
        for (std::size_t i = 0; !para; ++i) {
            const std::size_t vez = i % (arquivos_.size() + 1);
            std::remove(novo.c_str());
            const int r = vez < arquivos_.size() ? link(arquivos_[vez].c_str(), novo.c_str()) : mkfifo(novo.c_str(), 0600);
            if (r == 0) rename(novo.c_str(), alvo_.c_str());
            std::this_thread::sleep_for(milliseconds(1));
        }
    }
    const std::string alvo_;
    const std::vector<std::string> arquivos_;
    std::atomic<bool> para{false};
    std::thread fio;
};

TEST_F(Programa, APictureSwappedWhileTheGameStartsIsPlayedOrRefusedNeverCrashesOrHangs) {
    if (janela::emulado()) GTEST_SKIP() << "hundreds of starts, long under the emulator and nothing of the architecture";
    // A sound sea, and a file that once overflowed the library when it came
    // to it past a check that had seen a sound one.
    pasta.grava_bytes("bom.bmp", mar_rle8());
    pasta.grava_bytes("estouro.bmp", apoio::estouro_de_altura());
    // No box to wait for: a refusal goes to standard output.
    std::vector<std::string> sem_caixa = env();
    sem_caixa.push_back("PATH=" + home.caminho());
    int jogou = 0, recusou = 0;
    std::vector<std::string> falhas;
    {
        Troca troca(pasta.caminho("mar.bmp"), {pasta.caminho("bom.bmp"), pasta.caminho("estouro.bmp")});
        for (int i = 0; i < 40; ++i) {
            janela::Processo jogo(JOGO_BIN, pasta.raiz(), sem_caixa);
            const auto fim = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            std::optional<int> status;
            bool quadro = false;
            while (!(status = jogo.espera(milliseconds(0))) && !quadro && std::chrono::steady_clock::now() < fim) {
                try {
                    const Window w = janela::janela_do_jogo(x.d(), milliseconds(0));
                    quadro = w && janela::espera_quadro(x.d(), w, milliseconds(0));
                } catch (const std::runtime_error&) {
                    // The window went as it was read: the game has ended.
                }
                if (!quadro) std::this_thread::sleep_for(milliseconds(20));
            }
            if (quadro) {
                janela::aperta(x.d(), "Escape");
                status = jogo.espera(milliseconds(10000));
                janela::solta(x.d(), "Escape");
                if (status == 0) ++jogou;
                else falhas.push_back("played, then " + (status ? "status " + std::to_string(*status) : "still running"));
            } else if (!status) {
                falhas.push_back("hung before its first frame");
            } else if (*status == 255 && jogo.saida().find("mar.bmp") != std::string::npos) {
                ++recusou;
            } else {
                falhas.push_back("status " + std::to_string(*status) + ", " + jogo.erro());
            }
        }
    }
    EXPECT_EQ(falhas, std::vector<std::string>{});
    // Both ways, or the swap was not seen at all.
    EXPECT_GT(jogou, 0);
    EXPECT_GT(recusou, 0);
    std::cout << "played " << jogou << ", refused " << recusou << ", failed " << falhas.size() << " of 40\n";
}

// Started elsewhere, a player needs to know where the game looked.
std::string falta(const std::string& nome, const std::string& pasta) {
    return "Cannot load " + pasta + "/Arquivos/Imagens/" + nome +
           ":\nNo such file or directory.\nStart the game from the folder that holds Arquivos/Imagens/.\n"
           "Looked for in the working directory:\n" +
           pasta + "\n";
}

TEST_F(Programa, MissingImageIsNamedInTheMessageBoxAndOnStandardError) {
    for (const char* nome : {"mar.bmp", "Objeto1b.bmp", "Objeto2b.bmp"}) {
        SCOPED_TRACE(nome);
        apoio::imagens_boas(pasta);
        std::remove(pasta.caminho(nome).c_str());
        janela::Processo jogo(JOGO_BIN, pasta.raiz(), env());
        const auto texto = janela::mensagem(jogo.pid(), milliseconds(10000));
        ASSERT_TRUE(texto) << "no message box; stderr: " << jogo.erro();
        EXPECT_EQ(*texto, falta(nome, pasta.raiz()));
        EXPECT_EQ(janela::janela_do_jogo(x.d(), milliseconds(0)), 0u) << "the game's window is still up under the box";
        EXPECT_TRUE(janela::fecha_mensagem(x.d(), milliseconds(5000)));
        const auto status = jogo.espera(milliseconds(10000));
        ASSERT_TRUE(status) << "still running after OK";
        EXPECT_EQ(*status, 255);
        EXPECT_EQ(jogo.erro(), falta(nome, pasta.raiz()));
        EXPECT_EQ(jogo.saida(), "");
    }
}

// A signal while a refusal is shown closes the box at once, and the game
// ends by that signal, not as a refusal.
TEST_F(Programa, ASignalWhileTheBoxIsUpClosesItAndEndsTheGameByIt) {
    std::remove(pasta.caminho("mar.bmp").c_str());
    for (int sinal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(strsignal(sinal));
        janela::Processo jogo(JOGO_BIN, pasta.raiz(), env());
        ASSERT_TRUE(janela::mensagem(jogo.pid(), milliseconds(10000))) << "no message box; stderr: " << jogo.erro();
        jogo.sinaliza(sinal);
        // Nobody presses OK; the library's box stayed up until somebody did.
        const auto status = jogo.espera(milliseconds(10000));
        ASSERT_TRUE(status) << "still running with the box up";
        EXPECT_EQ(*status, 1000 + sinal);
        EXPECT_TRUE(janela::sem_mensagem(x.d(), milliseconds(5000))) << "the box outlived the game";
    }
}

// A player's folder named in their own letters: the box shows, and standard
// output and error carry, the very bytes of the path (too long for the
// first line, it has one of its own).
TEST_F(Programa, ARefusalUnderAFolderWithNonAsciiLettersNamesItExactly) {
    const std::string fora = pasta.raiz() + "/jo\u00e3o \u0414\u043c\u0438\u0442\u0440\u0438\u0439";
    const std::string texto_esperado = "Cannot load this picture:\n" + fora +
                                       "/Arquivos/Imagens/mar.bmp\nNo such file or directory.\n"
                                       "Start the game from the folder that holds Arquivos/Imagens/.\n"
                                       "Looked for in the working directory:\n" +
                                       fora + "\n";
    ASSERT_EQ(mkdir(fora.c_str(), 0755), 0);
    {
        janela::Processo jogo(JOGO_BIN, fora, env());
        const auto texto = janela::mensagem(jogo.pid(), milliseconds(10000));
        ASSERT_TRUE(texto) << "no message box; stderr: " << jogo.erro();
        EXPECT_EQ(*texto, texto_esperado);
        EXPECT_TRUE(janela::fecha_mensagem(x.d(), milliseconds(5000)));
        const auto status = jogo.espera(milliseconds(10000));
        ASSERT_TRUE(status) << "still running after OK";
        EXPECT_EQ(*status, 255);
        EXPECT_EQ(jogo.erro(), texto_esperado);
    }
    std::vector<std::string> sem_xmessage = env();
    sem_xmessage.push_back("PATH=" + home.caminho());
    janela::Processo jogo(JOGO_BIN, fora, sem_xmessage);
    const auto status = jogo.espera(milliseconds(10000));
    ASSERT_TRUE(status) << "still running with no box to wait for";
    EXPECT_EQ(*status, 255);
    EXPECT_EQ(jogo.saida(), texto_esperado);
}

// With no xmessage to show a box, the library prints the text instead.
TEST_F(Programa, WithNoMessageBoxTheTextGoesToStandardOutputToo) {
    std::remove(pasta.caminho("mar.bmp").c_str());
    std::vector<std::string> sem_xmessage = env();
    sem_xmessage.push_back("PATH=" + home.caminho());
    janela::Processo jogo(JOGO_BIN, pasta.raiz(), sem_xmessage);
    const auto status = jogo.espera(milliseconds(10000));
    ASSERT_TRUE(status) << "still running with no box to wait for";
    EXPECT_EQ(*status, 255);
    EXPECT_EQ(jogo.saida(), falta("mar.bmp", pasta.raiz()));
    EXPECT_EQ(jogo.erro(), falta("mar.bmp", pasta.raiz()));
}

}  // namespace
