#pragma once

// Report templates: what a list, summary or document prints — its rows, columns, groups, totals,
// title and period — made without a screen, so a module keeps its templates in its logic library
// and tests them as PDF files. imprimerelatorio (uimpressao.h) prints one: the company heading from
// "sistema" on every page, to the preview or to the printer.
//
//     Trelatorio r(QStringLiteral("Relação de despesas"), periodo(inicio, fim));
//     r.fonte(dm().tbldespesas);
//     r.coluna(QStringLiteral("Data"), QStringLiteral("data"), 22);
//     r.coluna(QStringLiteral("Descrição"), QStringLiteral("descricao"));
//     r.coluna(QStringLiteral("Valor"), QStringLiteral("valor"), 28, Tformato::valor);
//     r.total(QStringLiteral("Total R$"), totalDoNavegador);
//     imprimerelatorio(r);
//
// Layouts that are no list (receipts, posters, the balance) draw on the bands of relatorio().
#include "platform/report/output.h"
#include "platform/report/report.h"
#include "platform/report/source.h"
#include "platform/report/standard_header.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <memory>

namespace tesorel::store {
class Dataset;
}

// How a column shows its field.
enum class Tformato {
    texto,   // the field's display text
    direita, // the same, right-aligned (codes, counts)
    valor,   // money from the value by formatavalor, right-aligned: a query's sums have no rule
};

class Trelatorio {
public:
    explicit Trelatorio(const QString &titulo, const QString &periodo = {},
                        const tesorel::report::PageSetup &pagina = {});

    const QString &titulo() const { return m_titulo; }
    const QString &periodo() const { return m_periodo; }

    // The rows: a table or a query as it stands (its filter and order), first to last; or any
    // other source (lines of text, maps).
    Trelatorio &fonte(tesorel::store::Dataset *dados);
    Trelatorio &fonte(std::shared_ptr<const tesorel::report::ReportSource> dados);

    // The next column, left to right: its title over the field's text on every row. Width in
    // millimetres; 0 shares out what the columns of fixed width leave of the page.
    Trelatorio &coluna(const QString &titulo, const QString &campo, double largura = 0,
                       Tformato formato = Tformato::texto);

    // Rows in a row with the same text of `campo` form a group (give the rows in that order): a
    // heading of `rotulo` and the text, and after the group's last row "Subtotal" with the sums of
    // the fields `somas` under their columns. Groups nest in the order they are asked.
    Trelatorio &grupo(const QString &campo, const QString &rotulo, const QStringList &somas = {});

    // Lines after the last row, in the order asked: a figure the caller has (a browser's total),
    // the sum of a field over every row, or a heading over the lines that follow it.
    Trelatorio &total(const QString &rotulo, double valor);
    Trelatorio &soma(const QString &rotulo, const QString &campo);
    Trelatorio &secao(const QString &texto);

    // A free band after the totals (a text block, a signature line), as wide as largura().
    tesorel::report::Band &faixa(double altura);

    // Without the company heading (a poster): the page holds only what the template draws.
    Trelatorio &semcabecalho();

    // Millimetres between the margins.
    double largura() const { return m_relatorio.contentSize().width(); }

    // The report underneath, for what a list does not say: the page, bands of a free layout. The
    // column titles, the rows and the groups are made from the calls above when any column is.
    tesorel::report::Report &relatorio() { return m_relatorio; }
    const tesorel::report::Report &relatorio() const { return m_relatorio; }

    // The report ready for any output: the heading of that company on every page, printed at that
    // moment.
    tesorel::report::Report monta(const tesorel::report::CompanyHeading &empresa,
                                  const QDateTime &momento) const;

private:
    struct Coluna {
        QString titulo;
        QString campo;
        double largura;
        Tformato formato;
    };
    struct Grupo {
        QString campo;
        QString rotulo;
        QStringList somas;
    };
    struct Linha {
        enum Tipo { figura, somacampo, titulo } tipo;
        QString rotulo;
        double valor = 0;
        QString campo;
    };
    // Each column's left edge and width, in order.
    QList<QPair<double, double>> posicoes(double largura) const;

    QString m_titulo;
    QString m_periodo;
    bool m_cabecalho = true;
    tesorel::report::Report m_relatorio;
    QList<Coluna> m_colunas;
    QList<Grupo> m_grupos;
    QList<Linha> m_totais;
    std::deque<tesorel::report::Band> m_faixas;
};

// "Do período de " + start + " a " + end; dates as dd/mm/yyyy.
QString periodo(const QString &inicio, const QString &fim);
QString periodo(const QDate &inicio, const QDate &fim);

// The company as "sistema" (reopened) holds it, with "logo.bmp" of the working folder when there.
tesorel::report::CompanyHeading empresarelatorio();

// The template as the program prints it: the heading of "sistema", printed now.
tesorel::report::Report relatoriopronto(const Trelatorio &relatorio);

// The template as the program prints it, into a PDF file (whole, or the file left as it was).
tesorel::report::OutputResult gravarelatoriopdf(const Trelatorio &relatorio,
                                                const QString &arquivo);
