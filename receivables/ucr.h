#pragma once

#include "app/ujanela.h"
#include "app/unavegador.h"
#include "receivables/ufiltrocr.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
namespace tesorel::ui {
class CadeiaFoco;
class Grade;
} // namespace tesorel::ui

// "Contas a Receber": the titles of "cr" under the filter page's condition, on the page of open,
// settled or voided titles, with their history, totals and marks; every action on a title starts
// here; and the summary of debtors.
class Tfrmcr : public Tnavegador {
    Q_OBJECT
public:
    explicit Tfrmcr(QWidget *parent = nullptr);

    bool entrou = false;
    QString filtro_cr;          // the list's condition, without the name search
    int status_operacional = 0; // 0 filter page, 1 titles, 2 settled titles, 3 voided titles

    enum { paginafiltro, paginatitulos, paginabaixados, paginaanulados, paginadevedores };

    // --- "Filtragem" ----------------------------------------------------------------------------
    tesorel::ui::Campo *edtdti, *edtdtf, *edtcodigo, *edtnome, *edtdoc, *edtforma, *edtfilial,
        *edtcod_representante, *edtnome_representante;
    QComboBox *cbtipo;
    QButtonGroup *rgordem, *rgfiltrodata, *rgmarca, *rgstatus;
    QPushButton *btbuscacli, *btbuscarepresentante, *btaplica, *btlimpa, *btvoltafiltro;
    tesorel::ui::CadeiaFoco *filtro;

    // --- "Relação de títulos" -------------------------------------------------------------------
    Tlista *dbgridcr, *dbgridhistorico;
    QPushButton *btnovo, *btaltera, *btapaga, *btvolta, *btlistagem, *btbaixa, *btanula,
        *btatualiza, *btmarca, *btmarcatudo, *btdesmarca, *btmigraobs;
    QPushButton *btmovimento, *bthistorico, *btduplicata, *bthistoricocli, *btcarne, *btpromissoria,
        *btlancamentos, *btaging, *btboleto, *btcobranca;
    QLineEdit *edtnominal, *edtencargos, *edttotal, *edtmarcados;

    // --- "Títulos baixados" and "Títulos anulados" ---------------------------------------------
    Tlista *DBGridcrb, *dbgridhistcrb, *DBGridcra, *dbgridhistcra;
    QPushButton *btlistagemb, *btestorna, *btvoltab, *btlistagema, *btreativa, *btvoltaa;
    QPushButton *btobsb, *btlancamentosb, *btobsa;

    // --- "Resumo de devedores" ------------------------------------------------------------------
    tesorel::ui::Grade *dbgriddevedores; // over the debtors' summary query
    tesorel::ui::Campo *edtbuscadevedor;
    QLineEdit *edttotaldevedores;
    QPushButton *btseleciona, *btlistagemd, *btvoltad;

    // What the filter page holds, on the page shown.
    Tfiltrocr filtrocr() const;
    const Ttotaiscr &totais() const { return m_totais; }

    void btaplicaClick(); // "Aplicar filtro"
    void btlimpaClick();  // "Limpar (Desfiltrar)"
    void novo();
    void altera();
    void apaga();
    void anula();
    void baixa();   // F6 on the titles page
    void estorna(); // F6 on the settled titles
    void reativa(); // F6 on the voided titles
    void atualizaencargos();
    void listagem(); // F5 on the page shown
    void migranotas();
    void seleciona(); // the debtor chosen
    void listagemdevedores();
    // Around the current title: the sale it came from, a history line, its note, the entries of
    // its movement, the customer's history, and the printed instruments.
    void abremovimentocr();
    void digitahistorico();
    void editaobservacoes(Tlista *l);
    void lancamentos(Tlista *l);
    void historicodocliente();
    void promissoria();
    void duplicata();
    void carne();
    void aging(); // F4: the aging of open receivables

    void totaliza() override;

protected:
    void abre() override;
    bool tecla(Tlista *l, QKeyEvent *event) override;
    void aplicabusca(Tlista *l, const QString &texto) override;
    void esc(Tlista *l) override;
    void done(int r) override;

private:
    // The pages, each built by its own function.
    void criafiltro();
    void criatitulos();
    void criabaixados();
    void criaanulados();
    void criadevedores();
    Tlista *listadetitulos(QWidget *pagina, const QString &arquivo, bool baixados);
    Tlista *historico(QWidget *pagina, const QString &arquivo);
    QGroupBox *opcoes(QWidget *pai, const QString &titulo, const QStringList &itens,
                      QButtonGroup **grupo, const char *nome);
    void aplica(); // the condition of the page shown, with the name search, on "cr"
    void datasvalidas();
    void ordem(); // "Ordenação"
    void mostrapagina(int pagina);
    void legendaf6();
    void edtcodigoEnter();
    void edtcod_representanteEnter();
    bool buscacliente(const QString &filtro);
    void edicao(bool novo);
    void buscadevedor(const QString &texto);
    void filtradevedores();

    Ttotaiscr m_totais;
    QString m_sqldevedores;
    QString m_buscadevedor;
    Tperiodo m_periodo; // the filter's period
};
