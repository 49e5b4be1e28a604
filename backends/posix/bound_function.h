#pragma once
// A function of a library the program loads by name when it first needs it
// (dlopen), so that the library is neither loaded nor relocated before then.
#include <dlfcn.h>

namespace yy::posix {

// Points `function` at the library's function `name`; false when the
// library has no such function.
template <typename F>
bool bindFunction(void* library, F& function, const char* name) {
    function = reinterpret_cast<F>(::dlsym(library, name));
    return function != nullptr;
}

}  // namespace yy::posix
