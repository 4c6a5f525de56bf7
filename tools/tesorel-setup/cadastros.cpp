/*
 * Builds the fixed registers that every new database starts with and writes them table by table
 * through Gravador. The builders (administrador, empresaPadrao, contasPadrao, centrosPadrao)
 * return plain structs. Each grava* function opens a Gravador on a schema table with a column
 * list, adds one linha per row in list order and ends with concluir. codigosAcesso and
 * gravaAcessos both read the same access catalogue, so the administrator's grants and the acesso
 * table hold the same codes. The sortea* helpers draw document numbers from a Sorteio and check
 * them with the fiscal library, throwing Terro when a check fails.
 */
#include "tools/tesorel-setup/cadastros.h"

#include "common/ufuncoes.h"
#include "data/schema/esquema.h"
#include "platform/fiscal/documents.h"
#include "platform/fiscal/state_registration.h"
#include "tools/tesorel-setup/gravador.h"
#include "tools/tesorel-setup/sorteio.h"

#include <QRandomGenerator>

using tesorel::store::Database;

namespace {

// One entry of the access catalogue: the numeric code written to the acesso and acessos tables,
// and its description.
struct Acesso {
    int codigo;
    const char *descricao;
};

// The catalogue keeps the suite's style: upper case, no accents.
const Acesso acessos[] = {
    {1, "ACESSO AO SISTEMA FINANCEIRO"},
    {100, "EXCLUSAO DE CONTATO DO CLIENTE"},
    {150, "ACESSO AO CONTAS A RECEBER"},
    {151, "ANULACAO DE TITULO A RECEBER"},
    {152, "BAIXA DE TITULOS A RECEBER"},
    {153, "LANCAMENTO DE TITULO A RECEBER FORA DO PRAZO"},
    {154, "EXCLUSAO DE TITULO A RECEBER"},
    {200, "INCLUSAO E ALTERACAO DE CLIENTES E FORNECEDORES"},
    {213, "LANCAMENTO DE PRODUTOS EM PERDAS"},
    {221, "TRANSFERENCIA DE VALORES ENTRE CONTAS"},
    {224, "FECHAMENTO DE TURNOS DE CAIXA"},
    {250, "ACESSO AO CONTAS A PAGAR"},
    {251, "LANCAMENTO DE TITULO A PAGAR FORA DO PRAZO"},
    {252, "BAIXA DE TITULOS A PAGAR"},
    {253, "EXCLUSAO DE TITULO A PAGAR"},
    {1000, "ACESSO AS DESPESAS"},
    {1001, "EXCLUSAO DE DESPESA"},
    {1010, "LANCAMENTO DE DESPESA FORA DO PRAZO"},
    {1100, "ACESSO AO CAIXA"},
    {1110, "LANCAMENTO DE CAIXA FORA DO PRAZO"},
    {1111, "EXCLUSAO DE LANCAMENTO DE CAIXA"},
    {1112, "ALTERACAO DE LANCAMENTO DE CAIXA"},
};

QString s(const char *texto)
{
    return QString::fromUtf8(texto);
}

// Turns an empty text into a null QVariant, so optional columns get NULL rather than an empty
// string; any non-empty text passes through unchanged.
QVariant textoOuNulo(const QString &t)
{
    return t.isEmpty() ? QVariant() : QVariant(t);
}

// Draws n decimal digits with one entre(0, 9) call each. The result always has exactly n
// characters and may start with zeros; n of zero or less gives an empty string.
QString digitos(Sorteio &s, int n)
{
    QString r;
    r.reserve(n);
    for (int i = 0; i < n; ++i)
        r += QChar(char16_t(u'0' + s.entre(0, 9)));
    return r;
}

} // namespace

Usuario administrador(const QString &senha)
{
    Usuario admin;
    admin.codigo = 1;
    admin.nome = QStringLiteral("ADMINISTRADOR");
    admin.codenome = QStringLiteral("ADMIN");
    admin.senha = senha;
    // The administrator is granted every code in the catalogue, in catalogue order, so a code
    // added to acessos reaches this user with no other change.
    admin.acessos = codigosAcesso();
    admin.cc = padrao::ccDespesas;
    return admin;
}

// Walks acessos in declaration order. gravaAcessos walks the same array, so the list returned here
// and the rows written there hold the same codes.
QList<int> codigosAcesso()
{
    QList<int> r;
    for (const Acesso &a : acessos)
        r << a.codigo;
    return r;
}

Empresa empresaPadrao()
{
    Empresa e;
    e.fantasia = s("LOJA MODELO");
    e.razao = s("LOJA MODELO COMERCIO DE UTILIDADES LTDA");
    // Twelve digits (an eight-digit root and 0001 for the head office) go to completeCnpj, and the
    // completed number is then formatted.
    e.cnpj = formatacnpj(tesorel::fiscal::completeCnpj(s("123456780001")));
    // A fixed, valid registration: the same company on every installation.
    Sorteio sorte(1, 0, 0);
    // sorteiaIeSp throws Terro if the state check rejects the drawn number, so building the
    // default company can throw.
    e.ie = sorteiaIeSp(sorte);
    e.endereco = s("AVENIDA FRANCISCO GLICERIO");
    e.nro = s("1000");
    e.complemento = s("LOJA 2");
    e.bairro = s("CENTRO");
    e.cidade = s("CAMPINAS");
    e.uf = s("SP");
    e.cep = s("13012-100");
    e.telefone = s("(19) 3232-1000 / (19) 99876-1000");
    e.email = s("contato@lojamodelo.example.com");
    e.pagina = s("www.lojamodelo.example.com");
    e.filial = 1;
    return e;
}

QList<Conta> contasPadrao()
{
    Conta caixa;
    caixa.codigo = padrao::contaCaixa;
    caixa.descricao = s("CAIXA");
    return {caixa};
}

// Codes 1 to 5 come from padrao, so the company row written by gravaSistema points at them. Codes
// 6 to 9 are literal, and the demo's expense types refer to them by number. custo marks the cost
// centres, and every centre starts with zero in and zero out.
QList<Centro> centrosPadrao()
{
    struct {
        int codigo;
        const char *descricao;
        bool custo;
    } const lista[] = {
        {padrao::ccCaixa, "CAIXA", false},
        {padrao::ccVendas, "VENDAS", false},
        {padrao::ccCompras, "COMPRAS DE MERCADORIAS", false},
        {padrao::ccDespesas, "DESPESAS ADMINISTRATIVAS", true},
        {padrao::ccFinanceiras, "DESPESAS FINANCEIRAS", true},
        {6, "PESSOAL", true},
        {7, "IMPOSTOS E TAXAS", true},
        {8, "MANUTENCAO", true},
        {9, "TRANSPORTE E FRETES", true},
    };
    QList<Centro> r;
    for (const auto &c : lista)
        r << Centro{c.codigo, s(c.descricao), c.custo, 0, 0};
    return r;
}

void gravaAcessos(Database &db)
{
    // The values of each linha follow the order of the column list given here, and concluir ends
    // the table.
    Gravador g(db, *esquema::tabela(u"acesso"), {s("codigo"), s("descricao")});
    for (const Acesso &a : acessos)
        g.linha({a.codigo, s(a.descricao)});
    g.concluir();
}

// Writes two tables: first one funcion row per user, then one acessos row per access granted. A
// user with an empty access list appears only in funcion.
void gravaUsuarios(Database &db, const QList<Usuario> &usuarios, int filial)
{
    {
        // The braces end this first writer, after its concluir, before the second writer of the
        // same name is built for acessos.
        Gravador g(db, *esquema::tabela(u"funcion"),
                   {s("codigo"), s("nome"), s("codenome"), s("senha"), s("telefone"),
                    s("codigo_cc"), s("salario"), s("cpf"), s("comissao"), s("id")});
        // An empty sign-in name, password, phone or CPF becomes NULL. id is the thirteen-digit
        // code with prefix 56; for example, branch 1 and user 7 give the body 560100000007 plus
        // its check digit.
        for (const Usuario &u : usuarios)
            g.linha({u.codigo, u.nome, textoOuNulo(u.codenome), textoOuNulo(u.senha),
                     textoOuNulo(u.telefone), u.cc, u.salario, textoOuNulo(u.cpf), u.comissao,
                     codigo13("56", filial, u.codigo)});
        g.concluir();
    }
    Gravador g(db, *esquema::tabela(u"acessos"), {s("codigo"), s("acesso")});
    for (const Usuario &u : usuarios)
        for (int a : u.acessos)
            g.linha({u.codigo, a});
    g.concluir();
}

void gravaContas(Database &db, const QList<Conta> &contas)
{
    Gravador g(db, *esquema::tabela(u"contas"),
               {s("codigo"), s("descricao"), s("entrada"), s("saida"), s("usar_conta"),
                s("conta_codigo_banco"), s("conta_descricao_banco"), s("conta_cedente_agencia"),
                s("conta_cedente_agencia_digito"), s("conta_cedente_conta"),
                s("conta_cedente_conta_digito")});
    for (const Conta &c : contas) {
        // Only a positive bank code marks a bank account. For code 0 the bank column is NULL, and
        // the empty agency and number texts become NULL through textoOuNulo. usar_conta is false
        // on every row.
        const bool banco = c.banco > 0;
        g.linha({c.codigo, c.descricao, c.entrada, c.saida, false,
                 banco ? QVariant(c.banco) : QVariant(), textoOuNulo(c.nomeBanco),
                 textoOuNulo(c.agencia), textoOuNulo(c.agenciaDigito), textoOuNulo(c.numero),
                 textoOuNulo(c.numeroDigito)});
    }
    g.concluir();
}

void gravaCentros(Database &db, const QList<Centro> &centros)
{
    Gravador g(db, *esquema::tabela(u"cc"),
               {s("codigo"), s("descricao"), s("entrada"), s("saida"), s("custo")});
    for (const Centro &c : centros)
        g.linha({c.codigo, c.descricao, c.entrada, c.saida, c.custo});
    g.concluir();
}

// The nine forms of payment are numbered 1 to 9 in table order, because codigo is pre-incremented.
// The table fixes each form's shortcut letter, event, printing flags, clearing days and NFC-e
// code.
void gravaFormas(Database &db)
{
    struct {
        const char *descricao;
        const char *atalho;
        int evento;
        bool adicional;
        bool carne;
        bool termo;
        int prazo;
        int nfce;
    } const formas[] = {
        {"DINHEIRO", "D", 0, false, false, false, 0, 0},
        {"CHEQUE", "C", 1, false, false, false, 30, 1},
        {"CARTAO CREDITO", "R", 1, true, false, false, 30, 2},
        {"CARTAO DEBITO", "B", 1, true, false, false, 1, 3},
        {"PIX", "P", 0, false, false, false, 0, 10},
        {"CREDIARIO", "E", 1, false, true, true, 30, 4},
        {"VALE", "V", 5, false, false, false, 0, 7},
        {"BOLETO", "L", 1, false, false, false, 30, 9},
        {"CONVENIO", "N", 7, false, false, true, 30, 4},
    };
    Gravador g(db, *esquema::tabela(u"formas"),
               {s("codigo"), s("descricao"), s("atalho"), s("evento"), s("imprimeadicional"),
                s("imprimecarne"), s("imprimirtermo"), s("prazo_compensacao"),
                s("forma_nfe_nfce")});
    int codigo = 0;
    for (const auto &f : formas)
        g.linha({++codigo, s(f.descricao), s(f.atalho), f.evento, f.adicional, f.carne, f.termo,
                 f.prazo, f.nfce});
    g.concluir();
}

// Writes the single company row. The column list and the values of linha must stay in the same
// order with one value per column, so a column added to one list needs its value at the same place
// in the other.
void gravaSistema(Database &db, const Empresa &e, const Contadores &c)
{
    Gravador g(db, *esquema::tabela(u"sistema"),
               {s("fantasia"),
                s("razao"),
                s("cnpj"),
                s("ie"),
                s("endereco"),
                s("nro"),
                s("complemento"),
                s("bairro"),
                s("cidade"),
                s("uf"),
                s("cep"),
                s("telefone"),
                s("email"),
                s("pagina"),
                s("juro"),
                s("mora"),
                s("multa"),
                s("tolerancia"),
                s("codigo"),
                s("movimento"),
                s("contacaixa"),
                s("nf"),
                s("filial"),
                s("ccvenda"),
                s("cccompra"),
                s("ccdespesas"),
                s("cccaixa"),
                s("ccfinanceiras"),
                s("contasangria"),
                s("desc_compl1_prod"),
                s("desc_compl2_prod"),
                s("CR_Numero_sequencial"),
                s("CLI_Numero_sequencial")});
    // The counters come from Contadores: the last movement number, the receivable count (passed as
    // a double) and the client count. The account and cost-centre columns take the padrao
    // defaults.
    g.linha({e.fantasia,
             e.razao,
             e.cnpj,
             e.ie,
             e.endereco,
             e.nro,
             e.complemento,
             e.bairro,
             e.cidade,
             e.uf,
             e.cep,
             e.telefone,
             e.email,
             e.pagina,
             padrao::mora,
             padrao::mora,
             padrao::multa,
             padrao::tolerancia,
             1,
             c.movimento,
             padrao::contaCaixa,
             0,
             e.filial,
             padrao::ccVendas,
             padrao::ccCompras,
             padrao::ccDespesas,
             padrao::ccCaixa,
             padrao::ccFinanceiras,
             padrao::contaCaixa,
             s("COR"),
             s("TAMANHO"),
             double(c.cr),
             c.clientes});
    g.concluir();
}

// Builds a thirteen-digit code from the prefix, the branch in two digits, the number in eight, and
// the digitoean13 check digit over those twelve. For example, prefix 54, branch 1 and number 42
// give the body 540100000042.
QString codigo13(const char *prefixo, int filial, qint64 numero)
{
    const QString doze = QString::fromLatin1(prefixo) + zeros(filial, 2) + zeros(numero, 8);
    return doze + digitoean13(doze);
}

// Draws nine digits, lets completeCpf add the check digits, and repeats the whole draw until
// isValidCpf accepts the result. Each retry consumes further draws from sorte, which shifts every
// later draw the caller makes from it.
QString sorteiaCpf(Sorteio &sorte)
{
    while (true) {
        const QString cpf = tesorel::fiscal::completeCpf(digitos(sorte, 9));
        if (tesorel::fiscal::isValidCpf(cpf)) // never a repeated-digit number
            return cpf;
    }
}

QString sorteiaCnpj(Sorteio &sorte)
{
    // Head office ("0001") as most small shops; the root is random.
    QString raiz = digitos(sorte, 8);
    // An all-zero root is changed to start with 1 before the branch and check digits are added.
    if (raiz == QString(8, QLatin1Char('0')))
        raiz[0] = QLatin1Char('1');
    const QString cnpj = tesorel::fiscal::completeCnpj(QString(raiz + s("0001")));
    // If the fiscal check fails, Terro is thrown with the number instead of returning it.
    if (!tesorel::fiscal::isValidCnpj(cnpj))
        throw Terro(s("CNPJ gerado inválido: ") + cnpj);
    return cnpj;
}

QString sorteiaIeSp(Sorteio &sorte)
{
    // Twelve digits: eight, a check digit, two more, a second check digit (each the last digit of
    // a remainder by 11).
    static const int p1[] = {1, 3, 4, 5, 6, 7, 8, 10};
    static const int p2[] = {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    // Multiplies each digit by the weight at the same position and keeps the remainder by 11,
    // reduced to its last digit, so a remainder of 10 gives 0. For example, 12345678 with the
    // first weights sums 1+6+12+20+30+42+56+80 = 247, and 247 mod 11 = 5 gives 123456785.
    auto digito = [](const QString &d, const int *pesos) {
        int soma = 0;
        for (qsizetype i = 0; i < d.size(); ++i)
            soma += (d.at(i).unicode() - u'0') * pesos[i];
        return QString::number((soma % 11) % 10);
    };
    QString ie = digitos(sorte, 8);
    ie += digito(ie, p1);
    ie += digitos(sorte, 2);
    // The second check digit covers all eleven digits so far with the eleven second weights.
    // Drawing 00 after 123456785 sums to 257, and 257 mod 11 = 4, so the registration becomes
    // 123456785004.
    ie += digito(ie, p2);
    // The fiscal library's São Paulo check must accept the number. Otherwise Terro is thrown; no
    // new draw is attempted.
    if (tesorel::fiscal::checkStateRegistration(ie, u"SP") != tesorel::fiscal::IeResult::Valid)
        throw Terro(s("Inscrição estadual gerada inválida: ") + ie);
    return tesorel::fiscal::formatStateRegistration(ie, u"SP");
}

// Uses the system random source rather than a Sorteio, so the password differs on every run.
QString senhaSorteada()
{
    static const char16_t simbolos[] = u"ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    // std::size counts the literal's terminating null, hence the minus one: n is 32, and
    // bounded(n) returns 0 to 31.
    const int n = int(std::size(simbolos)) - 1;
    QString r;
    for (int i = 0; i < 8; ++i)
        r += QChar(simbolos[QRandomGenerator::system()->bounded(n)]);
    return r;
}
