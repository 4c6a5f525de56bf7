#pragma once

#include <QtGlobal>
#include <cstddef>

// A small random source whose numbers depend only on (seed, kind, index): every row of the demo
// data can be drawn again, identically, by the pass that writes another table from it, so no table
// has to wait in memory for the next.
class Sorteio {
public:
    Sorteio(quint64 semente, quint64 tipo, quint64 indice)
        : m_estado(mistura(semente ^ mistura(tipo * 0x9E3779B97F4A7C15ULL + indice)))
    {
    }

    quint64 proximo()
    {
        m_estado += 0x9E3779B97F4A7C15ULL;
        return mistura(m_estado);
    }
    // min..max, both included.
    int entre(int min, int max) { return min + int(proximo() % quint64(max - min + 1)); }
    double real() { return double(proximo() >> 11) / double(1ULL << 53); }
    double real(double min, double max) { return min + (max - min) * real(); }
    bool chance(double p) { return real() < p; }

    template<typename T, std::size_t N> const T &um(const T (&lista)[N])
    {
        return lista[proximo() % N];
    }

private:
    static quint64 mistura(quint64 z)
    {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    quint64 m_estado;
};
