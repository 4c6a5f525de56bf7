// One workstation drawing movement numbers, for the tests of the counters under load: it opens the
// data module of the working folder given, says "pronto", waits for a line on its input (so that
// every workstation draws at the same time) and prints each number drawn on a line of its own.
#include "data/udm.h"

#include <QCoreApplication>
#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "uso: sorteia_movimento PASTA_DE_TRABALHO QUANTOS\n");
        return 2;
    }
    Tdm dm(QString::fromLocal8Bit(argv[1]));
    if (!dm.erroabertura().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(dm.erroabertura()));
        return 2;
    }
    std::printf("pronto\n");
    std::fflush(stdout);
    std::string linha;
    std::getline(std::cin, linha);
    try {
        for (int i = 0, n = std::atoi(argv[2]); i < n; ++i)
            std::printf("%.0f\n", dm.proximomovimento());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
