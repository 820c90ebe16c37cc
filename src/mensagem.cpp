#include "mensagem.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "folha.h"
#include "mundo.h"

namespace mensagem {

namespace {

// Characters, not bytes: a line with a player's accented folder in it is as
// wide as its letters.
std::size_t colunas(const std::string& s) {
    std::size_t n = 0;
    for (const char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

namespace fs = std::filesystem;

// A sentence of its own: capital first letter, full stop at the end.
std::string frase(std::string s) {
    if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    if (!s.empty() && s.back() != '.') s += '.';
    return s;
}

std::string tamanho(int largura, int altura) { return std::to_string(largura) + " x " + std::to_string(altura); }

// The template a sheet is painted on, as a checkout, the installed game
// and the Windows zip each hold it.
constexpr const char* nome_do_modelo = "modelo-folha.png";

// The sea's blue, for what is transparent in a picture made into a sea.
constexpr const char* azul_do_mar = "#0D3F6D";

// ImageMagick's work on a picture, as groups of options run in this order.
using Passos = std::vector<std::string>;

// A sheet shows the sea through magenta alone: what is nearly magenta
// becomes transparent, and then all that is transparent magenta. A JPEG
// keeps no colour exact; within 20% lies all that JPEGs of the game's own
// sheets make of their magenta at quality 92 (ImageMagick's), all but a
// pixel's edge round the boats at 75 or less, and next to none of the boats.
Passos passos_da_folha() { return {"-fuzz 20% -transparent magenta", "-background magenta -flatten"}; }

// Prose is broken into short lines, but on Windows, whose box wraps it
// itself; paths and commands go as they are.
class Texto {
public:
    void prosa(const std::string& s) {
#ifdef _WIN32
        texto += s + "\n";
#else
        texto += em_linhas(s) + "\n";
#endif
    }
    void linha(const std::string& s) { texto += s + "\n"; }
    std::string fim() const { return texto.substr(0, texto.size() - 1); }

private:
    std::string texto;
};

// What differs between the platforms: how to quote a name and a colour, how
// to run ImageMagick and rename a file, how to let the game read a file,
// where the template is, where to start the game from, and whether links
// are followed to name a file.
#ifdef _WIN32

fs::path programa() {
    std::wstring b(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, b.data(), static_cast<DWORD>(b.size()));
        if (n == 0) return {};
        if (n < b.size()) return fs::path(b.substr(0, n));
        b.resize(b.size() * 2);
    }
}

// The same in cmd and in PowerShell.
std::string aspas(const std::string& s) {
    return s.find_first_of(" &'()#,;`$@{}") == std::string::npos ? s : "\"" + s + "\"";
}
std::string cor(const std::string& hex) { return "\"" + hex + "\""; }
std::string sem_historia(const std::string& s) { return s; }

// The box lays its text out in a column about 48 characters wide under
// Wine, and breaks a longer line at a space or a hyphen: so one short whole
// command a step, through a file t.
void magick(Texto& t, const std::string& origem, const Passos& passos, const std::string& nome) {
    t.linha("magick " + aspas(origem) + " PNG:t");
    for (const std::string& p : passos) t.linha("magick t " + p + " t");
    t.linha("magick t BMP3:" + aspas(nome));
    t.linha("del t");
}

void renomeia(Texto& t, const std::string& de, const std::string& para) {
    t.linha("ren " + aspas(de) + " " + aspas(para));
}

void deixa_ler(Texto& t, const std::string&) {
    t.prosa("Close any program that keeps it open, or let your user read it: in the file's Properties, on "
            "the Security tab.");
}

fs::path modelo() {
    std::error_code erro;
    const fs::path exe = programa();
    const fs::path ao_lado = exe.parent_path() / nome_do_modelo;
    return !exe.empty() && fs::is_regular_file(ao_lado, erro) ? ao_lado : fs::path();
}

// Explorer runs an exe opened inside a zip alone, from a temporary folder;
// a shortcut without "Start in" runs it from another folder.
void onde_iniciar(Texto& t, const std::string& caminho) {
    std::error_code erro;
    const fs::path exe = programa();
    const std::string nome_do_exe = exe.empty() ? "jogo.exe" : exe.filename().u8string();
    if (!exe.empty() && fs::exists(exe.parent_path() / fs::u8path(caminho), erro)) {
        t.prosa("The pictures are beside " + nome_do_exe + ", in its own folder:");
        t.linha(exe.parent_path().u8string());
        t.prosa("but the game was started in another. Start " + nome_do_exe +
                " from its own folder; in a shortcut, set \"Start in\" to that folder.");
    } else {
        t.prosa("If you started " + nome_do_exe + " from inside the zip, extract the whole folder first "
                "(Extract All), then start " + nome_do_exe + " there.");
    }
}

fs::path segue_links(fs::path p) { return p; }

#else

// For a shell: in single quotes unless it needs none.
std::string aspas(const std::string& s) {
    if (!s.empty() && s.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-+,:@%") ==
                          std::string::npos)
        return s;
    std::string r = "'";
    for (char c : s) r += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return r + "'";
}
std::string cor(const std::string& hex) { return "'" + hex + "'"; }
// A '!' that bash would take for its history.
std::string sem_historia(const std::string& s) { return "'" + s + "'"; }

// A command and the path it takes; the path on a line of its own when the
// two do not fit on one.
void comando(Texto& t, const std::string& inicio, const std::string& caminho) {
    const std::string linha = inicio + " " + aspas(caminho);
    if (colunas(linha) <= largura) {
        t.linha(linha);
    } else {
        t.linha(inicio + " \\");
        t.linha(aspas(caminho));
    }
}

// One convert, its groups of options never broken, on as few lines as fit,
// each but the last ending in the shell's continuation.
void magick(Texto& t, const std::string& origem, const Passos& passos, const std::string& nome) {
    std::vector<std::string> grupos{"convert " + aspas(origem)};
    grupos.insert(grupos.end(), passos.begin(), passos.end());
    grupos.push_back("-type TrueColor");
    grupos.push_back("BMP3:" + aspas(nome));
    std::string atual;
    for (std::size_t i = 0; i < grupos.size(); ++i) {
        const bool ultimo = i + 1 == grupos.size();
        const std::string junto = atual.empty() ? grupos[i] : atual + " " + grupos[i];
        if (atual.empty() || colunas(junto) + (ultimo ? 0 : 2) <= largura) {
            atual = junto;
        } else {
            t.linha(atual + " \\");
            atual = "  " + grupos[i];
        }
    }
    t.linha(atual);
}

void renomeia(Texto& t, const std::string& de, const std::string& para) {
    t.linha("mv " + aspas(de) + " " + aspas(para));
}

std::string dono(uid_t uid) {
    const passwd* p = getpwuid(uid);
    return p ? std::string(p->pw_name) : "user " + std::to_string(uid);
}

// Whether the game's user may remove and put back a file in that folder.
bool pode_trocar_em(const fs::path& pasta) {
    struct stat st {};
    if (stat(pasta.c_str(), &st) != 0 || access(pasta.c_str(), W_OK | X_OK) != 0) return false;
    // In a sticky folder (/tmp) only one's own files.
    return !(st.st_mode & S_ISVTX) || st.st_uid == geteuid();
}

// The file itself, or the first folder on its way that the game may not
// enter; each mended as whoever owns it may. A file that is someone else's
// (`sudo cp` leaves it root's) cannot be chmod-ed by the player, but in a
// folder of theirs it can be put back as their own.
void deixa_ler(Texto& t, const std::string& completo) {
    const fs::path arquivo = fs::u8path(completo);
    struct stat st {};
    if (stat(arquivo.c_str(), &st) == 0) {
        if (st.st_uid == geteuid()) {
            t.prosa("Let the game read it, in a terminal:");
            comando(t, "chmod a+r", completo);
        } else if (pode_trocar_em(arquivo.parent_path())) {
            t.prosa("It belongs to " + dono(st.st_uid) + ", so you cannot change who may read it; remove it, in a "
                    "terminal:");
            comando(t, "rm -f", completo);
            t.prosa("and copy your picture there again as yourself (without sudo).");
        } else {
            t.prosa("It and its folder belong to " + dono(st.st_uid) + ": let the game read it, in a terminal:");
            comando(t, "sudo chmod a+r", completo);
        }
        return;
    }
    fs::path pasta = arquivo.root_path();
    for (const fs::path& parte : arquivo.parent_path().relative_path()) {
        pasta /= parte;
        if (access(pasta.c_str(), X_OK) != 0) break;
    }
    const std::string p = pasta.u8string();
    if (stat(pasta.c_str(), &st) == 0 && st.st_uid != geteuid()) {
        t.prosa("Its folder belongs to " + dono(st.st_uid) + ": let the game into it, in a terminal:");
        comando(t, "sudo chmod a+rx", p);
    } else {
        t.prosa("Let the game into its folder, in a terminal:");
        comando(t, "chmod a+rx", p);
    }
}

// In a checkout, the game is started from the checkout and built in it;
// installed, the documents lie under the prefix that holds the program.
fs::path modelo() {
    std::error_code erro;
    const fs::path no_checkout = fs::current_path(erro) / "docs" / nome_do_modelo;
    if (!erro && fs::is_regular_file(no_checkout, erro)) return no_checkout;
    const fs::path exe = fs::read_symlink("/proc/self/exe", erro);
    if (erro) return {};
    for (fs::path p = exe.parent_path(); p.has_relative_path(); p = p.parent_path())
        for (const char* docs : {"docs", "share/doc/jogo/docs"})
            if (fs::is_regular_file(p / docs / nome_do_modelo, erro)) return p / docs / nome_do_modelo;
    return {};
}

void onde_iniciar(Texto& t, const std::string&) {
    t.prosa(std::string("Start the game from the folder that holds ") + mundo::pasta_imagens + "/.");
}

// The launcher's folder of links is not where the player's picture is:
// each link followed, even to a file that is gone.
fs::path segue_links(fs::path p) {
    std::error_code erro;
    for (int i = 0; i < 40 && fs::is_symlink(fs::symlink_status(p, erro)); ++i) {
        const fs::path alvo = fs::read_symlink(p, erro);
        if (erro) break;
        // A relative link is read from the folder it lies in.
        const fs::path pasta = alvo.is_absolute() ? fs::path() : fs::weakly_canonical(p.parent_path(), erro);
        if (erro) break;
        p = pasta / alvo;
    }
    const fs::path real = fs::weakly_canonical(p, erro);
    return erro ? p : real;
}

#endif

// The sea's transparent part a colour of the sea: the drawing leaves out
// magenta there too, and black would show.
Passos passos_do_mar() { return {"-background " + cor(azul_do_mar) + " -flatten"}; }

// Cut from the top left corner, where the frames and the sea's rows are
// counted from, to the size the place needs.
Passos recorte(imagem::Vaga vaga) {
    const bool folha = vaga == imagem::Vaga::folha;
    return {"-crop " + (folha ? std::to_string(folha::largura) + "x" + std::to_string(folha::altura)
                              : std::to_string(mundo::largura_tela) + "x" + std::to_string(mundo::altura_mar)) +
            "+0+0 +repage"};
}

// A sea that covers the window and repeats itself every periodo_mar rows:
// copies of its top largura_tela x periodo_mar (stretched to that size when
// smaller), one under the other, cut at altura_mar.
Passos mar_alto() {
    const std::string faixa = std::to_string(mundo::largura_tela) + "x" + std::to_string(mundo::periodo_mar);
    const int copias = (mundo::altura_mar + mundo::periodo_mar - 1) / mundo::periodo_mar;
    return {"-crop " + faixa + "+0+0 +repage", "-resize " + sem_historia(faixa + "!"),
            "-duplicate " + std::to_string(copias - 1) + " -append",
            "-crop " + std::to_string(mundo::largura_tela) + "x" + std::to_string(mundo::altura_mar) + "+0+0 +repage"};
}

const std::string texto_mar_alto = "A sea of " + tamanho(mundo::largura_tela, mundo::altura_mar) +
                                   " made of copies of its top " +
                                   tamanho(mundo::largura_tela, mundo::periodo_mar) +
                                   " (stretched to that size if smaller) covers it always, and never jumps. "
                                   "With ImageMagick, in its folder:";

// Where the window is drawn from, in the sea.
std::string o_que_se_ve() {
    return "The window shows columns 0 to " + std::to_string(mundo::largura_tela - 1) + " and rows " +
           std::to_string(imagem::primeira_linha_do_mar) + " to " + std::to_string(mundo::altura_mar - 1) +
           " of the sea as it scrolls, jumping back every " + std::to_string(mundo::periodo_mar) + " rows.";
}

// GIMP's way to the same BMP, for the place it is for.
void gimp(Texto& t, imagem::Vaga vaga, bool perdas) {
    const std::string antes = vaga == imagem::Vaga::mar ? "with the background colour set to a colour of your "
                                                          "sea, choose Image > Flatten Image"
                              : perdas ? "paint the background over with FF00FF, with no antialiasing"
                                       : "with the background colour set to FF00FF, choose Image > Flatten Image";
    t.prosa("In GIMP: " + antes + "; then File > Export As, under this name; in the BMP options, tick \"Do not "
            "write color space information\" and, under Advanced Options, choose 24 bits (R8 G8 B8).");
}

Passos passos(imagem::Vaga vaga) { return vaga == imagem::Vaga::folha ? passos_da_folha() : passos_do_mar(); }

// How to make the picture `origem` into the BMP `nome` for its place.
void converte(Texto& t, const std::string& origem, const std::string& nome, imagem::Vaga vaga, bool perdas) {
    magick(t, origem, passos(vaga), nome);
    if (vaga == imagem::Vaga::folha && perdas)
        t.prosa("If a pink edge is left round the boat, paint it over with #FF00FF, with no antialiasing.");
    gimp(t, vaga, perdas);
}

// Why a picture of another kind, for its place, must be more than renamed.
std::string porque_converter(const bmp::Exame& exame, imagem::Vaga vaga) {
    if (vaga == imagem::Vaga::mar)
        return "Save it as a BMP the game reads, with a colour of the sea where it is transparent: the game "
               "leaves out magenta there too, and black shows through. With ImageMagick, in its folder, with "
               "the game's own sea blue (or one of yours in place of " + std::string(azul_do_mar) + "):";
    if (exame.com_perdas)
        return "Save it as a BMP the game reads. The sea shows through magenta (#FF00FF) alone, and the " +
               exame.formato + " kept no colour exact: what is nearly magenta must become magenta. With "
               "ImageMagick, in its folder:";
    return "Save it as a BMP the game reads, with magenta (#FF00FF) where it is transparent: the sea shows "
           "through that colour alone. With ImageMagick, in its folder:";
}

// Files in the picture's folder that differ from its name only in case or
// extension (objeto1b.bmp, Objeto1b.png, Objeto1b.bmp.png).
std::vector<fs::path> parecidos(const fs::path& arquivo) {
    auto minusculas = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    const std::string nome = minusculas(arquivo.filename().u8string()), raiz = minusculas(arquivo.stem().u8string());
    std::vector<fs::path> achados;
    std::error_code erro;
    for (fs::directory_iterator i(arquivo.parent_path(), erro), fim; !erro && i != fim; i.increment(erro)) {
        const fs::path& p = i->path();
        if (p.filename() == arquivo.filename() || !i->is_regular_file(erro)) continue;
        const std::string n = minusculas(p.filename().u8string()), sem = minusculas(p.stem().u8string());
        if (n == nome || sem == raiz || sem == nome) achados.push_back(p);
    }
    std::sort(achados.begin(), achados.end());
    return achados;
}

// Each of them named, with what makes it the picture the game reads.
void nomeia_parecidos(Texto& t, const std::vector<fs::path>& achados, const std::string& nome, imagem::Vaga vaga) {
    for (const fs::path& p : achados) {
        const std::string outro = p.filename().u8string();
        const bmp::Exame e = bmp::examina(p.u8string().c_str());
        if (!e.nao_bmp) {
            t.prosa("Beside it is " + outro + ", which the game does not read: it reads " + nome +
                    ", spelt exactly so. Rename it, in its folder:");
            renomeia(t, outro, nome);
        } else {
            t.prosa("Beside it is " + outro + ", which the game does not read: " + e.defeito.fato +
                    ", and the game reads " + nome + " alone. " + porque_converter(e, vaga));
            converte(t, outro, nome, vaga, e.com_perdas);
        }
    }
}

}  // namespace

std::string em_linhas(const std::string& texto) {
    std::string saida;
    std::istringstream entrada(texto);
    for (std::string linha; std::getline(entrada, linha);) {
        // A menu's path (File > Export As) is not broken at its '>'.
        std::vector<std::string> unidades;
        std::istringstream palavras(linha);
        for (std::string p; palavras >> p;) {
            const std::string antes = unidades.empty() ? "" : unidades.back();
            const bool cola = !antes.empty() && (p == ">" || (antes.size() > 2 && antes.substr(antes.size() - 2) == " >"));
            if (cola) unidades.back() += " " + p;
            else unidades.push_back(p);
        }
        std::string atual;
        for (const std::string& p : unidades) {
            if (!atual.empty() && colunas(atual) + 1 + colunas(p) > largura) {
                saida += atual + "\n";
                atual.clear();
            }
            atual += (atual.empty() ? "" : " ") + p;
        }
        saida += atual + "\n";
    }
    if (!texto.empty() && texto.back() != '\n') saida.pop_back();
    return saida;
}

std::string caminho_completo(const std::string& caminho) {
    std::error_code erro;
    const fs::path p = fs::absolute(fs::u8path(caminho), erro);
    if (erro) return caminho;
    return segue_links(p).lexically_normal().make_preferred().u8string();
}

std::string imagem_recusada(const std::string& caminho, const bmp::Exame& exame, imagem::Vaga vaga) {
    Texto t;
    const std::string completo = caminho_completo(caminho);
    const std::string cabeca = "Cannot load " + completo + ":";
    if (colunas(cabeca) <= largura) {
        t.linha(cabeca);
    } else {
        t.linha("Cannot load this picture:");
        t.linha(completo);
    }
    t.prosa(frase(exame.defeito.fato));
    if (!exame.defeito.conselho.empty()) t.prosa(frase(exame.defeito.conselho));

    std::error_code erro;
    const fs::path pasta = fs::current_path(erro);
    const std::string nome = fs::u8path(completo).filename().u8string();
    const bool folha = vaga == imagem::Vaga::folha;
    if (exame.nao_bmp) {
        if (!exame.formato.empty()) {
            t.prosa(porque_converter(exame, vaga));
            converte(t, nome, nome, vaga, exame.com_perdas);
        } else {
            t.prosa("Save your picture as a BMP the game reads, under this name. With ImageMagick:");
            converte(t, "picture.png", nome, vaga, false);
        }
    } else if (exame.ilegivel) {
        deixa_ler(t, completo);
    } else if (exame.ausente) {
        const std::vector<fs::path> achados = parecidos(fs::u8path(completo));
        // Looked for relative to the working directory, and no link on the
        // way: where the game was started is what matters.
        const bool perto = (pasta / fs::u8path(caminho)).lexically_normal().make_preferred().u8string() == completo;
        if (!achados.empty()) {
            nomeia_parecidos(t, achados, nome, vaga);
        } else if (!perto) {
            t.prosa("Put the picture back there.");
        } else {
            onde_iniciar(t, caminho);
            t.prosa("Looked for in the working directory:");
            t.linha(pasta.u8string());
        }
    } else if (exame.grande) {
        t.prosa(folha ? "Crop it, do not scale it: the game reads each frame at its place, counted from the top "
                        "left corner. With ImageMagick, in its folder:"
                      : "Crop it to " + tamanho(mundo::largura_tela, mundo::altura_mar) +
                            ", do not scale it: scaled, it would no longer repeat itself every " +
                            std::to_string(mundo::periodo_mar) + " rows. With ImageMagick, in its folder:");
        magick(t, nome, recorte(vaga), nome);
    } else if (exame.pequena && folha) {
        const fs::path onde = modelo();
        if (onde.empty()) {
            t.prosa(std::string("Stretched, its frames would fall in the wrong places. Paint the boat over the "
                                "template sheet, ") + nome_do_modelo + ", which comes with the game and has each "
                                "frame in its place, and save it under this name as a BMP the game reads; from a "
                                "PNG, with ImageMagick, in its folder:");
        } else {
            t.prosa("Stretched, its frames would fall in the wrong places. Paint the boat over the template "
                    "sheet, which has each frame in its place:");
            t.linha(onde.u8string());
            t.prosa("and save it under this name as a BMP the game reads; from a PNG, with ImageMagick, in its "
                    "folder:");
        }
        converte(t, "boat.png", nome, vaga, false);
    } else if (exame.pequena) {
        t.prosa(o_que_se_ve() + " " + texto_mar_alto);
        magick(t, nome, mar_alto(), nome);
    }
    return t.fim();
}

std::string mar_incompleto(const std::string& caminho, int largura_mar, int altura_mar) {
    Texto t;
    t.prosa("The sea is " + tamanho(largura_mar, altura_mar) + " pixels, less than the " +
            tamanho(mundo::largura_tela, mundo::altura_mar) +
            " that covers the window, so part of each pass is black:");
    t.linha(caminho_completo(caminho));
    t.prosa(o_que_se_ve() + " " + texto_mar_alto);
    const std::string completo = caminho_completo(caminho), nome = fs::u8path(completo).filename().u8string();
    magick(t, nome, mar_alto(), nome);
    return t.fim();
}

}  // namespace mensagem
