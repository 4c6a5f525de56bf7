/*
 * Builds a shift's summary by copying the shift row and its movements from the main database into
 * the tables of the second data module, while adding them up by form of payment and by kind of
 * operation; the window's grids then show those copies. linhasresumo reads the copies left by the
 * last calculaturno, and reads the movements again, to make the printed lines; cupomresumo frames
 * those lines for the terminal printer. fechaturno writes the administrative closing on the list's
 * shift. Tlote writes the rows and Tpercurso keeps a grid's row while a table is walked.
 */
#include "shifts/uresumoturno.h"

#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "data/udm.h"
#include "data/udmr.h"
#include "data/uescpos.h"
#include "data/uregras.h"
#include "platform/rawprint/escpos.h"
#include "platform/store/values.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <utility>

using namespace tesorel::store;

namespace {

// Movements with this status are left out of the copies and of every total in calculaturno, but
// linhasresumo still prints them.
constexpr qint64 statusTroco = 20;
// Printed line width: the dash rules are this long, and the columns of the movement lines keep to
// it.
constexpr int larguraResumo = 40;

// Rows for a table of the second data module, texts cut to their columns, through one prepared
// statement: a summary copies thousands of movements.
class Tlote {
public:
    // Nothing is prepared here; the statement waits for the first row, which fixes its columns.
    explicit Tlote(Tabela *t)
        : m_tabela(t)
        , m_consulta(t->database().sql())
    {
    }

    // Every row names the same columns in the same order.
    void adiciona(std::initializer_list<std::pair<const char *, QVariant>> valores)
    {
        // The first call prepares an INSERT naming the columns in the order given, with one ?
        // each, and later calls only bind. Their names serve only to look up each field's type and
        // size; position alone decides the column. For example, a first row {a, b} followed by {b,
        // a} binds b's value to column a.
        const TableDef &def = m_tabela->definition();
        if (!m_preparada) {
            QStringList colunas, marcas;
            for (const auto &par : valores) {
                colunas << quoteIdentifier(QString::fromLatin1(par.first));
                marcas << QStringLiteral("?");
            }
            const QString sql = QStringLiteral("INSERT INTO ") + quoteIdentifier(def.name) + u" (" +
                                colunas.join(u',') + QStringLiteral(") VALUES (") +
                                marcas.join(u',') + u')';
            // A failed prepare throws ErroBanco with the statement and leaves m_preparada false,
            // so the next call tries to prepare again.
            if (!m_consulta.prepare(sql))
                throw ErroBanco(m_consulta.lastError().text(), sql);
            m_preparada = true;
        }
        for (const auto &[nome, valor] : valores) {
            // Each name must be a field of the table's definition; the assert checks this in debug
            // builds.
            const FieldDef *f = def.field(QString::fromLatin1(nome));
            Q_ASSERT(f != nullptr);
            QVariant v = valor;
            // Non-null text is cut to the field's size before it is bound, so it fits its column;
            // null stays null.
            if (isTextType(f->type) && !v.isNull())
                v = sqlText(cutToSize(v.toString(), f->size));
            // Each value is converted for the SQLite engine according to its field's type.
            m_consulta.addBindValue(toDatabase(Engine::SQLite, v, f->type));
        }
        // Each row is inserted at once; a failure throws ErroBanco with the statement and leaves
        // the rows already written to the enclosing transaction.
        if (!m_consulta.exec())
            throw ErroBanco(m_consulta.lastError().text(), m_consulta.lastQuery());
    }

private:
    // Supplies the definition that gives each column's type and size.
    Tabela *m_tabela;
    // Prepared once and reused for each row.
    QSqlQuery m_consulta;
    // Set only after the first prepare succeeds.
    bool m_preparada = false;
};

// One row through a throwaway Tlote, so the statement is prepared for that row alone; suited to
// tables that get a single row or a handful.
void grava(Tabela *t, std::initializer_list<std::pair<const char *, QVariant>> valores)
{
    Tlote(t).adiciona(valores);
}

// The movements of a shift in the order the point of sale wrote them (the order of the shift's
// index), with the text of each kind of operation.
void abremovimentos(Consulta &q, qint64 numero)
{
    // The filter is a single shift, so rows come in the order of numero and then rid, which is the
    // order of the shift's index.
    q.setSql(QStringLiteral("select numero, serie, coo, terminal, data, hora, entrada, saida, "
                            "status, forma, descricao, cupom, evento, movimento from pdv1 "
                            "where numero=") +
             QString::number(numero) + QStringLiteral(" order by numero, rid"));
    // Set up before open, so the query carries descricao_operacao, which calculaturno reads.
    regras::operacaopdv(&q);
    q.open();
}

// A running total of the summary, keyed by the text or code it adds up.
struct Total {
    // The value written to the table's key column: the form's text, or the raw status, null
    // included.
    QVariant chave;
    // For operations, the text of the first movement seen with that status.
    QString descricao;
    double valor = 0;
};

// Adds the amount to the total of that key (appended when missing), each running total taken
// as it shows, with two decimals, before the amount is added.
void soma(QList<Total> &totais, QHash<QString, qsizetype> &indice, const QString &chave,
          const QVariant &valorChave, const QString &descricao, double valor)
{
    // Example: amounts 10.004 and then 5 under one key. The first pass rounds 0 and gives 10.004;
    // the second rounds 10.004 to 10.00 and gives 15.00. Only the last amount added can keep more
    // than two decimals.
    auto i = indice.constFind(chave);
    if (i == indice.constEnd()) {
        // The index maps each key to its position in totais, so totals keep the order in which
        // their keys first appear.
        i = indice.insert(chave, totais.size());
        totais.append({valorChave, descricao, 0});
    }
    Total &t = totais[*i];
    t.valor = arredondaabnt(t.valor, 2) + valor;
}

// A rule made of larguraResumo copies of c, e.g. 40 dashes.
QString linha(QChar c)
{
    return QString(larguraResumo, c);
}

// Walks a table of the summary without moving the row its grid shows.
class Tpercurso {
public:
    // Remembers the current row number and freezes the grid, so walking the table neither repaints
    // nor moves what the user sees.
    explicit Tpercurso(Tabela *t)
        : m_tabela(t)
        , m_linha(t->recNo())
    {
        t->disableControls();
    }
    // Restores the remembered row only when there was one (recNo above 0). Any failure is
    // swallowed so that the destructor never throws, and the grid then repaints.
    ~Tpercurso()
    {
        try {
            if (m_linha > 0)
                m_tabela->setRecNo(m_linha);
        } catch (...) {
        }
        m_tabela->enableControls();
    }
    // Not copyable: a copy would restore the row and enable the controls a second time.
    Tpercurso(const Tpercurso &) = delete;
    Tpercurso &operator=(const Tpercurso &) = delete;

private:
    Tabela *m_tabela;
    int m_linha;
};

} // namespace

// Example: operator 7 and terminal CX_1 give dti>=start and (dtf<=end or dtf is null) and codigo=7
// and terminal like 'CX\_1%' escape '\'. An operator of 0 or less, or an empty terminal, adds no
// condition.
QString condicaoturnos(const Tfiltroturnos &f)
{
    QString c = QStringLiteral("dti>=") + datasql(f.inicio) + QStringLiteral(" and ((dtf<=") +
                datasql(f.fim) + QStringLiteral(") or (dtf is null)) ");
    if (f.operador > 0)
        c += QStringLiteral(" and codigo=") + QString::number(f.operador);
    if (!f.terminal.isEmpty()) {
        // What was typed is the beginning of a name, "%" and "_" included.
        QString prefixo;
        // Each %, _ and backslash gets a backslash before it, so LIKE matches it as typed; the
        // trailing % then matches any rest of the name.
        for (const QChar ch : f.terminal) {
            if (ch == u'%' || ch == u'_' || ch == u'\\')
                prefixo += u'\\';
            prefixo += ch;
        }
        c += QStringLiteral(" and terminal like ") + literal(QString(prefixo + u'%')) +
             QStringLiteral(" escape '\\'");
    }
    return c;
}

std::optional<Tresumoturno> calculaturno(qint64 numero)
{
    // The summary tables are emptied first, so a shift that is not found leaves them empty rather
    // than holding the previous summary.
    Tdmr &r = dmr();
    Tdm &d = dm();
    r.esvaziaresumo();

    Consulta turno(d.dbdados, d.catalogo());
    // The left join keeps a shift whose operator is not registered; its nome is then null.
    turno.setSql(QStringLiteral("select pdv.numero, pdv.codigo, pdv.loja, pdv.caixa, pdv.serie, "
                                "pdv.terminal, pdv.dti, pdv.hi, pdv.dtf, pdv.hf, pdv.entrada, "
                                "pdv.saida, pdv.saldo, pdv.abriu, pdv.fechou, pdv.cooi, pdv.coof, "
                                "funcion.nome from pdv left join funcion on "
                                "funcion.codigo=pdv.codigo where pdv.numero=") +
                 QString::number(numero));
    turno.open();
    // No shift with that number: nothing is read or written.
    if (turno.eof())
        return std::nullopt;

    Consulta mov(d.dbdados, d.catalogo());
    abremovimentos(mov, numero);

    Consulta canc(d.dbdados, d.catalogo());
    // The shift's reversed receipts; with none, the count is 0 and the null sum reads as 0.
    canc.setSql(QStringLiteral("select count(*) qtde, sum(total) total from cupom where "
                               "Turno_Numero=") +
                QString::number(numero) + QStringLiteral(" and estornado=true"));
    canc.open();

    Tresumoturno res;
    res.numero = numero;
    res.cancelamentos = canc.value(u"qtde").toLongLong();
    res.valorcancelado = canc.value(u"total").toDouble();

    QList<Total> formas, operacoes;
    QHash<QString, qsizetype> indiceFormas, indiceOperacoes;
    {
        // Every copy and every total is written under one transaction of the second module's
        // database, confirmed only after the last total.
        Transacao tr(r.memoria);
        auto v = [&turno](const char *c) { return turno.value(QString::fromLatin1(c)); };
        grava(r.cdsturno, {{"numero", v("numero")},
                           {"codigo", v("codigo")},
                           {"loja", v("loja")},
                           {"caixa", v("caixa")},
                           {"serie", v("serie")},
                           {"terminal", v("terminal")},
                           {"dti", v("dti")},
                           {"hi", v("hi")},
                           {"dtf", v("dtf")},
                           {"hf", v("hf")},
                           {"entrada", v("entrada")},
                           {"saida", v("saida")},
                           {"saldo", v("saldo")},
                           {"abriu", v("abriu")},
                           {"fechou", v("fechou")},
                           {"cooi", v("cooi")},
                           {"coof", v("coof")},
                           {"nome", v("nome")}});

        // One prepared insert serves all the movements.
        Tlote movimentos(r.cdsmovimentos);
        for (mov.first(); !mov.eof(); mov.next()) {
            const QVariant status = mov.value(u"status");
            // Change given back is skipped here and counts in no total; a null status is kept.
            if (!status.isNull() && status.toLongLong() == statusTroco)
                continue;
            const double entrada = mov.value(u"entrada").toDouble();
            const double saida = mov.value(u"saida").toDouble();
            // The net amount gives each movement its sign: an entrada of 50 gives +50 and a saida
            // of 20 gives -20. It feeds both kinds of total and either vendas or outras.
            const double liquido = entrada - saida;
            const QString operacao = mov.text(u"descricao_operacao");
            auto m = [&mov](const char *c) { return mov.value(QString::fromLatin1(c)); };
            movimentos.adiciona({{"numero", m("numero")},
                                 {"serie", m("serie")},
                                 {"coo", m("coo")},
                                 {"terminal", m("terminal")},
                                 {"data", m("data")},
                                 {"hora", m("hora")},
                                 {"entrada", m("entrada")},
                                 {"saida", m("saida")},
                                 {"status", status},
                                 {"forma", m("forma")},
                                 {"descricao", m("descricao")},
                                 {"cupom", m("cupom")},
                                 {"evento", m("evento")},
                                 {"movimento", m("movimento")},
                                 {"descricao_operacao", operacao}});

            const QString forma = mov.value(u"forma").toString();
            // Forms are keyed by their text, so a null form and an empty one share a total.
            soma(formas, indiceFormas, forma, forma, forma, liquido);
            // A null status gets the key "-", so it does not merge with status 0, which is what a
            // null status reads as.
            const QString chave =
                status.isNull() ? QStringLiteral("-") : QString::number(status.toLongLong());
            soma(operacoes, indiceOperacoes, chave, status, operacao, liquido);

            // entradas and saidas add the raw amounts, without the rounding soma applies.
            res.entradas += entrada;
            res.saidas += saida;
            // Status 1 and 30 add to vendas; every other status, and null, add to outras. So
            // vendas plus outras add up to the saldo computed below.
            const qint64 s = status.toLongLong();
            if (!status.isNull() && (s == 1 || s == 30))
                res.vendas += liquido;
            else
                res.outras += liquido;
        }
        res.saldo = res.entradas - res.saidas;

        // Totals are written after the loop, in first-seen order, because each is final only then.
        for (const Total &t : std::as_const(formas))
            grava(r.cdsformas, {{"forma", t.chave}, {"valor", t.valor}});
        for (const Total &t : std::as_const(operacoes))
            grava(r.cdsoperacoes,
                  {{"status", t.chave}, {"descricao", t.descricao}, {"valor", t.valor}});
        tr.confirma();
    }
    // After the commit each table is refreshed to read its new rows and moved to its first row, so
    // the grids show them from the top.
    for (Tabela *t : {r.cdsturno, r.cdsmovimentos, r.cdsformas, r.cdsoperacoes}) {
        t->refresh();
        t->first();
    }
    return res;
}

// The shift must still be in the filtered list (tblpdv open and the key found); the lookup also
// makes it the current row that the edit writes.
void fechaturno(qint64 numero, const QString &autorizou)
{
    Tabela *t = dm().tblpdv;
    if (!t->isActive() || !t->gotoKey(numero))
        throw Terro(QStringLiteral("O turno ") + QString::number(numero) +
                    QStringLiteral(" não está mais na lista !"));
    // The closing time is cut to whole seconds before it is stored.
    const QTime h = agora().time();
    Transacao tr(t->database());
    try {
        // The shift is marked closed now and not approved, and obs is replaced by "FECHAMENTO
        // ADMINISTRATIVO - " followed by the authoriser's name.
        t->edit();
        t->setValue(QStringLiteral("dtf"), hoje());
        t->setValue(QStringLiteral("hf"), QTime(h.hour(), h.minute(), h.second()));
        t->setValue(QStringLiteral("fechou"), true);
        t->setValue(QStringLiteral("aprovado"), false);
        t->setValue(QStringLiteral("obs"),
                    QString(QStringLiteral("FECHAMENTO ADMINISTRATIVO - ") + autorizou));
        t->post();
    } catch (...) {
        if (t->state() != TableState::Browse)
            t->cancel();
        throw;
    }
    // Confirmed only after post succeeded.
    tr.confirma();
}

// The heading and the forms block come from the copies of the last calculaturno, which must have
// run for r's shift. Each walk is framed by a Tpercurso so the grids keep their rows. operacoes
// adds the block by kind of operation; lancamentos adds one line per movement, read again from the
// main database, followed by the sales, other and cancellation figures.
QStringList linhasresumo(const Tresumoturno &r, bool operacoes, bool lancamentos)
{
    Tdmr &m = dmr();
    const QString tracos = linha(u'-');
    QStringList l;

    Tabela *turno = m.cdsturno;
    const Tpercurso pturno(turno);
    turno->first();
    l << QString() << QStringLiteral("   R E S U M O   D E   T E R M I N A L  ") << tracos;
    // Date and time are those of printing, not of the shift.
    l << QStringLiteral("Data.....:") + datatexto(hoje()) + QStringLiteral("  Hora.:") +
             agora().time().toString(QStringLiteral("hh:mm:ss"));
    l << QStringLiteral("Operador.:") + turno->text(u"codigo") + u' ' + turno->text(u"nome");
    l << QStringLiteral("Abertura.:") + turno->text(u"dti") + QStringLiteral(" Hora.:") +
             turno->text(u"hi");

    l << tracos << QStringLiteral("      T O T A I S   E M   C A I X A     ") << tracos
      << QStringLiteral("Forma de Pagamento     Valor R$    ")
      << QStringLiteral("==================== ==============");
    Tabela *f = m.cdsformas;
    const Tpercurso pformas(f);
    for (f->first(); !f->eof(); f->next())
        l << alinhaesquerda(f->text(u"forma"), 20) + formatavalor(f->value(u"valor").toDouble());
    l << QStringLiteral("============================== ==============") << QString();

    if (operacoes) {
        l << tracos << QStringLiteral("  R E S U M O   D E  O P E R A C O E S  ") << tracos
          << QStringLiteral("   Descricao do Lcto.     Valor R$")
          << QStringLiteral("  ==================== ===============");
        Tabela *o = m.cdsoperacoes;
        const Tpercurso poperacoes(o);
        for (o->first(); !o->eof(); o->next())
            l << QStringLiteral("   ") + alinhaesquerda(o->text(u"descricao"), 20) + u' ' +
                     formatavalor(o->value(u"valor").toDouble());
        l << QStringLiteral("  ==================== ===============")
          << QStringLiteral("        Valor total R$ ") + formatavalor(r.saldo) << QString();
    }

    if (lancamentos) {
        l << tracos << QStringLiteral("R E S U M O   D E  L A N C A M E N T O S") << tracos
          << QStringLiteral("   Data    Hora    Forma Pgto    Valor ")
          << QStringLiteral("========== ===== ============== ========");
        Tdm &d = dm();
        Consulta mov(d.dbdados, d.catalogo());
        abremovimentos(mov, r.numero);
        // The query has just been opened on its first row, so no first() is needed.
        for (; !mov.eof(); mov.next()) {
            const double entrada = mov.value(u"entrada").toDouble();
            // A movement with an entrada above 0 prints that amount; otherwise its saida is
            // printed with a minus in front.
            const QString valor =
                entrada > 0 ? formatavalor(entrada).trimmed()
                            : u'-' + formatavalor(mov.value(u"saida").toDouble()).trimmed();
            // An amount wider than its column takes the room from the form's, so that the line
            // keeps its width and the amount all its digits.
            const int largura = qMax(8, int(valor.size()));
            // The hour keeps hh:mm. Example: an amount text of 10 characters widens its column to
            // 10 and narrows the form's column from 14 to 12, so the line keeps its width; up to 8
            // characters, the columns stay 14 and 8.
            l << mov.text(u"data") + u' ' + mov.text(u"hora").left(5) + u' ' +
                     alinhaesquerda(mov.text(u"forma"), 14 - (largura - 8)) + u' ' +
                     alinhadireita(valor, largura);
        }
        l << QStringLiteral("========== ===== ============== ========")
          << QStringLiteral("   Vendas R$           -> ") + formatavalor(r.vendas)
          << QStringLiteral("   Outras operacoes R$ -> ") + formatavalor(r.outras) << tracos
          << QStringLiteral(" * * *> C A N C E L A M E N T O S <* * *") << tracos
          << QStringLiteral("  Qtde.Cancelamentos  ->") + QString::number(r.cancelamentos)
          << QStringLiteral("  Vl.Cancelamentos R$ ->") + formatavalor(r.valorcancelado);
    }

    return l;
}

QList<QByteArray> cupomresumo(const QStringList &linhas)
{
    // The company heading keeps everything from empresarecibo except its full address, which is
    // replaced by the system table's endereco.
    tesorel::rawprint::ReceiptCompany empresa = empresarecibo();
    empresa.endereco_completo = dm().tblsistema->text(u"endereco");
    // The printer model comes from modeloimpressora called with an empty name.
    return tesorel::rawprint::receiptLines(empresa, modeloimpressora(QString()), true, linhas);
}
