#include "mensagem.h"

#include <cctype>
#include <filesystem>
#include <sstream>

#ifdef _WIN32
#include <windows.h>
#endif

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

// Prose is broken into short lines; paths and commands go as they are.
class Texto {
public:
    void prosa(const std::string& s) { texto += em_linhas(s) + "\n"; }
    void linha(const std::string& s) { texto += s + "\n"; }
    std::string fim() const { return texto.substr(0, texto.size() - 1); }

private:
    std::string texto;
};

// What differs between the platforms: how to convert a picture, how to let
// the game read a file, where to start it from, and whether links are
// followed to name a file.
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

// ImageMagick's line from `origem` into `nome`: one line, the same in cmd and
// in PowerShell.
void converte(Texto& t, const std::string& origem, const std::string& nome) {
    t.linha("magick " + origem + " -background \"#FF00FF\" -flatten BMP3:" + nome);
}

void deixa_ler(Texto& t, const std::string&) {
    t.prosa("Close any program that keeps it open, or let your user read it: in the file's Properties, on "
            "the Security tab.");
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

void converte(Texto& t, const std::string& origem, const std::string& nome) {
    t.linha("convert " + aspas(origem) + " -background '#FF00FF' -flatten \\");
    t.linha("  -type TrueColor BMP3:" + aspas(nome));
}

// The file itself, or a folder on its way that the game may not enter.
void deixa_ler(Texto& t, const std::string& completo) {
    std::error_code erro;
    if (fs::exists(fs::u8path(completo), erro) || !erro) {
        t.prosa("Let the game read it, in a terminal:");
        comando(t, "chmod a+r", completo);
    } else {
        t.prosa("Let the game into its folder, in a terminal:");
        comando(t, "chmod a+rx", fs::u8path(completo).parent_path().u8string());
    }
}

void onde_iniciar(Texto& t, const std::string&) {
    t.prosa("Start the game from the folder that holds Arquivos/Imagens/.");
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

// How to turn a picture into a BMP the game reads, the README's ways: from
// `origem` into `nome`.
void como_salvar(Texto& t, const std::string& origem, const std::string& nome) {
    converte(t, origem, nome);
    t.prosa("In GIMP: File > Export As, under this name; in the BMP options, tick\n"
            "\"Do not write color space information\" and, under Advanced Options,\n"
            "choose 24 bits (R8 G8 B8).");
}

}  // namespace

std::string em_linhas(const std::string& texto) {
    std::string saida;
    std::istringstream entrada(texto);
    for (std::string linha; std::getline(entrada, linha);) {
        std::istringstream palavras(linha);
        std::string atual;
        for (std::string p; palavras >> p;) {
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

std::string imagem_recusada(const std::string& caminho, const bmp::Exame& exame) {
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
    if (exame.nao_bmp) {
        if (!exame.formato.empty()) {
            t.prosa("Save it as a BMP the game reads. With ImageMagick, in its folder:");
            como_salvar(t, nome, nome);
        } else {
            t.prosa("Save your picture as a BMP the game reads, under this name. With ImageMagick:");
            como_salvar(t, "picture.png", nome);
        }
    } else if (exame.ilegivel) {
        deixa_ler(t, completo);
    } else if (exame.ausente) {
        // Looked for relative to the working directory, and no link on the
        // way: where the game was started is what matters.
        const bool perto = (pasta / fs::u8path(caminho)).lexically_normal().make_preferred().u8string() == completo;
        if (!perto) {
            t.prosa("Put the picture back there.");
        } else {
            onde_iniciar(t, caminho);
            t.prosa("Looked for in the working directory:");
            t.linha(pasta.u8string());
        }
    }
    return t.fim();
}

}  // namespace mensagem
