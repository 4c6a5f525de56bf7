#pragma once

// The entry-form kit: a window whose opening work runs once, whose boxes know what they take and
// go through one focus chain; one refusal; one rule for a code box and its lookup.
#include "common/uvalores.h"
#include "platform/ui/formulario.h"

#include <QDialog>
#include <functional>
#include <optional>

namespace tesorel::store {
struct TableDef;
}

// A window that closed gives the keyboard back to the window below it (see Tformulario::done).
void devolveofoco(QWidget *fechada);

// A refusal: the default beep and the message.
void recusa(const QString &texto);
// A question after the beep; true when confirmed.
bool confirma(const QString &texto);

// The one money box. It reads an amount typed or pasted as people write it ("1.234,56", "1234,56",
// "R$ 1.234,56"; the keypad's point as a comma; "1.500" is 1,50) and, when left, shows it as money
// text. A text that is no amount, above the limit, past the centavo or of a sign the box does not
// take is refused with the messages the operations use: Enter, Down and Up stay in the box, a
// click elsewhere brings the user back, and what was typed stays there to be mended. Never a
// silent 0.
class Tcampovalor : public tesorel::ui::Campo {
    Q_OBJECT
public:
    // `sinal`: the amounts the box takes (a positive one refuses 0 only when the amount is asked
    // for, never while the user passes through it). `arredonda`: decimals past the centavo are
    // rounded, for the rates shown as money text.
    explicit Tcampovalor(QWidget *parent, Tsinal sinal = Tsinal::positivo, bool arredonda = false);

    // The amount the box holds, or nothing while its text is refused.
    std::optional<double> valor() const;
    // Why the text is refused (the zero of a positive box only when `pedido`); empty when taken.
    QString recusado(bool pedido = false) const;
    // The amount as money text.
    void setValor(double valor);
    // The amount a window asks for (to save it, to ask about it): nothing, after the refusal
    // (beep, message, the focus back in the box with its text), when the box cannot give it.
    std::optional<double> confere();

private:
    void saiu();

    Tsinal m_sinal;
    bool m_arredonda;
    bool m_pendente = false; // a refusal waiting for the focus to settle
};

class Tformulario : public QDialog {
    Q_OBJECT
public:
    explicit Tformulario(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::Dialog);

    // Enter and Down forward, Up back; Esc runs esc(); function keys go to teclafuncao().
    tesorel::ui::CadeiaFoco *cadeia;

protected:
    using Campo = tesorel::ui::Campo;
    using Caixa = tesorel::ui::Caixa;

    // Boxes with their rules, named as the window names them; the window puts them in its
    // layout and in the chain in its own order.
    Campo *campotexto(const char *nome, int tamanho, Caixa caixa = Caixa::Maiusculas);
    Campo *campotexto(const char *nome, const tesorel::store::TableDef &tabela, const char *coluna,
                      Caixa caixa = Caixa::Maiusculas, int limite = 0);
    // An amount (Tcampovalor).
    Tcampovalor *campovalor(const char *nome, Tsinal sinal = Tsinal::positivo);
    // A rate shown as money text: the same box, never negative, rounded to the centavo.
    Tcampovalor *campopercentual(const char *nome);
    // A rate; leaving it writes it again as a rate.
    Campo *campotaxa(const char *nome, int tamanho);
    Campo *campodata(const char *nome);
    Campo *campocodigo(const char *nome, int tamanho);
    // A box only read (a looked-up name, a value that follows a code).
    Campo *campoleitura(const char *nome);

    // The opening work (defaults, lists, loading the record), run once when the window first
    // shows; a window coming back after a dialog does not run it again.
    virtual void abre() {}
    // A function key (or Ctrl+A) typed in a control of the chain; true when the window took it.
    virtual bool teclafuncao(int key, Qt::KeyboardModifiers mods);
    // Esc in the chain or on the window: by default, closes without saving.
    virtual void esc();

    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // Closing gives the keyboard back to the window below, even when it closes right after a
    // message: the window manager's own hand-back may reach this window after it has gone.
    void done(int resultado) override;

private:
    Campo *novo(const char *nome);
    bool m_aberto = false;
};

// A code box with its lookup ("0" in the box, or the "..." beside it) and the row it names.
struct Tregracodigo {
    std::function<bool()> busca;                   // the lookup window; true when a row was chosen
    std::function<bool(const QString &)> localiza; // the code looked up; true when found
    std::function<void()> preenche;                // the box and its companions from that row
    std::function<void()> limpa;                   // the box and its companions emptied
    QString mensagem = QStringLiteral("O cadastro solicitado não foi encontrado !");
};

enum class Tcodigo { vazio, achou, naoachou, cancelou };

// Enter in a code box: empty is accepted; "0" opens the lookup; any other code is looked up.
// Found: filled. Not found: refused (beep and message) and emptied. A cancelled lookup changes
// nothing and says nothing: the box shows again what it held when the user went into it.
Tcodigo resolvecodigo(tesorel::ui::Campo *caixa, const Tregracodigo &regra);
// The "..." beside a code box: the lookup; a choice fills, a cancel changes nothing.
bool buscacodigo(const Tregracodigo &regra);
