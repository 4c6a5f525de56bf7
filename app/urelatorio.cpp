/*
 * Turns the template that a Trelatorio gathers into a report. The builder calls only record
 * columns, groups, total lines and free bands, and each call to monta lays them out on a copy of
 * the underlying report. Column positions come from posicoes over the content width. The columns
 * give the line of titles and the detail band, each group gets a heading band and, when it has
 * sums, a subtotal footer, and the total lines make one summary band, followed by the free bands
 * in order. The free functions fill the company heading from the sistema table and tie a template
 * to the current time, for printing or for a PDF file.
 */
#include "app/urelatorio.h"

#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "data/udm.h"
#include "platform/report/dataset_source.h"

using namespace tesorel::report;

namespace {

// Sizes here are in the same units as the column widths given to coluna.
constexpr double alturaLinha = 4.5;
constexpr double alturaTitulos = 6;
constexpr double folga = 0.75;       // between a column's edge and its text
constexpr double larguraFigura = 45; // the figures of the totals, at the right edge
constexpr double alturaTotal = 5;

QString dinheiro(double valor)
{
    return formatavalor(valor).trimmed();
}

// Only texto is left-aligned; direita and valor are both right-aligned, so those two differ only
// in how the detail band reads the field.
TextStyle estilo(Tformato formato, double pontos = 8)
{
    return formato == Tformato::texto ? TextStyle::left(pontos) : TextStyle::right(pontos);
}

} // namespace

Trelatorio::Trelatorio(const QString &titulo, const QString &periodo, const PageSetup &pagina)
    : m_titulo(titulo)
    , m_periodo(periodo)
    , m_relatorio(pagina)
{
    m_relatorio.setTitle(titulo);
}

Trelatorio &Trelatorio::fonte(tesorel::store::Dataset *dados)
{
    m_relatorio.setSource(std::make_shared<DatasetSource>(dados));
    return *this;
}

Trelatorio &Trelatorio::fonte(std::shared_ptr<const ReportSource> dados)
{
    m_relatorio.setSource(std::move(dados));
    return *this;
}

Trelatorio &Trelatorio::coluna(const QString &titulo, const QString &campo, double largura,
                               Tformato formato)
{
    // A negative width becomes 0, which posicoes treats as a column that shares the free space.
    m_colunas.append({titulo, campo, std::max(0.0, largura), formato});
    return *this;
}

Trelatorio &Trelatorio::grupo(const QString &campo, const QString &rotulo, const QStringList &somas)
{
    m_grupos.append({campo, rotulo, somas});
    return *this;
}

Trelatorio &Trelatorio::total(const QString &rotulo, double valor)
{
    m_totais.append({Linha::figura, rotulo, valor, {}});
    return *this;
}

Trelatorio &Trelatorio::soma(const QString &rotulo, const QString &campo)
{
    m_totais.append({Linha::somacampo, rotulo, 0, campo});
    return *this;
}

Trelatorio &Trelatorio::secao(const QString &texto)
{
    m_totais.append({Linha::titulo, texto, 0, {}});
    return *this;
}

Band &Trelatorio::faixa(double altura)
{
    // A deque keeps the returned reference valid when more bands are added later, which a growing
    // vector would not.
    m_faixas.emplace_back(altura);
    return m_faixas.back();
}

Trelatorio &Trelatorio::semcabecalho()
{
    m_cabecalho = false;
    return *this;
}

// Example: a content width of 190 with columns of 22, 0 and 28 leaves 140 for the one free column,
// giving (0,22), (22,140) and (162,28). When the fixed widths exceed the page, the free columns
// get width 0.
QList<QPair<double, double>> Trelatorio::posicoes(double largura) const
{
    double fixas = 0;
    int livres = 0;
    for (const Coluna &c : m_colunas) {
        fixas += c.largura;
        livres += c.largura <= 0 ? 1 : 0;
    }
    const double parte = livres > 0 ? std::max(0.0, largura - fixas) / livres : 0;
    QList<QPair<double, double>> r;
    double x = 0;
    for (const Coluna &c : m_colunas) {
        const double w = c.largura > 0 ? c.largura : parte;
        r.append({x, w});
        x += w;
    }
    return r;
}

Report Trelatorio::monta(const CompanyHeading &empresa, const QDateTime &momento) const
{
    // A copy, so monta stays const and repeated calls never add the heading, bands or groups twice
    // to the template.
    Report r = m_relatorio;
    r.setPrintedAt(momento);
    if (m_cabecalho)
        useStandardHeader(r, empresa, m_titulo, m_periodo);
    const double w = r.contentSize().width();
    const auto pos = posicoes(w);
    // The cell is inset by folga on each side, and its width is never negative: a column 22 wide
    // starting at 0 gives text from 0.75 with a width of 20.5.
    auto celula = [&pos](int i, double y, double h) {
        return QRectF(pos.at(i).first + folga, y, std::max(0.0, pos.at(i).second - 2 * folga), h);
    };
    // Returns the first column showing that field, or -1 when no column shows it.
    auto colunaDe = [this](const QString &campo) {
        for (int i = 0; i < m_colunas.size(); ++i)
            if (m_colunas.at(i).campo == campo)
                return i;
        return -1;
    };

    // With no column, the column header and detail of relatorio() stay as the caller drew them,
    // for free layouts.
    if (!m_colunas.isEmpty()) {
        Band titulos(alturaTitulos);
        Band detalhe(alturaLinha);
        for (int i = 0; i < m_colunas.size(); ++i) {
            const Coluna &c = m_colunas.at(i);
            TextStyle negrito = estilo(c.formato);
            negrito.bold();
            titulos.label(celula(i, 0, alturaTitulos - 0.5), c.titulo, negrito);
            const QString campo = c.campo;
            // Money columns format the field's numeric value; every other column prints its
            // display text trimmed.
            if (c.formato == Tformato::valor)
                detalhe.computed(
                    celula(i, 0, alturaLinha),
                    [campo](const Context &x) { return dinheiro(x.value(campo).toDouble()); },
                    estilo(c.formato));
            else
                detalhe.computed(
                    celula(i, 0, alturaLinha),
                    [campo](const Context &x) { return x.text(campo).trimmed(); },
                    estilo(c.formato));
        }
        // A rule under the titles, across the whole content width.
        titulos.line(QPointF(0, alturaTitulos - 0.5), QPointF(w, alturaTitulos - 0.5));
        r.columnHeader() = titulos;
        r.detail() = detalhe;
    }

    for (const Grupo &g : m_grupos) {
        // Groups are added in the order grupo was called, which is their nesting order; the rows
        // must already come sorted by these fields.
        Group &grupo = r.addGroup(Group::byField(g.campo));
        grupo.header = Band(6);
        const QString campo = g.campo, rotulo = g.rotulo;
        grupo.header.computed(
            QRectF(folga, 0.5, w - 2 * folga, 5.5),
            [campo, rotulo](const Context &x) -> QString {
                return rotulo + QLatin1Char(' ') + x.text(campo).trimmed();
            },
            TextStyle::left(9).bold());
        // A group without sums gets a heading but no footer band.
        if (g.somas.isEmpty())
            continue;
        grupo.footer = Band(alturaLinha + 1.5);
        grupo.footer.label(QRectF(folga, 0.5, 60, alturaLinha), QStringLiteral("Subtotal"),
                           TextStyle::left(8).bold());
        for (const QString &soma : g.somas) {
            // A sum of a field that no column shows trips the assert in debug builds and is
            // skipped otherwise.
            const int i = colunaDe(soma);
            Q_ASSERT_X(i >= 0, "Trelatorio::grupo", "a subtotal of a field that is no column");
            if (i < 0)
                continue;
            // A thin rule over the column's inset width, above its subtotal.
            grupo.footer.line(QPointF(pos.at(i).first + folga, 0.3),
                              QPointF(pos.at(i).first + pos.at(i).second - folga, 0.3), 0.15);
            grupo.footer.computed(
                celula(i, 0.5, alturaLinha),
                [soma](const Context &x) { return dinheiro(x.sum(soma)); },
                TextStyle::right(8).bold());
        }
    }

    if (!m_totais.isEmpty()) {
        Band totais;
        // Rows start below the rule drawn at 1. A heading row takes alturaTotal plus 1 and has no
        // right-hand label; each figure row takes alturaTotal. For one heading then two totals, y
        // runs 2, 8, 13, 18 and the band is 19 high.
        double y = 2;
        totais.line(QPointF(0, 1), QPointF(w, 1), 0.3);
        // The figure fills the right 45 less folga; its label is right-aligned in the space to the
        // left and ends folga short of the figure.
        const QRectF areaRotulo(0, 0, w - larguraFigura - folga, alturaTotal);
        const QRectF areaFigura(w - larguraFigura, 0, larguraFigura - folga, alturaTotal);
        for (const Linha &l : m_totais) {
            switch (l.tipo) {
            case Linha::titulo:
                totais.label(QRectF(folga, y + 1, w - 2 * folga, alturaTotal), l.rotulo,
                             TextStyle::left(9).bold());
                y += alturaTotal + 1;
                continue;
            case Linha::figura:
                totais.label(areaFigura.translated(0, y), dinheiro(l.valor),
                             TextStyle::right(9).bold());
                break;
            case Linha::somacampo: {
                const QString campo = l.campo;
                totais.computed(
                    areaFigura.translated(0, y),
                    [campo](const Context &x) { return dinheiro(x.sum(campo)); },
                    TextStyle::right(9).bold());
                break;
            }
            }
            totais.label(areaRotulo.translated(0, y), l.rotulo, TextStyle::right(9).bold());
            y += alturaTotal;
        }
        totais.setHeight(y + 1);
        r.addSummary(totais);
    }
    // Free bands print after the totals band, in the order faixa made them.
    for (const Band &f : m_faixas)
        r.addSummary(f);
    return r;
}

QString periodo(const QString &inicio, const QString &fim)
{
    return QStringLiteral("Do período de ") + inicio + QStringLiteral(" a ") + fim;
}

QString periodo(const QDate &inicio, const QDate &fim)
{
    return periodo(inicio.toString(QStringLiteral("dd/MM/yyyy")),
                   fim.toString(QStringLiteral("dd/MM/yyyy")));
}

// sistema is reopened so that the heading shows what the store holds now rather than a row read
// earlier.
CompanyHeading empresarelatorio()
{
    Tdm &d = dm();
    Tabela *s = d.tblsistema;
    s->close();
    s->open();
    auto t = [s](const char *campo) { return s->text(QString::fromLatin1(campo)).trimmed(); };
    CompanyHeading e;
    e.fantasia = t("fantasia");
    e.razao = t("razao");
    e.endereco = t("endereco_completo");
    e.bairro = t("bairro");
    e.cidade = t("cidade");
    e.uf = t("uf");
    e.telefone = t("telefone");
    e.email = t("email");
    e.pagina = t("pagina");
    e.logo = workingFolderLogo(d.pastaTrabalho());
    return e;
}

Report relatoriopronto(const Trelatorio &relatorio)
{
    // The printed time is taken at the moment of the call.
    return relatorio.monta(empresarelatorio(), agora());
}

OutputResult gravarelatoriopdf(const Trelatorio &relatorio, const QString &arquivo)
{
    return writePdf(relatoriopronto(relatorio), arquivo);
}
