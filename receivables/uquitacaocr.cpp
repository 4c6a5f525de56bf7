#include "receivables/uquitacaocr.h"

#include "app/usessao.h"
#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "data/ucomandos.h"
#include "data/udm.h"
#include "data/uoperacao.h"
#include "platform/store/database.h"
#include "receivables/uencargos.h"
#include "receivables/unotacr.h"
#include "receivables/utitulocr.h"

using tesorel::store::literal;
using tesorel::store::Tabela;

namespace {

QString numero(qint64 n)
{
    return QString::number(n);
}

std::optional<qint64> opcional(const std::optional<int> &v)
{
    return v ? std::optional<qint64>(*v) : std::nullopt;
}

qint64 movimentode(const QVariant &v)
{
    return qint64(v.toDouble());
}

bool temvalor(const QVariant &v)
{
    return !v.isNull() && v.toDouble() != 0;
}

QString juntos(const QStringList &valores)
{
    return valores.join(QLatin1Char(','));
}

} // namespace

Tquitacao titulodaquitacao(const Tabela *cr)
{
    Tquitacao q;
    q.nro = cr->value(QStringLiteral("nro")).toLongLong();
    q.codigo = cr->value(QStringLiteral("codigo")).toLongLong();
    q.nome = cr->value(QStringLiteral("nome")).toString();
    q.data = cr->value(QStringLiteral("data")).toDate();
    q.descricao = cr->value(QStringLiteral("descricao")).toString();
    q.documento = cr->value(QStringLiteral("documento")).toString();
    q.vencimento = cr->value(QStringLiteral("vencimento")).toDate();
    q.valor = cr->value(QStringLiteral("valor")).toDouble();
    q.jurop = cr->value(QStringLiteral("jurop")).toDouble();
    q.multap = cr->value(QStringLiteral("multap")).toDouble();
    q.tolerancia = int(cr->value(QStringLiteral("tolerancia")).toLongLong());
    q.movimento = cr->value(QStringLiteral("movimento"));
    q.movimentocaixa = cr->value(QStringLiteral("movimentocaixa"));
    q.vl_abatimento = cr->value(QStringLiteral("vl_abatimento"));
    return q;
}

double saldodaquitacao(double corrigido, double recebido)
{
    const double saldo = arredondaabnt(corrigido - recebido, 2);
    return saldo > 0 ? saldo : 0;
}

QString descricaodosaldo(const QString &descricao, const QVariant &vl_abatimento)
{
    if (temvalor(vl_abatimento))
        return descricao;
    return QString(QStringLiteral("PGTO PARCIAL - SALDO ") + descricao).trimmed();
}

double corrigidomostrado(double valor, double juro, double multa)
{
    return arredondaabnt(valor + multa + juro, 2);
}

Tsugestao sugestaodequitacao(const Tquitacao &q, const QDate &pagamento)
{
    const Tencargos e = encargos(Tcalculo::quitacao, q.valor, q.jurop, q.multap, q.tolerancia,
                                 q.vencimento, pagamento);
    return {e.dias, e.juro, e.multa, q.valor + (e.juro + e.multa)};
}

void gravaencargos(qint64 nro, double juro, double multa, const QDate &data)
{
    Toperacao op(dm(), nomelog(QStringLiteral("encargos_cr_"), QStringLiteral("yyyyMMddhhmmsszzz")),
                 true);
    op << QStringLiteral("update cr set juro=") + numerosql(juro) + QStringLiteral(",multa=") +
              numerosql(multa) + QStringLiteral(",dtatualizacao=") + datasql(data) +
              QStringLiteral(" where nro=") + numero(nro) + QLatin1Char(';');
    op.executa();
}

Tquitado quitacr(const Tquitacao &q)
{
    Tdm &d = dm();
    Toperacao op(d, nomelog(QStringLiteral("baixa_cr_ind_")));
    Tquitado r;
    r.caixa = qint64(op.movimento());
    const qint64 movimento =
        q.movimento.isNull() ? qint64(op.movimento()) : movimentode(q.movimento);
    const qint64 movimentocaixa =
        q.movimentocaixa.isNull() ? qint64(op.movimento()) : movimentode(q.movimentocaixa);
    const bool novotitulo = q.novotitulo && arredondaabnt(q.saldo, 2) > 0;
    if (novotitulo) {
        r.novotitulo = op.numerocr();
        d.tblsistema->close();
        d.tblsistema->open();
        r.documento =
            documentocr(r.novotitulo, d.tblsistema->value(QStringLiteral("filial")).toLongLong());
    }

    const QDateTime momento = agora();
    const QDate hoje = momento.date();
    const QTime hora = momento.time();
    const int funcion = sessao().quemfez;

    op << comandohistoricocr(q.nro,
                             QStringLiteral("QUITAÇÃO DO TÍTULO - R$ ") + formatavalor(q.recebido),
                             hoje, hora, funcion);

    Tlinhacaixa linha;
    linha.nro = r.caixa;
    linha.data = q.pagamento;
    linha.hora = hora;
    linha.descricao = QStringLiteral("RECTO TÍTULO ") +
                      (q.nome.isEmpty() ? q.descricao : q.nome + QLatin1Char(' ') + q.descricao);
    linha.documento = q.documento;
    linha.entrada = q.recebido;
    linha.forma = q.forma;
    linha.movimento = movimento;
    linha.movimentocaixa = movimentocaixa;
    linha.id = 30;
    linha.terminal = nomecomputador();
    linha.origem = QStringLiteral("CR");
    linha.serial = ipcomputador();
    linha.operador = funcion;
    linha.cc = opcional(q.cc);
    linha.caixa = opcional(q.conta);
    op << insertcaixa(linha);

    if (novotitulo) {
        const double pago =
            temvalor(q.vl_abatimento) ? q.vl_abatimento.toDouble() + q.recebido : q.recebido;
        op << QStringLiteral("insert into cr (nro,codigo,nome,data,descricao,documento,"
                             "vencimento,valor,juro,multa,jurop,multap,tolerancia,movimento,"
                             "movimentocaixa,baixado,anulado,tipo,dtatualizacao,vl_abatimento) "
                             "values(") +
                  juntos({numero(r.novotitulo),
                          numero(q.codigo),
                          literal(q.nome),
                          datasql(q.data),
                          literal(descricaodosaldo(q.descricao, q.vl_abatimento)),
                          literal(r.documento),
                          datasql(q.vencimento),
                          numerosql(q.saldo),
                          numerosql(0),
                          numerosql(0),
                          numerosql(q.jurop),
                          numerosql(q.multap),
                          QString::number(q.tolerancia),
                          numero(movimento),
                          numero(movimentocaixa),
                          QStringLiteral("false"),
                          QStringLiteral("false"),
                          QStringLiteral("0"),
                          datasql(q.pagamento),
                          numerosql(pago)}) +
                  QStringLiteral(");");
        op << comandohistoricocr(q.nro, QStringLiteral("GERAÇÃO DE NOVO TÍTULO COM SALDO PENDENTE"),
                                 hoje, hora, funcion);
    }

    op << QStringLiteral("update cr set movimento=") + numero(movimento) +
              QStringLiteral(",movimentocaixa=") + numero(movimentocaixa) +
              QStringLiteral(",baixado=true,anulado=false,dtbaixa=") + datasql(q.pagamento) +
              QStringLiteral(",vlpgto=") + numerosql(q.recebido) +
              QStringLiteral(",dtatualizacao=") + datasql(q.pagamento) +
              QStringLiteral(",forma_pgto=") + literal(q.forma) + QStringLiteral(" where nro=") +
              numero(q.nro) + QLatin1Char(';');

    // The notes go once the rows are safe.
    const QString obs = q.obs;
    const qint64 caixa = r.caixa, novo = r.novotitulo, nro = q.nro;
    op.depois([obs, caixa] { gravanota(obs, arquivonotacx(caixa)); });
    if (novotitulo)
        op.depois([obs, novo] { gravanota(obs, arquivonotacr(novo)); });
    op.depois([obs, nro] { gravanota(obs, arquivonotacr(nro)); });
    op.executa();
    r.avisos = op.avisos();

    if (novotitulo) {
        Tabela *cr = d.tblcr;
        cr->close();
        cr->open();
        cr->locate(QStringLiteral("documento"), r.documento);
    }
    return r;
}

// --- Marked titles ------------------------------------------------------------------------------

namespace {

// The marked titles of the list, read at once by the database.
QString selecaomarcados(const Tabela *lista, const QString &colunas)
{
    QString onde = QStringLiteral("marca=true");
    if (lista->filtered() && !lista->filter().trimmed().isEmpty())
        onde = QLatin1Char('(') + lista->filter() + QStringLiteral(") and ") + onde;
    return QStringLiteral("select ") + colunas + QStringLiteral(" from cr where ") + onde +
           QStringLiteral(" order by nro");
}

// The note of a title as a cash row keeps it in one line: no accents, and none of the characters
// that the suite's exports take as separators.
QString notalimpa(const QString &obs)
{
    QString t = semacentos(obs);
    for (QChar c : {u'/', u'\\', u',', u'"', u'\n', u'\r'})
        t.replace(c, QLatin1Char(' '));
    return t;
}

} // namespace

Tmarcados totalmarcados(const Tabela *lista)
{
    Tdm &d = dm();
    d.qru->setSql(selecaomarcados(lista, QStringLiteral("valor,juro,multa")));
    d.qru->open();
    Tmarcados m;
    for (d.qru->first(); !d.qru->eof(); d.qru->next()) {
        ++m.quantos;
        m.total += corrigidomostrado(d.qru->value(QStringLiteral("valor")).toDouble(),
                                     d.qru->value(QStringLiteral("juro")).toDouble(),
                                     d.qru->value(QStringLiteral("multa")).toDouble());
    }
    d.qru->close();
    return m;
}

int quitamarcados(Tabela *lista, const QString &forma)
{
    Tdm &d = dm();
    struct Titulo {
        qint64 nro;
        QString nome, descricao, documento, obs;
        double corrigido;
        QVariant conta, cc;
    };
    QList<Titulo> titulos;
    d.qru->setSql(selecaomarcados(lista, QStringLiteral("nro,nome,descricao,documento,valor,juro,"
                                                        "multa,obs,conta,cc,baixado,anulado")));
    d.qru->open();
    for (d.qru->first(); !d.qru->eof(); d.qru->next()) {
        auto v = [&d](const char *campo) { return d.qru->value(QString::fromLatin1(campo)); };
        if (v("baixado").toBool() || v("anulado").toBool())
            continue;
        titulos.append(
            {v("nro").toLongLong(), v("nome").toString(), v("descricao").toString(),
             v("documento").toString(), v("obs").toString(),
             corrigidomostrado(v("valor").toDouble(), v("juro").toDouble(), v("multa").toDouble()),
             v("conta"), v("cc")});
    }
    d.qru->close();
    if (titulos.isEmpty())
        return 0;

    d.tblsistema->close();
    d.tblsistema->open();
    const QVariant contacaixa = d.tblsistema->value(QStringLiteral("contacaixa"));

    Toperacao op(d, nomelog(QStringLiteral("baixa_cr_")));
    // One number per title, drawn together: the counter moves once, by as many as there are
    // titles, so no other workstation can be handed any of them.
    const qint64 ultimo = qint64(proximocontador(
        d.dbdados, *d.qru,
        QStringLiteral("update sistema set movimento=movimento+") + numero(titulos.size()),
        QStringLiteral("select movimento from sistema;"), 0));
    qint64 x = ultimo - titulos.size();

    const QDateTime momento = agora();
    const QDate hoje = momento.date();
    const QTime hora = momento.time();
    const int funcion = sessao().quemfez;
    const QString terminal = nomecomputador();
    const QString serial = ipcomputador();
    // A few hundred titles a statement for each of the three writes (their cash rows, history rows
    // and the titles themselves): thousands of titles are not thousands of round trips.
    constexpr qsizetype lote = 500;
    QStringList comandos;
    for (qsizetype i = 0; i < titulos.size(); i += lote) {
        QList<Tlinhacaixa> caixas;
        QList<qint64> quitados;
        QString movimento, vlpgto, contas, nros;
        bool algumaconta = false;
        for (const Titulo &t : titulos.mid(i, lote)) {
            ++x;
            const std::optional<qint64> conta =
                t.conta.isNull()
                    ? (contacaixa.isNull() ? std::nullopt
                                           : std::optional<qint64>(contacaixa.toLongLong()))
                    : std::optional<qint64>(t.conta.toLongLong());
            Tlinhacaixa caixa;
            caixa.nro = x;
            caixa.data = hoje;
            caixa.hora = hora;
            caixa.descricao =
                QStringLiteral("RECTO TÍTULO ") + (t.nome.isEmpty() ? t.descricao : t.nome);
            caixa.documento = t.documento;
            caixa.entrada = t.corrigido;
            caixa.forma = forma;
            caixa.obs = notalimpa(t.obs);
            caixa.movimento = x;
            caixa.movimentocaixa = x;
            caixa.id = 30;
            caixa.terminal = terminal;
            caixa.origem = QStringLiteral("CR");
            caixa.caixa = conta;
            caixa.serial = serial;
            caixa.operador = funcion;
            caixa.cc = t.cc.isNull() ? std::nullopt : std::optional<qint64>(t.cc.toLongLong());
            caixas << caixa;
            const QString n = numero(t.nro);
            const QString quando = QStringLiteral(" when ") + n + QStringLiteral(" then ");
            movimento += quando + numero(x);
            vlpgto += quando + numerosql(t.corrigido);
            contas += quando + (conta ? numero(*conta) : QStringLiteral("null"));
            algumaconta = algumaconta || conta.has_value();
            nros += (nros.isEmpty() ? QString() : QStringLiteral(",")) + n;
            quitados << t.nro;
        }
        comandos << insertcaixa(caixas, lote)
                 << comandohistoricocr(quitados, QStringLiteral("QUITAÇÃO DO TÍTULO"), hoje, hora,
                                       funcion)
                 << QStringLiteral("update cr set movimento=case nro") + movimento +
                        QStringLiteral(" end,movimentocaixa=case nro") + movimento +
                        QStringLiteral(" end,baixado=true,anulado=false,dtbaixa=") + datasql(hoje) +
                        QStringLiteral(",vlpgto=case nro") + vlpgto +
                        QStringLiteral(" end,dtatualizacao=") + datasql(hoje) +
                        // A case of nulls only would be text to the server.
                        (algumaconta
                             ? QStringLiteral(",conta=case nro") + contas + QStringLiteral(" end")
                             : QStringLiteral(",conta=null")) +
                        QStringLiteral(" where nro in (") + nros + QStringLiteral(");");
    }

    op << comandos;
    const qint64 chave = lista->currentKey();
    op.executa();
    lista->close();
    lista->open();
    if (chave >= 0)
        lista->gotoKey(chave);
    return int(titulos.size());
}
