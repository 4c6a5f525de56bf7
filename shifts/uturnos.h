#pragma once

#include "app/ujanela.h"
#include "app/uformulario.h"
#include "app/unavegador.h"
#include "shifts/uresumoturno.h"

#include <optional>

class QCheckBox;
namespace tesorel::ui {
class CadeiaFoco;
class Campo;
class Grade;
} // namespace tesorel::ui

// "Turnos fechados": the shifts of the cash registers under the filter, the summary of the one
// selected, printed on the terminal printer, and the closing by hand of a shift the point of sale
// left open.
class Tfrmturnos : public Tnavegador {
    Q_OBJECT
public:
    explicit Tfrmturnos(QWidget *parent = nullptr);

    // The list.
    Tlista *lista;
    tesorel::ui::Campo *edtdti, *edtdtf, *edtatendente, *edtnomeatendente, *edtterminal;
    QPushButton *btbuscafunc, *btaplica, *btresumo, *btsair;
    tesorel::ui::CadeiaFoco *filtro;

    // The summary.
    tesorel::ui::Grade *dbgridformas, *dbgridoperacoes, *dbgridmovimentos;
    tesorel::ui::Campo *edtdataabertura, *edthoraabertura, *edtentradas, *edtsaidas, *edtsaldo,
        *edtvendas, *edtoutras, *edtqtdecancelamentos, *edtcancelamentos;
    QCheckBox *cbimprimeoperacoes, *cbimprimelancamentos;
    QPushButton *btimprimir, *btfechar, *btvolta;

    // The shift whose summary was shown last (its number), selected again back on the list.
    qint64 registro = -1;
    const std::optional<Tresumoturno> &resumo() const { return m_resumo; }

    Tfiltroturnos filtroturnos() const;
    void btaplicaClick();
    void btimprimirClick();
    void btfecharClick();
    void mostralista();
    void mostraresumo();

protected:
    void abre() override;
    bool tecla(Tlista *l, QKeyEvent *event) override;
    void esc(Tlista *l) override;
    void done(int r) override;

private:
    void paginaTrocada(int pagina);
    void calcula();
    void datasvalidas();
    void edtatendenteEnter();

    Tregracodigo m_regrafunc;
    std::optional<Tresumoturno> m_resumo;
    Tperiodo m_periodo; // the filter's period
};
