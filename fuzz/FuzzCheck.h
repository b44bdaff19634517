#pragma once

#include <cstdio>
#include <cstdlib>

// A property every input must keep. Unlike assert it holds in optimised builds too; a broken one
// aborts, which libFuzzer reports as a crash and saves the input that broke it.
#define KELSUN_FUZZ_CHECK(condition)                                                               \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #condition);  \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)
