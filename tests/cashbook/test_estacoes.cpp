// Several workstations at once on one book, each a process of its own as in a shop: the same
// titles settled, bulk-settled and paid by two of them at the same moment are settled once, and
// the one that came second is refused with nothing written.
#include "tests/support/ambiente.h"

#include <QProcess>
#include <memory>

using namespace tesorel::store;

namespace {

constexpr int titulos = 40;

class Estacoes : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        amb = std::make_unique<teste::Ambiente>(GetParam());
        EXIGE_AMBIENTE(*amb);
        amb->executa(QStringLiteral("insert into sistema (filial,movimento,CR_Numero_sequencial,"
                                    "contacaixa,ccfinanceiras) values (1,1000,500,1,2)"));
        amb->executa(QStringLiteral("insert into contas (codigo,descricao) values (1,'CAIXA'),"
                                    "(2,'BANCO')"));
        amb->executa(QStringLiteral("insert into acesso (codigo,descricao) values (213,'PERDAS')"));
        amb->executa(QStringLiteral("insert into acessos (codigo,acesso) values (1,213)"));
        QStringList cr, cp;
        for (int n = 1; n <= titulos; ++n) {
            // Every two titles share their movement numbers, as the instalments of one sale.
            const int m = 100 + (n + 1) / 2;
            cr << QStringLiteral("(%1,10,'CLIENTE','2024-01-01','PARCELA %1','D%1','2024-02-01',"
                                 "%2,0,0,0,0,0,0,%3,%3,false,false,false)")
                      .arg(n)
                      .arg(10 * n)
                      .arg(m);
            cp << QStringLiteral("(%1,20,'FORNECEDOR','2024-01-01','COMPRA %1','F%1','2024-02-01',"
                                 "%2,0,0,false,0,%3,%3,1)")
                      .arg(n)
                      .arg(5 * n)
                      .arg(m);
        }
        amb->executa(QStringLiteral(
                         "insert into cr (nro,codigo,nome,data,descricao,documento,vencimento,"
                         "valor,juro,multa,jurop,multap,tolerancia,tipo,movimento,movimentocaixa,"
                         "baixado,anulado,marca) values ") +
                     cr.join(QLatin1Char(',')));
        amb->executa(QStringLiteral("insert into cp (nro,codigo,nome,data,descricao,documento,"
                                    "vencimento,valor,juro,multa,baixado,tipo,movimento,"
                                    "movimentocaixa,cc) values ") +
                     cp.join(QLatin1Char(',')));
    }

    qint64 conta(const QString &sql) { return amb->banco().scalar(sql).toLongLong(); }

    // Each script run by a workstation of its own, all starting together; their answers.
    QList<QStringList> simultaneas(const QList<QStringList> &roteiros)
    {
        std::vector<std::unique_ptr<QProcess>> ps;
        for (int i = 0; i < roteiros.size(); ++i) {
            auto p = std::make_unique<QProcess>();
            p->start(QStringLiteral(SIMULADO), {QStringLiteral("estacao"), amb->pasta()});
            ps.push_back(std::move(p));
        }
        for (auto &p : ps) {
            EXPECT_TRUE(p->waitForReadyRead(60000)) << p->readAllStandardError().toStdString();
            EXPECT_EQ(p->readLine().trimmed(), QByteArray("pronto"))
                << p->readAllStandardError().toStdString();
        }
        for (int i = 0; i < roteiros.size(); ++i) {
            ps.at(i)->write(roteiros.at(i).join(QLatin1Char('\n')).toUtf8() + '\n');
            ps.at(i)->closeWriteChannel();
        }
        QList<QStringList> r;
        for (auto &p : ps) {
            EXPECT_TRUE(p->waitForFinished(240000));
            EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
            r << QString::fromUtf8(p->readAllStandardOutput()).split(QLatin1Char('\n'),
                                                                    Qt::SkipEmptyParts);
        }
        return r;
    }

    static int quantos(const QList<QStringList> &respostas, const QString &inicio)
    {
        int n = 0;
        for (const QStringList &r : respostas)
            for (const QString &l : r)
                n += l.startsWith(inicio) ? 1 : 0;
        return n;
    }

    std::unique_ptr<teste::Ambiente> amb;
};

QStringList cada(const QString &modelo)
{
    QStringList r;
    for (int n = 1; n <= titulos; ++n)
        r << modelo.arg(n);
    return r;
}

QString todos()
{
    QStringList r;
    for (int n = 1; n <= titulos; ++n)
        r << QString::number(n);
    return r.join(QLatin1Char(','));
}

} // namespace

// Two workstations settle the same titles one by one, and a third settles them all in bulk, at
// the same moment: each title has one settlement, one cash row, one history row.
TEST_P(Estacoes, TheSameTitlesSettledAtOnceBySeveralWorkstationsAreSettledOnce)
{
    const auto r = simultaneas({cada(QStringLiteral("quitacr %1 total 0")),
                                cada(QStringLiteral("quitacr %1 total 0")),
                                {QStringLiteral("quitamarcados ") + todos() + QStringLiteral(" 0")}});
    EXPECT_EQ(quantos(r, QStringLiteral("erro")), 0) << r.at(0).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cr where baixado=true")), titulos);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa where origem='CR'")), titulos);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cr1 where descricao like 'QUITA%'")),
              titulos);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from (select documento from caixa group by "
                                   "documento having count(*)>1) x")),
              0);
    // Every title in the cash book once, at what it says was paid.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cr join caixa on "
                                   "caixa.documento=cr.documento where caixa.entrada=cr.vlpgto")),
              titulos);
    // What one got, the others were refused: nothing half written.
    const int quitadosUmAUm = quantos(r.mid(0, 2), QStringLiteral("ok"));
    const bool massa = r.at(2).value(0).startsWith(QStringLiteral("ok"));
    EXPECT_EQ(quitadosUmAUm + (massa ? titulos : 0), titulos);
    EXPECT_EQ(quantos(r.mid(0, 2), QStringLiteral("recusa")), 2 * titulos - quitadosUmAUm);
}

// Two workstations pay the same bills at once: each is paid once, with its cash row and expense.
TEST_P(Estacoes, TheSameBillsPaidAtOnceByTwoWorkstationsArePaidOnce)
{
    const auto r = simultaneas(
        {cada(QStringLiteral("quitacp %1 0")), cada(QStringLiteral("quitacp %1 0"))});
    EXPECT_EQ(quantos(r, QStringLiteral("erro")), 0);
    EXPECT_EQ(quantos(r, QStringLiteral("ok")), titulos);
    EXPECT_EQ(quantos(r, QStringLiteral("recusa")), titulos);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from cp where baixado=true")), titulos);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from caixa where origem='CP'")), titulos);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from despesas where classe=1")), titulos);
}

// One workstation reverses while another settles the same titles again and a third reverses:
// whatever the order, a title open at the end has no cash row, a settled one exactly one.
TEST_P(Estacoes, ReversalsAndSettlementsAtOnceLeaveEachTitleWithItsOwnRowsOnly)
{
    simultaneas({cada(QStringLiteral("quitacr %1 total 0"))});
    const auto r = simultaneas({cada(QStringLiteral("estornacr %1 0")),
                                cada(QStringLiteral("estornacr %1 0")),
                                cada(QStringLiteral("quitacr %1 parcial 0"))});
    EXPECT_EQ(quantos(r, QStringLiteral("erro")), 0);
    // Two reversals of one settlement: one of them is refused.
    EXPECT_LE(quantos(r.mid(0, 2), QStringLiteral("ok")),
              titulos + quantos({r.at(2)}, QStringLiteral("ok")));
    QSqlQuery q = amb->banco().exec(QStringLiteral(
        "select cr.nro, cr.baixado, (select count(*) from caixa where caixa.documento=cr.documento "
        "and caixa.origem='CR') from cr where cr.nro<=") + QString::number(titulos));
    int linhas = 0;
    while (q.next()) {
        ++linhas;
        EXPECT_EQ(q.value(2).toInt(), q.value(1).toBool() ? 1 : 0)
            << "title " << q.value(0).toInt() << (q.value(1).toBool() ? " settled" : " open");
    }
    EXPECT_EQ(linhas, titulos);
}

INSTANTIATE_TEST_SUITE_P(Motores, Estacoes, teste::ambosMotores(), teste::nomeMotor);
