#include "carrega_bmp.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>

#include <allegro.h>

namespace bmp {

namespace {

// The held bytes as a stream the library reads like a file.
struct Fluxo {
    const std::vector<unsigned char>& bytes;
    std::size_t pos = 0;
    std::size_t resta() const { return bytes.size() - pos; }
};

Fluxo& fluxo(void* f) { return *static_cast<Fluxo*>(f); }

// Read only; a seek goes forward from where it is, as the library's own do.
const PACKFILE_VTABLE leitura_da_memoria = {
    [](void*) { return 0; },
    [](void* f) { return fluxo(f).resta() ? int{fluxo(f).bytes[fluxo(f).pos++]} : EOF; },
    [](int c, void* f) {
        Fluxo& x = fluxo(f);
        if (x.pos == 0 || x.bytes[x.pos - 1] != c) return EOF;
        --x.pos;
        return c;
    },
    [](void* p, long n, void* f) {
        Fluxo& x = fluxo(f);
        const std::size_t k = n > 0 ? std::min(x.resta(), static_cast<std::size_t>(n)) : 0;
        if (k) std::memcpy(p, x.bytes.data() + x.pos, k);
        x.pos += k;
        return static_cast<long>(k);
    },
    [](int, void*) { return EOF; },
    [](const void*, long, void*) { return 0L; },
    [](void* f, int desvio) {
        Fluxo& x = fluxo(f);
        if (desvio < 0 || static_cast<std::size_t>(desvio) > x.resta()) return -1;
        x.pos += static_cast<std::size_t>(desvio);
        return 0;
    },
    [](void* f) { return fluxo(f).resta() ? 0 : 1; },
    [](void*) { return 0; },
};

}  // namespace

BITMAP* carrega(const Exame& exame) {
    if (exame.defeito || exame.bytes.empty()) return nullptr;
    Fluxo fluxo{exame.bytes};
    const std::unique_ptr<PACKFILE, int (*)(PACKFILE*)> f(pack_fopen_vtable(&leitura_da_memoria, &fluxo), pack_fclose);
    // The reader behind load_bitmap, with its null palette: the same
    // conversion to the window's depth.
    return f ? load_bmp_pf(f.get(), nullptr) : nullptr;
}

}  // namespace bmp
