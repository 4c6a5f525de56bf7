/*
 * Checks the book once the workstations have stopped. The constructor opens a data module on the
 * base folder, and marcainicio stores the movement counter before the drill starts. confere then
 * collects the links each settlement or payment recorded in tesorel_operacoes and the cash and
 * expense rows numbered after that counter. It checks receivables, payables, unlinked money,
 * transfers and the workstations' journals against them, appending every broken rule to
 * Trelatorio::violacoes and summing the amounts. texto turns the report into the lines the drill
 * prints.
 */
#include "tools/simulado/verificacao.h"

#include "common/ufuncoes.h"
#include "data/udm.h"
#include "platform/store/consulta.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QTextStream>

using tesorel::store::Consulta;

namespace {

// Half a cent of tolerance: 10.00 and 10.004 count as equal, 10.00 and 10.005 do not.
bool iguais(double a, double b)
{
    return qAbs(a - b) < 0.005;
}

// The rows the operations linked to one title, split by the table named in the link; links to any
// table other than caixa or despesas land in cr.
struct Tvinculos {
    QList<qint64> caixa, despesas, cr;
};

} // namespace

Tverificacao::Tverificacao(const QString &pasta)
    : m_dm(std::make_unique<Tdm>(pasta))
{
    if (!m_dm->erroabertura().isEmpty())
        throw Terro(m_dm->erroabertura());
}

Tverificacao::~Tverificacao() = default;

void Tverificacao::marcainicio()
{
    // confere takes cash and expense rows whose nro is greater than this value as written by the
    // drill, so it must run before any workstation starts.
    m_inicio = m_dm->dbdados.scalar(QStringLiteral("SELECT movimento FROM sistema")).toLongLong();
}

Trelatorio Tverificacao::confere(const QStringList &diarios)
{
    Trelatorio r;
    Consulta q(m_dm->dbdados, m_dm->catalogo());
    // Runs the query and calls linha once per row with q positioned on it, then closes q so the
    // next check can reuse it; v reads a column of that current row, so it is only meaningful
    // inside a linha callback.
    auto percorre = [&q](const QString &sql, const std::function<void()> &linha) {
        q.setSql(sql);
        q.open();
        for (q.first(); !q.eof(); q.next())
            linha();
        q.close();
    };
    auto v = [&q](const char *c) { return q.value(QString::fromLatin1(c)); };
    const QString depois = QString::number(m_inicio);

    // --- What the operations recorded beside their rows.
    QHash<qint64, Tvinculos> cr, cp;
    QSet<qint64> caixavinculada, despesavinculada;
    percorre(QStringLiteral("select tipo,titulo,tabela,linha from tesorel_operacoes"), [&] {
        const QString tipo = v("tipo").toString();
        const QString tabela = v("tabela").toString();
        const qint64 linha = v("linha").toLongLong();
        // Operations of other types only mark their cash rows as linked, which keeps those rows
        // out of the unlinked-money check below.
        if (tipo != QLatin1String("quitacao_cr") && tipo != QLatin1String("quitacao_cp")) {
            if (tabela == QLatin1String("caixa"))
                caixavinculada.insert(linha);
            return;
        }
        // operator[] creates the entry on first sight, so each title settled at least once gets
        // exactly one Tvinculos that gathers all its links.
        Tvinculos &t = (tipo == QLatin1String("quitacao_cr") ? cr : cp)[v("titulo").toLongLong()];
        if (tabela == QLatin1String("caixa")) {
            t.caixa << linha;
            caixavinculada.insert(linha);
        } else if (tabela == QLatin1String("despesas")) {
            t.despesas << linha;
            despesavinculada.insert(linha);
        } else {
            t.cr << linha;
        }
    });
    // The amount is entrada plus saida, one number for the row whichever side it sits on.
    QHash<qint64, std::pair<double, QString>> caixa; // nro -> amount, origin
    // Every row an operation of the drill recorded was numbered after its start.
    percorre(QStringLiteral("select nro,entrada,saida,origem from caixa where nro>") + depois,
             [&] {
                 caixa.insert(v("nro").toLongLong(),
                              {v("entrada").toDouble() + v("saida").toDouble(),
                               v("origem").toString()});
             });
    QHash<qint64, std::pair<double, int>> despesas; // nro -> amount, class
    percorre(QStringLiteral("select nro,valor,classe from despesas where nro>") + depois,
             [&] {
                 despesas.insert(v("nro").toLongLong(),
                                 {v("valor").toDouble(), int(v("classe").toLongLong())});
             });

    // --- Receivables: once each, with exactly their rows.
    percorre(QStringLiteral("select nro,baixado,vlpgto from cr"), [&] {
        const qint64 nro = v("nro").toLongLong();
        const bool baixado = v("baixado").toBool();
        // value() gives an empty Tvinculos for a title no operation touched, so such a title
        // passes every check below.
        const Tvinculos t = cr.value(nro);
        // Two linked cash rows for one title mean two settlements both went through, as when two
        // workstations confirm title 5 at once.
        if (t.caixa.size() > 1)
            r.violacoes << QStringLiteral("título a receber %1 quitado %2 vezes")
                               .arg(nro)
                               .arg(t.caixa.size());
        // A title reopened by a reversal must not keep the cash link of its settlement; if it
        // does, the reversal left its money behind.
        if (!baixado && !t.caixa.isEmpty())
            r.violacoes << QStringLiteral("título a receber %1 aberto com o lançamento de caixa "
                                          "da sua quitação")
                               .arg(nro);
        // Both sums grow once per linked cash row, so a title linked twice adds its vlpgto twice,
        // matching the two cash rows it has.
        for (qint64 l : t.caixa) {
            if (!caixa.contains(l)) {
                r.violacoes << QStringLiteral("a quitação do título %1 perdeu o seu lançamento "
                                              "de caixa %2")
                                   .arg(nro)
                                   .arg(l);
                continue;
            }
            r.recebido += caixa.value(l).first;
            r.quitadocr += v("vlpgto").toDouble();
            if (baixado && !iguais(caixa.value(l).first, v("vlpgto").toDouble()))
                r.violacoes << QStringLiteral("título %1 quitado por %2 com lançamento de %3")
                                   .arg(nro)
                                   .arg(v("vlpgto").toDouble())
                                   .arg(caixa.value(l).first);
        }
    });

    // --- Payables: likewise, the cash row and the one or two expenses.
    percorre(QStringLiteral("select nro,baixado,valor,vlpgto from cp"), [&] {
        const qint64 nro = v("nro").toLongLong();
        const bool baixado = v("baixado").toBool();
        const Tvinculos t = cp.value(nro);
        if (t.caixa.size() > 1)
            r.violacoes << QStringLiteral("título a pagar %1 pago %2 vezes")
                               .arg(nro)
                               .arg(t.caixa.size());
        if (!baixado && (!t.caixa.isEmpty() || !t.despesas.isEmpty()))
            r.violacoes << QStringLiteral("título a pagar %1 aberto com as linhas do seu "
                                          "pagamento")
                               .arg(nro);
        // A paid bill with a cash link must have one or two linked expenses; zero, or three and
        // more, is reported.
        if (baixado && !t.caixa.isEmpty() && (t.despesas.isEmpty() || t.despesas.size() > 2))
            r.violacoes << QStringLiteral("título a pagar %1 pago com %2 despesas")
                               .arg(nro)
                               .arg(t.despesas.size());
        for (qint64 l : t.caixa) {
            if (!caixa.contains(l)) {
                r.violacoes << QStringLiteral("o pagamento do título %1 perdeu o seu lançamento "
                                              "de caixa %2")
                                   .arg(nro)
                                   .arg(l);
                continue;
            }
            r.pago += caixa.value(l).first;
            r.quitadocp += v("vlpgto").toDouble();
            if (baixado && !iguais(caixa.value(l).first, v("vlpgto").toDouble()))
                r.violacoes << QStringLiteral("título a pagar %1 pago por %2 com lançamento de %3")
                                   .arg(nro)
                                   .arg(v("vlpgto").toDouble())
                                   .arg(caixa.value(l).first);
        }
        for (qint64 l : t.despesas) {
            if (!despesas.contains(l))
                r.violacoes << QStringLiteral("o pagamento do título %1 perdeu a despesa %2")
                                   .arg(nro)
                                   .arg(l);
            else if (despesas.value(l).second == 1 &&
                     !iguais(despesas.value(l).first, v("valor").toDouble()))
                r.violacoes << QStringLiteral("título a pagar %1 de %2 com despesa de %3")
                                   .arg(nro)
                                   .arg(v("valor").toDouble())
                                   .arg(despesas.value(l).first);
        }
    });

    // --- Money the drill wrote that belongs to no settlement or payment.
    for (auto it = caixa.cbegin(); it != caixa.cend(); ++it)
        if (it.key() > m_inicio &&
            (it->second == QLatin1String("CR") || it->second == QLatin1String("CP")) &&
            !caixavinculada.contains(it.key()))
            r.violacoes << QStringLiteral("lançamento de caixa %1 (%2) sem a sua quitação")
                               .arg(it.key())
                               .arg(it->second);
    for (auto it = despesas.cbegin(); it != despesas.cend(); ++it)
        if (it.key() > m_inicio && (it->second == 0 || it->second == 1) &&
            !despesavinculada.contains(it.key()))
            r.violacoes << QStringLiteral("despesa %1 sem o seu pagamento").arg(it.key());
    // A number present in both the cash and the expense rows is reported unless the expense is of
    // class 2.
    for (auto it = despesas.cbegin(); it != despesas.cend(); ++it)
        if (it.key() > m_inicio && caixa.contains(it.key()) && it->second != 2)
            r.violacoes << QStringLiteral("o número %1 foi dado a um lançamento de caixa e a uma "
                                          "despesa")
                               .arg(it.key());

    // --- Both rows of every transfer.
    {
        QHash<qint64, QList<std::pair<double, double>>> transferencias;
        // Cash rows with id 100 are grouped by movimento; each group must have exactly two rows
        // whose entradas and saidas match, e.g. one row with entrada 10,00 and one with saida
        // 10,00. A lone row is reported.
        percorre(QStringLiteral("select movimento,entrada,saida from caixa where id=100 and nro>") +
                     depois,
                 [&] {
                     transferencias[v("movimento").toLongLong()].append(
                         {v("entrada").toDouble(), v("saida").toDouble()});
                 });
        for (auto it = transferencias.cbegin(); it != transferencias.cend(); ++it) {
            double entra = 0, sai = 0;
            for (const auto &[e, s] : it.value()) {
                entra += e;
                sai += s;
            }
            if (it.value().size() != 2 || !iguais(entra, sai))
                r.violacoes << QStringLiteral("transferência %1 com %2 linhas (entrada %3, saída %4)")
                                   .arg(it.key())
                                   .arg(it.value().size())
                                   .arg(entra)
                                   .arg(sai);
        }
    }

    // --- The journals: what was tried, and the edits that must be in the book.
    struct Tedicao {
        // Time of the latest edit answered ok for this title and field, and its value.
        qint64 quando = 0;
        QString valor;
        QString pendente; // tried and never answered (the workstation was killed)
        bool haspendente = false;
    };
    // Keyed by "nro campo", so edits from every journal to the same title and field meet in one
    // entry.
    QHash<QString, Tedicao> edicoes; // "nro campo"
    for (const QString &arquivo : diarios) {
        QFile f(arquivo);
        // A journal that cannot be opened is skipped without a report.
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        QTextStream s(&f);
        while (!s.atEnd()) {
            const QString linha = s.readLine();
            const QStringList p = linha.split(QLatin1Char(' '));
            // Lines with fewer than four words, such as one cut short when a workstation was
            // killed, are ignored.
            if (p.size() < 4)
                continue;
            const qint64 quando = p.at(0).toLongLong();
            // A "tenta" line reads "ms tenta editacr nro campo valor", so the title, field and
            // value sit at 3, 4 and 5.
            if (p.at(1) == QLatin1String("tenta")) {
                if (p.size() >= 6) {
                    Tedicao &e = edicoes[p.at(3) + QLatin1Char(' ') + p.at(4)];
                    e.pendente = p.at(5);
                    e.haspendente = true;
                }
                continue;
            }
            const QString acao = p.at(1);
            const bool edicao = acao == QLatin1String("editacr");
            // A result line reads "ms acao alvo resultado"; the alvo of editacr is three words,
            // pushing the result to 5. A refusal's first word is "recusa:", as written by
            // simulado::texto.
            const int ir = edicao ? 5 : 3; // where the result begins
            if (p.size() <= ir)
                continue;
            Tcontagem &c = r.acoes[acao];
            ++c.tentativas;
            const QString fim = p.at(ir);
            if (fim == QLatin1String("ok")) {
                ++c.ok;
            } else if (fim == QLatin1String("recusa:")) {
                ++c.recusas;
            } else {
                ++c.erros;
                // Only the first ten error lines are kept, without their timestamp.
                if (r.erros.size() < 10)
                    r.erros << linha.section(QLatin1Char(' '), 1);
            }
            if (edicao) {
                Tedicao &e = edicoes[p.at(2) + QLatin1Char(' ') + p.at(3)];
                // Any answer, ok or not, clears the pending attempt, so only an attempt that was
                // never answered stays pending.
                e.haspendente = false;
                // Across all journals, the ok with the latest timestamp wins; on equal timestamps,
                // the one read later wins.
                if (fim == QLatin1String("ok") && quando >= e.quando) {
                    e.quando = quando;
                    e.valor = p.at(4);
                }
            }
        }
    }
    for (auto it = edicoes.cbegin(); it != edicoes.cend(); ++it) {
        // Only tried, never answered: what the title held before is not known here.
        if (it->valor.isEmpty())
            continue;
        const QStringList k = it.key().split(QLatin1Char(' '));
        // The field and the title number come from the journal key and go into the SQL as they
        // stand.
        q.setSql(QStringLiteral("select ") + k.at(1) + QStringLiteral(" from cr where nro=") +
                 k.at(0));
        q.open();
        const QVariant guardado = q.value(k.at(1));
        q.close();
        // Decimal fields are compared as numbers through valordotexto, so a journal value "6,23"
        // matches a stored 6.23 within half a cent; other fields are compared as trimmed text.
        const QString texto = guardado.typeId() == QMetaType::Double
                                  ? formatavalor(guardado.toDouble()).trimmed()
                                  : guardado.toString().trimmed();
        auto mesmo = [&](const QString &esperado) {
            if (guardado.typeId() == QMetaType::Double)
                return iguais(guardado.toDouble(), valordotexto(esperado));
            return texto == esperado;
        };
        // An edit counts as lost only if the book holds neither the last acknowledged value nor a
        // pending attempt that a killed workstation may have saved.
        if (!mesmo(it->valor) && !(it->haspendente && mesmo(it->pendente)))
            r.violacoes << QStringLiteral("a alteração de %1 do título %2 para %3 foi perdida "
                                          "sem recusa (o título tem %4)")
                               .arg(k.at(1), k.at(0), it->valor, texto);
    }
    return r;
}

// One row per action in the QMap's key order, then the totals and the cash sums beside the
// settlement sums. After them come the kept errors, the number of violations and at most the first
// 50 of them.
QString Trelatorio::texto() const
{
    QString s;
    QTextStream t(&s);
    t << "Ação            tentativas        ok   recusas     erros\n";
    Tcontagem total;
    for (auto it = acoes.cbegin(); it != acoes.cend(); ++it) {
        t << it.key().leftJustified(14) << QString::number(it->tentativas).rightJustified(12)
          << QString::number(it->ok).rightJustified(10)
          << QString::number(it->recusas).rightJustified(10)
          << QString::number(it->erros).rightJustified(10) << '\n';
        total.tentativas += it->tentativas;
        total.ok += it->ok;
        total.recusas += it->recusas;
        total.erros += it->erros;
    }
    t << QStringLiteral("total").leftJustified(14)
      << QString::number(total.tentativas).rightJustified(12)
      << QString::number(total.ok).rightJustified(10)
      << QString::number(total.recusas).rightJustified(10)
      << QString::number(total.erros).rightJustified(10) << '\n';
    t << "Recebido no caixa pelas quitações: " << formatavalor(recebido).trimmed()
      << "; nas quitações: " << formatavalor(quitadocr).trimmed() << '\n';
    t << "Pago pelo caixa nos pagamentos: " << formatavalor(pago).trimmed()
      << "; nos pagamentos: " << formatavalor(quitadocp).trimmed() << '\n';
    for (const QString &e : erros)
        t << "erro: " << e << '\n';
    t << "Violações: " << violacoes.size() << '\n';
    for (const QString &v : violacoes.mid(0, 50))
        t << "  " << v << '\n';
    return s;
}
