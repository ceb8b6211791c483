// Writes a synthetic CEC module list (bench/modulelist.h) to standard output, for timing
// `mirelka-cli datasheet --each` as a whole process: mirelka_modulelist COUNT [SEED].

#include "bench/modulelist.h"

#include <cstdio>
#include <string>

int main(int argc, char **argv)
{
    if (argc < 2 || argc > 3) {
        std::fputs("usage: mirelka_modulelist COUNT [SEED]\n", stderr);
        return 2;
    }
    const std::string list = mirelka_bench::syntheticModuleList(std::stoul(argv[1]), argc > 2 ? std::stoul(argv[2]) : 1);
    std::fwrite(list.data(), 1, list.size(), stdout);
    return 0;
}
