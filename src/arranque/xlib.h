#pragma once
// A function of Xlib's, taken from the Xlib that the library loads, so that
// the game links to no X library of its own (a cross build has the library's
// X runtime to run with, not X's files to link against); null if there is
// none. For the few things the library leaves undone on X.
#include <dlfcn.h>

#include <X11/Xlib.h>

template <class Funcao>
Funcao* da_xlib(const char* nome) {
    return reinterpret_cast<Funcao*>(dlsym(RTLD_DEFAULT, nome));
}
