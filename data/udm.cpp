/*
 * Holds the program's single data module. Its constructor registers it as the instance dm()
 * returns and builds every table and query object from the catalogue in esquema. It then opens the
 * workstation's SQLite store and the shared database named in that store's "path" row, and seeds
 * one access right. The objects are built before any database opens, so a failed connection leaves
 * them in place and only stores its message in m_erroabertura. Counters are taken through
 * proximocontador, which increments and reads inside a transaction of its own. The free functions
 * at the end use the module's tables to find the data folder, the preview flag, an employee or a
 * client.
 */
#include "data/udm.h"

#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "data/schema/esquema.h"
#include "data/uregras.h"
#include "platform/fiscal/documents.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace tesorel::store;

namespace {

// Set by the constructor and cleared by the destructor of that same object. Tdm::instancia hands
// it out even when null, while dm() asserts that it is set.
Tdm *g_instancia = nullptr;

// Message for a setup that stopped midway. doque completes the sentence, naming either this
// workstation or the database.
QString instalacaoincompleta(const QString &doque)
{
    return QStringLiteral("A instalação %1 não foi concluída (foi interrompida antes do fim). "
                          "Refaça-a com o tesorel-setup e a opção --recria !")
        .arg(doque);
}

// Builds a LookupDef from five Latin-1 names in order. As the calls below use them, these are the
// new field, the local field holding the key, the other table, its key column and the column
// shown.
LookupDef lk(const char *nome, const char *campo, const char *tabela, const char *chave,
             const char *resultado)
{
    return {QString::fromLatin1(nome), QString::fromLatin1(campo), QString::fromLatin1(tabela),
            QString::fromLatin1(chave), QString::fromLatin1(resultado)};
}

// Converts a list of Latin-1 column names into the QStringList that setFields takes.
QStringList campos(std::initializer_list<const char *> nomes)
{
    QStringList r;
    for (const char *n : nomes)
        r << QString::fromLatin1(n);
    return r;
}

} // namespace

Tdm *Tdm::instancia()
{
    return g_instancia;
}

Tdm &dm()
{
    Q_ASSERT(g_instancia != nullptr);
    return *g_instancia;
}

// Every Tabela and Consulta gets this function so it can resolve any table definition by name,
// from the shared and the local lists alike.
TableLookup Tdm::catalogo() const
{
    return [](QStringView nome) { return esquema::tabela(nome); };
}

// Puts the object on the local store when the definition's name appears in esquema::locais, and on
// the shared database otherwise. The comparison uses def->name, the catalogue's own spelling of
// the name. The object is a child of this module and is deleted with it. The name must exist in
// the catalogue, as the assertion states.
Tabela *Tdm::tabela(const QString &nome)
{
    const TableDef *def = esquema::tabela(nome);
    Q_ASSERT(def != nullptr);
    bool local = false;
    for (const TableDef &t : esquema::locais())
        if (t.name == def->name)
            local = true;
    return new Tabela(local ? dblocal : dbdados, *def, catalogo(), this);
}

// An empty sql leaves the query without text, for callers that set it later, as happens with qrul
// and qru. The query is a child of this module.
Consulta *Tdm::consulta(Database &db, const QString &sql)
{
    auto *q = new Consulta(db, catalogo(), this);
    if (!sql.isEmpty())
        q->setSql(sql);
    return q;
}

// The instance is published first, so dm() works from here on. criaTabelas needs no connection.
// conecta and semeia may throw Terro, whose message is kept instead of escaping the constructor,
// so a caller must check m_erroabertura after construction.
Tdm::Tdm(const QString &pastaTrabalho, QObject *parent)
    : QObject(parent)
    , m_pastaTrabalho(QDir(pastaTrabalho).absolutePath())
{
    g_instancia = this;
    criaTabelas();
    try {
        conecta();
        semeia();
    } catch (const Terro &e) {
        m_erroabertura = e.mensagem();
    }
}

Tdm::~Tdm()
{
    // The tables go before the databases they read.
    qDeleteAll(children());
    // The global is cleared only if it still points at this object, so a module constructed later
    // is not unset by this one's destruction.
    if (g_instancia == this)
        g_instancia = nullptr;
}

// Creates the temp subfolder and opens estacao.sqlite in the working folder. It then reads the
// "path" row to choose between dados.sqlite in the folder that row names and a PostgreSQL server,
// and finally completes the shared schema. Each failure throws Terro, which the constructor
// catches.
void Tdm::conecta()
{
    QDir().mkpath(m_pastaTrabalho + QStringLiteral("/temp"));

    ConnectionSettings local;
    local.engine = Engine::SQLite;
    local.sqliteFile = m_pastaTrabalho + QStringLiteral("/estacao.sqlite");
    dblocal.open(local);

    // The setup tool writes the workstation's rows last: without them the setup did not finish.
    if (!dblocal.existe(QStringLiteral("path")))
        throw Terro(instalacaoincompleta(QStringLiteral("desta estação")));
    // Closed and reopened so the row read is the one stored now, not one left from an earlier
    // open.
    tblpath->close();
    tblpath->open();
    if (tblpath->recordCount() == 0)
        throw Terro(instalacaoincompleta(QStringLiteral("desta estação")));
    ConnectionSettings dados;
    // m_local comes from a text flag in the row, read through textoverdadeiro. It decides between
    // the two engines below.
    m_local = textoverdadeiro(tblpath->text(QStringLiteral("local")));
    if (m_local) {
        dados.engine = Engine::SQLite;
        dados.sqliteFile = QDir(tblpath->text(QStringLiteral("dados")))
                               .absoluteFilePath(QStringLiteral("dados.sqlite"));
    } else {
        dados.engine = Engine::PostgreSQL;
        const QString ip = tblpath->text(QStringLiteral("ipserver")).trimmed();
        // A non-empty ipserver wins over hostserver. Both are trimmed.
        dados.host = ip.isEmpty() ? tblpath->text(QStringLiteral("hostserver")).trimmed() : ip;
        const QString porta = tblpath->text(QStringLiteral("portabanco")).trimmed();
        // An empty or non-numeric port makes toInt report failure, so start-up stops with the text
        // shown instead of connecting with port 0.
        bool ok = false;
        dados.port = porta.toInt(&ok);
        if (!ok)
            throw Terro(QStringLiteral("'%1' não é um valor inteiro válido").arg(porta));
        dados.database = tblpath->text(QStringLiteral("banco")).trimmed();
        dados.user = tblpath->text(QStringLiteral("user")).trimmed();
        // The password is taken exactly as stored, without the trimming applied to the other
        // fields.
        dados.password = tblpath->text(QStringLiteral("pw"));
    }
    dbdados.open(dados);
    // ... and the version row of the shared tables last of all; a database of the suite's own
    // programs has no such table.
    if (dbdados.existe(QStringLiteral("tesorel_versao")) &&
        !dbdados.scalar(QStringLiteral("SELECT 1 FROM tesorel_versao")).isValid()) {
        dbdados.close();
        throw Terro(instalacaoincompleta(QStringLiteral("do banco de dados")));
    }
    // Reached only after both checks pass. It adds the program's own tables that the shared
    // database lacks.
    esquema::completa(dbdados);
}

// Makes sure access right 213 exists in "acesso" and is granted in "acessos" to employee code 1,
// both written in one transaction. If 213 is already in acesso, it returns at once, so repeated
// starts add no second grant. While the grant is written, acessos is detached from its master.
// After the commit it is attached again to tblfuncion on codigo, as criaTabelas set it.
void Tdm::semeia()
{
    tblacesso->open();
    if (tblacesso->locate(QStringLiteral("codigo"), 213))
        return;
    Transacao t(dbdados);
    tblacesso->append();
    tblacesso->setValue(QStringLiteral("codigo"), 213);
    tblacesso->setValue(QStringLiteral("descricao"),
                        QStringLiteral("LANCAMENTO DE PRODUTOS EM PERDAS"));
    tblacesso->post();
    tblacessos->close();
    tblacessos->setMaster(nullptr, {}, {}, QStringLiteral("codigo"));
    tblacessos->open();
    tblacessos->append();
    tblacessos->setValue(QStringLiteral("codigo"), 1);
    tblacessos->setValue(QStringLiteral("acesso"), 213);
    tblacessos->post();
    t.confirma();
    tblacessos->close();
    tblacessos->setMaster(tblfuncion, {QStringLiteral("codigo")}, {QStringLiteral("codigo")},
                          QStringLiteral("codigo"));
}

// Increments a counter and reads the new value within one transaction of its own. The result is
// the first column of the select, or vazio when that value is null. Example: with
// sistema.movimento at 41, the update makes it 42 and 42 is returned. Callers must take their
// numbers before opening any transaction on db.
double proximocontador(Database &db, Consulta &q, const QString &atualiza, const QString &seleciona,
                       double vazio)
{
    // The update comes first, inside the same transaction as the read: two workstations can never
    // read the same number. Inside someone else's transaction it would be a savepoint, and a
    // rollback there would hand the number out again.
    if (db.transactionDepth() > 0)
        throw Terro(QStringLiteral("Um número de \"sistema\" é tirado fora de transações: tire-o "
                                   "antes de começar a gravar"));
    Transacao t(db);
    q.setSql(atualiza);
    q.execSql();
    q.setSql(seleciona);
    q.open();
    // The column is taken by position, whatever name the select gives it.
    const QVariant v = q.value(q.fieldNames().value(0));
    q.close();
    t.confirma();
    // A null value gives vazio. A counter column that is still null stays null after the
    // increment, since NULL+1 is NULL in SQL, so this case lasts until the column is set.
    return v.isNull() ? vazio : v.toDouble();
}

// Runs through qru, the general query on the shared database, so each call replaces whatever text
// qru held.
double Tdm::contador(const QString &atualiza, const QString &seleciona, double vazio)
{
    return proximocontador(dbdados, *qru, atualiza, seleciona, vazio);
}

// Kept as a double because contador returns one. The two numbered counters below cast to qint64,
// dropping any fraction, and fall back to 1 instead of 0.
double Tdm::proximomovimento()
{
    return contador(QStringLiteral("update sistema set movimento=movimento+1"),
                    QStringLiteral("select movimento from sistema;"), 0);
}

qint64 Tdm::proximonumerocr()
{
    return qint64(
        contador(QStringLiteral("update sistema set CR_Numero_sequencial=CR_Numero_sequencial+1;"),
                 QStringLiteral("select CR_Numero_sequencial from sistema;"), 1));
}

qint64 Tdm::proximonumerocli()
{
    return qint64(contador(
        QStringLiteral("update sistema set CLI_Numero_sequencial=CLI_Numero_sequencial+1;"),
        QStringLiteral("select CLI_Numero_sequencial from sistema;"), 1));
}

// The whole file is decoded as UTF-8 and run as one SQL text through qru on the shared database. A
// file that cannot be opened raises Terro with its full path.
void Tdm::executalog(const QString &arquivo)
{
    // Where gravalog wrote it.
    QFile f(pastatemp() + QLatin1Char('/') + arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw Terro(QStringLiteral("Não foi possível ler o arquivo ") + f.fileName());
    qru->setSql(QString::fromUtf8(f.readAll()));
    qru->execSql();
}

// Creates every table and query object with its lookups, calculated fields and formatting rules.
// No database is open yet, so only definitions are set here. Several names get more than one
// object, each with its own column subset, master link and rules: produtos and despesas three
// times, and funcion, cr and caixa twice.
void Tdm::criaTabelas()
{
    // --- The workstation ---------------------------------------------------------------------
    tblpath = tabela(QStringLiteral("path"));
    tblconfigs = tabela(QStringLiteral("configs"));
    // status is text derived from the row's senha flag.
    tblconfigs->addCalculated(QStringLiteral("status"), FieldType::Text, [](const Linha &l) {
        return QVariant(l.booleano(QStringLiteral("senha")) ? QStringLiteral("Habilitado")
                                                            : QStringLiteral("Desabilitado"));
    });
    tbliescpos = tabela(QStringLiteral("iescpos"));
    tblresumod = tabela(QStringLiteral("resumod"));
    regras::dinheiro(tblresumod, {"entrada", "saida", "saldo", "acumulado"});
    // qrul is the general query on the local store, created without text.
    qrul = consulta(dblocal);

    // --- Company settings and counters
    // --------------------------------------------------------------
    tblsistema = tabela(QStringLiteral("sistema"));
    // Each lookup shows a column of another table beside a code column of sistema. Accounts come
    // from contas, cost centres from cc, and the technical contact's name, CNPJ and e-mail from
    // the client table.
    tblsistema->addLookup(lk("descconta", "contacaixa", "contas", "codigo", "descricao"));
    tblsistema->addLookup(lk("desccccaixa", "cccaixa", "cc", "codigo", "descricao"));
    tblsistema->addLookup(lk("desccdespesas", "ccdespesas", "cc", "codigo", "descricao"));
    tblsistema->addLookup(lk("descccfinanceiras", "ccfinanceiras", "cc", "codigo", "descricao"));
    tblsistema->addLookup(lk("desccontasangria", "contasangria", "contas", "codigo", "descricao"));
    tblsistema->addLookup(lk("nome_responsavel_tecnico", "codigo_cliente_responsavel_tecnico",
                             "cliente", "codigo", "nome"));
    tblsistema->addLookup(lk("cnpj_cpf_responsavel_tecnico", "codigo_cliente_responsavel_tecnico",
                             "cliente", "codigo", "cnpj"));
    tblsistema->addLookup(lk("email_responsavel_tecnico", "codigo_cliente_responsavel_tecnico",
                             "cliente", "codigo", "email"));
    tblsistema->addCalculated(QStringLiteral("endereco_completo"), FieldType::Text,
                              [](const Linha &l) { return QVariant(regras::enderecocompleto(l)); });
    regras::dinheiro(tblsistema, {"juro", "mora", "multa"});
    regras::inteiroOuZero(tblsistema, "tolerancia");
    // qru is the general query on the shared database, used by contador and executalog.
    qru = consulta(dbdados);

    // --- Parties ------------------------------------------------------------------------------
    tblcliente = tabela(QStringLiteral("cliente"));
    tblcliente->addLookup(
        lk("servico_descricao", "servico_codigo", "servicos", "codigo", "descricao"));
    tblcliente->addLookup(lk("servico_valor", "servico_codigo", "servicos", "codigo", "valor"));
    tblcliente->addLookup(
        lk("nome_representante", "codigo_representante", "funcion", "codigo", "nome"));
    tblcliente->addCalculated(QStringLiteral("endereconro"), FieldType::Text, [](const Linha &l) {
        return QVariant(regras::endereconrocliente(l));
    });
    regras::dinheiro(tblcliente, {"limite", "servico_valor"});

    tblcliente1 = tabela(QStringLiteral("cliente1"));
    // Both detail tables follow the current client through the same codigo column.
    tblcliente1->setMaster(tblcliente, {QStringLiteral("codigo")}, {QStringLiteral("codigo")},
                           QStringLiteral("codigo"));
    tblcliente2 = tabela(QStringLiteral("cliente2"));
    tblcliente2->setMaster(tblcliente, {QStringLiteral("codigo")}, {QStringLiteral("codigo")},
                           QStringLiteral("codigo"));
    tblcidades = tabela(QStringLiteral("cidades"));

    // --- Products -----------------------------------------------------------------------------
    tblprodutos = tabela(QStringLiteral("produtos"));
    regras::dinheiro(tblprodutos, {"custo", "venda", "minimo", "medio", "desconto", "ipi",
                                   "peso_unitario", "qtde", "comissao"});
    regras::quantidadeOuDinheiroZero(tblprodutos, {"pis", "cofins"});
    regras::calculosproduto(tblprodutos);

    // A second view of produtos limited to these columns, with its own rules for cost, price and
    // quantity.
    tblprodutos2 = tabela(QStringLiteral("produtos"));
    tblprodutos2->setFields(campos({"codigo", "ref", "descricao", "un", "barra", "marca", "custo",
                                    "venda", "balanca", "validade", "ncm", "qtde"}));
    regras::quantidadeOuDinheiroZero(tblprodutos2, {"custo", "venda", "qtde"});

    tblsimilares = tabela(QStringLiteral("produtos"));
    tblsimilares->setFields(campos(
        {"codigo",   "ref",      "descricao", "un",         "barra", "ref1",     "ref2",  "ref3",
         "ref4",     "marca",    "ncm",       "custo",      "venda", "minimo",   "medio", "balanca",
         "validade", "comissao", "similar",   "prateleira", "box",   "desconto", "qtde"}));
    // tblsimilares follows tblprodutos on the similar column, showing the products that share the
    // current product's value.
    tblsimilares->setMaster(tblprodutos, {QStringLiteral("similar")}, {QStringLiteral("similar")},
                            QStringLiteral("similar"));
    regras::quantidadeOuDinheiroZero(tblsimilares, {"custo", "venda", "qtde"});

    tblservicos = tabela(QStringLiteral("servicos"));
    regras::dinheiro(tblservicos, {"valor"});

    // --- Employees and rights -------------------------------------------------------------------
    tblfuncion = tabela(QStringLiteral("funcion"));
    tblfuncion2 = tabela(QStringLiteral("funcion"));
    // Both employee views get the same lookups and money rules.
    for (Tabela *f : {tblfuncion, tblfuncion2}) {
        f->addLookup(lk("desc_cc", "codigo_cc", "cc", "codigo", "descricao"));
        f->addLookup(lk("nome_cliente", "codigo_cli_associado", "cliente", "codigo", "nome"));
        regras::dinheiro(f, {"salario", "comissao"});
    }
    tblfuncion1 = tabela(QStringLiteral("funcion1"));
    tblfuncion1->addLookup(lk("desc_prod", "codigo_produto", "produtos", "codigo", "descricao"));
    tblfuncion1->addLookup(lk("ref", "codigo_produto", "produtos", "codigo", "ref"));
    tblfuncion1->addLookup(lk("valor", "codigo_produto", "produtos", "codigo", "venda"));
    // An employee's detail rows are joined through codigo_funcion, not codigo.
    tblfuncion1->setMaster(tblfuncion, {QStringLiteral("codigo")},
                           {QStringLiteral("codigo_funcion")}, QStringLiteral("codigo_funcion"));
    regras::dinheiro(tblfuncion1, {"percentual_comissao", "valor"});
    tblacesso = tabela(QStringLiteral("acesso"));
    tblacessos = tabela(QStringLiteral("acessos"));
    tblacessos->addLookup(lk("descricao", "acesso", "acesso", "codigo", "descricao"));
    // acessos follows the current employee. semeia detaches this link for its insert and then
    // restores it with the same arguments.
    tblacessos->setMaster(tblfuncion, {QStringLiteral("codigo")}, {QStringLiteral("codigo")},
                          QStringLiteral("codigo"));

    // --- Forms of payment, accounts, cost centres, promotions
    // -----------------------------------------
    tblformas = tabela(QStringLiteral("formas"));
    tblformas->addLookup(lk("nome_cliente", "codigo_cliente", "cliente", "codigo", "nome"));
    regras::calculosformas(tblformas);

    tblcontas = tabela(QStringLiteral("contas"));
    // saldo is computed for each row by regras::saldo and then given the money rule below with
    // entrada and saida.
    tblcontas->addCalculated(QStringLiteral("saldo"), FieldType::Float, &regras::saldo);
    regras::dinheiro(tblcontas, {"entrada", "saida", "saldo"});

    // The shop's collection agreements, with the account the money lands in.
    tblbancos = tabela(QStringLiteral("tesorel_bancos"));
    tblbancos->addLookup(lk("descconta", "conta", "contas", "codigo", "descricao"));

    tblcc = tabela(QStringLiteral("cc"));
    tblcc->addCalculated(QStringLiteral("saldo"), FieldType::Float, &regras::saldo);
    tblcc->addCalculated(QStringLiteral("desc_tipo_cc"), FieldType::Text, [](const Linha &l) {
        return QVariant(l.booleano(QStringLiteral("custo")) ? QStringLiteral("Operacional")
                                                            : QString());
    });
    regras::dinheiro(tblcc, {"entrada", "saida", "saldo"});

    tblofertas = tabela(QStringLiteral("ofertas"));
    tblofertas->addLookup(lk("descricao", "codigo", "produtos", "codigo", "descricao"));
    tblofertas->addLookup(lk("un", "codigo", "produtos", "codigo", "un"));
    tblofertas->addLookup(lk("marca", "codigo", "produtos", "codigo", "marca"));
    tblofertas->addLookup(lk("custo", "codigo", "produtos", "codigo", "custo"));
    tblofertas->addLookup(lk("preco", "codigo", "produtos", "codigo", "venda"));
    tblofertas->addLookup(lk("barra", "codigo", "produtos", "codigo", "barra"));
    regras::dinheiro(tblofertas, {"custo", "preco", "venda"});

    tblconfignf = tabela(QStringLiteral("confignf"));

    // --- Receivables
    // ------------------------------------------------------------------------------
    tblcr = tabela(QStringLiteral("cr"));
    tblcr->setFields(campos({"nro",        "codigo",     "nome",
                             "data",       "descricao",  "documento",
                             "vencimento", "valor",      "baixado",
                             "anulado",    "dtbaixa",    "vlpgto",
                             "juro",       "multa",      "dtatualizacao",
                             "tipo",       "jurop",      "multap",
                             "tolerancia", "movimento",  "movimentocaixa",
                             "marca",      "cc",         "id",
                             "cupom",      "forma_pgto", "codigo_func_responsavel",
                             "filial",     "conta",      "vl_abatimento",
                             "obs"}));
    // Each pair is a field name on cr and the client column it shows, all keyed by cr.codigo. For
    // example, telefone shows fone and iddevedor shows id.
    const struct {
        const char *nome;
        const char *coluna;
    } doCliente[] = {{"endereco", "endereco"},
                     {"bairro", "bairro"},
                     {"cidade", "cidade"},
                     {"uf", "uf"},
                     {"cep", "cep"},
                     {"cnpj", "cnpj"},
                     {"ie", "ie"},
                     {"email_financeiro", "email_financeiro"},
                     {"telefone", "fone"},
                     {"nro_cli", "numero"},
                     {"iddevedor", "id"}};
    for (const auto &c : doCliente)
        tblcr->addLookup(lk(c.nome, "codigo", "cliente", "codigo", c.coluna));
    tblcr->addLookup(lk("desccc", "cc", "cc", "codigo", "descricao"));
    tblcr->addLookup(
        lk("nome_responsavel", "codigo_func_responsavel", "funcion", "codigo", "nome"));
    tblcr->addLookup(lk("descconta", "conta", "contas", "codigo", "descricao"));
    regras::calculoscr(tblcr);

    tblcr2 = tabela(QStringLiteral("cr"));
    tblcr2->setFields(campos({"codigo",
                              "nome",
                              "nro",
                              "data",
                              "descricao",
                              "documento",
                              "vencimento",
                              "valor",
                              "juro",
                              "multa",
                              "jurop",
                              "multap",
                              "tolerancia",
                              "movimento",
                              "movimentocaixa",
                              "baixado",
                              "anulado",
                              "dtbaixa",
                              "vlpgto",
                              "dtatualizacao",
                              "tipo",
                              "cc",
                              "id",
                              "cupom",
                              "conta",
                              "nosso_numero",
                              "remessa_numero",
                              "forma_pgto",
                              "filial"}));
    regras::dinheiro(tblcr2, {"valor", "vlpgto", "juro", "multa", "jurop", "multap"});
    regras::inteiroOuZero(tblcr2, "tolerancia");

    tblcr1 = tabela(QStringLiteral("cr1"));
    tblcr1->addLookup(lk("nome_funcion", "funcion", "funcion", "codigo", "nome"));
    // The detail rows are joined from cr.nro to cr1.numero.
    tblcr1->setMaster(tblcr, {QStringLiteral("nro")}, {QStringLiteral("numero")},
                      QStringLiteral("numero"));

    // --- Payables
    // --------------------------------------------------------------------------------------
    tblcp = tabela(QStringLiteral("cp"));
    tblcp->addLookup(lk("desccc", "cc", "cc", "codigo", "descricao"));
    regras::calculoscp(tblcp);

    // --- Cash book
    // ---------------------------------------------------------------------------------
    tblcaixa = tabela(QStringLiteral("caixa"));
    tblcaixa->addLookup(lk("descconta", "caixa", "contas", "codigo", "descricao"));
    tblcaixa->addLookup(lk("nome", "operador", "funcion", "codigo", "nome"));
    tblcaixa->addLookup(lk("desccc", "cc", "cc", "codigo", "descricao"));
    // descricao_id turns the numeric id of a cash row into text through descricaotipocaixa. The
    // same field is added to tblcaixa2 and qrsomaidcaixa.
    tblcaixa->addCalculated(QStringLiteral("descricao_id"), FieldType::Text, [](const Linha &l) {
        return QVariant(descricaotipocaixa(l.valor(QStringLiteral("id"))));
    });
    regras::dinheiro(tblcaixa, {"entrada", "saida"});

    tblcaixa2 = tabela(QStringLiteral("caixa"));
    tblcaixa2->setFields(campos(
        {"data",      "hora",           "descricao", "documento", "entrada", "saida",  "forma",
         "movimento", "movimentocaixa", "id",        "terminal",  "status",  "origem", "caixa",
         "serial",    "operador",       "cc",        "cupom",     "compra",  "filial", "nro"}));
    // What the related entries of a title show of each cash row.
    tblcaixa2->addLookup(lk("nome", "operador", "funcion", "codigo", "nome"));
    tblcaixa2->addLookup(lk("desccc", "cc", "cc", "codigo", "descricao"));
    tblcaixa2->addCalculated(QStringLiteral("descricao_id"), FieldType::Text, [](const Linha &l) {
        return QVariant(descricaotipocaixa(l.valor(QStringLiteral("id"))));
    });
    regras::dinheiro(tblcaixa2, {"entrada", "saida"});

    // --- Expenses
    // ----------------------------------------------------------------------------------
    tbldespesas = tabela(QStringLiteral("despesas"));
    tbldespesas->setFields(
        campos({"nro", "data", "descricao", "documento", "valor", "forma", "classe", "movimento",
                "movimentocaixa", "conta", "cc", "codigo_funcionario", "filial", "obs"}));
    tbldespesas->addLookup(lk("descconta", "conta", "contas", "codigo", "descricao"));
    tbldespesas->addLookup(lk("desccc", "cc", "cc", "codigo", "descricao"));
    tbldespesas->addLookup(
        lk("nome_funcionario", "codigo_funcionario", "funcion", "codigo", "nome"));
    tbldespesas->addCalculated(QStringLiteral("tipo"), FieldType::Text, [](const Linha &l) {
        return QVariant(regras::tipodespesa(l.valor(QStringLiteral("classe"))));
    });
    regras::dinheiro(tbldespesas, {"valor"});

    // A view of despesas as the rows of one employee, following tblfuncion from its codigo to
    // codigo_funcionario.
    tblvales = tabela(QStringLiteral("despesas"));
    tblvales->setFields(
        campos({"data", "descricao", "documento", "numero", "valor", "forma", "movimento",
                "movimentocaixa", "classe", "obs", "conta", "foto", "cc", "codigo_funcionario"}));
    tblvales->addLookup(lk("desc_cc", "cc", "cc", "codigo", "descricao"));
    tblvales->setMaster(tblfuncion, {QStringLiteral("codigo")},
                        {QStringLiteral("codigo_funcionario")}, QStringLiteral("funcion"));
    regras::dinheiro(tblvales, {"valor"});

    tbldespesas3 = tabela(QStringLiteral("despesas"));
    tbldespesas3->setFields(
        campos({"data", "descricao", "documento", "valor", "forma", "movimento", "movimentocaixa",
                "classe", "conta", "cc", "codigo_funcionario"}));
    tbldespesas3->addLookup(lk("desccc", "cc", "cc", "codigo", "descricao"));
    regras::dinheiro(tbldespesas3, {"valor"});

    tbldesdobra = tabela(QStringLiteral("desdobra"));
    tbldesdobra->addCalculated(QStringLiteral("desc_tipo"), FieldType::Text, [](const Linha &l) {
        // Only tipo 1 reads as monthly. Any other value, 0 included, reads as instalments in days.
        return QVariant(l.inteiro(QStringLiteral("tipo")) == 1
                            ? QStringLiteral("Periódico mensal")
                            : QStringLiteral("Parcelar em dias"));
    });
    tbldesdobra->addCalculated(
        QStringLiteral("desc_inicio_parcelamento"), FieldType::Text, [](const Linha &l) {
            // Only 1 reads as the following month. Any other value reads as the current month.
            return QVariant(l.inteiro(QStringLiteral("inicio_parcelamento_mes_atual")) == 1
                                ? QStringLiteral("Mes subsequente")
                                : QStringLiteral("Mês corrente"));
        });

    tblbalanco = tabela(QStringLiteral("balanco"));
    regras::calculosbalanco(tblbalanco);

    // --- Summary queries
    // -----------------------------------------------------------------------------
    qrresumocr = consulta(
        dbdados,
        QStringLiteral(
            "select cliente.codigo,cliente.nome,cliente.fone,sum(cr.valor) total from cliente,cr "
            "where cr.codigo=cliente.codigo and cr.baixado<>true group by cliente.codigo"));
    qrresumocp = consulta(
        dbdados,
        QStringLiteral(
            "select cliente.codigo,cliente.nome,cliente.fone,sum(cp.valor) total from cliente,cp "
            "where cp.codigo=cliente.codigo and cp.baixado<>true group by cliente.codigo"));
    qrresumodesp = consulta(
        dbdados,
        QStringLiteral("select despesas.data,sum(valor) total from despesas group by data"));
    qrresumocaixaf = consulta(
        dbdados,
        QStringLiteral(
            "select forma,sum(entrada) entrada,sum(saida) saida from caixa group by forma"));
    qrresumocaixad = consulta(
        dbdados, QStringLiteral(
                     "select data,sum(entrada) entrada,sum(saida) saida from caixa group by data"));
    qrterminais = consulta(
        dbdados,
        QStringLiteral(
            "select terminal,sum(entrada) entrada,sum(saida) saida from caixa group by terminal"));
    qrresumocaixa = consulta(
        dbdados,
        QStringLiteral(
            "select forma,sum(entrada) entrada,sum(saida) saida from caixa group by forma"));
    qrsomacr = consulta(dbdados, QStringLiteral("select sum(valor) total from cr "));
    qrsomacp = consulta(dbdados, QStringLiteral("select sum(valor) total from cp"));
    qrresumodiario = consulta(
        dbdados, QStringLiteral(
                     "select data,sum(entrada) entrada,sum(saida) saida from caixa group by data"));
    qrsomaidcaixa = consulta(
        dbdados,
        QStringLiteral("select id,sum(entrada) entrada,sum(saida) saida from caixa group by id"));
    // Sets the rules by kind of result column, so a summary added above must also be listed in the
    // loops that match its columns.
    for (Consulta *q : {qrresumocr, qrresumocp, qrresumodesp, qrsomacr, qrsomacp})
        regras::dinheiro(q, {"total"});
    for (Consulta *q : {qrresumocaixaf, qrresumocaixad, qrterminais, qrresumocaixa, qrresumodiario,
                        qrsomaidcaixa})
        regras::dinheiro(q, {"entrada", "saida"});
    for (Consulta *q : {qrresumocaixaf, qrresumocaixad})
        regras::diferenca(q, "saldo");
    for (Consulta *q : {qrterminais, qrresumocaixa, qrresumodiario, qrsomaidcaixa})
        regras::diferenca(q, "total");
    for (Consulta *q : {qrresumodesp, qrresumocaixad})
        regras::diadasemanadadata(q, "descricao");
    regras::diadasemanadadata(qrresumodiario, "dia");
    qrsomaidcaixa->addCalculated(QStringLiteral("descricao"), FieldType::Text, [](const Linha &l) {
        return QVariant(descricaotipocaixa(l.valor(QStringLiteral("id"))));
    });

    // --- Sales and shifts
    // ----------------------------------------------------------------------------
    tblpdv = tabela(QStringLiteral("pdv"));
    tblpdv->addLookup(lk("nome", "codigo", "funcion", "codigo", "nome"));
    regras::dinheiro(tblpdv, {"entrada", "saida", "saldo"});
    tblpdv1 = tabela(QStringLiteral("pdv1"));
    // Items follow the current shift through numero, and operacaopdv sets their rules.
    tblpdv1->setMaster(tblpdv, {QStringLiteral("numero")}, {QStringLiteral("numero")},
                       QStringLiteral("numero"));
    regras::operacaopdv(tblpdv1);

    tblcupom = tabela(QStringLiteral("cupom"));
    tblcupom->addLookup(lk("nomevendedor", "vendedor", "funcion", "codigo", "nome"));
    tblcupom->addLookup(lk("nomeatendente", "atendente", "funcion", "codigo", "nome"));
    // Each pair is a field name on cupom and the client column it shows, all keyed by
    // cupom.codigo. For example, numerocli shows the client's codigo.
    const struct {
        const char *nome;
        const char *coluna;
    } clienteDaVenda[] = {{"nome", "nome"},
                          {"fantasia", "fantasia"},
                          {"endereco", "endereco"},
                          {"nro", "numero"},
                          {"complemento", "complemento"},
                          {"bairro", "bairro"},
                          {"cidade", "cidade"},
                          {"uf", "uf"},
                          {"cep", "cep"},
                          {"telefone", "fone"},
                          {"cnpj", "cnpj"},
                          {"ie", "ie"},
                          {"numerocli", "codigo"},
                          {"email", "email"},
                          {"emailnfe", "email_nfe"},
                          {"contato", "contato"}};
    for (const auto &c : clienteDaVenda)
        tblcupom->addLookup(lk(c.nome, "codigo", "cliente", "codigo", c.coluna));
    regras::calculoscupom(tblcupom);

    tblcupom1 = tabela(QStringLiteral("cupom1"));
    const struct {
        const char *nome;
        const char *coluna;
    } doProduto[] = {{"barra", "barra"}, {"ref", "ref"},      {"descricao", "descricao"},
                     {"un", "un"},       {"classe", "marca"}, {"venda", "venda"},
                     {"linha", "linha"}};
    for (const auto &c : doProduto)
        tblcupom1->addLookup(lk(c.nome, "codigo", "produtos", "codigo", c.coluna));
    // These three lookups join on item to the side tables cupom14, cupom13 and cupom15, showing
    // one value from each.
    tblcupom1->addLookup(lk("qtde_devolvida", "item", "cupom14", "item", "qtde_devolvida"));
    tblcupom1->addLookup(lk("serie", "item", "cupom13", "item", "serie"));
    tblcupom1->addLookup(lk("codigo_vendedor", "item", "cupom15", "item", "codigo_vendedor"));
    tblcupom1->setMaster(tblcupom, {QStringLiteral("numero")}, {QStringLiteral("numero")},
                         QStringLiteral("numero"));
    // calculositem also receives tblcupom, the header whose numero the items follow.
    regras::calculositem(tblcupom1, tblcupom);

    tblcupom2 = tabela(QStringLiteral("cupom2"));
    tblcupom2->setMaster(tblcupom, {QStringLiteral("numero")}, {QStringLiteral("numero")},
                         QStringLiteral("numero"));
    regras::dinheiro(tblcupom2, {"valor"});

    tblcupom3 = tabela(QStringLiteral("cupom3"));
    tblcupom3->addLookup(lk("nome_funcion", "funcion", "funcion", "codigo", "nome"));
    tblcupom3->setMaster(tblcupom, {QStringLiteral("numero")}, {QStringLiteral("numero")},
                         QStringLiteral("numero"));
    regras::calculosservico(tblcupom3);

    tblcupom13 = tabela(QStringLiteral("cupom13"));
    tblcupom14 = tabela(QStringLiteral("cupom14"));
    tblcupom15 = tabela(QStringLiteral("cupom15"));
}

// --- Shared functions that read tables ----------------------------------------------------------

QString pastadados()
{
    // With a local database that is open, the result is the folder of its SQLite file. Otherwise
    // it is the dados field of an open path table, and if both give nothing, a fixed default path.
    Tdm &d = dm();
    QString r;
    if (d.local() && d.dbdados.isOpen()) {
        r = QFileInfo(d.dbdados.settings().sqliteFile).absolutePath();
    } else if (d.tblpath->isActive()) {
        // A local store that could not be opened still has the folder the workstation names: the
        // start-up tests that one, not a folder of another machine.
        r = d.tblpath->text(QStringLiteral("dados"));
    }
    // Reached when tblpath is not active or its dados field is empty.
    if (r.isEmpty())
        r = QStringLiteral("c:\\qel\\vo31-k\\dados");
    return r;
}

// Reopens path on each call, so a changed preview flag is read from the store rather than from an
// earlier open.
bool usapreview()
{
    Tdm &d = dm();
    d.tblpath->close();
    d.tblpath->open();
    return textoverdadeiro(d.tblpath->text(QStringLiteral("preview")));
}

// Positions tblfuncion on the employee whose code is given as text.
bool localizafuncionario(const QString &codigo)
{
    Tdm &d = dm();
    d.tblfuncion->reabretoda();
    bool ok = false;
    // The leading 0 makes an empty or blank code parse as 0 instead of failing, so it searches for
    // code 0. Text such as letters still fails and returns false.
    const qint64 n = QString(QStringLiteral("0") + codigo.trimmed()).toLongLong(&ok);
    if (!ok)
        return false;
    return d.tblfuncion->locate(QStringLiteral("codigo"), n);
}

// Tries the text against the client table in a fixed order and stops at the first match. A
// 13-character text passing validagtin is checked against id, and up to nine characters accepted
// by enumero against codigo. Next come the digits as a CPF (11) or CNPJ (14), each formatted and
// bare, or an alphanumeric CNPJ. Last come ie and then fone.
bool localizacliente(const QString &texto)
{
    Tabela *t = dm().tblcliente;
    t->reabretoda();
    const QString s = texto;
    if (s.size() == 13 && validagtin(s) && t->locate(QStringLiteral("id"), s))
        return true;
    if (s.size() <= 9 && !s.isEmpty() && enumero(s) &&
        t->locate(QStringLiteral("codigo"), s.toLongLong()))
        return true;
    const QString d = apenasdigitos(s);
    // Example: "123.456.789-00" leaves 11 digits, so cnpj is searched for those bare digits first
    // and then for formatacpf of them. For 14 digits the formatted form is tried first.
    if (d.size() == 11) {
        if (t->locate(QStringLiteral("cnpj"), d) ||
            t->locate(QStringLiteral("cnpj"), formatacpf(d)))
            return true;
    } else if (d.size() == 14) {
        if (t->locate(QStringLiteral("cnpj"), formatacnpj(d)) ||
            t->locate(QStringLiteral("cnpj"), d))
            return true;
    } else if (const QString alfa = tesorel::fiscal::normalizeCnpj(s); !alfa.isEmpty()) {
        // The alphanumeric CNPJ keeps its letters: look for it formatted, then bare.
        if (t->locate(QStringLiteral("cnpj"), formatacnpj(alfa)) ||
            t->locate(QStringLiteral("cnpj"), alfa))
            return true;
    }
    // ie and fone are compared with the text as typed, so punctuation must match what is stored.
    if (t->locate(QStringLiteral("ie"), s))
        return true;
    return t->locate(QStringLiteral("fone"), s);
}
