#pragma once

#include "app/ujanela.h"
#include "app/unavegador.h"
#include "expenses/ugravadesp.h"

#include <optional>

class QComboBox;
class QPlainTextEdit;
namespace tesorel::ui {
class CadeiaFoco;
}

// "Controle de Despesas": the expense book under the filter's condition, its total, the note of
// the current expense, the entry window, the summaries and the list.
class Tfrmdespesas : public Tnavegador {
    Q_OBJECT
public:
    explicit Tfrmdespesas(QWidget *parent = nullptr);
    ~Tfrmdespesas() override;

    Tlista *lista;
    tesorel::ui::Campo *edtdti, *edtdtf, *edtdoc, *edtdescricao, *edtfilial;
    QComboBox *cbtipo, *cbcc;
    QPushButton *btaplica, *btlimpa;
    QPushButton *btnovo, *btaltera, *btapaga, *btresumo, *btlistagem, *btresumocc, *btvolta,
        *btmigraobs;
    QLineEdit *edttotal;
    QPlainTextEdit *edt_obs;
    tesorel::ui::CadeiaFoco *filtro;

    // What the filter boxes select.
    Tfiltrodesp filtrodesp() const;
    // The condition applied last: the list's filter, and the condition of the total and the
    // summaries.
    const QString &condicao() const { return m_condicao; }
    QDate inicio() const;
    QDate fim() const;
    double total() const;

    void btaplicaClick();
    void btlimpaClick();
    void novo();
    void altera();
    void apaga();
    void resumodiario();
    void listagem();
    void resumocc();
    void migranotas();

protected:
    void abre() override;
    bool tecla(Tlista *l, QKeyEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int r) override;

private:
    void edicao(bool novo);
    void mostranota();
    void mostranotas(bool mostra);
    void datasvalidas();
    void listacc();

    QString m_condicao;
    // The total read with the condition, until an action changes the rows.
    std::optional<double> m_total;
    Tperiodo m_periodo; // the filter's period
};
