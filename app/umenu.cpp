/*
 * Keeps the main-menu modules by key, and the program-wide hook objects. Each lives in a
 * function-local static that is created on first use.
 */
#include "app/umenu.h"

#include <map>

namespace {

std::map<int, Tmodulo> &modulos()
{
    static std::map<int, Tmodulo> m;
    return m;
}

} // namespace

void registramodulo(int tecla, int acesso, std::function<QDialog *(QWidget *pai)> janela)
{
    // An empty function removes the key's entry, so moduloregistrado returns null for that key
    // afterwards.
    if (!janela) {
        modulos().erase(tecla);
        return;
    }
    modulos()[tecla] = Tmodulo{tecla, acesso, std::move(janela)};
}

const Tmodulo *moduloregistrado(int tecla)
{
    const auto it = modulos().find(tecla);
    return it == modulos().end() ? nullptr : &it->second;
}

Tgancho<void(QWidget *pai, qint64 codigo)> &ganchohistoricocliente()
{
    static Tgancho<void(QWidget *, qint64)> g;
    return g;
}

Tgancho<void(QWidget *pai)> &ganchovenda()
{
    static Tgancho<void(QWidget *)> g;
    return g;
}
