// Prints, as a CMake script, what the manual page and README.txt show of the
// game's own numbers and recipes (src/imagens/receitas.h), so that they show
// what the game says: CMakeLists.txt builds it for the build machine (through
// tools/CMakeLists.txt, even when the game is cross-built), runs it and
// reads what it prints before it configures those files.
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "imagens/receitas.h"
#include "mundo/folha.h"
#include "mundo/mundo.h"

namespace {

using imagem::Vaga;
using receita::Sistema;

void define(const std::string& nome, const std::string& valor) {
    std::cout << "set(" << nome << " [==[" << valor << "]==])\n";
}

std::string junta(const std::vector<std::string>& linhas) {
    std::string s;
    for (const std::string& l : linhas) s += (s.empty() ? "" : "\n") + l;
    return s;
}

// For a manual page's .nf block: typed as shown, hyphens and backslashes too.
std::string roff(const std::string& texto) {
    std::string s;
    bool inicio = true;
    for (const char c : texto) {
        if (inicio && (c == '.' || c == '\'')) s += "\\&";
        s += c == '\\' ? std::string("\\e") : c == '-' ? std::string("\\-") : std::string(1, c);
        inicio = c == '\n';
    }
    return s;
}

std::string n(int v) { return std::to_string(v); }

// Prose for a text file: broken at spaces into lines of at most 74
// characters, each after the first indented by two spaces.
std::string quebra(const std::string& texto) {
    std::string s, linha;
    std::size_t inicio = 0;
    for (std::size_t fim; inicio < texto.size(); inicio = fim + 1) {
        fim = std::min(texto.find(' ', inicio), texto.size());
        const std::string palavra = texto.substr(inicio, fim - inicio);
        if (!linha.empty() && linha.size() + 1 + palavra.size() > 74) {
            s += linha + "\n";
            linha = "  ";
        }
        linha += (linha.empty() || linha == "  " ? "" : " ") + palavra;
    }
    return s + linha;
}

}  // namespace

int main() {
    define("JOGO_LARGURA_TELA", n(mundo::largura_tela));
    define("JOGO_ALTURA_TELA", n(mundo::altura_tela));
    define("JOGO_ULTIMA_COLUNA", n(mundo::largura_tela - 1));
    define("JOGO_ALTURA_MAR", n(mundo::altura_mar));
    define("JOGO_PRIMEIRA_LINHA_MAR", n(mundo::primeira_linha_mar));
    define("JOGO_ULTIMA_LINHA_MAR", n(mundo::altura_mar - 1));
    define("JOGO_PERIODO_MAR", n(mundo::periodo_mar));
    define("JOGO_FOLHA_LARGURA", n(folha::largura));
    define("JOGO_FOLHA_ALTURA", n(folha::altura));
    // The frames as README.txt's table gives them.
    const char* direcoes[] = {"up", "down", "right", "left"};
    std::string texto;
    for (int i = 0; i < 4; ++i) {
        const folha::Quadro& q = folha::quadros[i];
        std::string linha = std::string("  ") + direcoes[i];
        linha.resize(12, ' ');
        linha += n(q.sx) + ", " + n(q.sy);
        linha.resize(34, ' ');
        linha += n(2 * q.l) + " x " + n(2 * q.h);
        linha.resize(54, ' ');
        texto += (i ? "\n" : "") + linha + n(q.l) + " x " + n(q.h);
    }
    define("JOGO_QUADROS_TEXTO", texto);
    // A sea and a sheet made from a player's PNG, transparent or not, and a
    // sheet from a JPEG, which keeps no colour exact.
    const std::string mar = mundo::nome_do_arquivo(mundo::imagem_mar);
    const std::string folha = mundo::nome_do_arquivo(mundo::imagem_jogador1);
    const struct {
        const char* nome;
        receita::Receita r;
        Vaga vaga;
        const char* de;
        std::string para;
    } receitas[] = {
        {"MAR", receita::converte({true, false}, Vaga::mar, "PNG"), Vaga::mar, "sea.png", mar},
        {"FOLHA", receita::converte({true, false}, Vaga::folha, "PNG"), Vaga::folha, "boat.png", folha},
        {"FOLHA_JPEG", receita::converte({false, true}, Vaga::folha, "JPEG"), Vaga::folha, "boat.jpg", folha},
    };
    for (const auto& r : receitas) {
        const std::string posix = junta(receita::comandos(r.r, r.vaga, r.de, r.para, Sistema::posix));
        define(std::string("JOGO_RECEITA_") + r.nome, posix);
        define(std::string("JOGO_RECEITA_") + r.nome + "_ROFF", roff(posix));
        define(std::string("JOGO_RECEITA_") + r.nome + "_WINDOWS",
               junta(receita::comandos(r.r, r.vaga, r.de, r.para, Sistema::windows)));
        const std::string gimp = receita::gimp(r.r, r.vaga, r.para);
        define(std::string("JOGO_GIMP_") + r.nome, gimp);
        define(std::string("JOGO_GIMP_") + r.nome + "_TEXTO", quebra(gimp));
    }
}
