#pragma once

// What every entry form is made of: boxes that know what they take (typed or pasted alike), one
// focus chain through them, and a memo that keeps its keys to itself.
#include "platform/ui/campo.h"

#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStringView>
#include <functional>
#include <initializer_list>

namespace tesorel::store {
struct TableDef;
}

namespace tesorel::ui {

enum class Caixa { Maiusculas, Minusculas, Livre };

// Text that goes into statements: the double quote is refused; at most `tamanho` characters.
void comotexto(Campo *c, int tamanho, Caixa caixa = Caixa::Maiusculas);
// The same, as long as the table's column holds (or `limite`, when smaller and not 0).
void comotexto(Campo *c, const tesorel::store::TableDef &tabela, const QString &coluna,
               Caixa caixa = Caixa::Maiusculas, int limite = 0);
// An amount: what the user puts in goes in whole, a point typed or pasted becoming the comma (the
// keypad's), so that the text can be judged as a whole and refused with a reason rather than cut
// or filtered into another number (the rule is the window kit's); right-aligned; selected however
// it is entered.
void comovalor(Campo *c);
// A rate: digits and the comma (a point typed becomes the comma); right-aligned; at most
// `tamanho` characters besides the blanks and thousands points of the rate it shows.
void comotaxa(Campo *c, int tamanho);
// A date typed as dd/mm/yyyy over its mask; selected however it is entered.
void comodata(Campo *c);
// A code: digits only; selected however it is entered.
void comocodigo(Campo *c, int tamanho);
// A box the user only reads: no focus, no typing, the start of its text in sight.
void comoleitura(Campo *c);

// A box named `nome` (the name its window's tests and layout find it by).
Campo *campo(QWidget *pai, const char *nome);
// A control with its caption above it, as the forms lay out their fields.
QWidget *rotulado(QWidget *pai, const QString &rotulo, QWidget *w);

// A free text (notes): its keys are its own. Function keys typed in it act on nothing, where they
// would otherwise reach the window and toggle its options while the user writes.
class Memo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit Memo(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// The order in which Enter and Down go forward and Up back through a window's controls, skipping
// those disabled or hidden, and round from the last to the first. Esc and the function keys typed
// in a control of the chain go to the window's handlers.
class CadeiaFoco : public QObject {
    Q_OBJECT
public:
    explicit CadeiaFoco(QWidget *janela);

    // Adds at the end: edit boxes (Campo), check boxes, buttons (Enter presses them), lists.
    void adiciona(QWidget *controle);
    void adiciona(std::initializer_list<QWidget *> controles);
    // Enter in this control runs the action instead of going forward.
    void aoEnter(QWidget *controle, std::function<void()> acao);
    // What Esc does (nothing when not set), and the window's function keys (true when taken).
    void aoEsc(std::function<void()> acao) { m_esc = std::move(acao); }
    void aoTeclar(std::function<bool(int key, Qt::KeyboardModifiers)> acao)
    {
        m_teclas = std::move(acao);
    }

    bool contem(const QWidget *controle) const;
    // The next (passo 1) or previous (-1) control that can take the focus; null when none.
    QWidget *vizinho(const QWidget *de, int passo) const;
    void avanca(const QWidget *de) { vai(vizinho(de, 1)); }
    void recua(const QWidget *de) { vai(vizinho(de, -1)); }
    bool tecla(int key, Qt::KeyboardModifiers mods);

    // The focus to the control, its text selected so that what is typed replaces it, whether its
    // window has the focus now or gets it back later (a lookup that just closed).
    static void vai(QWidget *controle);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_janela;
    QList<QPointer<QWidget>> m_controles;
    QHash<const QWidget *, std::function<void()>> m_enter;
    std::function<void()> m_esc;
    std::function<bool(int, Qt::KeyboardModifiers)> m_teclas;
};

} // namespace tesorel::ui
