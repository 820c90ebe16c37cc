#pragma once
// A picture's file, opened for reading once, by its descriptor, with each
// platform's own calls (descritor_posix.cpp, descritor_windows.cpp).
#include <cstddef>
#include <cstdint>

namespace bmp {

class Descritor {
public:
    explicit Descritor(const char* caminho);
    ~Descritor();
    Descritor(const Descritor&) = delete;
    Descritor& operator=(const Descritor&) = delete;
    bool aberto() const { return fd >= 0; }
    // False unless it is a regular file; its size in `tamanho`.
    bool regular(std::uint64_t& tamanho) const;
    // Up to n bytes from pos on; -1 on an error, with errno set.
    long long le(unsigned char* b, std::size_t n, std::uint64_t pos) const;

private:
    int fd = -1;
};

}  // namespace bmp
