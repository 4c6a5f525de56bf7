/*
 * Declares the suite's database tables as TableDef values (columns with type and size, key,
 * indexes and, for two tables, a word-search column set) and gives access to them. monta turns a
 * compact literal description into one TableDef, and the grouped builders each return a list of
 * them. compartilhadas and locais build their lists once, on first call, and keep them for the
 * life of the program. tabela finds a declaration by name in both lists. completa uses those
 * declarations to create this program's own tables when an existing database lacks them, and to
 * raise the stored schema version, all in one transaction.
 */
#include "data/schema/esquema.h"

#include "platform/store/database.h"
#include "platform/store/ddl.h"

#include <initializer_list>

namespace esquema {

namespace {

using tesorel::store::FieldDef;
using tesorel::store::FieldType;
using tesorel::store::IndexDef;
using tesorel::store::TableDef;

// Short aliases so that each column of the long table lists fits on one line as {name, type,
// size}.
constexpr FieldType Txt = FieldType::Text;
constexpr FieldType Fix = FieldType::FixedText;
constexpr FieldType Int = FieldType::Integer;
constexpr FieldType Auto = FieldType::AutoInc;
constexpr FieldType Flt = FieldType::Float;
constexpr FieldType Bool = FieldType::Boolean;
constexpr FieldType Dat = FieldType::Date;
constexpr FieldType Hor = FieldType::Time;
constexpr FieldType Memo = FieldType::Memo;
constexpr FieldType Blob = FieldType::Blob;

// One column as written in the lists below; tamanho is only given for the text types, e.g. {"uf",
// Txt, 2}, while {"local", Bool} leaves it at 0.
struct Coluna {
    const char *nome;
    FieldType tipo;
    int tamanho = 0;
};

// One named index and its columns in the order given; for composite indexes that order is the
// order of the index key.
struct Indice {
    const char *nome;
    std::initializer_list<const char *> campos;
};

// chave: the suite's own auto-increment column; nullptr gives the table the hidden "rid".
TableDef monta(const char *nome, const char *chave, std::initializer_list<Coluna> colunas,
               std::initializer_list<Indice> indices = {})
{
    // Built up field by field; the order in which fields are appended is the column order the DDL
    // generator receives.
    TableDef t;
    // The names are plain ASCII literals, so the Latin-1 conversion gives the same text.
    t.name = QString::fromLatin1(nome);
    // A null chave adds the surrogate column as the first field, ahead of every listed column, so
    // the table still has a key.
    if (chave == nullptr) {
        t.key = QString::fromLatin1(tesorel::store::surrogateKey);
        // Size 0, like every non-text column.
        t.fields.append(FieldDef{t.key, FieldType::AutoInc, 0});
    } else {
        // Only the key name is recorded here; the named column must itself appear in colunas with
        // its own type, usually Auto, since nothing is appended for it in this branch.
        t.key = QString::fromLatin1(chave);
    }
    // Columns keep the order of the literal list.
    for (const Coluna &c : colunas)
        t.fields.append(FieldDef{QString::fromLatin1(c.nome), c.tipo, c.tamanho});
    // Indexes keep the order of the literal list; with none given, as in "acesso" or "compra", the
    // table gets only its key.
    for (const Indice &i : indices) {
        // Filled fresh for each index, so the field lists of two indexes never mix.
        IndexDef d;
        d.name = QString::fromLatin1(i.nome);
        // Each column name is copied in order; e.g. {"numero", {"numero", "item"}} yields an index
        // over numero first, then item.
        for (const char *campo : i.campos)
            d.fields.append(QString::fromLatin1(campo));
        // Appended after all its fields are in place.
        t.indexes.append(d);
    }
    // Returned by value; the callers collect these into lists held in static storage.
    return t;
}

// Builds the tables returned by locais(), which are kept apart from the shared groups; none of
// them is among the tables completa creates.
QList<TableDef> montaLocais()
{
    // "iescpos" names its own Auto key "codigo"; the other three use the surrogate key, and only
    // "configs" and "resumod" get an index.
    return {
        monta("path", nullptr,
              {{"dados", Txt, 200},
               {"local", Bool},
               {"preview", Bool},
               {"ipserver", Txt, 30},
               {"hostserver", Txt, 30},
               {"banco", Txt, 30},
               {"portabanco", Txt, 10},
               {"user", Txt, 30},
               {"pw", Txt, 30},
               {"id", Txt, 20},
               {"CAMERA_Host_IP", Txt, 100},
               {"modelo_etiquetadora", Int},
               {"porta_etiquetadora", Txt, 100},
               {"TA_Nome_Impressora_80mm", Txt, 100},
               {"TA_Impressora_modelo", Int},
               {"INTEGRADOR_Pasta", Txt, 80},
               {"INTEGRADOR_usuario", Txt, 20},
               {"INTEGRADOR_tempo", Int},
               {"INTEGRADOR_host", Txt, 60},
               {"INTEGRADOR_Enviar_Cad_Prod", Bool},
               {"CAMERA_qualidade", Int},
               {"PHP_Pasta", Txt, 20}}),
        monta("configs", nullptr, {{"programa", Txt, 20}, {"senha", Bool}, {"nome", Txt, 40}},
              {{"programa", {"programa"}}}),
        monta("iescpos", "codigo",
              {{"codigo", Auto},
               {"descricao", Txt, 40},
               {"gaveta", Txt, 40},
               {"guilhotina", Txt, 40},
               {"barras", Txt, 40},
               {"avanco", Int},
               {"beep", Txt, 40},
               {"ativa_negrito", Txt, 40},
               {"desativa_negrito", Txt, 40},
               {"ativa_comprimido", Txt, 40},
               {"desativa_comprimido", Txt, 40},
               {"ativa_expandido", Txt, 40},
               {"desativa_expandido", Txt, 40},
               {"qrcode", Txt, 60},
               {"largura", Int},
               {"inicializar", Txt, 40},
               {"largura_comprimido", Int}}),
        monta("resumod", nullptr,
              {{"data", Dat},
               {"dia", Txt, 30},
               {"entrada", Flt},
               {"saida", Flt},
               {"saldo", Flt},
               {"acumulado", Flt}},
              {{"data", {"data"}}}),
    };
}

// Builds the first group of compartilhadas(): "sistema" and "tesorel_versao", both keyed by the
// surrogate column and without indexes.
QList<TableDef> montaConfiguracao()
{
    // "tesorel_versao" is the table whose maximum versao completa compares with this module's
    // versao.
    return {
        monta("sistema", nullptr,
              {{"fantasia", Txt, 60},
               {"razao", Txt, 100},
               {"cnpj", Txt, 20},
               {"ie", Txt, 20},
               {"endereco", Txt, 60},
               {"nro", Fix, 10},
               {"complemento", Fix, 15},
               {"bairro", Txt, 30},
               {"cidade", Txt, 30},
               {"uf", Txt, 2},
               {"cep", Txt, 9},
               {"telefone", Txt, 60},
               {"email", Txt, 60},
               {"pagina", Txt, 60},
               {"juro", Flt},
               {"mora", Flt},
               {"multa", Flt},
               {"tolerancia", Int},
               {"codigo", Int},
               {"movimento", Int},
               {"contacaixa", Int},
               {"nf", Int},
               {"filial", Int},
               {"ccvenda", Int},
               {"cccompra", Int},
               {"ccdespesas", Int},
               {"cccaixa", Int},
               {"ccfinanceiras", Int},
               {"contasangria", Int},
               {"codigo_cliente_responsavel_tecnico", Int},
               {"desc_compl1_prod", Txt, 15},
               {"desc_compl2_prod", Txt, 15},
               {"CR_Numero_sequencial", Flt},
               {"CLI_Numero_sequencial", Int}}),
        // Numbered upgrade scripts compare their number with the one row here.
        monta("tesorel_versao", nullptr, {{"versao", Int}}),
    };
}

// Builds the registers group. Tables with a code of their own ("cliente", "produtos", "servicos",
// "funcion", "acesso", "formas", "contas", "cc") declare it Auto and name it as key; the others
// keep codigo as a plain Integer with an index, so many rows can carry the same value.
QList<TableDef> montaCadastros()
{
    // "cliente" and "produtos" also receive a textIndex later, in compartilhadas, after all groups
    // are joined.
    return {
        monta("cliente", "codigo",
              {{"codigo", Auto},
               {"nome", Txt, 80},
               {"endereco", Txt, 50},
               {"numero", Txt, 10},
               {"complemento", Txt, 10},
               {"bairro", Txt, 30},
               {"cep", Txt, 9},
               {"cidade", Txt, 30},
               {"uf", Txt, 2},
               {"fone", Txt, 50},
               {"email", Txt, 60},
               {"cnpj", Txt, 20},
               {"ie", Txt, 20},
               {"im", Txt, 20},
               {"dtnascim", Dat},
               {"pai", Txt, 60},
               {"mae", Txt, 60},
               {"referencia", Txt, 60},
               {"fantasia", Txt, 60},
               {"contato", Txt, 40},
               {"conjuge", Txt, 40},
               {"naturalidade", Txt, 40},
               {"profissao", Txt, 40},
               {"limite", Flt},
               {"limitar", Bool},
               {"datacadastro", Dat},
               {"id", Txt, 13},
               {"pagina", Txt, 80},
               {"cliente", Bool},
               {"fornecedor", Bool},
               {"bloqueio", Bool},
               {"alerta", Bool},
               {"marca", Bool},
               {"email_nfe", Txt, 60},
               {"servico_codigo", Int},
               {"servico_cobrar_taxa", Bool},
               {"email_financeiro", Fix, 100},
               {"codigo_representante", Int},
               {"data_alteracao", Dat},
               {"hora_alteracao", Hor},
               {"obs", Memo}},
              {{"codigo", {"codigo"}},
               {"nome", {"nome"}},
               {"cnpj", {"cnpj"}},
               {"fantasia", {"fantasia"}},
               {"id", {"id"}},
               {"cidade", {"cidade"}}}),
        monta("cliente1", nullptr,
              {{"codigo", Int},
               {"nome", Txt, 80},
               {"descricao", Txt, 40},
               {"telefone", Txt, 15},
               {"email", Txt, 60}},
              {{"codigo", {"codigo"}}}),
        monta("cliente2", nullptr, {{"codigo", Int}, {"descricao", Txt, 60}, {"arquivo", Txt, 30}},
              {{"codigo", {"codigo"}}}),
        monta("cidades", nullptr,
              {{"id", Txt, 7},
               {"codigouf", Txt, 2},
               {"uf", Txt, 2},
               {"codigo", Int},
               {"cidade", Txt, 32}},
              {{"cidade", {"cidade"}}, {"id", {"id"}}}),
        // The description holds 80 characters: the sales and promotions views show it in full.
        monta("produtos", "codigo",
              {{"codigo", Auto},
               {"ref", Txt, 20},
               {"descricao", Txt, 80},
               {"un", Txt, 2},
               {"barra", Txt, 20},
               {"marca", Txt, 30},
               {"custo", Flt},
               {"venda", Flt},
               {"balanca", Bool},
               {"comissao", Flt},
               {"ref1", Txt, 20},
               {"ref2", Txt, 20},
               {"ref3", Txt, 20},
               {"ref4", Txt, 20},
               {"minimo", Flt},
               {"medio", Flt},
               {"similar", Txt, 10},
               {"prateleira", Txt, 20},
               {"box", Txt, 20},
               {"validade", Int},
               {"desconto", Flt},
               {"ncm", Txt, 12},
               {"pis", Flt},
               {"cofins", Flt},
               {"ipi", Flt},
               {"linha", Txt, 40},
               {"cstipi", Txt, 3},
               {"produto", Memo},
               {"aplicacao", Memo},
               {"codigo_grupo", Int},
               {"codigo_anp", Txt, 10},
               {"origem", Int},
               {"data_ultima_atualizacao", Dat},
               {"hora_ultima_atualizacao", Hor},
               {"cstpis_cofins", Txt, 3},
               {"peso_unitario", Flt},
               {"data_ultima_compra", Dat},
               {"data_ultima_venda", Dat},
               {"qtde", Flt},
               {"complemento1", Txt, 30},
               {"complemento2", Txt, 30},
               {"CEST", Txt, 8},
               {"CST_CSOSN_ICMS", Txt, 5},
               {"CFOP", Txt, 5},
               {"UN_Trib", Txt, 6},
               {"Qtde_Trib", Flt},
               {"id_prod", Flt}},
              {{"descricao", {"descricao"}},
               {"ref", {"ref"}},
               {"marca", {"marca"}},
               {"barra", {"barra"}},
               // With the key, so that PostgreSQL walks a group in the order a list shows it.
               {"similar", {"similar", "codigo"}}}),
        monta("servicos", "codigo",
              {{"codigo", Auto},
               {"descricao", Txt, 40},
               {"valor", Flt},
               {"grupo", Txt, 30},
               {"subgrupo", Txt, 30}},
              {{"descricao", {"descricao"}}, {"grupo", {"grupo", "subgrupo"}}}),
        monta("funcion", "codigo",
              {{"codigo", Auto},
               {"nome", Txt, 30},
               {"codenome", Txt, 10},
               {"senha", Txt, 10},
               {"telefone", Txt, 30},
               {"codigo_cc", Int},
               {"salario", Flt},
               {"email", Txt, 60},
               {"cpf", Txt, 20},
               {"comissao", Flt},
               {"codigo_cli_associado", Int},
               {"user_senha", Txt, 80},
               {"id", Txt, 20}},
              {{"nome", {"nome"}}, {"codenome", {"codenome"}}, {"id", {"id"}}}),
        monta("funcion1", nullptr,
              {{"codigo_produto", Int}, {"codigo_funcion", Int}, {"percentual_comissao", Flt}},
              {{"codigo_funcion", {"codigo_funcion"}}}),
        monta("acesso", "codigo", {{"codigo", Auto}, {"descricao", Txt, 60}}),
        monta("acessos", nullptr, {{"codigo", Int}, {"acesso", Int}}, {{"codigo", {"codigo"}}}),
        monta("formas", "codigo",
              {{"codigo", Auto},
               {"descricao", Txt, 21},
               {"atalho", Txt, 1},
               {"evento", Int},
               {"imprimeadicional", Bool},
               {"imprimecarne", Bool},
               {"imprimirtermo", Bool},
               {"prazo_compensacao", Int},
               {"codigo_cliente", Int},
               {"forma_nfe_nfce", Int}},
              {{"descricao", {"descricao"}}}),
        monta("contas", "codigo",
              {{"codigo", Auto},
               {"descricao", Txt, 40},
               {"entrada", Flt},
               {"saida", Flt},
               {"usar_conta", Bool},
               {"conta_codigo_banco", Int},
               {"conta_descricao_banco", Txt, 30},
               {"conta_cedente_agencia", Txt, 5},
               {"conta_cedente_agencia_digito", Txt, 1},
               {"conta_cedente_conta", Txt, 20},
               {"conta_cedente_conta_digito", Txt, 1},
               {"conta_cedente_modalidade", Txt, 10},
               {"conta_cedente_convenio", Txt, 20},
               {"conta_cedente_carteira", Txt, 5},
               {"conta_cedente_tipo_inscricao", Int},
               {"conta_numero_cedente", Txt, 20},
               {"conta_cedente_cnpj", Txt, 20},
               {"conta_cedente_nome", Txt, 60},
               {"conta_cedente_logradouro", Txt, 60},
               {"conta_cedente_numero_res", Txt, 10},
               {"conta_cedente_complemento", Txt, 15},
               {"conta_cedente_bairro", Txt, 30},
               {"conta_cedente_cidade", Txt, 30},
               {"conta_cedente_uf", Txt, 2},
               {"conta_cedente_cep", Txt, 9},
               {"conta_cedente_respon_emissao", Int},
               {"conta_bloqueto_aceite", Bool},
               {"conta_bloqueto_tipo_doc", Txt, 5},
               {"conta_bloqueto_desconto", Flt},
               {"conta_bloqueto_juro", Flt},
               {"conta_bloqueto_multa", Flt},
               {"conta_bloqueto_tolerancia", Int},
               {"conta_bloqueto_imprimir_comprovante", Bool},
               {"conta_bloqueto_imprimir_mensagem", Bool},
               {"conta_bloqueto_layout_impressao", Int},
               {"conta_bloqueto_layout_remessa", Int},
               {"conta_bloqueto_local_pgto", Txt, 50},
               {"conta_bloqueto_mensagem", Txt, 50},
               {"conta_pasta_remessa", Txt, 100},
               {"conta_pasta_retorno", Txt, 100},
               {"conta_pasta_logo", Txt, 100},
               {"conta_pasta_pdf", Txt, 100},
               {"nosso_numero", Int},
               {"remessa_numero", Int}},
              {{"descricao", {"descricao"}}}),
        monta("cc", "codigo",
              {{"codigo", Auto},
               {"descricao", Txt, 40},
               {"entrada", Flt},
               {"saida", Flt},
               {"custo", Bool}},
              {{"descricao", {"descricao"}}}),
        monta("ofertas", nullptr,
              {{"codigo", Int},
               {"ref", Txt, 20},
               {"venda", Flt},
               {"dti", Dat},
               {"hi", Hor},
               {"dtf", Dat},
               {"hf", Hor},
               {"ativo", Bool}},
              {{"codigo", {"codigo"}}}),
        monta("confignf", nullptr,
              {{"operacao", Int},
               {"serie", Txt, 60},
               {"impressao", Int},
               {"senha", Txt, 30},
               {"pastalogo", Txt, 100},
               {"pastafundo", Txt, 100},
               {"pasta", Txt, 100},
               {"cfop", Txt, 5},
               {"desccfop", Txt, 60},
               {"cst", Txt, 3},
               {"obs1", Txt, 100},
               {"obs2", Txt, 100},
               {"obs3", Txt, 100},
               {"obs4", Txt, 100},
               {"obs5", Txt, 100},
               {"obs6", Txt, 100},
               {"pastadownload", Txt, 100},
               {"crt", Int},
               {"smtp_host", Fix, 40},
               {"smtp_porta", Fix, 10},
               {"smtp_user", Fix, 40},
               {"smtp_senha", Fix, 40},
               {"smtp_cc", Fix, 40},
               {"smtp_ssl", Bool},
               {"smtp_enviar", Bool},
               {"email_nf", Fix, 40},
               {"parcelas_duplicata", Bool},
               {"NCM_Padrao", Fix, 12},
               {"smtp_tls", Bool},
               {"ncm_mo", Txt, 12},
               {"aliquota_issqn", Flt},
               {"cfop_mo", Txt, 4},
               {"cfop_despesas", Txt, 4},
               {"ncm_despesas", Txt, 12},
               {"tributos_nacionais", Flt},
               {"tributos_importados", Flt},
               {"IBPT_HOST_Atualizar_NCM", Txt, 100},
               {"NFCE_token", Txt, 50},
               {"NFCE_id_token", Txt, 6},
               {"NFCE_Motivo_Cancelamento", Txt, 50},
               {"NFCE_Emitir_Contingencia", Bool},
               {"NFCe_Servicos_forma", Int},
               {"NFCe_Despesas_forma", Int},
               {"NFCe_NCM_Servicos", Txt, 10},
               {"NFCe_NCM_Despesas", Txt, 10},
               {"NFCe_NCM_produtos", Txt, 10},
               {"CTE_rntrc", Txt, 20},
               {"cte_pasta_schemas", Txt, 100},
               {"NFe_Servicos_forma", Int},
               {"NFe_CFOP_Servicos", Txt, 5},
               {"NFe_NCM_Servicos", Txt, 10},
               {"NFe_CSOSN_Servicos", Txt, 5},
               {"NFe_Despesas_forma", Int},
               {"NFe_CFOP_Despesas", Txt, 5},
               {"NFe_NCM_Despesas", Txt, 10},
               {"NFe_CSOSN_Despesas", Txt, 5},
               {"NFe_CFOP_produtos", Txt, 5},
               {"NFe_NCM_produtos", Txt, 10},
               {"NFe_CSOSN_produtos", Txt, 5},
               {"NFE_Aproveitamento_credito", Bool},
               {"NFE_Aliquota_Aproveitamento_credito", Flt}}),
    };
}

// Builds the financial group. It holds the six tesorel_* tables that completa may create, besides
// tables shared with the suite. Several indexes here are wide on purpose, listing every column a
// query sums or filters, so those queries are answered from the index alone.
QList<TableDef> montaFinanceiras()
{
    // In a composite index the equality columns come first and the range column after them; e.g.
    // "situacao_vencimento" of "cr" is (baixado, anulado, vencimento, ...), so a query fixing
    // baixado and anulado scans vencimento as one contiguous range.
    return {
        monta("cr", "nro",
              {{"nro", Auto},
               {"codigo", Int},
               {"nome", Txt, 60},
               {"data", Dat},
               {"descricao", Txt, 40},
               {"documento", Txt, 13},
               {"vencimento", Dat},
               {"valor", Flt},
               {"baixado", Bool},
               {"anulado", Bool},
               {"dtbaixa", Dat},
               {"vlpgto", Flt},
               {"juro", Flt},
               {"multa", Flt},
               {"dtatualizacao", Dat},
               {"tipo", Int},
               {"jurop", Flt},
               {"multap", Flt},
               {"tolerancia", Int},
               {"movimento", Flt},
               {"movimentocaixa", Flt},
               {"marca", Bool},
               {"cc", Int},
               {"id", Int},
               {"cupom", Int},
               {"forma_pgto", Txt, 20},
               {"codigo_func_responsavel", Int},
               {"filial", Int},
               {"conta", Int},
               {"nosso_numero", Int},
               {"remessa_numero", Int},
               {"vl_abatimento", Flt},
               {"obs", Memo}},
              {{"vencimento", {"vencimento"}},
               {"dtbaixa", {"dtbaixa"}},
               {"data", {"data"}},
               {"nome", {"nome"}},
               {"valor", {"valor"}},
               // A customer's titles; wide enough that the aging of a million open titles sums
               // them by customer from this index alone, in its order (the number for the server,
               // whose indexes do not hold the key by themselves).
               {"codigo",
                {"codigo", "anulado", "baixado", "data", "dtbaixa", "vencimento", "valor", "nro"}},
               {"documento", {"documento"}},
               {"movimento", {"movimento"}},
               {"movimentocaixa", {"movimentocaixa"}},
               // The receivables list of open titles by due date, and its totals and marks, read
               // from this index alone on a book of a million titles: the situation by equality,
               // the period as a range in the list's order, and the summed and counted columns.
               // The cash-flow forecast sums it by due date and account.
               {"situacao_vencimento",
                {"baixado", "anulado", "vencimento", "nro", "valor", "juro", "multa", "marca",
                 "conta"}},
               // The marked titles of a list (their count, total and bulk settlement) are a few
               // among many.
               {"marca", {"marca"}}}),
        monta("cr1", nullptr,
              {{"numero", Int},
               {"data", Dat},
               {"hora", Hor},
               {"descricao", Txt, 80},
               {"funcion", Int}},
              {{"numero", {"numero"}}}),
        monta("cp", "nro",
              {{"nro", Auto},
               {"codigo", Int},
               {"nome", Txt, 60},
               {"data", Dat},
               {"descricao", Txt, 40},
               {"documento", Txt, 13},
               {"vencimento", Dat},
               {"valor", Flt},
               {"juro", Flt},
               {"multa", Flt},
               {"baixado", Bool},
               {"dtbaixa", Dat},
               {"vlpgto", Flt},
               {"tipo", Int},
               {"movimento", Flt},
               {"movimentocaixa", Flt},
               {"cc", Int},
               {"id", Int},
               {"cupom", Int},
               {"compra", Int},
               {"filial", Int},
               {"numero", Txt, 70},
               {"obs", Memo}},
              {{"data", {"data"}},
               {"documento", {"documento"}},
               {"numero", {"numero"}},
               {"vencimento", {"vencimento"}},
               {"dtbaixa", {"dtbaixa"}},
               {"nome", {"nome"}},
               // A supplier's bills, wide enough for the aging as in "cr".
               {"codigo", {"codigo", "baixado", "data", "dtbaixa", "vencimento", "valor", "nro"}},
               {"movimentocaixa", {"movimentocaixa"}},
               // The cash-flow forecast's sums of open bills by due date, from this index alone.
               {"situacao_vencimento", {"baixado", "vencimento", "valor"}}}),
        monta("caixa", "nro",
              {{"nro", Auto},
               {"data", Dat},
               {"hora", Hor},
               {"descricao", Txt, 60},
               {"documento", Txt, 20},
               {"entrada", Flt},
               {"saida", Flt},
               {"forma", Txt, 20},
               {"status", Txt, 10},
               {"origem", Txt, 10},
               {"movimento", Flt},
               {"movimentocaixa", Flt},
               {"id", Int},
               {"terminal", Txt, 30},
               {"caixa", Int},
               {"serial", Txt, 30},
               {"operador", Int},
               {"cc", Int},
               {"cupom", Int},
               {"compra", Int},
               {"filial", Int},
               {"exportado", Bool},
               {"obs", Memo}},
              {{"data", {"data"}},
               {"movimento", {"movimento"}},
               {"movimentocaixa", {"movimentocaixa"}},
               // The cash book's sums over a period (totals, previous balance, daily summary,
               // sums by account, cost centre, form, kind and workstation) read this index
               // alone, never the rows.
               {"data_valores",
                {"data", "entrada", "saida", "caixa", "cc", "id", "forma", "terminal"}}}),
        monta("despesas", "nro",
              {{"nro", Auto},
               {"data", Dat},
               {"descricao", Txt, 40},
               {"documento", Txt, 13},
               {"numero", Txt, 70},
               {"valor", Flt},
               {"forma", Txt, 20},
               {"classe", Int},
               {"movimento", Flt},
               {"movimentocaixa", Flt},
               {"conta", Int},
               {"cc", Int},
               {"codigo_funcionario", Int},
               {"filial", Int},
               {"foto", Blob},
               {"obs", Memo}},
              {{"data", {"data"}},
               {"funcion", {"codigo_funcionario"}},
               {"movimento", {"movimento"}}}),
        monta("desdobra", nullptr,
              {{"codigo", Int},
               {"descricao", Txt, 30},
               {"parcelas", Int},
               {"periodo", Int},
               {"partida", Int},
               {"forma", Txt, 20},
               {"tipo", Int},
               {"vencimento_dia", Int},
               {"inicio_parcelamento_mes_atual", Int},
               {"aplicar_juro", Bool},
               {"com_entrada", Bool}},
              {{"codigo", {"codigo"}}}),
        monta("balanco", "numero",
              {{"numero", Auto},
               {"data", Dat},
               {"descricao", Txt, 60},
               {"estoquecusto", Flt},
               {"estoquevenda", Flt},
               {"cr", Flt},
               {"cp", Flt},
               {"caixa", Flt},
               {"convenio", Flt},
               {"qtde_itens", Flt},
               {"qtde_produtos", Flt}},
              {{"data", {"data"}}}),
        // Customer agreements of another program of the suite; the balance reads the open rows.
        monta("ficha", nullptr,
              {{"codigo", Int},
               {"data", Dat},
               {"vencimento", Dat},
               {"documento", Txt, 13},
               {"descricao", Txt, 60},
               {"debito_liquido", Flt},
               {"credito_liquido", Flt},
               {"baixado", Bool}},
              {{"codigo", {"codigo"}}}),
        // Purchases of the stock program; payables point at them and open their invoice file.
        monta("compra", "numero", {{"numero", Auto}, {"Arquivo_XML", Txt, 100}}),
        // This program's own: the rows of money each of its operations wrote (a settlement's
        // cash row, a payment's expenses), so that a reversal deletes exactly those, and so that
        // an operation whose commit went unanswered is known to be written or not. The suite's
        // other programs neither read nor write it.
        monta("tesorel_operacoes", nullptr,
              {{"operacao", Txt, 36},
               {"tipo", Txt, 20},
               {"titulo", Int},
               {"tabela", Txt, 10},
               {"linha", Int},
               {"data", Dat},
               {"hora", Hor},
               {"terminal", Txt, 30}},
              {{"titulo", {"titulo", "tipo"}},
               {"operacao", {"operacao"}},
               {"linha", {"tabela", "linha"}}}),
        // This program's own, for collection slips: the shop's agreements with its banks, each
        // with its own counters of "nosso número" and of remittance files (drawn as the counters
        // of "sistema" are); the slips issued, one per title; the remittance files written; the
        // return files read.
        monta("tesorel_bancos", "codigo",
              {{"codigo", Auto},
               {"descricao", Txt, 40},
               {"conta", Int},
               {"banco", Txt, 3},
               {"agencia", Txt, 5},
               {"agencia_dv", Txt, 1},
               {"contacorrente", Txt, 12},
               {"conta_dv", Txt, 1},
               {"convenio", Txt, 20},
               {"carteira", Txt, 3},
               {"variacao", Txt, 3},
               {"beneficiario", Txt, 60},
               {"cnpj", Txt, 20},
               {"local_pagamento", Txt, 80},
               {"instrucoes", Txt, 200},
               {"pasta_remessa", Txt, 200},
               {"ultimo_nosso_numero", Flt},
               {"ultima_remessa", Flt}},
              {{"conta", {"conta"}}}),
        monta("tesorel_boletos", nullptr,
              {{"titulo", Int},
               {"banco", Int},
               {"nosso_numero", Flt},
               {"nosso_digitos", Txt, 20},
               {"emissao", Dat},
               {"vencimento", Dat},
               {"valor", Flt},
               {"codigo_barras", Txt, 44},
               {"linha_digitavel", Txt, 47},
               {"remessa", Int},
               {"situacao", Txt, 20},
               {"motivo", Txt, 80}},
              {{"titulo", {"titulo"}}, {"nosso", {"banco", "nosso_digitos"}}}),
        monta("tesorel_remessas", nullptr,
              {{"banco", Int},
               {"numero", Int},
               {"data", Dat},
               {"hora", Hor},
               {"arquivo", Txt, 200},
               {"titulos", Int},
               {"valor", Flt},
               {"conteudo", Memo}},
              {{"banco", {"banco", "numero"}}}),
        monta("tesorel_retornos", nullptr,
              {{"banco", Int},
               {"numero", Int},
               {"resumo", Txt, 40},
               {"data", Dat},
               {"hora", Hor},
               {"arquivo", Txt, 200},
               {"quitados", Int},
               {"operacao", Txt, 36}},
              {{"resumo", {"resumo"}}}),
        // This program's own: the lines of the bank statements imported into the cash book, one
        // per transaction of the bank (its id, or for a CSV statement a key made of the line), and
        // the cash row each was reconciled with.
        monta("tesorel_extrato", nullptr,
              {{"conta", Int},
               {"id_banco", Txt, 80},
               {"data", Dat},
               {"valor", Flt},
               {"descricao", Txt, 80},
               {"documento", Txt, 30},
               {"origem", Txt, 10},
               {"arquivo", Txt, 200},
               {"importado", Dat},
               {"caixa", Int},
               {"conciliado", Dat}},
              {{"conta", {"conta", "data"}},
               {"id_banco", {"conta", "id_banco"}},
               {"caixa", {"caixa"}}}),
    };
}

// Builds the sales group, added last to compartilhadas.
QList<TableDef> montaVendas()
{
    // "cupom1" takes "item" as its Auto key while its numero is a plain indexed Integer, so item
    // numbers run across all receipts. "cupom13", "cupom14" and "cupom15" pair numero with item in
    // one index and also index item alone. The index "turno_numero" of "cupom" lists the column
    // "Turno_Numero": index names and column names are separate strings.
    return {
        monta("pdv", "numero",
              {{"numero", Auto},
               {"codigo", Int},
               {"serie", Txt, 30},
               {"terminal", Txt, 30},
               {"loja", Int},
               {"caixa", Int},
               {"dti", Dat},
               {"hi", Hor},
               {"dtf", Dat},
               {"hf", Hor},
               {"entrada", Flt},
               {"saida", Flt},
               {"saldo", Flt},
               {"abriu", Bool},
               {"fechou", Bool},
               {"cooi", Txt, 10},
               {"coof", Txt, 10},
               {"aprovado", Bool},
               {"obs", Txt, 80}},
              {{"numero", {"numero"}}, {"dti", {"dti"}}}),
        monta("pdv1", nullptr,
              {{"numero", Int},
               {"serie", Txt, 30},
               {"terminal", Txt, 30},
               {"coo", Txt, 10},
               {"data", Dat},
               {"hora", Hor},
               {"entrada", Flt},
               {"saida", Flt},
               {"status", Int},
               {"forma", Txt, 20},
               {"cupom", Int},
               {"evento", Int},
               {"movimento", Flt},
               {"descricao", Txt, 60}},
              {{"numero", {"numero"}}}),
        monta("cupom", "numero",
              {{"numero", Auto},
               {"data", Dat},
               {"hora", Hor},
               {"codigo", Int},
               {"produtos", Flt},
               {"servicos", Flt},
               {"desconto", Flt},
               {"encargos", Flt},
               {"despesas", Flt},
               {"total", Flt},
               {"arredondamento", Flt},
               {"vendedor", Int},
               {"atendente", Int},
               {"movimento", Flt},
               {"terminal", Txt, 25},
               {"id", Flt},
               {"estornado", Bool},
               {"numero_receita_filial", Int},
               {"filial_geradora_da_receita", Int},
               {"nfce_numero", Int},
               {"Turno_Numero", Int}},
              {{"data", {"data"}}, {"turno_numero", {"Turno_Numero"}}}),
        monta("cupom1", "item",
              {{"numero", Int},
               {"item", Auto},
               {"codigo", Int},
               {"qtde", Flt},
               {"valor", Flt},
               {"desconto", Flt}},
              {{"numero", {"numero"}}}),
        monta("cupom2", nullptr,
              {{"numero", Int},
               {"dup", Txt, 13},
               {"venc", Dat},
               {"valor", Flt},
               {"forma", Txt, 20},
               {"pgto", Bool},
               {"evento", Int},
               {"imprimiradicional", Bool},
               {"imprimircarne", Bool},
               {"pgto_com_vale", Bool},
               {"numero_do_vale", Txt, 13}},
              {{"numero", {"numero"}}}),
        monta("cupom3", nullptr,
              {{"numero", Int},
               {"codigo", Int},
               {"descricao", Txt, 40},
               {"valor", Flt},
               {"desconto", Flt},
               {"vlliquido", Flt},
               {"issqn", Flt},
               {"tempo", Flt},
               {"funcion", Int},
               {"un", Txt, 2},
               {"qtde", Flt}},
              {{"numero", {"numero"}}}),
        monta("cupom13", nullptr, {{"numero", Int}, {"item", Int}, {"serie", Txt, 30}},
              {{"numero", {"numero", "item"}}, {"item", {"item"}}}),
        monta("cupom14", nullptr, {{"numero", Int}, {"item", Int}, {"qtde_devolvida", Flt}},
              {{"numero", {"numero", "item"}}, {"item", {"item"}}}),
        monta("cupom15", nullptr, {{"numero", Int}, {"item", Int}, {"codigo_vendedor", Int}},
              {{"numero", {"numero", "item"}}, {"item", {"item"}}}),
    };
}

} // namespace

// Returns the shared tables in the order configuration, registers, financial, sales; the reference
// and the TableDefs in it stay valid for the life of the program.
const QList<TableDef> &compartilhadas()
{
    // The lambda runs once, on the first call, and the static holds its result; the list is never
    // changed afterwards, so pointers into it, as tabela returns, do not dangle.
    static const QList<TableDef> tabelas = [] {
        // The group order fixes the order of the joined list and therefore the search order of
        // tabela within it.
        QList<TableDef> t = montaConfiguracao();
        // Each += appends a whole group after the previous one.
        t += montaCadastros();
        t += montaFinanceiras();
        // The text-index loops below run only after all four groups are joined, since they search
        // the joined list by name.
        t += montaVendas();
        // The party search looks for words in these seven columns of a register that may hold
        // hundreds of thousands of parties.
        for (TableDef &d : t)
            if (d.name == QLatin1String("cliente"))
                d.textIndex = {QStringLiteral("nome"),    QStringLiteral("fantasia"),
                               QStringLiteral("cidade"),  QStringLiteral("bairro"),
                               QStringLiteral("contato"), QStringLiteral("referencia"),
                               QStringLiteral("endereco")};
        // The product search looks for words in the product's memo, on a catalogue that may
        // hold a hundred thousand products.
        for (TableDef &d : t)
            if (d.name == QLatin1String("produtos"))
                d.textIndex = {QStringLiteral("produto")};
        // Returned by value into the static, which then owns the joined list with the text indexes
        // already set.
        return t;
    }();
    // Every call after the first returns this same object.
    return tabelas;
}

// Returns the tables of montaLocais, built once on first call and kept for the life of the
// program, like compartilhadas.
const QList<TableDef> &locais()
{
    // Built once; later calls return the same list.
    static const QList<TableDef> tabelas = montaLocais();
    return tabelas;
}

// Finds a declaration by name without regard to case, shared tables first, then local ones; e.g.
// tabela(u"CLIENTE") returns the "cliente" declaration, and a name in neither list gives nullptr.
// The pointer refers into a static list and stays valid.
const TableDef *tabela(QStringView nome)
{
    // The shared list is searched first, so if a name were declared in both lists the shared
    // declaration would be returned.
    for (const QList<TableDef> *lista : {&compartilhadas(), &locais()})
        for (const TableDef &t : *lista)
            if (t.name.compare(nome, Qt::CaseInsensitive) == 0)
                return &t;
    // Reached when no declaration matches; callers must test for null before use.
    return nullptr;
}

// Brings an existing database up to this program's tables. It creates any of its six own tables
// that are missing and raises tesorel_versao when the stored number is below versao, both in one
// transaction. It returns without opening a transaction when there is nothing to do. On failure it
// throws a Terro naming the missing tables.
void completa(tesorel::store::Database &db)
{
    using namespace tesorel::store;
    // All six names are declared in montaFinanceiras, so none of these lookups gives null; the
    // array order is also the order of creation.
    const TableDef *proprias[] = {tabela(u"tesorel_operacoes"), tabela(u"tesorel_bancos"),
                                  tabela(u"tesorel_boletos"),   tabela(u"tesorel_remessas"),
                                  tabela(u"tesorel_retornos"),  tabela(u"tesorel_extrato")};
    // Asked afresh: the connection's memory of what exists would keep "missing" after the creation.
    auto existe = [&db](const QString &nome) {
        // A row found gives a valid QVariant and no row an invalid one: SQLite is asked through
        // sqlite_master, every other engine through PostgreSQL's pg_class, each by exact name.
        return db
            .scalar(db.engine() == Engine::SQLite
                        ? QStringLiteral("SELECT 1 FROM sqlite_master WHERE name=?")
                        : QStringLiteral("SELECT 1 FROM pg_class WHERE relname=?"),
                    {nome})
            .isValid();
    };
    // Names of own tables absent from the database, in the order of proprias.
    QStringList faltam;
    // Each table is checked on its own, so a database holding some of them gets only the rest
    // created.
    for (const TableDef *t : proprias)
        if (!existe(t->name))
            faltam << t->name;
    // Checked through the connection's own existence test; this function never creates
    // tesorel_versao, so with the table absent, antiga stays false and no version is written.
    const bool temversao = db.existe(QStringLiteral("tesorel_versao"));
    // E.g. a stored maximum of 3 with versao 4 makes antiga true, and 4 makes it false; on an
    // empty table max gives NULL, which toInt reads as 0.
    const bool antiga =
        temversao &&
        db.scalar(QStringLiteral("SELECT max(versao) FROM tesorel_versao")).toInt() < versao;
    // Nothing is missing and the version is current: no transaction is opened and nothing is
    // written.
    if (faltam.isEmpty() && !antiga)
        return;
    // Every exception of type Terro thrown inside, by the creation, the update or the commit, is
    // turned into the single message below.
    try {
        // The creations and the version update share this one transaction, and confirma is reached
        // only after every statement has run without throwing.
        Transacao t(db);
        // Iterates proprias rather than faltam, so the tables are created in the fixed declared
        // order whatever order faltam holds.
        for (const TableDef *d : proprias)
            if (faltam.contains(d->name))
                for (const QString &c : createTableStatements(*d, db.engine()))
                    db.exec(c);
        // The update has no WHERE clause, so it writes versao into every row of tesorel_versao.
        if (antiga)
            db.exec(QStringLiteral("UPDATE tesorel_versao SET versao = ?"), {versao});
        // Reached only after every statement has run.
        t.confirma();
    } catch (const Terro &e) {
        // The message joins the missing names with ", " and appends the original error text; e.g.
        // faltam {"tesorel_bancos", "tesorel_boletos"} gives "tesorel_bancos, tesorel_boletos" as
        // %1.
        throw Terro(QStringLiteral("O banco de dados não tem a tabela %1 desta versão do Tesorel "
                                   "e ela não pôde ser criada: %2")
                        .arg(faltam.join(QStringLiteral(", ")), e.mensagem()));
    }
}

} // namespace esquema
