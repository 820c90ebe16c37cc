/*
 * Gathers every reason to refuse a picture, from the check, the minimum size or the library's
 * load, in one defect, so that a single exit at the end reports it.
 */
#include "carrega_imagem.h"

#include <string>

#include "carrega_bmp.h"
#include "falha.h"
#include "imagem_bmp.h"
#include "mensagem.h"

namespace imagem {

BITMAP* carrega(const char* caminho, int largura, int altura) {
    // The library's reader trusts the file, so it sees only files that pass.
    bmp::Exame exame = bmp::examina(caminho);
    // Either side too short is enough: asked for 640 x 480, a 800 x 479 picture is refused.
    if (!exame.defeito && (exame.largura < largura || exame.altura < altura))
        exame.defeito.fato = "the image is " + std::to_string(exame.largura) + " x " + std::to_string(exame.altura) +
                             " pixels, it must be at least " + std::to_string(largura) + " x " + std::to_string(altura);
    BITMAP* imagem = exame.defeito ? nullptr : bmp::carrega(exame);
    if (!exame.defeito && !imagem) exame.defeito = bmp::salve_de_novo("the library could not load it");
    // Ends the process, so the caller never gets null.
    if (exame.defeito) falha::encerra(mensagem::imagem_recusada(caminho, exame));
    return imagem;
}

}  // namespace imagem
