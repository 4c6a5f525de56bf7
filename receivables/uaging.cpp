#include "receivables/uaging.h"

#include "common/ufuncoes.h"
#include "data/udm.h"
#include "platform/core/terro.h"
#include "platform/report/source.h"
#include "platform/store/consulta.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <memory>

namespace {

// More would not fit the landscape page beside the name.
constexpr int maximofaixas = 6;

} // namespace

QString Tfaixa::rotulo() const
{
    if (aberta())
        return QStringLiteral("Acima de %1 dias").arg(de - 1);
    return QStringLiteral("%1 a %2 dias").arg(de).arg(ate);
}

QString Tfaixa::texto() const
{
    return aberta() ? QStringLiteral("%1+").arg(de) : QStringLiteral("%1-%2").arg(de).arg(ate);
}

QList<Tfaixa> faixaspadrao()
{
    return {{1, 30}, {31, 60}, {61, 90}, {91, -1}};
}

QString textofaixas(const QList<Tfaixa> &faixas)
{
    QStringList t;
    for (const Tfaixa &f : faixas)
        t << f.texto();
    return t.join(QStringLiteral("; "));
}

QString validafaixas(const QList<Tfaixa> &faixas)
{
    if (faixas.isEmpty())
        return QStringLiteral("Informe ao menos uma faixa, como 1+.");
    if (faixas.size() > maximofaixas)
        return QStringLiteral("No máximo %1 faixas cabem no relatório.").arg(maximofaixas);
    for (const Tfaixa &f : faixas)
        if (!f.aberta() && f.ate < f.de)
            return QStringLiteral("A faixa %1 termina antes de começar.").arg(f.texto());
    if (faixas.first().de != 1)
        return QStringLiteral("A primeira faixa deve começar em 1 dia de atraso (até 0 dias o "
                              "título está a vencer).");
    // Order first: out of order, a band would also seem to overlap or leave a gap.
    for (int i = 1; i < faixas.size(); ++i)
        if (faixas.at(i).de < faixas.at(i - 1).de)
            return QStringLiteral("As faixas estão fora de ordem: %1 vem depois de %2.")
                .arg(faixas.at(i).texto(), faixas.at(i - 1).texto());
    for (int i = 1; i < faixas.size(); ++i) {
        const Tfaixa &a = faixas.at(i - 1);
        const Tfaixa &b = faixas.at(i);
        if (a.aberta() || b.de <= a.ate)
            return QStringLiteral("As faixas %1 e %2 se sobrepõem.").arg(a.texto(), b.texto());
        if (b.de > a.ate + 1)
            return QStringLiteral("Os dias de %1 a %2 não estão em nenhuma faixa.")
                .arg(a.ate + 1)
                .arg(b.de - 1);
    }
    if (!faixas.last().aberta())
        return QStringLiteral("A última faixa deve ficar sem fim (como %1+), para incluir os "
                              "títulos mais atrasados.")
            .arg(faixas.last().ate + 1);
    return {};
}

Tleiturafaixas lefaixas(const QString &texto)
{
    static const QRegularExpression separador(QStringLiteral("[;,\\n]"));
    static const QRegularExpression item(
        QStringLiteral("^\\s*(\\d{1,5})\\s*(?:(\\+)|-\\s*(\\d{1,5}))\\s*$"));
    Tleiturafaixas r;
    for (const QString &parte : texto.split(separador, Qt::SkipEmptyParts)) {
        if (parte.trimmed().isEmpty())
            continue;
        const QRegularExpressionMatch m = item.match(parte);
        if (!m.hasMatch()) {
            r.erro = QStringLiteral("Faixa inválida: \"%1\". Escreva início-fim (como 1-30) e, "
                                    "na última, início+ (como 91+).")
                         .arg(parte.trimmed());
            r.faixas.clear();
            return r;
        }
        Tfaixa f;
        f.de = m.captured(1).toInt();
        f.ate = m.captured(2).isEmpty() ? m.captured(3).toInt() : -1;
        r.faixas << f;
    }
    r.erro = validafaixas(r.faixas);
    if (!r.erro.isEmpty())
        r.faixas.clear();
    return r;
}

QStringList Taging::colunas() const
{
    QStringList c{QStringLiteral("A vencer")};
    for (const Tfaixa &f : faixas)
        c << f.rotulo();
    return c;
}

QString sqlaging(Tcarteira carteira, const QDate &data, const QList<Tfaixa> &faixas)
{
    // Days late are turned into due dates once, here, so that both engines compare plain dates.
    // The sums are grouped in the order of the index on the party, which holds every column they
    // read; the name is then taken from each party's latest title, one row per party, rather than
    // compared across all of its titles. A filtered sum is null where no title falls in its band.
    const QString d = datasql(data);
    QString s = QStringLiteral("select g.codigo,t.nome");
    for (int i = 0; i <= faixas.size(); ++i)
        s += QStringLiteral(",g.f%1").arg(i);
    s += QStringLiteral(" from (select codigo,max(nro) nro,"
                        "sum(valor) filter (where vencimento is null or vencimento>=") +
         d + QStringLiteral(") f0");
    for (int i = 0; i < faixas.size(); ++i) {
        const Tfaixa &f = faixas.at(i);
        s +=
            QStringLiteral(",sum(valor) filter (where vencimento<=") + datasql(data.addDays(-f.de));
        if (!f.aberta())
            s += QStringLiteral(" and vencimento>=") + datasql(data.addDays(-f.ate));
        s += QStringLiteral(") f%1").arg(i + 1);
    }
    const bool receber = carteira == Tcarteira::receber;
    const QString tabela = receber ? QStringLiteral("cr") : QStringLiteral("cp");
    s += QStringLiteral(" from ") + tabela + QStringLiteral(" where (data is null or data<=") + d +
         QStringLiteral(") and (baixado=false or dtbaixa>") + d + QLatin1Char(')');
    if (receber)
        s += QStringLiteral(" and anulado=false");
    // Ordered as that index is, nulls first, so that the server too groups while reading it
    // rather than sorting a million rows.
    return s + QStringLiteral(" group by codigo order by codigo nulls first) g join ") + tabela +
           QStringLiteral(" t using (nro) order by t.nome,g.codigo");
}

Taging calculaaging(Tcarteira carteira, const QDate &data, const QList<Tfaixa> &faixas)
{
    const QString erro = validafaixas(faixas);
    if (!erro.isEmpty())
        throw Terro(erro);
    if (!data.isValid())
        throw Terro(QStringLiteral("Data inválida!"));
    Taging r;
    r.carteira = carteira;
    r.data = data;
    r.faixas = faixas;
    const int n = int(faixas.size()) + 1;
    r.totais = QList<double>(n, 0.0);
    Tdm &dmx = dm();
    // A party per row, in the select's order: codigo, nome, then each column. The bands leave
    // no title out, so a party's total is the sum of its columns.
    auto linha = [&](const QSqlQuery &q) {
        Tlinhaaging l;
        l.codigo = q.value(0).toLongLong();
        l.nome = q.value(1).toString();
        l.valores.reserve(n);
        for (int i = 0; i < n; ++i) {
            const double v = q.value(2 + i).toDouble();
            l.valores << v;
            l.total += v;
            r.totais[i] += v;
        }
        r.total += l.total;
        r.linhas << std::move(l);
    };
    // The names are a look-up by key for each party; the server would rather hash every title.
    const tesorel::store::PlanoPorBusca plano(dmx.dbdados);
    tesorel::store::percorre(dmx.dbdados, dmx.catalogo(), sqlaging(carteira, data, faixas), linha);
    return r;
}

Tqraging::Tqraging(const Taging &aging)
    : Trelatorio(aging.carteira == Tcarteira::receber ? QStringLiteral("Aging de contas a receber")
                                                      : QStringLiteral("Aging de contas a pagar"),
                 QStringLiteral("Posição em ") + aging.data.toString(QStringLiteral("dd/MM/yyyy")),
                 [] {
                     tesorel::report::PageSetup p;
                     p.orientation = tesorel::report::Orientation::Landscape;
                     return p;
                 }())
{
    const QStringList colunas = aging.colunas();
    QList<QVariantMap> linhas;
    auto linha = [&](const QVariant &codigo, const QString &nome, const QList<double> &valores,
                     double total) {
        QVariantMap m{{QStringLiteral("codigo"), codigo},
                      {QStringLiteral("nome"), nome},
                      {QStringLiteral("total"), total}};
        for (int i = 0; i < valores.size(); ++i)
            m.insert(QStringLiteral("f%1").arg(i), valores.at(i));
        linhas << m;
    };
    for (const Tlinhaaging &l : aging.linhas)
        linha(l.codigo, l.nome, l.valores, l.total);
    linha(QVariant(), QStringLiteral("TOTAL"), aging.totais, aging.total);
    fonte(std::make_shared<tesorel::report::MapsSource>(linhas));
    coluna(QStringLiteral("Código"), QStringLiteral("codigo"), 16, Tformato::direita);
    coluna(aging.carteira == Tcarteira::receber ? QStringLiteral("Cliente")
                                                : QStringLiteral("Fornecedor"),
           QStringLiteral("nome"));
    for (int i = 0; i < colunas.size(); ++i)
        coluna(colunas.at(i), QStringLiteral("f%1").arg(i), 28, Tformato::valor);
    coluna(QStringLiteral("Total"), QStringLiteral("total"), 30, Tformato::valor);
}
