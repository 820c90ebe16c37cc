// The program itself, run as a player runs it: exit status, messages, and
// the order in which it lets go of its bitmaps.
#include <atomic>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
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
#include "conselhos.h"
#include "imagens/mensagem.h"
#include "janela.h"
#include "processo.h"
#include "rastreio.h"

namespace {

using janela::milliseconds;

// What the library itself says when it cannot open the window with `placa`
// under the configuration in `home`: asked of the library in a child
// process, with no system driver.
std::string texto_da_biblioteca(const std::string& home, int placa = GFX_AUTODETECT_WINDOWED) {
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
        install_allegro(SYSTEM_NONE, &errno, atexit);
        set_color_depth(32);
        if (set_gfx_mode(placa, 800, 600, 0, 0) != 0)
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

class Programa : public ::testing::Test {
protected:
    void SetUp() override {
        set_color_depth(24);
        apoio::imagens_boas(pasta);
    }
    std::vector<std::string> env() const { return {"HOME=" + home.caminho(), "DISPLAY=" + x.nome()}; }
    apoio::PastaDeJogo pasta;
    processo::Pasta home;
    janela::Servidor x{24};
};

TEST_F(Programa, EscapeHeldEndsWithStatusZero) {
    processo::Processo jogo(JOGO_BIN, pasta.raiz(), env());
    const Window w = janela::janela_do_jogo(x.d(), processo::paciencia);
    ASSERT_NE(w, 0u) << "no 800 x 600 window; stderr: " << jogo.erro();
    ASSERT_TRUE(janela::espera_quadro(x.d(), w, processo::paciencia)) << "nothing drawn";
    janela::aperta(x.d(), "Escape");
    const auto status = jogo.espera(processo::paciencia);
    janela::solta(x.d(), "Escape");
    ASSERT_TRUE(status) << "still running with Escape held";
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(jogo.saida(), "");
}

// Sizes tell the bitmaps apart in the trace.
void imagens_de_tamanhos(const apoio::PastaDeJogo& pasta) {
    pasta.grava("mar.bmp", apoio::mar_numerado(800, 1801));
    pasta.grava("Objeto1b.bmp", apoio::folha_plana(makecol(255, 0, 0), 0, 0, 0, 703, 359));
    pasta.grava("Objeto2b.bmp", apoio::folha_plana(makecol(0, 255, 0), 0, 0, 0, 704, 360));
}

// What the traced game logs from start to end with those images: it starts
// the library, reads each picture through the library's BMP reader (never
// load_bitmap, which would open the file again by its name), flushes the
// keys, then releases the sheets, the back buffer and the sea.
std::vector<std::string> rastreio_completo(const std::string& mar = "800x1801") {
    return {
        "install_allegro",        "load_bmp_pf " + mar,     "load_bmp_pf 703x359",
        "load_bmp_pf 704x360",    "clear_keybuf",           "destroy_bitmap 704x360",
        "destroy_bitmap 703x359", "destroy_bitmap 800x600", "destroy_bitmap " + mar,
    };
}

TEST_F(Programa, TeardownFlushesKeysThenReleasesSheetsBufferAndSea) {
    imagens_de_tamanhos(pasta);
    processo::Processo jogo(RASTREIO_BIN, pasta.raiz(), env());
    const Window w = janela::janela_do_jogo(x.d(), processo::paciencia);
    ASSERT_NE(w, 0u) << jogo.erro();
    ASSERT_TRUE(janela::espera_quadro(x.d(), w, processo::paciencia)) << "nothing drawn";
    janela::aperta(x.d(), "Escape");
    const auto status = jogo.espera(processo::paciencia);
    janela::solta(x.d(), "Escape");
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(rastreio::linhas(jogo.erro()), rastreio_completo());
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

// Stops the game, as a terminal's Ctrl-Z would: whether it has stopped.
bool para(processo::Processo& jogo) {
    jogo.sinaliza(SIGSTOP);
    const auto fim = std::chrono::steady_clock::now() + processo::paciencia;
    while (processo::estado(jogo.pid()) != 'T' && jogo.vivo() && std::chrono::steady_clock::now() < fim)
        std::this_thread::sleep_for(milliseconds(1));
    return processo::estado(jogo.pid()) == 'T';
}

// Stops the game while it has the file open; false if it never is caught
// at it.
bool para_lendo(processo::Processo& jogo, const std::string& arquivo, milliseconds prazo) {
    const auto fim = std::chrono::steady_clock::now() + prazo;
    while (std::chrono::steady_clock::now() < fim && jogo.vivo()) {
        if (!le_o_arquivo(jogo.pid(), arquivo)) {
            std::this_thread::sleep_for(std::chrono::microseconds(500));
            continue;
        }
        if (!para(jogo)) return false;
        if (le_o_arquivo(jogo.pid(), arquivo)) return true;
        jogo.sinaliza(SIGCONT);
    }
    return false;
}

processo::Inicio com_nucleo() {
    processo::Inicio i;
    i.nucleo = true;
    return i;
}

// A desktop's logout, a closed terminal, Ctrl-C and Ctrl-\ end the game as
// Escape does: every bitmap released in the usual order, and then the
// process ends by that very signal, so that a shell sees 128 + n; no core.
class Sinal : public Programa, public ::testing::WithParamInterface<int> {
protected:
    void termina_pelo_sinal(processo::Processo& jogo, const std::string& mar = "800x1801") {
        // Time enough to read the rest of the largest sea, even emulated on a
        // busy machine.
        const auto status = jogo.espera(processo::paciencia);
        ASSERT_TRUE(status) << "still running after the signal";
        EXPECT_EQ(*status, 1000 + GetParam()) << "stderr: " << jogo.erro();
        EXPECT_FALSE(jogo.despejou_nucleo());
        EXPECT_EQ(rastreio::linhas(jogo.erro()), rastreio_completo(mar));
    }
};

TEST_P(Sinal, DuringPlayEndsTheGameAsEscapeDoes) {
    imagens_de_tamanhos(pasta);
    // The library's own handler ended such runs with nothing released, and
    // some of them with a crash.
    for (int i = 1; i <= 8 && !HasFailure(); ++i) {
        SCOPED_TRACE("run " + std::to_string(i));
        processo::Processo jogo(RASTREIO_BIN, pasta.raiz(), env(), {}, com_nucleo());
        const Window w = janela::janela_do_jogo(x.d(), processo::paciencia);
        ASSERT_NE(w, 0u) << jogo.erro();
        ASSERT_TRUE(janela::espera_quadro(x.d(), w, processo::paciencia)) << "nothing drawn";
        jogo.sinaliza(GetParam());
        termina_pelo_sinal(jogo);
    }
}

TEST_P(Sinal, WhileThePicturesLoadEndsTheGameAsEscapeDoes) {
    if (processo::emulado()) GTEST_SKIP() << "minutes of reading under the emulator; during play a signal is seen there";
    imagens_de_tamanhos(pasta);
    // The largest sea the game loads takes long enough to read for the game
    // to be stopped while it reads it; the signal comes as it goes on.
    pasta.grava_bytes("mar.bmp", apoio::bytes_bmp(4096, 4096));
    const std::string mar = std::filesystem::canonical(pasta.caminho("mar.bmp"));
    processo::Processo jogo(RASTREIO_BIN, pasta.raiz(), env(), {}, com_nucleo());
    ASSERT_TRUE(para_lendo(jogo, mar, milliseconds(20000))) << "never caught reading the sea; stderr: " << jogo.erro();
    jogo.sinaliza(GetParam());
    jogo.sinaliza(SIGCONT);
    termina_pelo_sinal(jogo, "4096x4096");
}

// Under the emulator TERM alone: the others take the same path, and each
// run is long there.
std::vector<int> sinais() {
    if (processo::emulado()) return {SIGTERM};
    return {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
}

INSTANTIATE_TEST_SUITE_P(Sinais, Sinal, ::testing::ValuesIn(sinais()),
                         [](const ::testing::TestParamInfo<int>& i) { return std::string(sigabbrev_np(i.param)); });

// From its window the game ends on Escape and on the library's own way out,
// Ctrl+Alt+End, which is TERM sent by the library's keyboard thread: the
// game ends as Escape ends it, then by TERM, which a shell reads as 143. The
// window's close button and Alt+F4, a close request from the window
// manager, do nothing.
TEST_F(Programa, ACloseRequestDoesNothingAndCtrlAltEndEndsItAsTermDoes) {
    imagens_de_tamanhos(pasta);
    std::vector<std::string> args{"-c", "\"$@\"; echo $?", "sh"};
    for (const std::string& a : processo::comando(RASTREIO_BIN)) args.push_back(a);
    processo::Processo jogo("/bin/sh", pasta.raiz(), env(), args);
    const Window w = janela::janela_do_jogo(x.d(), processo::paciencia);
    ASSERT_NE(w, 0u) << jogo.erro();
    ASSERT_TRUE(janela::espera_quadro(x.d(), w, processo::paciencia)) << "nothing drawn";
    ASSERT_TRUE(janela::pede_fechar(x.d(), w)) << "the window takes no close request";
    // Nor do Ctrl and Alt with another key, or Ctrl+End.
    janela::segura(x.d(), {"Control_L", "Alt_L", "Home"}, milliseconds(300));
    janela::segura(x.d(), {"Control_L", "End"}, milliseconds(300));
    // Down, which comes after them, moves player 1 (red) off its top row:
    // the game took them and went on.
    janela::aperta(x.d(), "Down");
    bool moveu = false;
    for (const auto fim = std::chrono::steady_clock::now() + processo::paciencia;
         !moveu && jogo.vivo() && std::chrono::steady_clock::now() < fim; std::this_thread::sleep_for(milliseconds(5))) {
        try {
            moveu = !janela::captura(x.d(), w, 282, 250).perto({255, 0, 0});
        } catch (const std::runtime_error&) {
            break;  // the window is gone
        }
    }
    janela::solta(x.d(), "Down");
    EXPECT_TRUE(moveu && jogo.vivo()) << "ended by a close request, Ctrl+Alt+Home or Ctrl+End";
    janela::segura(x.d(), {"Control_L", "Alt_L", "End"}, milliseconds(300));
    const auto status = jogo.espera(processo::paciencia);
    ASSERT_TRUE(status) << "still running after Ctrl+Alt+End";
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(jogo.saida(), "143\n") << "stderr: " << jogo.erro();
    EXPECT_EQ(rastreio::linhas(jogo.erro()), rastreio_completo());
}

// Signals that come together, as to a game stopped by Ctrl-Z when a logout
// sends HUP and then TERM and the CONT that lets it run: the first that
// reaches the game (the kernel gives the lower number first) decides how
// it ends.
TEST_F(Programa, OfTwoSignalsTheFirstDecidesHowTheGameEnds) {
    imagens_de_tamanhos(pasta);
    processo::Processo jogo(RASTREIO_BIN, pasta.raiz(), env(), {}, com_nucleo());
    const Window w = janela::janela_do_jogo(x.d(), processo::paciencia);
    ASSERT_NE(w, 0u) << jogo.erro();
    ASSERT_TRUE(janela::espera_quadro(x.d(), w, processo::paciencia)) << "nothing drawn";
    ASSERT_TRUE(para(jogo)) << "SIGSTOP did not stop it; stderr: " << jogo.erro();
    jogo.sinaliza(SIGHUP);
    jogo.sinaliza(SIGTERM);
    jogo.sinaliza(SIGCONT);
    const auto status = jogo.espera(processo::paciencia);
    ASSERT_TRUE(status) << "still running after the signals";
    EXPECT_EQ(*status, 1000 + SIGHUP) << "stderr: " << jogo.erro();
    EXPECT_EQ(rastreio::linhas(jogo.erro()), rastreio_completo());
}

TEST_F(Programa, ASignalThePlayerIgnoresStaysIgnored) {
    // As nohup starts it: the game outlives the terminal.
    std::vector<std::string> args{"-c", "trap '' HUP; exec \"$@\"", "sh"};
    for (const std::string& a : processo::comando(JOGO_BIN)) args.push_back(a);
    processo::Processo jogo("/bin/sh", pasta.raiz(), env(), args);
    const Window w = janela::janela_do_jogo(x.d(), processo::paciencia);
    ASSERT_NE(w, 0u) << jogo.erro();
    ASSERT_TRUE(janela::espera_quadro(x.d(), w, processo::paciencia)) << "nothing drawn";
    jogo.sinaliza(SIGHUP);
    // Frames more than a game ending by it could draw.
    EXPECT_TRUE(janela::espera_quadros(x.d(), w, 20, processo::paciencia) && jogo.vivo())
        << "ended by a signal it was to ignore";
    janela::aperta(x.d(), "Escape");
    const auto status = jogo.espera(processo::paciencia);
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

// A named pipe put in the sea's place in the instant between the game's look
// at the file and its open (a preloaded shim renames it there just before
// the open, every time): the game is not caught waiting for a writer, it
// refuses the pipe at once.
TEST_F(Programa, APipeRenamedOverAPictureAsItIsOpenedIsRefusedAtOnce) {
    if (processo::emulado()) GTEST_SKIP() << "the shim is preloaded into the program, not into the emulator; nothing of the architecture";
    const processo::Precarga fifo({FIFO_NA_ABERTURA});
    processo::Processo jogo(JOGO_BIN, pasta.raiz(),
                            {"HOME=" + home.caminho(), "DISPLAY=" + x.nome(), "PATH=" + home.caminho(), fifo.variavel,
                             "JOGO_FIFO_NA_ABERTURA=mar.bmp"});
    const auto status = jogo.espera(processo::paciencia);
    struct stat st {};
    ASSERT_EQ(lstat(pasta.caminho("mar.bmp").c_str(), &st), 0);
    ASSERT_TRUE(S_ISFIFO(st.st_mode)) << "the shim put no pipe there: the game opened the sea some other way";
    ASSERT_TRUE(status) << "still waiting in the open";
    EXPECT_EQ(*status, 255);
    EXPECT_NE(jogo.erro().find("/Arquivos/Imagens/mar.bmp"), std::string::npos) << jogo.erro();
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
    if (processo::emulado()) GTEST_SKIP() << "hundreds of starts, long under the emulator and nothing of the architecture";
    // A sound sea, and a file that once overflowed the library when it came
    // to it past a check that had seen a sound one.
    pasta.grava_bytes("bom.bmp", mar_rle8());
    pasta.grava_bytes("estouro.bmp", apoio::estouro_de_altura());
    // No box to wait for: a refusal is on standard error alone.
    std::vector<std::string> sem_caixa = env();
    sem_caixa.push_back("PATH=" + home.caminho());
    int jogou = 0, recusou = 0;
    std::vector<std::string> falhas;
    {
        Troca troca(pasta.caminho("mar.bmp"), {pasta.caminho("bom.bmp"), pasta.caminho("estouro.bmp")});
        for (int i = 0; i < 40; ++i) {
            processo::Processo jogo(JOGO_BIN, pasta.raiz(), sem_caixa);
            const auto fim = std::chrono::steady_clock::now() + processo::paciencia;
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
                status = jogo.espera(processo::paciencia);
                janela::solta(x.d(), "Escape");
                if (status == 0) ++jogou;
                else falhas.push_back("played, then " + (status ? "status " + std::to_string(*status) : "still running"));
            } else if (!status) {
                falhas.push_back("hung before its first frame");
            } else if (*status == 255 && jogo.erro().find("mar.bmp") != std::string::npos) {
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

// One picture gone from the folder that holds the others: the game was
// started in the right place, and the box says what is there and how to put
// the missing one there from the player's own.
std::string falta(const std::string& nome, const std::string& pasta) {
    std::string ha;
    for (const char* n : {"mar.bmp", "Objeto1b.bmp", "Objeto2b.bmp"})
        if (nome != n) ha += (ha.empty() ? "" : " and ") + std::string(n);
    const std::string arquivo = pasta + "/Arquivos/Imagens/" + nome;
    const bool mar = nome == "mar.bmp";
    using mensagem::em_linhas;
    return "Cannot load " + arquivo + ":\nNo such file or directory.\n" +
           em_linhas(conselho::falta_na_pasta(ha, nome)) + "\n" +
           em_linhas(conselho::da_sua(mar ? "sea.png" : "boat.png")) + "\n" +
           (mar ? "convert sea.png -background '#0D3F6D' -flatten -type TrueColor \\\n  BMP3:"
                : "convert boat.png -background magenta -flatten -type TrueColor \\\n  BMP3:") +
           arquivo + "\n" + em_linhas(conselho::gimp(mar ? conselho::Fundo::mar : conselho::Fundo::magenta, nome)) +
           "\n";
}

// A signal while a refusal is shown closes the box at once, and the game
// ends by that signal, not as a refusal.
TEST_F(Programa, ASignalWhileTheBoxIsUpClosesItAndEndsTheGameByIt) {
    std::remove(pasta.caminho("mar.bmp").c_str());
    for (int sinal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(strsignal(sinal));
        processo::Processo jogo(JOGO_BIN, pasta.raiz(), env());
        ASSERT_TRUE(janela::mensagem(jogo.pid(), processo::paciencia)) << "no message box; stderr: " << jogo.erro();
        jogo.sinaliza(sinal);
        // Nobody presses OK; the library's box stayed up until somebody did.
        const auto status = jogo.espera(processo::paciencia);
        ASSERT_TRUE(status) << "still running with the box up";
        EXPECT_EQ(*status, 1000 + sinal);
        EXPECT_TRUE(janela::sem_mensagem(x.d(), processo::paciencia)) << "the box outlived the game";
    }
}

// The box as xmessage draws it with its command line (`linha`) in the
// locale `local`, letters of every script on: the box the player is to see,
// whatever their own locale.
janela::Imagem caixa_de_referencia(janela::Servidor& x, const std::vector<std::string>& linha, const std::string& local) {
    std::vector<std::string> args{"-xrm", "*international: true"};
    args.insert(args.end(), linha.begin() + 1, linha.end());
    return janela::desenho_do_xmessage(x, args, local);
}

// A player's folder named in their own letters: the box shows, and standard
// error carries, the very bytes of the path (too long for the first line,
// it has one of its own), and the box draws them as those letters, though
// the player's locale (C here) has none of them.
TEST_F(Programa, ARefusalUnderAFolderWithNonAsciiLettersNamesItExactly) {
    const std::string fora = pasta.raiz() + "/jo\u00e3o \u0414\u043c\u0438\u0442\u0440\u0438\u0439";
    const std::string texto_esperado = "Cannot load this picture:\n" + fora +
                                       "/Arquivos/Imagens/mar.bmp\nNo such file or directory.\n" +
                                       conselho::onde_iniciar + "\n" + conselho::procurada_em + "\n" + fora + "\n";
    ASSERT_EQ(mkdir(fora.c_str(), 0755), 0);
    std::vector<std::string> ambiente = env();
    ambiente.push_back("LC_ALL=C");
    processo::Processo jogo(JOGO_BIN, fora, ambiente);
    const auto linha = janela::linha_da_mensagem(jogo.pid(), processo::paciencia);
    ASSERT_TRUE(linha) << "no message box; stderr: " << jogo.erro();
    EXPECT_EQ(linha->back(), texto_esperado);
    const Window w = janela::janela_por_classe(x.d(), "xmessage", processo::paciencia);
    ASSERT_NE(w, 0u);
    const janela::Imagem caixa = janela::desenho(x.d(), w);
    EXPECT_TRUE(janela::fecha_mensagem(x.d(), processo::paciencia));
    const auto status = jogo.espera(processo::paciencia);
    ASSERT_TRUE(status) << "still running after OK";
    EXPECT_EQ(*status, 255);
    EXPECT_EQ(jogo.erro(), texto_esperado);
    ASSERT_TRUE(janela::sem_mensagem(x.d(), processo::paciencia));

    // Drawn with those letters, the box differs from one that cannot draw
    // them (in the C locale it shows no text at all), and the game's is the
    // first.
    const janela::Imagem utf8 = caixa_de_referencia(x, *linha, "C.UTF-8");
    ASSERT_TRUE(janela::sem_mensagem(x.d(), processo::paciencia));
    const janela::Imagem sem_letras = caixa_de_referencia(x, *linha, "C");
    ASSERT_FALSE(utf8 == sem_letras) << "xmessage draws the same with and without the letters here";
    if (!(caixa == utf8)) {
        std::filesystem::create_directories(CAPTURAS_DIR);
        caixa.grava(std::string(CAPTURAS_DIR) + "/caixa_do_jogo.ppm");
        utf8.grava(std::string(CAPTURAS_DIR) + "/caixa_esperada.ppm");
        ADD_FAILURE() << "the box does not draw the path's letters: see " << CAPTURAS_DIR
                      << "/caixa_do_jogo.ppm and caixa_esperada.ppm";
    }
}

// Every way the game can fail to start is said the one way: once on standard
// error, ending in a line break, and in the box where one can be shown,
// never on standard output; then status -1.
struct Arranque {
    const char* nome;
    // Readies the player's home and the game's folder; the environment to
    // start the game in, from that of a good start.
    std::function<std::vector<std::string>(const std::string& home, const apoio::PastaDeJogo& pasta,
                                           std::vector<std::string> env)>
        prepara;
    // What the player is to read, as a regular expression.
    std::function<std::string(const std::string& home, const std::string& pasta)> texto;
    bool caixa;
    // It fails before any picture is read: seen in the traced build.
    bool antes_das_imagens = false;
};

std::vector<std::string> mais(std::vector<std::string> env, const std::string& v) {
    env.push_back(v);
    return env;
}

// A missing picture, named in the box.
Arranque sem(const char* teste, const char* nome) {
    return {teste,
            [nome](const std::string&, const apoio::PastaDeJogo& pasta, std::vector<std::string> env) {
                std::remove(pasta.caminho(nome).c_str());
                return env;
            },
            [nome](const std::string&, const std::string& pasta) { return apoio::literal(falta(nome, pasta)); }, true};
}

const Arranque arranques[] = {
    {"NoDisplay",
     [](const std::string&, const apoio::PastaDeJogo&, std::vector<std::string> env) { return mais(env, "DISPLAY"); },
     [](const std::string&, const std::string&) { return std::string("jogo: the game could not start: [^\n]+"); },
     false, true},
    // The window cannot open: the library's own text, unchanged. With no
    // system driver, as a player's allegro.cfg may ask, there is no box...
    {"SystemNoneInTheConfig",
     [](const std::string& home, const apoio::PastaDeJogo&, std::vector<std::string> env) {
         std::ofstream(home + "/.allegrorc") << "[system]\nsystem = NONE\n";
         return env;
     },
     [](const std::string& home, const std::string&) { return apoio::literal(texto_da_biblioteca(home)); }, false, true},
    // ...on X there is.
    {"WindowCannotOpen",
     [](const std::string&, const apoio::PastaDeJogo&, std::vector<std::string> env) {
         return mais(env, std::string(rastreio::sem_janela) + "=1");
     },
     [](const std::string& home, const std::string&) {
         return apoio::literal(texto_da_biblioteca(home, rastreio::placa_que_nao_ha));
     },
     true, true},
    sem("MissingSea", "mar.bmp"),
    sem("MissingSheetOfPlayer1", "Objeto1b.bmp"),
    sem("MissingSheetOfPlayer2", "Objeto2b.bmp"),
    {"MissingPictureWithNoXmessage",
     [](const std::string& home, const apoio::PastaDeJogo& pasta, std::vector<std::string> env) {
         std::remove(pasta.caminho("mar.bmp").c_str());
         return mais(env, "PATH=" + home);
     },
     [](const std::string&, const std::string& pasta) { return apoio::literal(falta("mar.bmp", pasta)); }, false},
};

void PrintTo(const Arranque& a, std::ostream* os) { *os << a.nome; }

class Arranques : public Programa, public ::testing::WithParamInterface<Arranque> {};

TEST_P(Arranques, FailingToStartIsSaidOnceOnStandardErrorAndInTheBoxWhereThereIsOne) {
    const Arranque& c = GetParam();
    const std::vector<std::string> ambiente = c.prepara(home.caminho(), pasta, env());
    std::string esperado = c.texto(home.caminho(), pasta.raiz());
    if (esperado.empty() || esperado.back() != '\n') esperado += '\n';
    const std::regex texto(esperado);
    processo::Processo jogo(c.antes_das_imagens ? RASTREIO_BIN : JOGO_BIN, pasta.raiz(), ambiente);
    if (c.caixa) {
        const auto caixa = janela::mensagem(jogo.pid(), processo::paciencia);
        ASSERT_TRUE(caixa) << "no message box; stderr: " << jogo.erro();
        EXPECT_TRUE(std::regex_match(*caixa, texto)) << *caixa;
        ASSERT_NE(janela::janela_por_classe(x.d(), "xmessage", processo::paciencia), 0u) << "the box never showed";
        EXPECT_EQ(janela::janela_do_jogo(x.d(), milliseconds(0)), 0u) << "the game's window is still up under the box";
        EXPECT_TRUE(janela::fecha_mensagem(x.d(), processo::paciencia));
    }
    // With no box there is nothing to wait for.
    const auto status = jogo.espera(processo::paciencia);
    ASSERT_TRUE(status) << (c.caixa ? "still running after OK" : "still running with no box to show");
    EXPECT_EQ(*status, 255) << "1000 and more is a signal";
    EXPECT_TRUE(std::regex_match(rastreio::sem_rastreio(jogo.erro()), texto)) << jogo.erro();
    EXPECT_EQ(jogo.saida(), "");
    EXPECT_TRUE(janela::sem_mensagem(x.d(), processo::paciencia)) << "a box is left on the screen";
    if (c.antes_das_imagens)
        EXPECT_EQ(rastreio::linhas(jogo.erro()), std::vector<std::string>{"install_allegro"}) << "no image is read";
}

INSTANTIATE_TEST_SUITE_P(Falhas, Arranques, ::testing::ValuesIn(arranques),
                         [](const ::testing::TestParamInfo<Arranque>& i) { return std::string(i.param.nome); });

}  // namespace
