// mirelka_oneline: the smallest C++ program that writes one line, linked as mirelka-cli is
// (static libstdc++): what any process costs, to time mirelka-cli --version beside it
// (scripts/startupbench.sh).

#include <iostream>

int main()
{
    std::cout << "mirelka-cli 1.1\n";
}
