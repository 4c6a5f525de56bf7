#pragma once

#include "app/unavegador.h"
#include "cashbook/ufiltrocaixa.h"
#include "cashbook/uresumos.h"

class QComboBox;
class QGroupBox;
namespace tesorel::ui {
class CadeiaFoco;
class Campo;
} // namespace tesorel::ui

// "Controle de Caixa": the cash book, its filter, its totals and outlook, and every job of the
// module: entries, transfers, receipts, summaries and the balance.
class Tfrmcaixa : public Tnavegador {
    Q_OBJECT
public:
    explicit Tfrmcaixa(QWidget *parent = nullptr);

    Tlista *lista;

    QGroupBox *gbfiltro;
    tesorel::ui::Campo *edtdti, *edtdtf, *edtdoc, *edtorigem, *edtdescricao, *edtfunc, *edtnomefunc,
        *edtterminal, *edtfilial;
    QComboBox *cbtipo;
    QPushButton *btbusca, *btaplicar;

    QLineEdit *saldoanterior, *debito, *credito, *saldo, *saldoatual, *edtcr, *edtcp,
        *edtsaldofuturo;
    QPushButton *bttotais;

    QPushButton *btnovo, *btaltera, *btapaga, *btrecibo, *bttransf, *btlista, *btresumod,
        *btresumof, *btbalanco, *btprevisao, *btconciliacao, *btresumoconta, *btresumocc, *btvolta,
        *btabrir, *btcsv, *btmigra;

    // The figures of the totals panel as last computed.
    const Ttotaiscaixa &totais() const { return m_totais; }
    Tfiltrocaixa filtro() const;
    QString condicao() const { return filtro().condicao(); }

    // "&Aplicar": the list under the filter fields' condition.
    void aplica();
    // "Calcular totalizadores" (empty dates take the month's bounds); false when refused.
    bool calculatotais();

    void btnovoClick();
    void btalteraClick();
    void btapagaClick();
    void btreciboClick();
    void bttransfClick();
    void btlistaClick();
    void btresumodClick();
    void btresumofClick();
    void btbalancoClick();
    void btresumocontaClick();
    void btresumoccClick();
    void btprevisaoClick();
    void btabrirClick();
    void btmigraClick();

protected:
    void abre() override;
    bool tecla(Tlista *lista, QKeyEvent *event) override;

private:
    void saidafiltro();
    // Empty or wrong dates take the month's bounds, as leaving the fields does; the list follows.
    void garantedatas();
    void enterfuncionario();
    void mostratotais();

    tesorel::ui::CadeiaFoco *m_cadeia;
    Ttotaiscaixa m_totais;
};
