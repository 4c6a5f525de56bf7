/*
 * Builds the text of a customer's history report. linhashistoricocliente writes a header, then
 * vendas lists the customer's sales that are not reversed, with their items and services, then
 * titulos lists the customer's receivables and their totals. Both borrow shared tables from dm(),
 * and each table is wrapped in a Testado whose destructor restores index, filter, filtered flag
 * and row. preparahistoricocliente finds the customer, builds the report title and hands the lines
 * to dmr().preenchelista. Tqrhistoricocliente prints one monospaced "descricao" line per row of
 * its table.
 */
#include "receivables/uhistoricocliente.h"

#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "data/udm.h"
#include "data/udmr.h"
#include "platform/store/tabela.h"

using tesorel::store::Tabela;

namespace {

// Each group of "=" is as wide as the column padded below it: duplo for the sales, duplotitulos
// for the titles.
const QString duplo =
    QStringLiteral("====== ========== ======== ============== ============== ==============");
const QString duplotitulos = QStringLiteral("========== ============= ============== ========== "
                                            "========== ========== ==============");
const QString traco = QStringLiteral("   ----------------------------");

// A table's state, put back as it was: the history moves the shared tables it reads.
class Testado {
public:
    // The key is read only from an open table, and -1 means there is no row to return to.
    explicit Testado(Tabela *t)
        : m_t(t)
        , m_ativa(t->isActive())
        , m_filtro(t->filter())
        , m_filtrada(t->filtered())
        , m_indice(t->indexName())
        , m_chave(t->isActive() ? t->currentKey() : -1)
    {
    }
    ~Testado()
    {
        // Everything runs inside try because an exception escaping a destructor would terminate
        // the program.
        try {
            m_t->close();
            // Index and filter are set while the table is closed, so reopening applies them before
            // the old row is sought.
            m_t->setIndexName(m_indice);
            m_t->setFilter(m_filtro);
            m_t->setFiltered(m_filtrada);
            if (m_ativa) {
                m_t->open();
                if (m_chave >= 0)
                    m_t->gotoKey(m_chave);
            }
        } catch (...) {
            // A table that cannot be reopened as it was stays closed; whoever shows it reopens it.
        }
    }
    Testado(const Testado &) = delete;
    Testado &operator=(const Testado &) = delete;

private:
    Tabela *m_t;
    bool m_ativa;
    QString m_filtro;
    bool m_filtrada;
    QString m_indice;
    qint64 m_chave;
};

QString pad(const QString &texto, int n)
{
    return alinhaesquerda(texto, n);
}

void vendas(qint64 codigo, QStringList &l)
{
    Tdm &d = dm();
    Tabela *cupom = d.tblcupom;
    // Declared first, put back last: the details after their master.
    const Testado itens(d.tblcupom1), servicos(d.tblcupom3);
    const Testado guarda(cupom);
    cupom->close();
    cupom->setIndexName(QString());
    cupom->setFilter(QStringLiteral("codigo=") + QString::number(codigo) +
                     QStringLiteral(" and estornado<>true"));
    cupom->setFiltered(true);
    cupom->open();
    // The detail tables get no filter here. Each receipt's loops read whatever rows they show
    // while that receipt is current.
    for (Tabela *t : {d.tblcupom1, d.tblcupom3})
        t->open();
    double total = 0;
    auto tx = [](Tabela *t, const char *campo) { return t->text(QString::fromLatin1(campo)); };
    for (cupom->first(); !cupom->eof(); cupom->next()) {
        // The total is summed from the stored value, not from the padded text shown beside it.
        total += cupom->value(QStringLiteral("total")).toDouble();
        l << pad(tx(cupom, "numero"), 6) + QLatin1Char(' ') + pad(tx(cupom, "data"), 10) +
                 QLatin1Char(' ') + pad(tx(cupom, "hora"), 8) + QLatin1Char(' ') +
                 pad(tx(cupom, "total"), 14) + QLatin1Char(' ') + pad(tx(cupom, "desconto"), 14) +
                 QLatin1Char(' ') + pad(tx(cupom, "encargos"), 14);
        l << traco;
        Tabela *itens = d.tblcupom1;
        for (itens->first(); !itens->eof(); itens->next())
            l << QStringLiteral("   ") + pad(tx(itens, "ref"), 14) + QLatin1Char(' ') +
                     pad(tx(itens, "descricao"), 35) + QLatin1Char(' ') +
                     pad(tx(itens, "qtde").trimmed(), 7) + QStringLiteral(" x ") +
                     pad(tx(itens, "valor").trimmed(), 10) + QLatin1Char(' ') +
                     pad(tx(itens, "classe"), 20);
        l << traco;
        Tabela *servicos = d.tblcupom3;
        for (servicos->first(); !servicos->eof(); servicos->next())
            l << QStringLiteral("   ") + pad(tx(servicos, "codigo"), 6) + QLatin1Char(' ') +
                     pad(tx(servicos, "descricao"), 35) + QLatin1Char(' ') +
                     pad(tx(servicos, "qtde").trimmed(), 7) + QStringLiteral(" x ") +
                     pad(tx(servicos, "valor").trimmed(), 10) + QLatin1Char(' ') +
                     pad(tx(servicos, "nome_funcion"), 25);
    }
    l << QStringLiteral("====== ========== ======== ==============")
      << QStringLiteral("Valor total das vendas --> ") + formatavalor(total);
}

void titulos(qint64 codigo, QStringList &l)
{
    Tdm &d = dm();
    // A view of its own: the receivables list keeps its condition and row.
    Tabela *cr = d.tblcr2;
    const Testado guarda(cr);
    cr->close();
    // The list's own index is used, so the titles come in the same order as in the browser.
    cr->setIndexName(d.tblcr->indexName());
    cr->setFilter(QStringLiteral("codigo=") + QString::number(codigo));
    cr->setFiltered(true);
    cr->open();
    // Today is read once, so every title is compared with the same day.
    const QDate dia = hoje();
    double recebido = 0, aberto = 0, avencer = 0, vencido = 0;
    auto tx = [cr](const char *campo) { return cr->text(QString::fromLatin1(campo)); };
    for (cr->first(); !cr->eof(); cr->next()) {
        const bool quitado = cr->value(QStringLiteral("baixado")).toBool();
        const double vlpgto = cr->value(QStringLiteral("vlpgto")).toDouble();
        l << pad(tx("data"), 10) + QLatin1Char(' ') + pad(tx("documento"), 13) + QLatin1Char(' ') +
                 formatavalor(cr->value(QStringLiteral("valor")).toDouble()) + QLatin1Char(' ') +
                 pad(tx("vencimento"), 10) + QLatin1Char(' ') +
                 (quitado ? QStringLiteral(" QUITADO  ") : QStringLiteral(" PENDENTE ")) +
                 QLatin1Char(' ') + pad(tx("dtbaixa"), 10) + QLatin1Char(' ') +
                 (vlpgto > 0 ? formatavalor(vlpgto) : espacos(14));
        // A settled title adds only the amount paid to recebido and stays out of the open figures.
        if (quitado) {
            recebido += vlpgto;
            continue;
        }
        // A voided title is still owed as far as this history goes.
        const double valor = cr->value(QStringLiteral("valor")).toDouble();
        aberto += valor;
        const QDate vencimento = cr->value(QStringLiteral("vencimento")).toDate();
        // A due date before today is overdue. A due date of today or later, or no valid due date,
        // counts as "A vencer". Example: on the 10th, due on the 9th is vencido and due on the
        // 10th is avencer.
        if (vencimento.isValid() && vencimento < dia)
            vencido += valor;
        else
            avencer += valor;
    }
    l << duplotitulos << QStringLiteral("      Valor Recebido  -->") + formatavalor(recebido)
      << QStringLiteral("      Valor em aberto -->") + formatavalor(aberto)
      << QStringLiteral("                    A vencer -->") + formatavalor(avencer)
      << QStringLiteral("                    Vencido  -->") + formatavalor(vencido) << duplotitulos;
}

} // namespace

QStringList linhashistoricocliente(qint64 codigo)
{
    QStringList l{QStringLiteral("H I S T O R I C O   D E   C L I E N T E"),
                  QStringLiteral("======================================="),
                  QString(),
                  QStringLiteral("COMPRAS DO CLIENTE"),
                  duplo,
                  QStringLiteral(" Nro.     Data      Hora      Valor R$     Descontos R$    "
                                 "Encargos R$ "),
                  duplo};
    vendas(codigo, l);
    l << QString() << QString() << QStringLiteral("PARCELAMENTO DAS VENDAS") << duplotitulos
      << QStringLiteral("   Data      Documento      Valor R$    Vencimento  Situação   Dt. Pgto. "
                        "  Vl.Pgto R$  ")
      << duplotitulos;
    titulos(codigo, l);
    return l;
}

Tqrhistoricocliente::Tqrhistoricocliente(Tabela *lista, const QString &titulo)
    : Trelatorio(titulo)
{
    fonte(lista);
    tesorel::report::Band &linha = relatorio().detail();
    // The band is as tall as its one field, so each row of the table prints as one line across the
    // full width.
    linha.setHeight(3.6);
    linha.field(QRectF(0, 0, largura(), 3.6), QStringLiteral("descricao"),
                tesorel::report::TextStyle::left(8).mono());
}

bool preparahistoricocliente(qint64 codigo, QString *titulo)
{
    Tabela *cli = dm().tblcliente;
    const Testado guarda(cli);
    // An unknown customer returns false before any title or line is built. guarda puts tblcliente
    // back as it was on either return.
    if (!localizacliente(QString::number(codigo)))
        return false;
    if (titulo)
        *titulo = QStringLiteral("HISTÓRICO DE CLIENTE - ") + QString::number(codigo) +
                  QLatin1Char(' ') + cli->text(QStringLiteral("nome")).trimmed();
    // The name is read from tblcliente after localizacliente succeeds, and the title is written
    // only when a pointer is given.
    dmr().preenchelista(linhashistoricocliente(codigo));
    return true;
}
