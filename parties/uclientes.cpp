/*
 * Builds the search patterns, filter conditions and SQL statements of the party register, and
 * writes a party. padraobusca turns typed text into a word pattern that filtrobuscacli and
 * filtrobuscaserv wrap into TEXTSEARCH clauses, while condicaofiltro turns the filter window's
 * boxes into one where condition through clausulaComo. salvacli refuses a bad limit, normalizes
 * city and postcode and settles the code and id. It then runs the statement from comandosalvacli
 * in one Toperacao, and only afterwards writes the note file and hands the saved row to
 * cadastraparticipante. colunasdocadastro lists the columns comandosalvacli writes, in the same
 * order, with "obs" last.
 */
#include "parties/uclientes.h"

#include "common/relogio.h"
#include "common/ufuncoes.h"
#include "common/uvalores.h"
#include "data/udm.h"
#include "data/schema/esquema.h"
#include "platform/store/database.h"
#include "platform/store/textsearch.h"
#include "suite/uservidorarquivos.h"
#include "suite/uwebservice.h"

#include <QStringList>

using tesorel::store::literal;

// Each blank marks the end of a word, so the word before it gets a "*". A trailing blank already
// yields the final "*": "JOSE " gives "JOSE* ", trimmed to "JOSE*", and no second "*" is added.
// Empty text gives just "*".
QString padraobusca(const QString &texto)
{
    QString p;
    for (QChar c : texto) {
        if (c == QLatin1Char(' '))
            p += QStringLiteral("* ");
        else if (c != QLatin1Char('*'))
            p += c;
    }
    p = p.trimmed();
    if (!p.endsWith(QLatin1Char('*')))
        p += QLatin1Char('*');
    return p;
}

QString filtrobuscacli(const QString &padrao)
{
    // The pattern is wrapped in "%" and quoted once, and the same quoted value goes into all seven
    // clauses.
    const QString valor = literal(QString(QLatin1Char('%') + padrao + QLatin1Char('%')));
    QStringList clausulas;
    for (const char *coluna :
         {"nome", "fantasia", "cidade", "bairro", "contato", "referencia", "endereco"})
        clausulas << QStringLiteral("(TEXTSEARCH(%1 IN %2))").arg(valor, QLatin1String(coluna));
    // Any one column matching is enough. The result has no outer parentheses, so a caller adding
    // it to an "and" condition has to group it.
    return clausulas.join(QStringLiteral(" or "));
}

QString filtrobuscaserv(const QString &padrao)
{
    // Unlike filtrobuscacli, the pattern gets no "%" around it here.
    const QString valor = literal(padrao);
    QStringList clausulas;
    for (const char *coluna : {"descricao", "grupo", "subgrupo"})
        clausulas << QStringLiteral("(TEXTSEARCH (%1 in %2))").arg(valor, QLatin1String(coluna));
    return clausulas.join(QStringLiteral(" or "));
}

namespace {

// " and dobra(coluna) like 'antes + texto + depois'": both sides folded (no accents, upper case),
// so that "SÃO PAULO", "sao paulo" and "SAO PAULO" find one another; "%", "_" and "\" of the typed
// text escaped so that they are searched as themselves (the escape clause appears only when it is
// needed).
QString clausulaComo(const QString &coluna, const QString &texto, bool contem)
{
    // Folding comes first so that the escaping below works on the text exactly as it will be
    // compared.
    QString t = tesorel::store::textSearchFoldText(texto);
    const bool especial = t.contains(QLatin1Char('%')) || t.contains(QLatin1Char('_')) ||
                          t.contains(QLatin1Char('\\'));
    // The backslash is doubled before "%" and "_" are escaped; otherwise the backslashes added for
    // them would be doubled too. "10%_" becomes "10\%\_".
    if (especial) {
        t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        t.replace(QLatin1Char('%'), QStringLiteral("\\%"));
        t.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    }
    // contem picks a match anywhere ("%t%"); otherwise the column must begin with the text ("t%").
    const QString padrao =
        contem ? QString(QLatin1Char('%') + t + QLatin1Char('%')) : QString(t + QLatin1Char('%'));
    return QStringLiteral(" and dobra(") + coluna + QStringLiteral(") like ") + literal(padrao) +
           (especial ? QStringLiteral(" escape '\\'") : QString());
}

} // namespace

QString condicaofiltro(const Tfiltrocli &f)
{
    // The leading condition lets every later clause start with " and", whatever boxes are filled.
    QString r = QStringLiteral("codigo>0 ");
    // A box left empty adds nothing, so an all-empty filter is just "codigo>0 " plus the two flag
    // clauses.
    auto inclui = [&r](const QString &texto, const char *coluna, bool contem) {
        if (!texto.isEmpty())
            r += clausulaComo(QLatin1String(coluna), texto, contem);
    };
    inclui(f.nome, "nome", false);
    inclui(f.fantasia, "fantasia", false);
    inclui(f.contato, "contato", true);
    inclui(f.bairro, "bairro", false);
    inclui(f.cidade, "cidade", false);
    inclui(f.uf, "uf", false);
    inclui(f.email, "email", true);
    inclui(f.profissao, "profissao", false);
    inclui(f.fone, "fone", true);
    // A representative that is not a number is left out of the condition rather than refused.
    if (!f.representante.isEmpty() && enumero(f.representante))
        r += QStringLiteral(" and codigo_representante=") +
             QString::number(f.representante.toLongLong());
    inclui(f.obs, "obs", true);
    // The whole expression goes inside dobra(...), so the text is looked for in the joined
    // columns, folded like every other box.
    inclui(f.busca,
           "nome+fantasia+contato+pagina+profissao+endereco+bairro+cidade+fone+email+cnpj+ie+im+"
           "obs+referencia+pai+mae+conjuge+naturalidade",
           true);
    // Any value other than 0 or 1 (the default 2) adds no clause for that flag.
    if (f.clientes == 0)
        r += QStringLiteral(" and cliente=true");
    else if (f.clientes == 1)
        r += QStringLiteral(" and cliente<>true");
    if (f.fornecedores == 0)
        r += QStringLiteral(" and fornecedor=true");
    else if (f.fornecedores == 1)
        r += QStringLiteral(" and fornecedor<>true");
    return r;
}

QString chavecidade(const QString &nome)
{
    // Form D splits an accented letter into its base letter and a separate combining mark, which
    // the loop then drops: "Ç" becomes "C" plus a mark.
    const QString decomposto = nome.normalized(QString::NormalizationForm_D);
    QString r;
    r.reserve(decomposto.size());
    for (QChar c : decomposto) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        const char16_t u = c.toUpper().unicode();
        // Anything left that is not A–Z or 0–9 becomes a blank, and simplified() then collapses
        // runs of blanks and trims the ends: "Mogi-Mirim " gives "MOGI MIRIM".
        r += ((u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')) ? QChar(u) : QLatin1Char(' ');
    }
    return r.simplified();
}

QString cortanapalavra(const QString &texto, int tamanho)
{
    // A text of exactly `tamanho` characters is returned untouched, untrimmed.
    if (texto.size() <= tamanho)
        return texto;
    QString r = texto.left(tamanho);
    // A word cut in two is left out whole when a blank comes before it.
    if (!texto.at(tamanho).isSpace()) {
        const qsizetype branco = r.lastIndexOf(QLatin1Char(' '));
        // A blank at position 0, or none at all, keeps the hard cut, so a single long word is
        // still cut at `tamanho`.
        if (branco > 0)
            r.truncate(branco);
    }
    return r.trimmed();
}

QStringList ajustaconsulta(TCadastro_cliente &c)
{
    // These four normalizations run before the length check, so a column limit is compared with
    // the stored form, not the looked-up one.
    c.cep = formatacep(c.cep.trimmed());
    c.email = c.email.trimmed().toLower();
    c.numero = apenasdigitos(c.numero);
    c.cidade = chavecidade(c.cidade);
    const tesorel::store::TableDef &def = *esquema::tabela(u"cliente");
    // Each entry ties a label for the report, a column of "cliente" and the member it fills, so
    // one loop trims and cuts all thirteen fields.
    const struct {
        const char *rotulo;
        const char *coluna;
        QString TCadastro_cliente::*campo;
    } campos[] = {{"Nome", "nome", &TCadastro_cliente::nome},
                  {"Nome fantasia", "fantasia", &TCadastro_cliente::fantasia},
                  {"CPF/CNPJ", "cnpj", &TCadastro_cliente::cnpj},
                  {"RG/Insc.Estadual", "ie", &TCadastro_cliente::ie},
                  {"CEP", "cep", &TCadastro_cliente::cep},
                  {"Endereço", "endereco", &TCadastro_cliente::endereco},
                  {"Número", "numero", &TCadastro_cliente::numero},
                  {"Complemento", "complemento", &TCadastro_cliente::complemento},
                  {"Bairro", "bairro", &TCadastro_cliente::bairro},
                  {"Cidade", "cidade", &TCadastro_cliente::cidade},
                  {"UF", "uf", &TCadastro_cliente::uf},
                  {"Telefone", "fone", &TCadastro_cliente::fone},
                  {"E-mail", "email", &TCadastro_cliente::email}};
    QStringList cortados;
    for (const auto &x : campos) {
        QString &valor = c.*(x.campo);
        valor = valor.trimmed();
        const tesorel::store::FieldDef *f = def.field(QString::fromLatin1(x.coluna));
        // A column missing from the schema, or one without a positive size, only gets the
        // trimming.
        if (f == nullptr || f->size <= 0 || valor.size() <= f->size)
            continue;
        // The reported text is the whole trimmed value, taken before it is cut.
        cortados << QString::fromUtf8(x.rotulo) + QStringLiteral(": ") + valor;
        valor = cortanapalavra(valor, f->size);
    }
    return cortados;
}

QString idcliente(qint64 codigo, qint64 filial)
{
    // 2 + 2 + 8 characters give the 12 that digitoean13 completes to 13. Branch 1 and code 123
    // give "540100000123" plus its check digit.
    const QString base = QStringLiteral("54") + zeros(filial, 2) + zeros(codigo, 8);
    return base + digitoean13(base);
}

QString comandosalvacli(const Tdadoscli &d, bool novo, qint64 codigo, const QDate &cadastro,
                        const QDate &nascimento)
{
    auto data = [](const QDate &x) { return literal(x.toString(QStringLiteral("yyyy-MM-dd"))); };
    auto booleano = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
    // salvacli refused a limit that is no amount; blank is no limit.
    const double limite = valordigitado(d.limite, Tsinal::naonegativo).valor.value_or(0);
    // An empty code is written as SQL null; any other text goes through toLongLong, which gives 0
    // for text that is not a number.
    const QString servico = d.servico_codigo.trimmed().isEmpty()
                                ? QStringLiteral("null")
                                : QString::number(d.servico_codigo.trimmed().toLongLong());
    const QString representante =
        d.codigo_representante.trimmed().isEmpty()
            ? QStringLiteral("null")
            : QString::number(d.codigo_representante.trimmed().toLongLong());
    // One reading of the clock, so the date and time of the change come from the same instant.
    const QDateTime momento = agora();

    // Column names and order match colunasdocadastro, except "obs", which is added below.
    const QList<std::pair<const char *, QString>> valores = {
        {"id", literal(d.id)},
        {"nome", literal(d.nome)},
        {"fantasia", literal(d.fantasia)},
        {"endereco", literal(d.endereco)},
        {"numero", literal(d.numero)},
        {"complemento", literal(d.complemento)},
        {"bairro", literal(d.bairro)},
        {"referencia", literal(d.referencia)},
        {"cep", literal(d.cep)},
        {"cidade", literal(d.cidade)},
        {"uf", literal(d.uf)},
        {"cnpj", literal(d.cnpj)},
        {"ie", literal(d.ie)},
        {"fone", literal(d.fone)},
        {"email", literal(d.email)},
        {"email_nfe", literal(d.email_nfe)},
        {"email_financeiro", literal(d.email_financeiro)},
        {"contato", literal(d.contato)},
        {"pagina", literal(d.pagina)},
        {"datacadastro", data(cadastro)},
        {"dtnascim", nascimento.isValid() ? data(nascimento) : QStringLiteral("null")},
        {"pai", literal(d.pai)},
        {"mae", literal(d.mae)},
        {"conjuge", literal(d.conjuge)},
        {"naturalidade", literal(d.naturalidade)},
        {"limite", numerosql(limite)},
        {"servico_codigo", servico},
        {"servico_cobrar_taxa", booleano(d.servico_cobrar_taxa)},
        {"limitar", booleano(d.limitar)},
        {"cliente", booleano(d.cliente)},
        {"fornecedor", booleano(d.fornecedor)},
        {"alerta", booleano(d.alerta)},
        {"codigo_representante", representante},
        {"data_alteracao", data(momento.date())},
        {"bloqueio", booleano(d.bloqueio)},
        {"hora_alteracao", literal(momento.time().toString(QStringLiteral("hh:mm:ss")))},
    };
    QList<std::pair<const char *, QString>> todos = valores;
    // Without gravanota, "obs" is left out of both statements: an update keeps the stored value
    // and an insert leaves the column to the table.
    if (d.gravanota)
        todos.append({"obs", literal(d.obs)});
    QStringList colunas, dados, pares;
    for (const auto &[coluna, valor] : todos) {
        colunas << QLatin1String(coluna);
        dados << valor;
        pares << QLatin1String(coluna) + QLatin1Char('=') + valor;
    }
    // "codigo" is not in the list, so the insert puts it first by hand and the update names it
    // only in its where clause.
    if (novo)
        return QStringLiteral("insert into cliente(codigo,") + colunas.join(QLatin1Char(',')) +
               QStringLiteral(") values(") + QString::number(codigo) + QLatin1Char(',') +
               dados.join(QLatin1Char(',')) + QStringLiteral(");");
    // The where clause ends with whatever comoforamlidos builds from the row as read, which
    // restricts the update to that version of the party.
    return QStringLiteral("update cliente set ") + pares.join(QLatin1Char(',')) +
           QStringLiteral(" where codigo=") + QString::number(codigo) + comoforamlidos(d.lido) +
           QLatin1Char(';');
}

const QStringList &colunasdocadastro()
{
    // Built once, on the first call; every later call returns the same list.
    static const QStringList c = [] {
        QStringList r;
        for (const char *n :
             {"id",           "nome",          "fantasia",         "endereco",
              "numero",       "complemento",   "bairro",           "referencia",
              "cep",          "cidade",        "uf",               "cnpj",
              "ie",           "fone",          "email",            "email_nfe",
              "email_financeiro", "contato",   "pagina",           "datacadastro",
              "dtnascim",     "pai",           "mae",              "conjuge",
              "naturalidade", "limite",        "servico_codigo",   "servico_cobrar_taxa",
              "limitar",      "cliente",       "fornecedor",       "alerta",
              "codigo_representante", "data_alteracao", "bloqueio", "hora_alteracao",
              "obs"})
            r << QString::fromLatin1(n);
        return r;
    }();
    return c;
}

qint64 salvacli(Tdadoscli &d, bool novo)
{
    // A credit limit that is no amount is refused, never saved as none.
    if (const Tvalordigitado l = valordigitado(d.limite, Tsinal::naonegativo); !l.valor)
        throw Terro(l.recusa);
    Tdm &dm_ = dm();
    // One spelling per city and one form per postcode, however they came in.
    d.cidade = chavecidade(d.cidade);
    d.cep = formatacep(d.cep);
    // A registration date that does not parse becomes today; a birth date that does not parse
    // becomes an invalid date, which comandosalvacli writes as null.
    const QDate cadastro = textoparadata(d.datacadastro).value_or(hoje());
    const QDate nascimento = textoparadata(d.dtnascim).value_or(QDate());

    // Reopening makes the branch read below the one currently stored.
    dm_.tblsistema->close();
    dm_.tblsistema->open();
    const qint64 filial = dm_.tblsistema->value(QStringLiteral("filial")).toLongLong();
    qint64 codigo;
    if (novo) {
        codigo = dm_.proximonumerocli();
        d.id = idcliente(codigo, filial);
    } else {
        bool ok = false;
        // A code that does not parse becomes 0, and that 0 is also written back into `d.codigo`.
        codigo = d.codigo.trimmed().toLongLong(&ok);
        if (!ok)
            codigo = 0;
        // An existing party without an id gets one built from its code, just as a new one does.
        if (d.id.isEmpty())
            d.id = idcliente(codigo, filial);
    }
    d.codigo = QString::number(codigo);

    {
        // One transaction: the row is written whole or not at all, and an update only over the
        // party as the window read it.
        Toperacao op(dm_, nomelog(QStringLiteral("edicao_cli_"),
                                  QStringLiteral("yyyyMMddhhmmsszzz")),
                     true);
        // Without a row as read, the statement runs plainly. Otherwise confere gets the expected
        // count 1 and conflitocadastro(), so the update only goes through over the party as it was
        // read.
        if (novo || d.lido.isEmpty())
            op << comandosalvacli(d, novo, codigo, cadastro, nascimento);
        else
            op.confere(comandosalvacli(d, novo, codigo, cadastro, nascimento), 1,
                       conflitocadastro());
        // Runs inside the block, so the operation ends at the closing brace, before the note file
        // is written.
        op.executa();
    }

    // The note goes once the row is safe: a save that fails must not replace any party's note.
    if (d.gravanota)
        gravatexto(d.obs, pastadocumentos(), arquivonotacli(d.codigo));

    // Filter and index are cleared so that locate finds the saved row even if the filter window
    // had hidden it.
    Tabela *t = dm_.tblcliente;
    t->close();
    t->setFilter(QString());
    t->setFiltered(false);
    t->setIndexName(QString());
    t->open();
    // If the row is not found, the partner register is simply not told.
    if (t->locate(QStringLiteral("codigo"), codigo)) {
        TCadastro_cliente c;
        c.cnpj = t->text(QStringLiteral("cnpj"));
        c.nome = t->text(QStringLiteral("nome"));
        c.fantasia = t->text(QStringLiteral("fantasia"));
        c.endereco = t->text(QStringLiteral("endereco"));
        c.numero = t->text(QStringLiteral("numero"));
        c.complemento = t->text(QStringLiteral("complemento"));
        c.bairro = t->text(QStringLiteral("bairro"));
        c.cidade = t->text(QStringLiteral("cidade"));
        c.uf = t->text(QStringLiteral("uf"));
        c.cep = t->text(QStringLiteral("cep"));
        c.fone = t->text(QStringLiteral("fone"));
        c.ie = t->text(QStringLiteral("ie"));
        cadastraparticipante(c); // the register's answer does not affect the save
    }
    return codigo;
}
