#include "platform/store/consulta.h"
#include "platform/store/ddl.h"
#include "platform/store/modelo_grade.h"
#include "platform/store/tabela.h"
#include "tests/support/bancos.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableView>
#include <gtest/gtest.h>

using namespace tesorel::store;

namespace {

// A small catalogue: parties, their contacts, and accounts for a lookup.
TableDef defCliente()
{
    return {QStringLiteral("cliente"),
            {{QStringLiteral("codigo"), FieldType::AutoInc, 0},
             {QStringLiteral("nome"), FieldType::Text, 20},
             {QStringLiteral("limite"), FieldType::Float, 0},
             {QStringLiteral("cliente"), FieldType::Boolean, 0},
             {QStringLiteral("dtnascim"), FieldType::Date, 0},
             {QStringLiteral("hora_alteracao"), FieldType::Time, 0},
             {QStringLiteral("conta"), FieldType::Integer, 0},
             {QStringLiteral("obs"), FieldType::Memo, 0}},
            QStringLiteral("codigo"),
            {{QStringLiteral("nome"), {QStringLiteral("nome")}}},
            {}};
}

TableDef defContato()
{
    return {QStringLiteral("cliente1"),
            {{QStringLiteral("rid"), FieldType::AutoInc, 0},
             {QStringLiteral("codigo"), FieldType::Integer, 0},
             {QStringLiteral("nome"), FieldType::Text, 30}},
            QStringLiteral("rid"),
            {{QStringLiteral("codigo"), {QStringLiteral("codigo")}}},
            {}};
}

TableDef defContas()
{
    return {QStringLiteral("contas"),
            {{QStringLiteral("codigo"), FieldType::AutoInc, 0},
             {QStringLiteral("descricao"), FieldType::Text, 40}},
            QStringLiteral("codigo"),
            {},
            {}};
}

const TableDef *catalogo(QStringView nome)
{
    static const TableDef tabelas[] = {defCliente(), defContato(), defContas()};
    for (const TableDef &t : tabelas)
        if (t.name.compare(nome, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

class TabelaTeste : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        m_banco = std::make_unique<teste::BancoTeste>(GetParam());
        EXIGE_BANCO(*m_banco);
        // The store's own tables, as the setup tool makes them.
        for (const TableDef &t : {defCliente(), defContato(), defContas()})
            for (const QString &sql : createTableStatements(t, GetParam()))
                db().exec(sql);
        db().exec(QStringLiteral(
            "INSERT INTO contas (codigo, descricao) VALUES (1, 'CAIXA'), (2, 'BANCO')"));
    }

    Database &db() { return m_banco->db(); }

    std::unique_ptr<Tabela> novaTabela(const TableDef &def)
    {
        return std::make_unique<Tabela>(db(), def, &catalogo);
    }

    // Inserts n parties NOME0001.. in reverse order of name, so that key and name orders differ.
    void preenche(int n)
    {
        Transacao t(db());
        for (int i = 1; i <= n; ++i)
            db().exec(QStringLiteral("INSERT INTO cliente (codigo, nome, limite, cliente, conta) "
                                     "VALUES (?, ?, ?, ?, ?)"),
                      {i, QStringLiteral("NOME%1").arg(n + 1 - i, 4, 10, QLatin1Char('0')),
                       i * 10.0,
                       GetParam() == Engine::SQLite ? QVariant(i % 2) : QVariant(i % 2 == 1),
                       (i % 3) + 1});
        t.confirma();
    }

    std::unique_ptr<teste::BancoTeste> m_banco;
};

} // namespace

TEST_P(TabelaTeste, OrderFilterAndMovingOverPages)
{
    preenche(250);
    auto t = novaTabela(defCliente());
    t->open();
    EXPECT_EQ(t->recordCount(), 250);
    EXPECT_EQ(t->value(QStringLiteral("codigo")).toLongLong(), 1);
    EXPECT_TRUE(t->bof());
    EXPECT_FALSE(t->eof());

    t->setIndexName(QStringLiteral("nome"));
    t->first();
    EXPECT_EQ(t->text(QStringLiteral("nome")), QStringLiteral("NOME0001"));
    EXPECT_EQ(t->value(QStringLiteral("codigo")).toLongLong(), 250);

    // Walk the whole table: every row once, across pages.
    int n = 0;
    QString anterior;
    for (t->first(); !t->eof(); t->next()) {
        const QString nome = t->text(QStringLiteral("nome"));
        EXPECT_LT(anterior, nome);
        anterior = nome;
        ++n;
    }
    EXPECT_EQ(n, 250);
    EXPECT_EQ(t->recNo(), 250);

    t->setRecNo(150);
    EXPECT_EQ(t->text(QStringLiteral("nome")), QStringLiteral("NOME0150"));

    t->setFilter(QStringLiteral("cliente=true and limite>=1000"));
    EXPECT_EQ(t->recordCount(), 250); // not in force until switched on
    t->setFiltered(true);
    EXPECT_EQ(t->recordCount(), 75); // odd codes from 101 to 249
    t->setFiltered(false);
    EXPECT_EQ(t->recordCount(), 250);

    EXPECT_THROW(t->setFilter(QStringLiteral("naoexiste=1")), Terro);
    EXPECT_THROW(t->setIndexName(QStringLiteral("semindice")), Terro);
    EXPECT_EQ(t->indexName(), QStringLiteral("nome"));
}

TEST_P(TabelaTeste, LocateIsExactAndCaseSensitiveAndPrefixSearchFollowsTheIndex)
{
    preenche(30);
    auto t = novaTabela(defCliente());
    t->setIndexName(QStringLiteral("nome"));
    t->open();
    EXPECT_TRUE(t->locate(QStringLiteral("nome"), QStringLiteral("NOME0007")));
    EXPECT_EQ(t->value(QStringLiteral("codigo")).toLongLong(), 24);
    EXPECT_FALSE(t->locate(QStringLiteral("nome"), QStringLiteral("nome0007")));
    EXPECT_EQ(t->value(QStringLiteral("codigo")).toLongLong(), 24);        // unchanged on a miss
    EXPECT_TRUE(t->locate(QStringLiteral("codigo"), QStringLiteral("3"))); // text of a number
    EXPECT_EQ(t->text(QStringLiteral("nome")), QStringLiteral("NOME0028"));
    EXPECT_FALSE(t->locate(QStringLiteral("codigo"), QStringLiteral("abc")));

    EXPECT_TRUE(t->findPrefix(QStringLiteral("NOME001")));
    EXPECT_EQ(t->text(QStringLiteral("nome")), QStringLiteral("NOME0010"));
    EXPECT_EQ(t->recNo(), 10);
    EXPECT_FALSE(t->findPrefix(QStringLiteral("NOMEX")));
    EXPECT_FALSE(t->findPrefix(QStringLiteral("nome")));
    EXPECT_TRUE(t->findKey({QStringLiteral("NOME0030")}));
    EXPECT_EQ(t->recNo(), 30);

    // A filter narrows what locate can find.
    t->setFilter(QStringLiteral("codigo<=10"));
    t->setFiltered(true);
    EXPECT_FALSE(t->locate(QStringLiteral("nome"), QStringLiteral("NOME0001")));
    EXPECT_TRUE(t->locate(QStringLiteral("nome"), QStringLiteral("NOME0021")));

    // Prefix search under a filter: only among the rows the filter leaves, empty names too.
    db().exec(QStringLiteral("INSERT INTO cliente (codigo, nome) VALUES (5000, NULL)"));
    t->setFilter(QStringLiteral("codigo<=10 or codigo=5000"));
    EXPECT_EQ(t->recordCount(), 11);
    EXPECT_TRUE(t->findPrefix(QStringLiteral("NOME002")));
    EXPECT_EQ(t->text(QStringLiteral("nome")), QStringLiteral("NOME0021"));
    EXPECT_TRUE(t->findPrefix(QStringLiteral("NOME0030")));
    EXPECT_EQ(t->value(QStringLiteral("codigo")).toLongLong(), 1);
    EXPECT_FALSE(t->findPrefix(QStringLiteral("NOME001")));
    EXPECT_FALSE(t->findPrefix(QStringLiteral("ZZZ")));
    EXPECT_EQ(t->value(QStringLiteral("codigo")).toLongLong(), 1); // unchanged on a miss

    // In the key's order (no index named) a code is found by its digits: itself, else the first
    // code that begins with them; what is no code's beginning finds nothing.
    db().exec(QStringLiteral("INSERT INTO cliente (codigo, nome) VALUES (120, 'A'), (1205, 'B')"));
    t->setIndexName(QString());
    const struct {
        const char *digitado;
        bool filtrado;
        qint64 codigo; // 0: not found
    } codigos[] = {
        {"3", false, 3},     {"12", false, 12}, {"120", false, 120}, {"1205", false, 1205},
        {"50", false, 5000}, {"31", false, 0},  {"012", false, 0},   {"1A", false, 0},
        {"12", true, 0},     {"5", true, 5},    {"50", true, 5000},
    };
    for (const auto &c : codigos) {
        SCOPED_TRACE(std::string(c.digitado) + (c.filtrado ? " filtered" : ""));
        t->setFiltered(c.filtrado);
        t->first();
        const qint64 antes = t->currentKey();
        EXPECT_EQ(t->findPrefix(QString::fromLatin1(c.digitado)), c.codigo != 0);
        EXPECT_EQ(t->currentKey(), c.codigo != 0 ? c.codigo : antes);
    }
}

TEST_P(TabelaTeste, AppendEditPostAndDeleteRoundTripEveryType)
{
    auto t = novaTabela(defCliente());
    t->setIndexName(QStringLiteral("nome"));
    t->open();
    EXPECT_EQ(t->recordCount(), 0);
    EXPECT_TRUE(t->eof());

    t->append();
    t->setValue(QStringLiteral("nome"), QStringLiteral("D'ÁVILA & FILHOS LTDA EPP")); // cut to 20
    t->setText(QStringLiteral("limite"), QStringLiteral("1234,5"));
    t->setValue(QStringLiteral("cliente"), true);
    t->setText(QStringLiteral("dtnascim"), QStringLiteral("31/12/1980"));
    t->setValue(QStringLiteral("hora_alteracao"), QTime(8, 5, 9));
    t->setValue(QStringLiteral("obs"), QStringLiteral("linha 1\nlinha 2; 'x'"));
    EXPECT_EQ(t->text(QStringLiteral("nome")), QStringLiteral("D'ÁVILA & FILHOS LTD"));
    t->post();
    EXPECT_EQ(t->recordCount(), 1);
    const qint64 k1 = t->value(QStringLiteral("codigo")).toLongLong();
    EXPECT_GT(k1, 0);

    auto outra = novaTabela(defCliente()); // another window's view reads what was stored
    outra->open();
    ASSERT_EQ(outra->recordCount(), 1);
    EXPECT_EQ(outra->value(QStringLiteral("nome")).toString(),
              QStringLiteral("D'ÁVILA & FILHOS LTD"));
    EXPECT_DOUBLE_EQ(outra->value(QStringLiteral("limite")).toDouble(), 1234.5);
    EXPECT_EQ(outra->value(QStringLiteral("cliente")), QVariant(true));
    EXPECT_EQ(outra->text(QStringLiteral("cliente")), QStringLiteral("True"));
    EXPECT_EQ(outra->value(QStringLiteral("dtnascim")).toDate(), QDate(1980, 12, 31));
    EXPECT_EQ(outra->text(QStringLiteral("dtnascim")), QStringLiteral("31/12/1980"));
    EXPECT_EQ(outra->text(QStringLiteral("hora_alteracao")), QStringLiteral("08:05:09"));
    EXPECT_EQ(outra->text(QStringLiteral("obs")), QStringLiteral("linha 1\nlinha 2; 'x'"));
    EXPECT_TRUE(outra->isNull(QStringLiteral("conta")));
    EXPECT_EQ(outra->text(QStringLiteral("conta")), QString());

    // A second row given its key by hand; the store goes on numbering after it.
    t->append();
    t->setValue(QStringLiteral("codigo"), 50);
    t->setValue(QStringLiteral("nome"), QStringLiteral("AAA"));
    t->post();
    EXPECT_EQ(t->recNo(), 1); // "AAA" sorts first and stays current
    t->append();
    t->setValue(QStringLiteral("nome"), QStringLiteral("ZZZ"));
    t->post();
    EXPECT_EQ(t->value(QStringLiteral("codigo")).toLongLong(), 51);
    EXPECT_EQ(t->recNo(), 3);

    // Editing the ordering field moves the row; nulls are written as nulls.
    ASSERT_TRUE(t->locate(QStringLiteral("codigo"), 50));
    t->edit();
    t->setValue(QStringLiteral("nome"), QStringLiteral("ZZZZ"));
    t->setNull(QStringLiteral("limite"));
    t->setText(QStringLiteral("dtnascim"), QString());
    t->post();
    EXPECT_EQ(t->recNo(), 3);
    EXPECT_TRUE(t->isNull(QStringLiteral("limite")));
    EXPECT_TRUE(t->isNull(QStringLiteral("dtnascim")));

    // Cancel leaves the stored row untouched.
    t->edit();
    t->setValue(QStringLiteral("nome"), QStringLiteral("OUTRO"));
    EXPECT_EQ(t->text(QStringLiteral("nome")), QStringLiteral("OUTRO"));
    t->cancel();
    EXPECT_EQ(t->text(QStringLiteral("nome")), QStringLiteral("ZZZZ"));

    t->remove();
    EXPECT_EQ(t->recordCount(), 2);
    EXPECT_EQ(t->recNo(), 2);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM cliente WHERE codigo=50")).toInt(),
              0);

    EXPECT_THROW(t->setValue(QStringLiteral("nome"), QStringLiteral("x")), Terro); // not editing
    t->edit();
    EXPECT_THROW(t->setText(QStringLiteral("limite"), QStringLiteral("abc")), Terro);
    EXPECT_THROW(t->setText(QStringLiteral("dtnascim"), QStringLiteral("31/02/2024")), Terro);
    t->cancel();
}

TEST_P(TabelaTeste, LookupsCalculatedFieldsAndDisplayRules)
{
    preenche(5);
    auto t = novaTabela(defCliente());
    t->addLookup({QStringLiteral("descconta"), QStringLiteral("conta"), QStringLiteral("contas"),
                  QStringLiteral("codigo"), QStringLiteral("descricao")});
    t->addCalculated(QStringLiteral("dobro"), FieldType::Float,
                     [](const Linha &l) { return l.numero(QStringLiteral("limite")) * 2; });
    t->setDisplayRule(QStringLiteral("limite"), [](const Linha &l) -> QString {
        return QStringLiteral("R$ ") + QString::number(l.numero(QStringLiteral("limite")), 'f', 2);
    });
    t->open();
    EXPECT_EQ(t->text(QStringLiteral("descconta")), QStringLiteral("BANCO")); // codigo 1: conta 2
    EXPECT_EQ(t->text(QStringLiteral("limite")), QStringLiteral("R$ 10.00"));
    EXPECT_DOUBLE_EQ(t->value(QStringLiteral("dobro")).toDouble(), 20.0);
    t->next();
    EXPECT_EQ(t->value(QStringLiteral("descconta")), QVariant()); // conta 3: no such account

    // Filtering on a lookup joins it only for the filter.
    t->setFilter(QStringLiteral("descconta='CAIXA'"));
    t->setFiltered(true);
    EXPECT_EQ(t->recordCount(), 1); // conta = (i % 3) + 1 is 1 only for code 3
    for (t->first(); !t->eof(); t->next())
        EXPECT_EQ(t->text(QStringLiteral("descconta")), QStringLiteral("CAIXA"));

    // While editing, the lookup follows the key field as typed.
    t->first();
    t->edit();
    t->setValue(QStringLiteral("conta"), 2);
    EXPECT_EQ(t->text(QStringLiteral("descconta")), QStringLiteral("BANCO"));
    t->cancel();

    // Another view writing the looked-up table is seen at once.
    auto contas = novaTabela(defContas());
    contas->open();
    ASSERT_TRUE(contas->locate(QStringLiteral("codigo"), 1));
    contas->edit();
    contas->setValue(QStringLiteral("descricao"), QStringLiteral("CAIXA LOJA"));
    contas->post();
    EXPECT_EQ(t->text(QStringLiteral("descconta")), QStringLiteral("CAIXA LOJA"));
}

TEST_P(TabelaTeste, DetailFollowsTheMastersCurrentRow)
{
    preenche(3);
    db().exec(QStringLiteral(
        "INSERT INTO cliente1 (codigo, nome) VALUES (1,'ANA'),(1,'BIA'),(2,'CAIO')"));
    auto mestre = novaTabela(defCliente());
    auto detalhe = novaTabela(defContato());
    detalhe->setMaster(mestre.get(), {QStringLiteral("codigo")}, {QStringLiteral("codigo")},
                       QStringLiteral("codigo"));
    mestre->open();
    detalhe->open();
    EXPECT_EQ(detalhe->recordCount(), 2);
    mestre->next();
    EXPECT_EQ(detalhe->recordCount(), 1);
    EXPECT_EQ(detalhe->text(QStringLiteral("nome")), QStringLiteral("CAIO"));
    mestre->next();
    EXPECT_EQ(detalhe->recordCount(), 0);

    // A new detail row belongs to the master's current row.
    detalhe->append();
    detalhe->setValue(QStringLiteral("nome"), QStringLiteral("DORA"));
    detalhe->post();
    EXPECT_EQ(detalhe->recordCount(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT codigo FROM cliente1 WHERE nome='DORA'")).toInt(),
              3);

    // With controls disabled the detail does not follow until they are enabled again.
    mestre->disableControls();
    mestre->first();
    EXPECT_EQ(detalhe->recordCount(), 1);
    mestre->enableControls();
    EXPECT_EQ(detalhe->recordCount(), 2);
}

TEST_P(TabelaTeste, GridModelAsksOnlyForWhatItShowsAndFollowsResets)
{
    preenche(120);
    auto t = novaTabela(defCliente());
    t->setIndexName(QStringLiteral("nome"));
    t->open();
    ModeloGrade modelo(t.get(), {{QStringLiteral("codigo"), QStringLiteral("Código")},
                                 {QStringLiteral("nome"), QStringLiteral("Nome")},
                                 {QStringLiteral("limite"), QStringLiteral("Limite")}});
    QAbstractItemModelTester tester(&modelo,
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(modelo.rowCount(), 120);
    EXPECT_EQ(modelo.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("Nome"));
    EXPECT_EQ(modelo.data(modelo.index(119, 1), Qt::DisplayRole).toString(),
              QStringLiteral("NOME0120"));
    EXPECT_EQ(modelo.data(modelo.index(0, 2), Qt::TextAlignmentRole).value<Qt::Alignment>() &
                  Qt::AlignRight,
              Qt::AlignRight);
    EXPECT_EQ(t->recNo(), 1); // reading rows for the grid does not move the table

    QSignalSpy resets(&modelo, &QAbstractItemModel::modelReset);
    t->setFilter(QStringLiteral("codigo<=10"));
    t->setFiltered(true);
    EXPECT_GE(resets.count(), 1);
    EXPECT_EQ(modelo.rowCount(), 10);
}

TEST_P(TabelaTeste, QueriesAndScripts)
{
    preenche(4);
    Consulta q(db(), &catalogo);
    q.setSql(QStringLiteral(
        "select conta,sum(limite) total,count(*) qtde from cliente group by conta order by conta"));
    q.open();
    ASSERT_EQ(q.recordCount(), 3);
    EXPECT_EQ(q.value(QStringLiteral("conta")).toLongLong(), 1);
    EXPECT_DOUBLE_EQ(q.value(QStringLiteral("total")).toDouble(), 30.0);
    EXPECT_EQ(q.fieldType(QStringLiteral("total")), FieldType::Float);
    q.next();
    EXPECT_EQ(q.value(QStringLiteral("qtde")).toInt(), 2);

    // A script runs whole or not at all.
    Consulta s(db(), &catalogo);
    s.setSql(QStringLiteral("update cliente set limite=0 where codigo=1;\n"
                            "insert into cliente (codigo,nome) values (2,'DUPLICADO')"));
    EXPECT_THROW(s.execSql(), ErroBanco);
    EXPECT_DOUBLE_EQ(
        db().scalar(QStringLiteral("SELECT limite FROM cliente WHERE codigo=1")).toDouble(), 10.0);
    s.setSql(QStringLiteral("update cliente set limite=0 where codigo=1;\r\n"
                            "insert into cliente (codigo,nome) values (9,'NOVO; COM PONTO')\r\n"));
    s.execSql();
    EXPECT_DOUBLE_EQ(
        db().scalar(QStringLiteral("SELECT limite FROM cliente WHERE codigo=1")).toDouble(), 0.0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT nome FROM cliente WHERE codigo=9")).toString(),
              QStringLiteral("NOVO; COM PONTO"));

    // Long scripts go to the engine in batches: a failure in a later batch undoes the earlier
    // ones, and a script of many batches is written whole.
    QStringList longo;
    for (int i = 100; i < 550; ++i)
        longo << QStringLiteral("insert into cliente (codigo,nome) values (%1,%2)")
                     .arg(i)
                     .arg(literal(QStringLiteral("LOTE '%1';").arg(i)));
    QStringList falho = longo;
    falho[320] = QStringLiteral("insert into cliente (codigo,nome) values (9,'DUPLICADO')");
    EXPECT_THROW(executaScript(db(), &catalogo, falho), ErroBanco);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM cliente WHERE codigo>=100")).toInt(),
              0);
    executaScript(db(), &catalogo, longo);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM cliente WHERE codigo>=100")).toInt(),
              450);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT nome FROM cliente WHERE codigo=549")).toString(),
              QStringLiteral("LOTE '549';"));
}

// A list of thousands of rows, some names missing and many repeated, under a filter, in a grid:
// every way of moving lands on the row the full order puts there, and only what is shown is read.
TEST_P(TabelaTeste, LongListsReadOnlyWhatTheyShowAndAgreeWithTheFullOrder)
{
    const int n = 5000;
    {
        Transacao tr(db());
        for (int i = 1; i <= n; ++i) {
            const QVariant nome =
                i % 7 == 0
                    ? QVariant()
                    : QVariant(QStringLiteral("N%1").arg((i * 37) % 900, 3, 10, QLatin1Char('0')));
            db().exec(QStringLiteral("INSERT INTO cliente (codigo, nome, conta) VALUES (?, ?, ?)"),
                      {i, nome, (i % 3) + 1});
        }
        tr.confirma();
    }
    // The order the rows must come in: names missing first, then by name, then by key.
    QVector<qint64> ordem;
    {
        QList<QPair<QVariant, qint64>> linhas;
        QSqlQuery q = db().exec(QStringLiteral("SELECT nome, codigo FROM cliente WHERE conta<>2"));
        while (q.next())
            linhas.append({q.value(0), q.value(1).toLongLong()});
        std::sort(linhas.begin(), linhas.end(), [](const auto &a, const auto &b) {
            if (a.first.isNull() != b.first.isNull())
                return a.first.isNull();
            if (!a.first.isNull() && a.first.toString() != b.first.toString())
                return a.first.toString() < b.first.toString();
            return a.second < b.second;
        });
        for (const auto &l : linhas)
            ordem.append(l.second);
    }
    const int total = int(ordem.size());

    auto t = novaTabela(defCliente());
    t->setIndexName(QStringLiteral("nome"));
    t->setFilter(QStringLiteral("conta<>2"));
    t->setFiltered(true);
    t->zeraLeituras();
    t->open();
    ModeloGrade modelo(t.get(), {{QStringLiteral("codigo"), QStringLiteral("Código")},
                                 {QStringLiteral("nome"), QStringLiteral("Nome")}});
    // The first screen of a grid: its keys and one page of rows, not the list.
    {
        QTableView grade;
        grade.resize(400, 600);
        grade.setModel(&modelo);
        grade.show();
        QCoreApplication::processEvents();
        grade.viewport()->repaint();
        EXPECT_EQ(grade.indexAt(QPoint(5, 5)).data(ModeloGrade::ValorRole).toLongLong(),
                  ordem.at(0));
    }
    EXPECT_LE(t->leituras().chaves, 301);
    EXPECT_LE(t->leituras().linhas, 100);
    EXPECT_LE(t->leituras().consultas, 3);
    EXPECT_LT(modelo.rowCount(), total);
    EXPECT_TRUE(modelo.canFetchMore({}));
    QAbstractItemModelTester tester(&modelo,
                                    QAbstractItemModelTester::FailureReportingMode::Warning);

    // The last screen.
    t->zeraLeituras();
    t->last();
    EXPECT_EQ(t->recNo(), total);
    EXPECT_EQ(modelo.rowCount(), total);
    EXPECT_EQ(t->currentKey(), ordem.last());
    for (int i = total - 30; i < total; ++i)
        EXPECT_EQ(t->rowValue(i, u"codigo").toLongLong(), ordem.at(i));
    EXPECT_LE(t->leituras().chaves, 200);
    EXPECT_LE(t->leituras().linhas, 200);
    t->prior();
    EXPECT_EQ(t->currentKey(), ordem.at(total - 2));

    // A row found in the middle, then its neighbours either way.
    t->zeraLeituras();
    const int meio = total / 2 + 17;
    ASSERT_TRUE(t->locate(QStringLiteral("codigo"), ordem.at(meio)));
    EXPECT_EQ(t->recNo(), meio + 1);
    for (int i = 1; i <= 150; ++i) {
        t->next();
        ASSERT_EQ(t->currentKey(), ordem.at(meio + i)) << i;
    }
    for (int i = 149; i >= -150; --i) {
        t->prior();
        ASSERT_EQ(t->currentKey(), ordem.at(meio + i)) << i;
    }
    EXPECT_LE(t->leituras().chaves, 1000);

    // A row whose name is missing is found among the first.
    ASSERT_TRUE(t->locate(QStringLiteral("codigo"), 14));
    EXPECT_EQ(t->currentKey(), 14);
    EXPECT_EQ(ordem.indexOf(14), t->recNo() - 1);
    EXPECT_LT(t->recNo(), 1000);

    // Jumps anywhere (a scroll bar dragged), then every row in order.
    for (int p : {2500, 13, total - 1, 1234, 0, total / 3}) {
        EXPECT_EQ(t->rowValue(p, u"codigo").toLongLong(), ordem.at(p)) << p;
    }
    t->setRecNo(1001);
    EXPECT_EQ(t->currentKey(), ordem.at(1000));
    for (int i = 0; i < total; ++i)
        ASSERT_EQ(modelo.data(modelo.index(i, 0), ModeloGrade::ValorRole).toLongLong(), ordem.at(i))
            << i;

    // A deletion in the middle: the next row takes its place.
    ASSERT_TRUE(t->locate(QStringLiteral("codigo"), ordem.at(meio)));
    t->remove();
    ordem.remove(meio);
    EXPECT_EQ(t->recordCount(), total - 1);
    EXPECT_EQ(t->currentKey(), ordem.at(meio));
    t->next();
    EXPECT_EQ(t->currentKey(), ordem.at(meio + 1));
    EXPECT_EQ(t->rowValue(total - 2, u"codigo").toLongLong(), ordem.last());

    // Counting the rows never costs the list.
    t->refresh();
    EXPECT_EQ(t->currentKey(), ordem.at(meio + 1));
    EXPECT_EQ(t->recordCount(), total - 1);
}

// Rows written inside a transaction that is then undone vanish from every view of their table;
// rows of a transaction that commits appear in the views that did not write them.
TEST_P(TabelaTeste, ViewsFollowTheTransactionNotTheStatement)
{
    auto t = novaTabela(defContato());
    t->open();
    auto outra = novaTabela(defContato());
    outra->open();
    try {
        Transacao tr(db());
        t->append();
        t->setValue(QStringLiteral("codigo"), 1);
        t->setValue(QStringLiteral("nome"), QStringLiteral("HISTÓRICO"));
        t->post();
        EXPECT_EQ(t->recordCount(), 1);
        executaScript(db(), &catalogo,
                      {QStringLiteral("insert into cliente1 (codigo,nome) values (1,'OUTRO')")});
        db().exec(QStringLiteral("INSERT INTO tabela_que_nao_existe VALUES (1)"));
        tr.confirma();
    } catch (const ErroBanco &) {
    }
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM cliente1")).toInt(), 0);
    EXPECT_EQ(t->recordCount(), 0);
    EXPECT_EQ(t->recNo(), 0);
    EXPECT_EQ(outra->recordCount(), 0);

    {
        Transacao tr(db());
        executaScript(db(), &catalogo,
                      {QStringLiteral("insert into cliente1 (codigo,nome) values (2,'NOVO')")});
        {
            // An inner savepoint undone tells its table at once.
            Transacao dentro(db());
            t->append();
            t->setValue(QStringLiteral("nome"), QStringLiteral("DESFEITO"));
            t->post();
        }
        EXPECT_EQ(t->recordCount(), 1);
        tr.confirma();
    }
    EXPECT_EQ(outra->recordCount(), 1);
    EXPECT_EQ(outra->value(QStringLiteral("nome")).toString(), QStringLiteral("NOVO"));
}

// Another workstation's change between reading a row and writing it: nothing is overwritten,
// the row is read again and the user is told.
TEST_P(TabelaTeste, ARowChangedOrDeletedElsewhereIsNeverOverwritten)
{
    preenche(3);
    Database outroDb;
    outroDb.open(m_banco->settings());
    Tabela aqui(db(), defCliente(), &catalogo);
    Tabela ali(outroDb, defCliente(), &catalogo);
    aqui.open();
    ali.open();
    ASSERT_TRUE(aqui.locate(QStringLiteral("codigo"), 2));
    ASSERT_TRUE(ali.locate(QStringLiteral("codigo"), 2));
    EXPECT_EQ(ali.value(QStringLiteral("nome")).toString(), QStringLiteral("NOME0002"));

    // Values read back compare equal to what is stored, to the last bit, dates and times too.
    aqui.edit();
    aqui.setValue(QStringLiteral("limite"), 1.0 / 3.0);
    aqui.setValue(QStringLiteral("dtnascim"), QDate(1999, 12, 31));
    aqui.setValue(QStringLiteral("hora_alteracao"), QTime(23, 59, 58));
    aqui.setValue(QStringLiteral("obs"), QStringLiteral("linha 1\nlinha 2 'ç'"));
    aqui.post();
    aqui.edit();
    aqui.setValue(QStringLiteral("cliente"), true);
    aqui.post();
    aqui.edit();
    aqui.setValue(QStringLiteral("limite"), 20.0);
    aqui.setValue(QStringLiteral("nome"), QStringLiteral("MUDADO AQUI"));
    aqui.post();

    ali.edit();
    ali.setValue(QStringLiteral("limite"), 99.0);
    try {
        ali.post();
        ADD_FAILURE() << "the second write went through";
    } catch (const Terro &e) {
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("alterado em outra estação")))
            << e.mensagem().toStdString();
    }
    EXPECT_EQ(ali.state(), TableState::Browse);
    EXPECT_EQ(ali.value(QStringLiteral("nome")).toString(), QStringLiteral("MUDADO AQUI"));
    EXPECT_DOUBLE_EQ(
        db().scalar(QStringLiteral("SELECT limite FROM cliente WHERE codigo=2")).toDouble(), 20.0);
    // Read again, the row can be written.
    ali.edit();
    ali.setValue(QStringLiteral("limite"), 99.0);
    ali.post();
    EXPECT_DOUBLE_EQ(
        db().scalar(QStringLiteral("SELECT limite FROM cliente WHERE codigo=2")).toDouble(), 99.0);

    // A deletion of a row changed elsewhere, and a change of a row deleted elsewhere.
    ASSERT_TRUE(aqui.locate(QStringLiteral("codigo"), 3));
    ASSERT_TRUE(ali.locate(QStringLiteral("codigo"), 3));
    EXPECT_EQ(ali.value(QStringLiteral("codigo")).toLongLong(), 3);
    aqui.edit();
    aqui.setNull(QStringLiteral("conta"));
    aqui.post();
    EXPECT_THROW(ali.remove(), Terro);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM cliente WHERE codigo=3")).toInt(),
              1);
    ASSERT_TRUE(ali.locate(QStringLiteral("codigo"), 1));
    EXPECT_EQ(ali.value(QStringLiteral("codigo")).toLongLong(), 1);
    ASSERT_TRUE(aqui.locate(QStringLiteral("codigo"), 1));
    aqui.remove();
    ali.edit();
    ali.setValue(QStringLiteral("nome"), QStringLiteral("VOLTOU?"));
    try {
        ali.post();
        ADD_FAILURE() << "a deleted row was written";
    } catch (const Terro &e) {
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("excluído em outra estação")))
            << e.mensagem().toStdString();
    }
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM cliente WHERE codigo=1")).toInt(),
              0);
    EXPECT_EQ(ali.recordCount(), 2);
}

// The check that a row is still as it was read compares bound values: a backslash must reach the
// server as it is, also where the database takes backslashes in literals as escapes.
TEST_P(TabelaTeste, RowsHoldingBackslashesAreEditedAndDeleted)
{
    if (GetParam() == Engine::PostgreSQL) {
        Database admin;
        admin.open(teste::servidorPg());
        admin.exec(QStringLiteral("ALTER DATABASE %1 SET standard_conforming_strings TO off")
                       .arg(m_banco->settings().database));
    }
    Database nova;
    nova.open(m_banco->settings());
    Tabela t(nova, defCliente(), &catalogo);
    t.open();
    t.append();
    t.setValue(QStringLiteral("nome"), QStringLiteral("A\\B'C"));
    t.setValue(QStringLiteral("obs"), QStringLiteral("C:\\qel\\dados\\ 'x'"));
    t.post();
    const qint64 codigo = t.value(QStringLiteral("codigo")).toLongLong();
    const auto guardado = [&](const char *campo) {
        return db()
            .scalar(
                QStringLiteral("SELECT %1 FROM cliente WHERE codigo=?").arg(QLatin1String(campo)),
                {codigo})
            .toString();
    };
    EXPECT_EQ(guardado("nome"), QStringLiteral("A\\B'C"));
    EXPECT_EQ(guardado("obs"), QStringLiteral("C:\\qel\\dados\\ 'x'"));

    t.edit();
    t.setValue(QStringLiteral("limite"), 5.0);
    EXPECT_NO_THROW(t.post());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT limite FROM cliente")).toDouble(), 5.0);
    t.edit();
    t.setValue(QStringLiteral("nome"), QStringLiteral("\\'"));
    EXPECT_NO_THROW(t.post());
    EXPECT_EQ(guardado("nome"), QStringLiteral("\\'"));
    EXPECT_NO_THROW(t.remove());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM cliente")).toInt(), 0);
}

// A transaction lost with the server's connection: the tables that showed its rows read again
// when its scope ends, and every dataset goes on over the new connection.
TEST_P(TabelaTeste, DatasetsGoOnAfterTheConnectionIsMadeAgain)
{
    if (GetParam() != Engine::PostgreSQL)
        GTEST_SKIP() << "a server's connection only";
    preenche(3);
    Tabela t(db(), defCliente(), &catalogo);
    t.setIndexName(QStringLiteral("nome"));
    t.open();
    ModeloGrade modelo(&t, {{QStringLiteral("nome"), QStringLiteral("Nome"), 0}});
    Consulta q(db(), &catalogo);
    try {
        Transacao tr(db());
        t.append();
        t.setValue(QStringLiteral("nome"), QStringLiteral("FANTASMA"));
        t.post();
        EXPECT_EQ(t.recordCount(), 4);
        teste::derrubaSessao(db());
        executaScript(db(), &catalogo, {QStringLiteral("delete from cliente where codigo=1")});
        tr.confirma();
        ADD_FAILURE() << "no error";
    } catch (const ConexaoPerdida &) {
    }
    EXPECT_EQ(t.recordCount(), 3);
    EXPECT_EQ(modelo.rowCount(), 3);
    EXPECT_FALSE(t.locate(QStringLiteral("nome"), QStringLiteral("FANTASMA")));

    ASSERT_TRUE(t.locate(QStringLiteral("codigo"), 2));
    t.edit();
    t.setValue(QStringLiteral("nome"), QStringLiteral("DEPOIS"));
    t.post();
    q.setSql(QStringLiteral("select nome from cliente where codigo=2"));
    q.open();
    EXPECT_EQ(q.value(QStringLiteral("nome")).toString(), QStringLiteral("DEPOIS"));
    EXPECT_EQ(modelo.data(modelo.index(t.recNo() - 1, 0), Qt::DisplayRole).toString(),
              QStringLiteral("DEPOIS"));
}

// Numbers the store gives never come back and always go past the highest present, however the
// rows were written.
TEST_P(TabelaTeste, TheStoreNumbersTheSameWayOnBothEngines)
{
    auto t = novaTabela(defCliente());
    t->open();
    executaScript(db(), &catalogo,
                  {QStringLiteral("insert into cliente (codigo,nome) values (100,'A MAO')")});
    t->append();
    t->setValue(QStringLiteral("nome"), QStringLiteral("NUMERADO"));
    t->post();
    EXPECT_EQ(t->value(QStringLiteral("codigo")).toLongLong(), 101);
    t->remove();
    t->append();
    t->setValue(QStringLiteral("nome"), QStringLiteral("DEPOIS"));
    t->post();
    EXPECT_EQ(t->value(QStringLiteral("codigo")).toLongLong(), 102);
    executaScript(db(), &catalogo,
                  {QStringLiteral("insert into cliente (nome) values ('PELO SCRIPT')")});
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT codigo FROM cliente WHERE nome='PELO SCRIPT'"))
                  .toLongLong(),
              103);
}

INSTANTIATE_TEST_SUITE_P(Motores, TabelaTeste, teste::ambosMotores(), teste::nomeMotor);
