/*
 * Reads a picture's file through the C runtime's descriptor calls, seeking before each read.
 */
#include "imagens/descritor.h"

#include <cstdio>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

namespace bmp {

// Without _O_BINARY, text mode would turn CR LF pairs into LF and stop at a 0x1A byte.
Descritor::Descritor(const char* caminho) : fd(_open(caminho, _O_RDONLY | _O_BINARY)) {}

Descritor::~Descritor() {
    if (fd >= 0) _close(fd);
}

bool Descritor::regular(std::uint64_t& tamanho) const {
    struct _stat64 st {};
    if (_fstat64(fd, &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) return false;
    tamanho = static_cast<std::uint64_t>(st.st_size);
    return true;
}

long long Descritor::le(unsigned char* b, std::size_t n, std::uint64_t pos) const {
    // Moves the descriptor's one file position, so concurrent reads would disturb each other.
    if (_lseeki64(fd, static_cast<long long>(pos), SEEK_SET) < 0) return -1;
    return _read(fd, b, static_cast<unsigned>(n));
}

}  // namespace bmp
