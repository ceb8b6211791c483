// mirelka_bareexp COUNT: a whole process that makes COUNT bare exponentials, to time beside
// mirelka-cli's default run as a process (scripts/startupbench.sh).

#include "bareexp.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fputs("usage: mirelka_bareexp COUNT\n", stderr);
        return 2;
    }
    const std::vector<double> arguments = bench::bareExpArguments(std::atol(argv[1]));
    std::printf("%g\n", bench::sumOfExps(arguments));
}
