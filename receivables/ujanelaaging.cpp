/*
 * A modal dialog for the aging of receivables or payables at a typed date, using typed bands of
 * days overdue. calcula is the only path to the numbers: it checks the date and the bands, runs
 * calculaaging for the wallet fixed at construction, keeps the result in m_aging and rebuilds the
 * grid model from it. Printing, the PDF file and the CSV export each call calcula first, so they
 * always use the current fields and stop when calcula refuses them.
 */
#include "receivables/ujanelaaging.h"

#include "app/ujanela.h"
#include "app/ualerta.h"
#include "app/uexportacsv.h"
#include "app/uformulario.h"
#include "app/uimpressao.h"
#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "platform/core/terro.h"
#include "platform/ui/file_dialogs.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

Tfrmaging::Tfrmaging(Tcarteira carteira, QWidget *parent)
    : QDialog(parent)
    , m_carteira(carteira)
{
    // The wallet decides only the window title and the caption of the party column.
    const bool receber = carteira == Tcarteira::receber;
    setObjectName(QStringLiteral("frmaging"));
    const QString titulo = receber ? QStringLiteral("Aging de contas a receber")
                                   : QStringLiteral("Aging de contas a pagar");
    setWindowTitle(titulo);
    setModal(true);
    resize(980, 560);

    auto *cabecalho = ::cabecalho(this, titulo);

    // The date starts as today in dd/MM/yyyy. The mask keeps the digits and slashes in place for
    // textoparadata.
    edtdata = new QLineEdit(agora().date().toString(QStringLiteral("dd/MM/yyyy")), this);
    edtdata->setObjectName(QStringLiteral("edtdata"));
    edtdata->setInputMask(QStringLiteral("99/99/9999"));
    edtdata->setMaximumWidth(110);
    // The default bands are shown in the same text form the user edits, so lefaixas reads them
    // back.
    edtfaixas = new QLineEdit(textofaixas(faixaspadrao()), this);
    edtfaixas->setObjectName(QStringLiteral("edtfaixas"));
    edtfaixas->setToolTip(QStringLiteral("Dias de atraso: início-fim separados por \";\", a "
                                         "última como início+ (até 0 dias: a vencer)"));
    // Enter moves from the date to the bands, and Enter in the bands calculates. This is the
    // keyboard path named by the ENTER button.
    connect(edtdata, &QLineEdit::returnPressed, this, [this] { edtfaixas->setFocus(); });
    connect(edtfaixas, &QLineEdit::returnPressed, this, [this] { calcula(); });

    m_modelo = new QStandardItemModel(this);
    grade = new QTableView(this);
    grade->setObjectName(QStringLiteral("grade"));
    grade->setModel(m_modelo);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->verticalHeader()->hide();

    // The buttons take no focus and are not auto-default, so Enter in the line edits never presses
    // one of them. F5 and Escape reach them through keyPressEvent.
    auto botao = [this](const QString &texto, const char *nome) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nome));
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    btcalcula = botao(QStringLiteral("ENTER - Calcular"), "btcalcula");
    btimprime = botao(QStringLiteral("F5 - Listagem"), "btimprime");
    btpdf = botao(QStringLiteral("Gravar PDF"), "btpdf");
    btcsv = botao(QStringLiteral("Exportar CSV (Excel)"), "btcsv");
    btvolta = botao(QStringLiteral("ESC - Voltar"), "btvolta");
    connect(btcalcula, &QPushButton::clicked, this, [this] { calcula(); });
    connect(btimprime, &QPushButton::clicked, this, [this] { imprime(); });
    connect(btpdf, &QPushButton::clicked, this, [this] { gravapdf(); });
    // The CSV takes what the grid shows, so the grid is recalculated first. Nothing is exported
    // when the fields are refused.
    connect(btcsv, &QPushButton::clicked, this, [this] {
        if (calcula())
            exportacsv(grade);
    });
    connect(btvolta, &QPushButton::clicked, this, [this] { reject(); });

    auto *l = new QVBoxLayout(this);
    l->addWidget(cabecalho);
    auto *campos = new QHBoxLayout;
    campos->addWidget(new QLabel(QStringLiteral("Posição em"), this));
    campos->addWidget(edtdata);
    campos->addSpacing(12);
    campos->addWidget(new QLabel(QStringLiteral("Faixas de atraso (dias)"), this));
    campos->addWidget(edtfaixas, 1);
    l->addLayout(campos);
    l->addWidget(grade, 1);
    auto *botoes = new QHBoxLayout;
    for (QPushButton *b : {btcalcula, btimprime, btpdf, btcsv})
        botoes->addWidget(b);
    botoes->addStretch(1);
    botoes->addWidget(btvolta);
    l->addLayout(botoes);
    edtdata->setFocus();
}

bool Tfrmaging::calcula()
{
    // Each refusal returns before m_aging or the model is touched, so the previous result stays on
    // screen.
    const std::optional<QDate> data = textoparadata(edtdata->text());
    if (!data) {
        recusa(QStringLiteral("Data inválida!"));
        edtdata->setFocus();
        return false;
    }
    const Tleiturafaixas lidas = lefaixas(edtfaixas->text());
    if (!lidas.erro.isEmpty()) {
        recusa(lidas.erro);
        edtfaixas->setFocus();
        return false;
    }
    try {
        m_aging = calculaaging(m_carteira, *data, lidas.faixas);
    } catch (const Terro &e) {
        recusa(e.mensagem());
        return false;
    }
    // The bands are written back only after a successful calculation, in textofaixas form, so the
    // field shows exactly the bands that were used.
    edtfaixas->setText(textofaixas(lidas.faixas));

    QStringList titulos{QStringLiteral("Código"), m_carteira == Tcarteira::receber
                                                      ? QStringLiteral("Cliente")
                                                      : QStringLiteral("Fornecedor")};
    titulos << m_aging.colunas() << QStringLiteral("Total");
    // clear also drops the header labels, so they are set again after it. The columns are the
    // code, the party, one column per band from colunas, and the total.
    m_modelo->clear();
    m_modelo->setHorizontalHeaderLabels(titulos);
    auto linha = [this](const QString &codigo, const QString &nome, const QList<double> &valores,
                        double total) {
        QList<QStandardItem *> itens{new QStandardItem(codigo), new QStandardItem(nome)};
        for (double v : valores)
            itens << new QStandardItem(formatavalor(v).trimmed());
        itens << new QStandardItem(formatavalor(total).trimmed());
        // Every column except the name at index 1 is right-aligned, the code included.
        for (int i = 0; i < itens.size(); ++i)
            if (i != 1)
                itens.at(i)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_modelo->appendRow(itens);
    };
    for (const Tlinhaaging &l : m_aging.linhas)
        linha(QString::number(l.codigo), l.nome, l.valores, l.total);
    // The totals row goes last, with an empty code and TOTAL in the name column.
    linha(QString(), QStringLiteral("TOTAL"), m_aging.totais, m_aging.total);
    grade->resizeColumnsToContents();
    grade->setFocus();
    return true;
}

void Tfrmaging::imprime()
{
    if (calcula())
        imprimerelatorio(Tqraging(m_aging), Tdestino::visualizacao);
}

void Tfrmaging::gravapdf()
{
    if (!calcula())
        return;
    QString arquivo = tesorel::ui::fileDialogs().escolhearquivosalvar(
        QString(), QStringLiteral("Arquivos PDF|*.PDF"), this);
    // An empty name means the save dialog was left without choosing a file; nothing is written.
    if (arquivo.isEmpty())
        return;
    // The extension is compared without case: "aging" becomes "aging.pdf", while "AGING.PDF" is
    // kept as typed.
    if (!arquivo.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        arquivo += QLatin1String(".pdf");
    // The PDF is made from m_aging, the same result the grid was built from, not from the model.
    const tesorel::report::OutputResult r = gravarelatoriopdf(Tqraging(m_aging), arquivo);
    if (!r.ok) {
        recusa(r.error);
        return;
    }
    exibealerta(QStringLiteral("O relatório foi gravado em ") + arquivo, 0);
}

// F5 and Escape are handled here because no button can take focus. Every other key keeps QDialog's
// handling.
void Tfrmaging::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F5:
        imprime();
        return;
    case Qt::Key_Escape:
        reject();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
