#include "mensagem.h"

#include <cctype>
#include <sstream>

namespace mensagem {

namespace {

// A sentence of its own: capital first letter, full stop at the end.
std::string frase(std::string s) {
    if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    if (!s.empty() && s.back() != '.') s += '.';
    return s + "\n";
}

}  // namespace

std::string em_linhas(const std::string& texto) {
    std::string saida;
    std::istringstream entrada(texto);
    for (std::string linha; std::getline(entrada, linha);) {
        std::istringstream palavras(linha);
        std::string atual;
        for (std::string p; palavras >> p;) {
            if (!atual.empty() && atual.size() + 1 + p.size() > largura) {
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

std::string imagem_recusada(const std::string& caminho, const std::string& motivo, bool ausente,
                            const std::string& pasta) {
    const auto ponto_e_virgula = motivo.find("; ");
    std::string texto = "Cannot load " + caminho + ":\n" + frase(motivo.substr(0, ponto_e_virgula));
    if (ponto_e_virgula != std::string::npos) texto += frase(motivo.substr(ponto_e_virgula + 2));
    if (ausente) texto += "Start the game from the folder that holds Arquivos/Imagens/.\n";
    texto += ausente ? "Looked for in the working directory:\n" : "In the working directory:\n";
    return em_linhas(texto) + pasta;
}

}  // namespace mensagem
