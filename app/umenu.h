#pragma once

// How the modules above the shell reach the shell's windows without the shell ever including them:
// a module puts its window on a key of the main menu, and fills the hooks through which a window
// below it opens something of its own (the customer search opens the customer history). The
// program's registramodulos() calls each module's registration once, before the main window is
// made; see the layout section of the README.
#include <QString>
#include <functional>

class QDialog;
class QWidget;

// --- The main menu ------------------------------------------------------------------------------

struct Tmodulo {
    int tecla = 0;  // Qt::Key_F3, Qt::Key_F5 ...
    int acesso = 0; // the access code checked before it opens; 0 opens without a check
    std::function<QDialog *(QWidget *pai)> janela; // a new window, shown modally, then deleted
};

// Puts the window on the key, replacing what was there; a null window takes the key back.
void registramodulo(int tecla, int acesso, std::function<QDialog *(QWidget *pai)> janela);
// What is on the key; null when no module built so far has put anything there.
const Tmodulo *moduloregistrado(int tecla);

// --- Hooks --------------------------------------------------------------------------------------

// One thing a window below may ask of a module above. Empty until that module registers it; a
// window asks registrado() to know whether to offer it at all.
template<typename F> class Tgancho;

template<typename... A> class Tgancho<void(A...)> {
public:
    void registra(std::function<void(A...)> acao) { m_acao = std::move(acao); }
    bool registrado() const { return bool(m_acao); }
    // Runs what was registered; false, doing nothing, when nothing was.
    bool chama(A... argumentos) const
    {
        if (!m_acao)
            return false;
        m_acao(argumentos...);
        return true;
    }

private:
    std::function<void(A...)> m_acao;
};

// The customer history report of a party, by its code (receivables fills it; the customer search
// asks it on F3).
Tgancho<void(QWidget *pai, qint64 codigo)> &ganchohistoricocliente();

// The sale window ("Movimento financeiro e venda") over the current row of "cupom", its items and
// payments open (receivables fills it; the cash book asks it for the sale behind a cash row).
Tgancho<void(QWidget *pai)> &ganchovenda();

// --- The program --------------------------------------------------------------------------------

// Each module registers its keys and hooks in its own folder, in a function declared with this
// macro and named after the folder; the program's list of modules (top-level CMakeLists.txt) makes
// registramodulos() call it.
#define TESOREL_MODULO(pasta) void tesorel_registra_##pasta()

// Every module the program is made of registers its keys and hooks. Defined by the program's list
// of modules; main() and the test of the real menu call it.
void registramodulos();
