/* Read before Unwind-wasm.c (cmake/Web.cmake): its thread_local comes from <threads.h>, read here
   first, so the file's own include of it changes nothing and its context is a plain global. */
#include <threads.h>
#undef thread_local
#define thread_local
