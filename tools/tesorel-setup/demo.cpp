/*
 * Generates a demo shop's data (parties, products, offers, receivables, payables, expenses, the
 * cash book, register shifts, sales and their detail tables) and writes it table by table through
 * Gravador. Rows are not kept in memory. Builders such as parte, produto, tituloCr, tituloCp,
 * despesa, turno and venda rebuild a row from a Sorteio seeded by the row kind and its index, so
 * writers of linked tables call the same builder and get the same row. The constructor sizes every
 * table and lays out the shared movement numbers. grava runs the writers in order, and
 * gravaBalancos, which runs last, reads the totals the earlier writers accumulate.
 */
#include "tools/tesorel-setup/demo.h"

#include "common/ufuncoes.h"
#include "data/schema/esquema.h"
#include "platform/fiscal/documents.h"

#include <cmath>

using tesorel::store::Database;

namespace {

// Seed shared by every stream; changing it changes every generated row.
constexpr quint64 semente = 0x7E50'2E1DULL;

// Kinds of drawing: each row kind has its own stream, so that adding a column to one never moves
// the numbers of another.
enum Tipo : quint64 {
    // Values start at 1 and each later kind takes the next one. New kinds go at the end, so the
    // values, and therefore the streams, of the existing kinds stay as they are.
    kParte = 1,
    kNomeParte,
    kProduto,
    kCr,
    kCp,
    kDespesa,
    kManual,
    kTransferencia,
    kVenda,
    kTurno,
    kContato,
    kOferta,
    kFicha,
    kComissao,
    kBalanco,
};

QString L(const char *t)
{
    return QString::fromLatin1(t);
}
// Rounds to cents; r3 below keeps three decimals for weighed quantities. For example, r2(12.3456)
// is 12.35 and r3(12.3456) is 12.346.
double r2(double v)
{
    return std::round(v * 100.0) / 100.0;
}
double r3(double v)
{
    return std::round(v * 1000.0) / 1000.0;
}
QVariant nulo()
{
    return QVariant();
}
QVariant ouNulo(const QString &t)
{
    return t.isEmpty() ? QVariant() : QVariant(t);
}
QTime horaEntre(Sorteio &s, int de, int ate)
{
    // Braces: the three draws happen in this order whatever the compiler.
    return QTime{s.entre(de, ate), s.entre(0, 59), s.entre(0, 59)};
}
// Cuts to n characters and then trims, so a cut that ends on a space drops it: RUA DAS FLORES cut
// to 4 is RUA, not "RUA ". A text of n characters or fewer is returned untouched and untrimmed.
QString corta(const QString &t, int n)
{
    return t.size() > n ? t.left(n).trimmed() : t;
}

// Name pools for nomePessoa. The first-name lists are split by sex so that parte can give a person
// names that match the drawn sex.
const char *const nomesMasculinos[] = {
    "JOSE",    "JOAO",     "ANTONIO",  "FRANCISCO", "CARLOS",   "PAULO",     "PEDRO",
    "LUCAS",   "LUIZ",     "MARCOS",   "GABRIEL",   "RAFAEL",   "DANIEL",    "MARCELO",
    "BRUNO",   "EDUARDO",  "FELIPE",   "RAIMUNDO",  "RODRIGO",  "MANOEL",    "MATEUS",
    "ANDRE",   "FERNANDO", "FABIO",    "LEONARDO",  "GUSTAVO",  "GUILHERME", "LEANDRO",
    "TIAGO",   "ANDERSON", "RICARDO",  "MARCIO",    "JORGE",    "SEBASTIAO", "ALEXANDRE",
    "ROBERTO", "EDSON",    "DIEGO",    "VITOR",     "SERGIO",   "CLAUDIO",   "RENATO",
    "IGOR",    "SAMUEL",   "HENRIQUE", "OTAVIO",    "BENEDITO", "WAGNER"};
const char *const nomesFemininos[] = {
    "MARIA",     "ANA",      "FRANCISCA", "ANTONIA",   "ADRIANA", "JULIANA", "MARCIA",
    "FERNANDA",  "PATRICIA", "ALINE",     "SANDRA",    "CAMILA",  "AMANDA",  "BRUNA",
    "JESSICA",   "LETICIA",  "JULIA",     "LUCIANA",   "VANESSA", "MARIANA", "GABRIELA",
    "VERA",      "VITORIA",  "LARISSA",   "CLAUDIA",   "BEATRIZ", "LUANA",   "RITA",
    "SONIA",     "RENATA",   "ELIANE",    "JOSEFA",    "SIMONE",  "NATALIA", "CRISTIANE",
    "CARLA",     "DEBORA",   "ROSANGELA", "JAQUELINE", "ROSA",    "DANIELA", "APARECIDA",
    "TEREZINHA", "REGINA",   "HELENA",    "ISABEL",    "LUCIA",   "RAQUEL"};
const char *const meiosMasculinos[] = {"CARLOS",  "HENRIQUE", "AUGUSTO", "EDUARDO",
                                       "ANTONIO", "PAULO",    "ROBERTO", "LUIZ"};
const char *const meiosFemininos[] = {"APARECIDA", "CRISTINA", "HELENA", "LUIZA",
                                      "FERNANDA",  "CAROLINA", "PAULA",  "EDUARDA"};
const char *const sobrenomes[] = {
    "SILVA",   "SANTOS",     "OLIVEIRA", "SOUZA",     "RODRIGUES",  "FERREIRA", "ALVES",
    "PEREIRA", "LIMA",       "GOMES",    "COSTA",     "RIBEIRO",    "MARTINS",  "CARVALHO",
    "ALMEIDA", "LOPES",      "SOARES",   "FERNANDES", "VIEIRA",     "BARBOSA",  "ROCHA",
    "DIAS",    "NASCIMENTO", "ANDRADE",  "MOREIRA",   "NUNES",      "MARQUES",  "MACHADO",
    "MENDES",  "FREITAS",    "CARDOSO",  "RAMOS",     "GONCALVES",  "SANTANA",  "TEIXEIRA",
    "ARAUJO",  "PINTO",      "CORREIA",  "MOURA",     "CAVALCANTI", "MONTEIRO", "CAMPOS",
    "BATISTA", "MIRANDA",    "FARIAS",   "CASTRO",    "BORGES",     "PIRES",    "REIS",
    "MELO",    "DUARTE",     "BARROS",   "AZEVEDO",   "CUNHA"};
// Branch of trade. nome goes into company names and, lower-cased, into a company's profession
// column; curto goes into the trade name.
struct Ramo {
    const char *nome;
    const char *curto;
};
const Ramo ramos[] = {{"MATERIAIS DE CONSTRUCAO", "MATERIAIS"},
                      {"ALIMENTOS", "ALIMENTOS"},
                      {"TECIDOS", "TECIDOS"},
                      {"FERRAGENS", "FERRAGENS"},
                      {"PAPELARIA", "PAPELARIA"},
                      {"AUTO PECAS", "AUTO PECAS"},
                      {"BEBIDAS", "BEBIDAS"},
                      {"INFORMATICA", "INFORMATICA"},
                      {"CALCADOS", "CALCADOS"},
                      {"COSMETICOS", "COSMETICOS"},
                      {"EMBALAGENS", "EMBALAGENS"},
                      {"PRODUTOS DE LIMPEZA", "LIMPEZA"},
                      {"MATERIAL ELETRICO", "ELETRICA"},
                      {"TINTAS", "TINTAS"}};
const char *const palavrasFantasia[] = {
    "PRIMAVERA", "ESTRELA", "NOVA ERA", "UNIAO",    "CENTRAL",   "BOA VISTA",  "SAO JORGE",
    "PROGRESSO", "IDEAL",   "AVENIDA",  "BRASIL",   "PAULISTA",  "ALIANCA",    "DIAMANTE",
    "REAL",      "FENIX",   "AURORA",   "TROPICAL", "NORTE SUL", "BANDEIRANTE"};
// Repeated entries weight the draw: LTDA is four of the seven entries.
const char *const formasJuridicas[] = {"LTDA", "LTDA", "LTDA", "LTDA ME", "EIRELI", "ME", "S/A"};
// RUA fills four of the ten slots and AVENIDA two, so most drawn streets are RUA.
const char *const tiposLogradouro[] = {"RUA",     "RUA",      "RUA",     "RUA",   "AVENIDA",
                                       "AVENIDA", "TRAVESSA", "ALAMEDA", "PRACA", "ESTRADA"};
const char *const logradouros[] = {"SETE DE SETEMBRO",
                                   "QUINZE DE NOVEMBRO",
                                   "TIRADENTES",
                                   "DOM PEDRO II",
                                   "BARAO DE JAGUARA",
                                   "SANTOS DUMONT",
                                   "GETULIO VARGAS",
                                   "JOSE BONIFACIO",
                                   "RUI BARBOSA",
                                   "MARECHAL DEODORO",
                                   "DUQUE DE CAXIAS",
                                   "DAS FLORES",
                                   "DOS IPES",
                                   "DAS PALMEIRAS",
                                   "SAO JOSE",
                                   "SANTA CATARINA",
                                   "BRASIL",
                                   "CAMPOS SALES",
                                   "JOAO PESSOA",
                                   "CASTRO ALVES",
                                   "MONTEIRO LOBATO",
                                   "CARLOS GOMES",
                                   "ANCHIETA",
                                   "PRINCESA ISABEL",
                                   "BENJAMIN CONSTANT",
                                   "OLAVO BILAC",
                                   "DAS ACACIAS",
                                   "DOS BANDEIRANTES",
                                   "PADRE ANCHIETA",
                                   "VISCONDE DE TAUNAY",
                                   "CORONEL QUIRINO",
                                   "DOUTOR MORAES SALES"};
const char *const bairros[] = {"CENTRO",
                               "JARDIM AMERICA",
                               "VILA NOVA",
                               "JARDIM DAS FLORES",
                               "BOM RETIRO",
                               "VILA INDUSTRIAL",
                               "JARDIM PAULISTA",
                               "PARQUE INDUSTRIAL",
                               "CAMBUI",
                               "TAQUARAL",
                               "BOTAFOGO",
                               "JARDIM EUROPA",
                               "VILA ITAPURA",
                               "JARDIM PROENCA",
                               "NOVA CAMPINAS",
                               "JARDIM CHAPADAO",
                               "PARQUE DOS ESTADOS",
                               "SANTA TEREZINHA",
                               "JARDIM IPIRANGA",
                               "VILA MARIANA",
                               "JARDIM SAO PAULO",
                               "CIDADE NOVA",
                               "SAO BERNARDO",
                               "VILA REAL"};
const char *const complementos[] = {"CASA 2", "APTO 12", "APTO 304", "BLOCO B",
                                    "FUNDOS", "SALA 3",  "LOJA 1"};
const char *const profissoes[] = {
    "comerciante", "professora",  "motorista",  "pedreiro",     "enfermeira",       "aposentado",
    "vendedor",    "eletricista", "autonomo",   "cabeleireira", "estudante",        "mecanico",
    "do lar",      "contador",    "agricultor", "costureira",   "servidor publico", "tecnico"};
const char *const cargosContato[] = {"COMPRAS", "FINANCEIRO", "GERENTE", "VENDAS", "PROPRIETARIO"};
const char *const dominios[] = {"example.com", "example.net", "example.org"};

// First two digits of the postcodes of each state, and its main area code.
struct Regiao {
    const char *uf;
    // cepDe and cepAte bound the two-digit postcode prefix drawn for parties outside the company's
    // own city. ddd is the area code those parties get, except in SP, where parte draws 11 to 19.
    int cepDe, cepAte;
    int ddd;
};
const Regiao regioes[] = {
    {"SP", 1, 19, 11},  {"RJ", 20, 28, 21}, {"ES", 29, 29, 27}, {"MG", 30, 39, 31},
    {"BA", 40, 48, 71}, {"SE", 49, 49, 79}, {"PE", 50, 56, 81}, {"AL", 57, 57, 82},
    {"PB", 58, 58, 83}, {"RN", 59, 59, 84}, {"CE", 60, 63, 85}, {"PI", 64, 64, 86},
    {"MA", 65, 65, 98}, {"PA", 66, 68, 91}, {"AP", 68, 68, 96}, {"AM", 69, 69, 92},
    {"RR", 69, 69, 95}, {"AC", 69, 69, 68}, {"DF", 70, 72, 61}, {"GO", 72, 76, 62},
    {"TO", 77, 77, 63}, {"MT", 78, 78, 65}, {"RO", 76, 76, 69}, {"MS", 79, 79, 67},
    {"PR", 80, 87, 41}, {"SC", 88, 89, 48}, {"RS", 90, 99, 51}};

// Looks up a state's row. An unknown code falls back to the first row, so such a party gets that
// row's postcode range and area code.
const Regiao &regiao(const QString &uf)
{
    for (const Regiao &r : regioes)
        if (uf == QLatin1String(r.uf))
            return r;
    return regioes[0];
}

struct Categoria {
    const char *tipo;
    const char *un;
    const char *linha;
    const char *ncm;
    // custoMin and custoMax bound the drawn cost. balanca marks goods sold by weight, which get
    // three-decimal quantities both in stock and in sales.
    double custoMin, custoMax;
    bool balanca;
    // baseProduto draws a brand from 0 to 2 and a variant from 0 to 3, so these arrays must keep
    // three and four entries.
    const char *marcas[3];
    const char *variantes[4];
};
// Indexed by baseProduto. A category's position plus one also becomes the product's similar code
// and its group code.
const Categoria categorias[] = {
    {"ARROZ TIPO 1",
     "PC",
     "ALIMENTOS",
     "10063021",
     4,
     25,
     false,
     {"CAMIL", "TIO JOAO", "PRATO FINO"},
     {"1KG", "2KG", "5KG", "PARBOILIZADO 5KG"}},
    {"FEIJAO CARIOCA",
     "PC",
     "ALIMENTOS",
     "07133319",
     5,
     12,
     false,
     {"CAMIL", "KICALDO", "BROTO LEGAL"},
     {"1KG", "2KG", "TIPO 1 1KG", "500G"}},
    {"CAFE TORRADO E MOIDO",
     "PC",
     "ALIMENTOS",
     "09012100",
     8,
     25,
     false,
     {"PILAO", "MELITTA", "3 CORACOES"},
     {"250G", "500G", "EXTRA FORTE 500G", "GOURMET 250G"}},
    {"OLEO DE SOJA",
     "UN",
     "ALIMENTOS",
     "15079011",
     4,
     9,
     false,
     {"SOYA", "LIZA", "COCAMAR"},
     {"900ML", "1,5L", "900ML CX", "PET 900ML"}},
    {"ACUCAR REFINADO",
     "PC",
     "ALIMENTOS",
     "17019900",
     3,
     8,
     false,
     {"UNIAO", "CARAVELAS", "DA BARRA"},
     {"1KG", "2KG", "5KG", "ORGANICO 1KG"}},
    {"DETERGENTE LIQUIDO",
     "UN",
     "LIMPEZA",
     "34022000",
     1,
     3,
     false,
     {"YPE", "LIMPOL", "MINUANO"},
     {"500ML NEUTRO", "500ML LIMAO", "500ML COCO", "5L NEUTRO"}},
    {"SABAO EM PO",
     "CX",
     "LIMPEZA",
     "34022000",
     6,
     25,
     false,
     {"OMO", "ACE", "TIXAN"},
     {"800G", "1,6KG", "2KG", "4KG"}},
    {"PAPEL HIGIENICO",
     "PC",
     "HIGIENE",
     "48181000",
     6,
     25,
     false,
     {"NEVE", "PERSONAL", "SCOTT"},
     {"4 ROLOS", "12 ROLOS", "FOLHA DUPLA 12 ROLOS", "30M 16 ROLOS"}},
    {"REFRIGERANTE",
     "UN",
     "BEBIDAS",
     "22021000",
     2,
     7,
     false,
     {"COCA COLA", "GUARANA ANTARCTICA", "FANTA"},
     {"2L", "600ML", "LATA 350ML", "1,5L"}},
    {"CERVEJA",
     "UN",
     "BEBIDAS",
     "22030000",
     2,
     6,
     false,
     {"SKOL", "BRAHMA", "ITAIPAVA"},
     {"LATA 350ML", "LONG NECK 355ML", "LATAO 473ML", "600ML"}},
    {"MARTELO DE UNHA",
     "UN",
     "FERRAMENTAS",
     "82052000",
     15,
     60,
     false,
     {"TRAMONTINA", "VONDER", "GEDORE"},
     {"23MM", "25MM", "27MM", "CABO FIBRA"}},
    {"CHAVE DE FENDA",
     "UN",
     "FERRAMENTAS",
     "82054000",
     4,
     25,
     false,
     {"TRAMONTINA", "VONDER", "STANLEY"},
     {"1/8 X 4", "3/16 X 5", "1/4 X 6", "5/16 X 8"}},
    {"PARAFUSO SEXTAVADO",
     "CX",
     "FERRAGENS",
     "73181500",
     8,
     40,
     false,
     {"CISER", "BELENUS", "METALURGICA"},
     {"1/4 X 1 C/100", "5/16 X 2 C/50", "3/8 X 2 C/50", "1/2 X 3 C/25"}},
    {"LAMPADA LED BULBO",
     "UN",
     "ELETRICA",
     "85395000",
     5,
     20,
     false,
     {"PHILIPS", "OSRAM", "ELGIN"},
     {"9W BIVOLT", "12W BIVOLT", "15W BIVOLT", "20W BIVOLT"}},
    {"FITA ISOLANTE",
     "UN",
     "ELETRICA",
     "39191010",
     2,
     12,
     false,
     {"3M", "TIGRE", "PIRELLI"},
     {"10M", "20M", "AUTOFUSAO 10M", "COLORIDA 5M"}},
    {"CABO FLEXIVEL",
     "RL",
     "ELETRICA",
     "85444900",
     80,
     400,
     false,
     {"SIL", "CORFIO", "COBRECOM"},
     {"1,5MM 100M", "2,5MM 100M", "4MM 100M", "6MM 100M"}},
    {"TINTA ACRILICA",
     "GL",
     "TINTAS",
     "32091010",
     40,
     350,
     false,
     {"SUVINIL", "CORAL", "LUKSCOLOR"},
     {"BRANCO NEVE 3,6L", "BRANCO NEVE 18L", "PALHA 3,6L", "CINZA 18L"}},
    {"CIMENTO CP II",
     "SC",
     "CONSTRUCAO",
     "25232910",
     25,
     40,
     false,
     {"VOTORAN", "CAUE", "ITAMBE"},
     {"25KG", "50KG", "E32 50KG", "F32 50KG"}},
    {"CADERNO UNIVERSITARIO",
     "UN",
     "PAPELARIA",
     "48202000",
     6,
     30,
     false,
     {"TILIBRA", "FORONI", "JANDAIA"},
     {"96 FOLHAS", "200 FOLHAS", "10 MATERIAS", "CAPA DURA 80F"}},
    {"CANETA ESFEROGRAFICA",
     "UN",
     "PAPELARIA",
     "96081000",
     1,
     4,
     false,
     {"BIC", "FABER CASTELL", "PILOT"},
     {"AZUL", "PRETA", "VERMELHA", "CX 50 AZUL"}},
    {"QUEIJO MUSSARELA",
     "KG",
     "FRIOS",
     "04061010",
     25,
     45,
     true,
     {"TIROLEZ", "PRESIDENT", "SCALA"},
     {"FATIADO", "PECA", "RALADO", "LIGHT"}},
    {"PRESUNTO COZIDO",
     "KG",
     "FRIOS",
     "16024900",
     18,
     35,
     true,
     {"SADIA", "PERDIGAO", "SEARA"},
     {"FATIADO", "PECA", "SEM CAPA", "LIGHT"}},
    {"BANANA NANICA",
     "KG",
     "HORTIFRUTI",
     "08039000",
     2,
     5,
     true,
     {"CEASA", "PRODUTOR LOCAL", "ORGANICA"},
     {"CLIMATIZADA", "VERDE", "MADURA", "PENCA"}},
    {"TOMATE",
     "KG",
     "HORTIFRUTI",
     "07020000",
     3,
     8,
     true,
     {"CEASA", "PRODUTOR LOCAL", "ORGANICO"},
     {"ITALIANO", "CARMEM", "CEREJA", "SALADA"}},
    {"SHAMPOO",
     "UN",
     "HIGIENE",
     "33051000",
     6,
     25,
     false,
     {"SEDA", "PANTENE", "ELSEVE"},
     {"325ML", "400ML", "ANTICASPA 200ML", "CACHOS 325ML"}},
    {"CREME DENTAL",
     "UN",
     "HIGIENE",
     "33061000",
     2,
     9,
     false,
     {"COLGATE", "SORRISO", "CLOSE UP"},
     {"90G", "70G", "TRIPLA ACAO 90G", "BRANQUEADOR 70G"}},
    {"PILHA ALCALINA",
     "CT",
     "ELETRICA",
     "85061010",
     8,
     30,
     false,
     {"DURACELL", "RAYOVAC", "ELGIN"},
     {"AA C/4", "AAA C/4", "AA C/2", "9V"}},
    {"TORNEIRA DE PAREDE",
     "UN",
     "HIDRAULICA",
     "84818019",
     15,
     120,
     false,
     {"DOCOL", "FABRIMAR", "DECA"},
     {"1/2 CROMADA", "3/4 CROMADA", "PLASTICA 1/2", "JARDIM 3/4"}},
    {"TUBO PVC SOLDAVEL",
     "BR",
     "HIDRAULICA",
     "39172300",
     12,
     60,
     false,
     {"TIGRE", "AMANCO", "KRONA"},
     {"20MM 6M", "25MM 6M", "32MM 6M", "50MM 6M"}},
    {"CHUVEIRO ELETRICO",
     "UN",
     "ELETRICA",
     "85161000",
     30,
     180,
     false,
     {"LORENZETTI", "FAME", "HYDRA"},
     {"127V 5500W", "220V 6800W", "220V 7500W", "DUCHA 220V"}},
};

struct TipoDespesa {
    const char *descricao;
    int cc;
    // cc is the cost centre the expense type is booked to, and codes 6 to 9 match the literal
    // centres of centrosPadrao. min and max bound the drawn value.
    double min, max;
};
const TipoDespesa tiposDespesa[] = {
    {"ENERGIA ELETRICA", padrao::ccDespesas, 150, 900},
    {"AGUA E ESGOTO", padrao::ccDespesas, 40, 250},
    {"TELEFONE E INTERNET", padrao::ccDespesas, 90, 300},
    {"ALUGUEL DA LOJA", padrao::ccDespesas, 2500, 4500},
    {"MATERIAL DE LIMPEZA", padrao::ccDespesas, 20, 200},
    {"MATERIAL DE ESCRITORIO", padrao::ccDespesas, 15, 150},
    {"COMBUSTIVEL", 9, 50, 400},
    {"MANUTENCAO DO PREDIO", 8, 80, 1500},
    {"FRETE DE MERCADORIAS", 9, 60, 800},
    {"SALARIOS", 6, 1500, 3500},
    {"VALE TRANSPORTE", 6, 100, 400},
    {"SIMPLES NACIONAL", 7, 300, 3000},
    {"TAXAS BANCARIAS", padrao::ccFinanceiras, 10, 80},
    {"LANCHES E CAFE", padrao::ccDespesas, 10, 60},
};

struct Servico {
    const char *descricao;
    double valor;
    const char *grupo;
    const char *subgrupo;
};
// A service's code is its 1-based position. Sales draw codes 1 to 7, and the eighth entry is the
// monthly fee that some persons are enrolled in.
const Servico servicos[] = {
    {"INSTALACAO DE CHUVEIRO", 80, "INSTALACOES", "ELETRICA"},
    {"INSTALACAO DE TORNEIRA", 60, "INSTALACOES", "HIDRAULICA"},
    {"MONTAGEM DE MOVEIS", 150, "MONTAGEM", "MOVEIS"},
    {"ENTREGA EM DOMICILIO", 15, "ENTREGAS", "LOCAL"},
    {"ENTREGA REGIONAL", 45, "ENTREGAS", "REGIONAL"},
    {"MISTURA DE TINTA", 10, "TINTAS", "MISTURA"},
    {"CONSERTO DE FERRAMENTAS", 45, "OFICINA", "FERRAMENTAS"},
    {"MENSALIDADE CLUBE DE DESCONTOS", 19.9, "ASSINATURAS", "CLUBE"},
};
// Code of the last entry of servicos. venda draws only codes below it, so the fee appears only on
// parties, through servico_codigo, and never on a sale.
constexpr int servicoMensalidade = 8;

// Employees: 1 and 2 sign in; the others sell and work the registers.
constexpr int funcAdmin = 1; // administrador()
constexpr int funcCaixa = 2;
// The two sellers. They get the commission table, appear as sellers on sales and on item rows, and
// act as some clients' and titles' representatives.
constexpr int funcVendedores[] = {3, 4};
constexpr int funcCaixa2 = 5;

// Accounts of the demo company.
constexpr int contaBanco = 2;

// Indexes nomesFormaVenda, so both lists must keep the same order.
enum FormaVenda { Dinheiro, Debito, Credito, Pix };
const char *const nomesFormaVenda[] = {"DINHEIRO", "CARTAO DEBITO", "CARTAO CREDITO", "PIX"};

} // namespace

// --- What one row is made of --------------------------------------------------------------------

struct Demo::Parte {
    // The flags follow from the code in parte: every fifth code is a company and a supplier, and
    // only companies whose code ends in 0 are also clients.
    bool empresa = false, cliente = false, fornecedor = false, feminino = false;
    // For persons, cnpj holds a formatted CPF and ie an identity-card number.
    QString nome, fantasia, endereco, numero, complemento, bairro, cep, cidade, uf, fone, email,
        cnpj, ie, pai, mae, contato, conjuge, naturalidade, profissao, referencia, pagina;
    QDate nascimento, cadastro, alteracao;
    double limite = 0;
    bool limitar = false, bloqueio = false, alerta = false;
    // 0 means none; otherwise this is a seller's employee code, written as codigo_representante.
    int representante = 0;
    // 0 means none; enrolled persons hold servicoMensalidade.
    int servico = 0;
};

struct Demo::Produto {
    int categoria = 0;
    QString descricao, ref, barra, marca, un, linha, ncm, similar, prateleira, box;
    // qtde may be negative, for stock sold past zero. Only positive stock counts in the totals of
    // gravaProdutos.
    double custo = 0, venda = 0, qtde = 0, minimo = 0, medio = 0, comissao = 0, desconto = 0;
    bool balanca = false;
    // Shelf life in days. 0 marks lines without expiry and is written as NULL.
    int validade = 0;
    QDate ultimaCompra, ultimaVenda;
};

struct Demo::TituloCr {
    int nro = 0;
    int cliente = 0;
    QString nome, descricao, forma, formaBaixa, documento;
    QDate data, vencimento, baixa, atualizacao;
    QTime hora, horaBaixa;
    double valor = 0, juro = 0, multa = 0, pago = 0;
    // 1 for a cheque, 2 for cash, 0 for the other forms, as tituloCr sets it.
    int tipo = 0;
    enum { Aberto, Baixado, Anulado } situacao = Aberto;
    bool atualizado = false; // late, with charges brought up to date
    int operador = 1, responsavel = 0;
    // movimento is the entry's number (2 × nro − 1) and movimentoBaixa is the settlement cash
    // row's number (2 × nro).
    qint64 movimento = 0, movimentoBaixa = 0;
    bool boleto = false;
};

struct Demo::TituloCp {
    // The first of the four movement numbers the payable owns: entry, cash row, payment row and
    // charges row.
    qint64 nro = 0;
    int fornecedor = 0;
    QString nome, descricao, documento, numero, formaBaixa;
    QDate data, vencimento, baixa;
    QTime horaBaixa;
    double valor = 0, pago = 0;
    int tipo = 0;
    bool baixado = false;
    bool compra = false;
    // Account the payment leaves from: contaBanco or the cash account.
    int conta = 1;
};

struct Demo::Despesa {
    // Consecutive movement numbers: m1 for the entry and m2 for its cash row.
    qint64 m1 = 0, m2 = 0;
    QString descricao, documento, numero, forma;
    QDate data;
    QTime hora;
    double valor = 0;
    int cc = 0, conta = 1, funcionario = 0;
};

struct Demo::Turno {
    int numero = 0;
    // 0-based. The terminal's name, series, operator and opening hour all derive from it.
    int terminal = 0;
    QString nomeTerminal, serie;
    int operador = 0;
    QDate data;
    QTime abertura, fechamento;
    bool aberto = false;
};

struct Demo::Venda {
    struct Item {
        int produto = 0;
        // Percent off the item; venda uses 0 or 5.
        double qtde = 0, valor = 0, desconto = 0;
    };
    struct Pagamento {
        int forma = Dinheiro;
        double valor = 0;
    };
    int numero = 0;
    int turno = 0;
    int cliente = 0;
    int vendedor = 0;
    QDate data;
    QTime hora;
    QList<Item> itens;
    QList<Pagamento> pagamentos;
    int servico = 0; // 0: none
    // total = produtos + servicos − desconto − arredondamento, rounded to cents. The payments
    // always add up to total.
    double produtos = 0, servicos = 0, desconto = 0, arredondamento = 0, total = 0;
    bool estornada = false;
    // First of the two movement numbers the sale owns. A second payment takes the next number in
    // the cash book.
    qint64 movimento = 0;
    bool nfce = false;
};

// --- Sizes and numbering ------------------------------------------------------------------------

Demo::Demo(Database &db, const QList<Municipio> &municipios, int partes, int titulos, QDate hoje,
           const Empresa &empresa, int produtos)
    : m_db(db)
    , m_empresa(empresa)
    , m_hoje(hoje)
    , m_partes(partes)
    , m_municipios(municipios)
{
    // For example, 1000 parties and no titulos give 250 products, 2000 receivables, 500 payables,
    // 250 expenses, 20 manual entries, 5 transfers, 500 sales, 7 days on one terminal (so 7
    // shifts) and 50 agreement entries.
    m_produtos = produtos > 0 ? produtos : qMax(60, partes / 4);
    m_cr = partes * 2;
    m_cp = qMax(20, partes / 2);
    m_despesas = qMax(20, partes / 4);
    m_manuais = qMax(10, partes / 50);
    m_transferencias = qMax(5, partes / 200);
    m_vendas = qMax(20, partes / 2);
    // One shift per day and terminal, over 7 to 365 days. Every 300 parties add a day, so 3000
    // parties give 10 days.
    m_dias = qBound(7, partes / 300, 365);
    // 2000 parties bring a second terminal and 20000 a third; the titulos branch keeps this count.
    m_terminais = partes >= 20000 ? 3 : (partes >= 2000 ? 2 : 1);
    m_turnos = m_dias * m_terminais;
    m_fichas = qMax(10, partes / 20);
    // A positive title count switches to five years of history and sizes the other tables from it
    // instead of from the parties.
    if (titulos > 0) {
        m_historia = 5 * 365;
        m_cr = titulos;
        m_cp = qMax(20, titulos / 10);
        m_despesas = qMax(20, titulos / 20);
        m_manuais = qMax(10, titulos / 100);
        m_transferencias = qMax(5, titulos / 400);
        m_dias = int(m_historia);
        m_turnos = m_dias * m_terminais;
        // Cash rows that the titles give (settled receivables, paid bills, expenses, manual
        // entries, transfers), in the shares such a book shows; the sales' payments (about 1.09 a
        // sale) bring the cash book to about twice the titles.
        const double deTitulos =
            0.79 * m_cr + 0.78 * m_cp + m_despesas + m_manuais + 2.0 * m_transferencias;
        // Solves for the sales count so that cash rows come to about twice the titles. With 10000
        // titles: 1000 payables, 500 expenses, 100 manual entries and 25 transfers give 7900 + 780
        // + 500 + 100 + 50 = 9330, and (20000 − 9330) / 1.09 truncates to 9788 sales.
        m_vendas = qMax(20, int((2.0 * m_cr - deTitulos) / 1.09));
    }

    // Every operation draws its numbers from the one movement counter, as the program does: a
    // receivable takes one at entry and one for its settlement's cash row; a payable one at entry
    // and three at payment; an expense, a manual entry and a transfer two; a sale two.
    m_baseCp = 2LL * m_cr;
    // With 1000 parties: 2000 receivables own 1 to 4000, 500 payables 4001 to 6000, 250 expenses
    // 6001 to 6500, 20 manual entries 6501 to 6540, 5 transfers 6541 to 6550 and 500 sales 6551 to
    // 7550. m_ultimoMovimento is then 7550.
    m_baseDespesas = m_baseCp + 4LL * m_cp;
    m_baseManuais = m_baseDespesas + 2LL * m_despesas;
    m_baseTransferencias = m_baseManuais + 2LL * m_manuais;
    m_baseVendas = m_baseTransferencias + 2LL * m_transferencias;
    m_ultimoMovimento = m_baseVendas + 2LL * m_vendas;

    // Keeps indices into m_municipios rather than copies. Cities whose names exceed 30 characters
    // are left out of every pool, including the company's own.
    for (qsizetype i = 0; i < m_municipios.size(); ++i) {
        const Municipio &m = m_municipios.at(i);
        if (m.cidade.size() > 30) // the parties' city column holds 30
            continue;
        m_cidadesTodas << int(i);
        if (m.uf == empresa.uf)
            m_cidadesLocais << int(i);
        if (m.uf == empresa.uf && m.cidade == empresa.cidade)
            m_cidadeEmpresa = int(i);
    }
    // Parties need at least one city, so an empty pool stops the generation with Terro.
    if (m_cidadesTodas.isEmpty())
        throw Terro(QStringLiteral("A lista de municípios não tem cidades para os clientes"));
    // Without a city in the company's state, the local pool becomes the whole list.
    if (m_cidadesLocais.isEmpty())
        m_cidadesLocais = m_cidadesTodas;
    // When the company's city was not found or was skipped for length, the first local city stands
    // in as the home city of most parties.
    if (m_cidadeEmpresa < 0)
        m_cidadeEmpresa = m_cidadesLocais.first();

    m_contas = contasPadrao();
    struct {
        int codigo;
        const char *descricao;
        int banco;
        const char *nomeBanco;
    } const bancos[] = {{contaBanco, "BANCO DO BRASIL", 1, "BANCO DO BRASIL S.A."},
                        {3, "CAIXA ECONOMICA FEDERAL", 104, "CAIXA ECONOMICA FEDERAL"},
                        {4, "BANCO ITAU", 341, "ITAU UNIBANCO S.A."},
                        {5, "COFRE", 0, nullptr}};
    // Accounts 2 to 5 follow the cash account 1 from contasPadrao. The last one has bank code 0,
    // so it gets no bank details and its bank columns are written as NULL.
    for (const auto &b : bancos) {
        Conta c;
        c.codigo = b.codigo;
        c.descricao = L(b.descricao);
        c.banco = b.banco;
        if (b.banco > 0) {
            // Bank details come from the kBalanco stream at the account code plus 1000 (1002 to
            // 1004). This keeps them apart from indices 1 to 6, which gravaBalancos draws from.
            Sorteio s(semente, kBalanco, quint64(b.codigo) + 1000);
            c.nomeBanco = L(b.nomeBanco);
            c.agencia = zeros(s.entre(100, 9999), 4);
            c.agenciaDigito = QString::number(s.entre(0, 9));
            c.numero = zeros(s.entre(10000, 999999), 6);
            c.numeroDigito = QString::number(s.entre(0, 9));
        }
        m_contas << c;
    }
    m_centros = centrosPadrao();
}

// User 1 is the administrator with password ADMIN. User 2 is the cashier, with a sign-in and six
// grants. Users 3 to 5 have no sign-in name and no grants.
QList<Usuario> Demo::usuarios() const
{
    QList<Usuario> r{administrador(L("ADMIN"))};
    Usuario caixa;
    caixa.codigo = funcCaixa;
    caixa.nome = L("CAIXA");
    caixa.codenome = L("CAIXA");
    caixa.senha = L("1234");
    caixa.acessos = {1, 150, 152, 224, 1100, 1110};
    caixa.cc = padrao::ccVendas;
    caixa.salario = 1800;
    r << caixa;
    struct {
        int codigo;
        const char *nome;
        double salario, comissao;
    } const outros[] = {{funcVendedores[0], "MARIA APARECIDA SOUZA", 1600, 2},
                        {funcVendedores[1], "JOSE CARLOS PEREIRA", 1600, 2},
                        {funcCaixa2, "ANA PAULA FERREIRA", 1750, 0}};
    for (const auto &o : outros) {
        Usuario u;
        u.codigo = o.codigo;
        u.nome = L(o.nome);
        u.cc = padrao::ccVendas;
        u.salario = o.salario;
        u.comissao = o.comissao;
        r << u;
    }
    // CPF and phone come from the kComissao stream at the user's code (1 to 5). gravaComissoes
    // uses the same kind at 103 and 104, so the two never share a stream.
    for (Usuario &u : r) {
        Sorteio s(semente, kComissao, quint64(u.codigo));
        u.cpf = formatacpf(sorteiaCpf(s));
        u.telefone =
            QStringLiteral("(19) 9%1-%2").arg(s.entre(7000, 9999)).arg(s.entre(1000, 9999));
    }
    return r;
}

// Values for gravaSistema: the last movement number laid out in the constructor, the receivable
// count and the party count.
Contadores Demo::contadores() const
{
    Contadores c;
    c.movimento = m_ultimoMovimento;
    c.cr = m_cr;
    c.clientes = m_partes;
    return c;
}

// Ends the table and passes its name and the count from concluir to the callback, when one was
// given to grava.
qint64 Demo::conclui(Gravador &g, const QString &tabela)
{
    const qint64 n = g.concluir();
    if (m_informa)
        m_informa(tabela, n);
    return n;
}

// The order matters for the totals. gravaProdutos, gravaCr, gravaCp, gravaCaixa and gravaFichas
// add to the member sums that gravaBalancos reads, so gravaBalancos runs last. Those sums only
// grow, so each writer runs once per Demo.
void Demo::grava(const std::function<void(const QString &, qint64)> &informa)
{
    m_informa = informa;
    gravaClientes();
    gravaContatos();
    gravaProdutos();
    gravaServicos();
    gravaComissoes();
    gravaOfertas();
    gravaCr();
    gravaHistoricoCr();
    gravaCp();
    gravaCompras();
    gravaDespesas();
    gravaCaixa();
    gravaTurnos();
    gravaMovimentosTurno();
    gravaVendas();
    gravaItens();
    gravaPagamentos();
    gravaServicosVenda();
    gravaExtrasItens();
    gravaFichas();
    gravaPlanos();
    gravaConfigNf();
    gravaBalancos();
}

// --- Parties ------------------------------------------------------------------------------------

namespace {

struct Identidade {
    QString nome, fantasia, primeiro, ultimo;
    bool feminino = false;
};

// Chooses the particle from the surname's last letter: SILVA gives DA SILVA, SANTOS gives DOS
// SANTOS, and COSTA gives DA COSTA.
QString particula(const char *sobrenome)
{
    const QString s = L(sobrenome);
    if (s.endsWith(QLatin1Char('A')))
        return L("DA ");
    if (s.endsWith(QLatin1Char('S')))
        return L("DOS ");
    return L("DE ");
}

// Draws, in this order, a first name, a middle name 35% of the time, a surname with a particle 30%
// of the time, and a second surname 60% of the time. primeiro receives the first name without the
// middle one, and ultimo the last surname in the name.
QString nomePessoa(Sorteio &s, bool feminino, QString *primeiro = nullptr,
                   QString *ultimo = nullptr)
{
    QString nome = L(feminino ? s.um(nomesFemininos) : s.um(nomesMasculinos));
    if (primeiro)
        *primeiro = nome;
    if (s.chance(0.35))
        nome += QLatin1Char(' ') + L(feminino ? s.um(meiosFemininos) : s.um(meiosMasculinos));
    const char *sobrenome = s.um(sobrenomes);
    nome += QLatin1Char(' ') + (s.chance(0.3) ? particula(sobrenome) : QString()) + L(sobrenome);
    const char *segundo = sobrenome;
    // A second surname equal to the first is drawn but not added, and ultimo then stays the first
    // surname.
    if (s.chance(0.6)) {
        segundo = s.um(sobrenomes);
        if (qstrcmp(segundo, sobrenome) != 0)
            nome += QLatin1Char(' ') + L(segundo);
        else
            segundo = sobrenome;
    }
    if (ultimo)
        *ultimo = L(segundo);
    return nome;
}

// Uses its own kNomeParte stream, so nomeParte can rebuild a name for titles and contacts without
// drawing the whole party.
Identidade identidade(int codigo)
{
    Sorteio s(semente, kNomeParte, quint64(codigo));
    Identidade id;
    // Every fifth code is a company. Its legal name takes one of three patterns, and its trade
    // name joins the drawn word with the branch's short name.
    if (codigo % 5 == 0) {
        const Ramo &ramo = s.um(ramos);
        const QString palavra = L(s.um(palavrasFantasia));
        const QString juridica = L(s.um(formasJuridicas));
        switch (s.entre(0, 2)) {
        case 0:
            id.nome = palavra + L(" COMERCIO DE ") + L(ramo.nome) + QLatin1Char(' ') + juridica;
            break;
        case 1: {
            const QString primeiro = L(s.um(sobrenomes));
            const QString segundo = L(s.um(sobrenomes));
            id.nome = primeiro + L(" & ") + segundo + QLatin1Char(' ') + L(ramo.nome) +
                      QLatin1Char(' ') + juridica;
        } break;
        default:
            id.nome = L("DISTRIBUIDORA ") + palavra + L(" DE ") + L(ramo.nome) + QLatin1Char(' ') +
                      juridica;
            break;
        }
        // Legal names are cut to 80 characters; the trade name is built separately and is not cut.
        id.nome = corta(id.nome, 80);
        id.fantasia = palavra + QLatin1Char(' ') + L(ramo.curto);
        id.primeiro = palavra;
        id.ultimo = L(ramo.curto);
    } else {
        id.feminino = s.chance(0.5);
        id.nome = nomePessoa(s, id.feminino, &id.primeiro, &id.ultimo);
    }
    return id;
}

// Keeps letters and digits only, lower-cased: NOVA ERA MATERIAIS gives novaeramateriais, which is
// used in e-mail addresses and web pages.
QString minusculasSemBrancos(const QString &t)
{
    QString r;
    for (QChar c : t)
        if (c.isLetterOrNumber())
            r += c.toLower();
    return r;
}

QString digitosAleatorios(Sorteio &s, int n)
{
    QString r;
    for (int i = 0; i < n; ++i)
        r += QChar(char16_t(u'0' + s.entre(0, 9)));
    return r;
}

} // namespace

QString Demo::nomeParte(int codigo) const
{
    return identidade(codigo).nome;
}

// Codes ending in 5 are companies that only supply, so they are replaced by the next code, or by
// the previous one at the top. With 1000 parties, 15 becomes 16; with 15 parties, 15 becomes 14.
int Demo::clienteAleatorio(Sorteio &s) const
{
    int c = s.entre(1, m_partes);
    if (c % 10 == 5) // a company that only supplies: its neighbour is a person
        c = c < m_partes ? c + 1 : c - 1;
    return c;
}

// Multiples of 5 up to 5 × (m_partes / 5), which are exactly the companies. For example, 1000
// parties give 5 to 1000 in steps of 5.
int Demo::fornecedorAleatorio(Sorteio &s) const
{
    return 5 * s.entre(1, m_partes / 5);
}

// Every draw comes from one stream in a fixed order, so adding or moving a draw here changes every
// later field of every party, though not other row kinds.
Demo::Parte Demo::parte(int codigo) const
{
    Sorteio s(semente, kParte, quint64(codigo));
    const Identidade id = identidade(codigo);
    Parte p;
    // Only companies whose code ends in 0 are both clients and suppliers; 5, 15, 25 and so on only
    // supply.
    p.empresa = codigo % 5 == 0;
    p.cliente = !p.empresa || codigo % 10 == 0;
    p.fornecedor = p.empresa;
    p.feminino = id.feminino;
    p.nome = id.nome;
    p.fantasia = p.empresa ? id.fantasia : QString();

    // 60% of parties live in the company's city, 25% in a city of its state and 15% anywhere in
    // the list.
    const double onde = s.real();
    const int cidade = onde < 0.6 ? m_cidadeEmpresa
                       : onde < 0.85
                           ? m_cidadesLocais.at(s.entre(0, int(m_cidadesLocais.size()) - 1))
                           : m_cidadesTodas.at(s.entre(0, int(m_cidadesTodas.size()) - 1));
    const Municipio &m = m_municipios.at(cidade);
    p.cidade = m.cidade;
    p.uf = m.uf;
    const Regiao &r = regiao(m.uf);
    const bool local = cidade == m_cidadeEmpresa;
    // Home-city parties get 13 as the postcode prefix. Others get a prefix from their state's
    // range, padded to two digits; RJ, for example, draws 20 to 28.
    const QString prefixoCep = local ? L("13") : zeros(s.entre(r.cepDe, r.cepAte), 2);
    const QString cep1 = digitosAleatorios(s, 3);
    p.cep = prefixoCep + cep1 + QLatin1Char('-') + digitosAleatorios(s, 3);
    // The area code is 19 at home, 11 to 19 elsewhere in SP, and the state's main code outside SP.
    const int ddd = local ? 19 : (m.uf == QLatin1String("SP") ? s.entre(11, 19) : r.ddd);
    const QString tipoLogradouro = L(s.um(tiposLogradouro));
    p.endereco = corta(tipoLogradouro + QLatin1Char(' ') + L(s.um(logradouros)), 50);
    p.numero = QString::number(s.entre(1, 3500));
    if (s.chance(0.25))
        p.complemento = L(s.um(complementos));
    p.bairro = L(s.um(bairros));
    const QString celular =
        QStringLiteral("(%1) 9%2-%3").arg(ddd).arg(s.entre(6000, 9999)).arg(s.entre(1000, 9999));
    // Companies list a landline, then the mobile after a slash; persons list only the mobile.
    if (p.empresa)
        p.fone = QStringLiteral("(%1) 3%2-%3 / ")
                     .arg(ddd)
                     .arg(s.entre(100, 999))
                     .arg(s.entre(1000, 9999)) +
                 celular;
    else
        p.fone = celular;
    const QString dominio = L(s.um(dominios));
    // A company's e-mail and web page use its trade name without spaces. The CNPJ and, in SP, the
    // state registration are drawn from the same stream; outside SP the registration reads ISENTO.
    if (p.empresa) {
        const QString slug = minusculasSemBrancos(id.fantasia);
        p.email = corta(L("contato@") + slug + QLatin1Char('.') + dominio, 60);
        p.pagina = s.chance(0.4) ? L("www.") + slug + QLatin1Char('.') + dominio : QString();
        p.cnpj = formatacnpj(sorteiaCnpj(s));
        p.ie = m.uf == QLatin1String("SP") ? sorteiaIeSp(s) : L("ISENTO");
        p.nascimento = m_hoje.addDays(-s.entre(365, 40 * 365));
        // section 0 to 1 keeps only the first two words of a drawn name.
        p.contato = nomePessoa(s, s.chance(0.5)).section(QLatin1Char(' '), 0, 1);
        p.profissao = L(ramos[s.entre(0, int(std::size(ramos)) - 1)].nome).toLower();
    } else {
        if (s.chance(0.7))
            p.email = corta(minusculasSemBrancos(id.primeiro) + QLatin1Char('.') +
                                minusculasSemBrancos(id.ultimo) + QString::number(s.entre(1, 999)) +
                                QLatin1Char('@') + dominio,
                            60);
        // Persons' cnpj column holds a CPF, and their ie column an identity number shaped as two
        // digits, three, three and a check digit.
        p.cnpj = formatacpf(sorteiaCpf(s));
        const int rg1 = s.entre(10, 59);
        const QString rg2 = digitosAleatorios(s, 3);
        const QString rg3 = digitosAleatorios(s, 3);
        p.ie = QStringLiteral("%1.%2.%3-%4").arg(rg1).arg(rg2, rg3).arg(s.entre(0, 9));
        p.nascimento = m_hoje.addDays(-s.entre(18 * 365, 85 * 365));
        const QString sobrenome = id.ultimo;
        // The father takes the person's last surname, and the mother a drawn surname followed by
        // the same last surname.
        if (s.chance(0.7)) {
            p.pai = corta(L(s.um(nomesMasculinos)) + QLatin1Char(' ') + sobrenome, 60);
            const QString nomeMae = L(s.um(nomesFemininos));
            p.mae = corta(nomeMae + QLatin1Char(' ') + L(s.um(sobrenomes)) + QLatin1Char(' ') +
                              sobrenome,
                          60);
        }
        if (s.chance(0.4))
            p.conjuge = corta(nomePessoa(s, !p.feminino), 40);
        const Municipio &n =
            m_municipios.at(m_cidadesTodas.at(s.entre(0, int(m_cidadesTodas.size()) - 1)));
        p.naturalidade = corta(n.cidade + L(" - ") + n.uf, 40);
        p.profissao = L(s.um(profissoes));
        if (s.chance(0.2))
            p.referencia = L("PROXIMO A ") + L(s.um(logradouros));
        if (s.chance(0.05))
            p.servico = servicoMensalidade;
    }
    // Registration dates spread over five years by code, minus 0 to 3 days. With 1000 parties,
    // code 500 lands 1825 − 912 = 913 days back and code 1000 lands 0 to 3 days back. Dates past
    // today are clamped to today.
    const qint64 periodo = 5 * 365;
    p.cadastro = m_hoje.addDays(-periodo + qint64(codigo) * periodo / m_partes - s.entre(0, 3));
    if (p.cadastro > m_hoje)
        p.cadastro = m_hoje;
    // The last change falls between registration and today.
    p.alteracao = p.cadastro.addDays(s.entre(0, int(p.cadastro.daysTo(m_hoje))));
    // Only clients get a credit limit (500 to 5000 in hundreds), the limit flags and, 20% of the
    // time, a representative.
    if (p.cliente) {
        p.limite = 100.0 * s.entre(5, 50);
        p.limitar = s.chance(0.3);
        p.bloqueio = s.chance(0.02);
        p.alerta = s.chance(0.01);
        if (s.chance(0.2))
            p.representante = funcVendedores[s.entre(0, 1)];
    }
    return p;
}

void Demo::gravaClientes()
{
    Gravador g(m_db, *esquema::tabela(u"cliente"),
               {L("codigo"),
                L("nome"),
                L("endereco"),
                L("numero"),
                L("complemento"),
                L("bairro"),
                L("cep"),
                L("cidade"),
                L("uf"),
                L("fone"),
                L("email"),
                L("cnpj"),
                L("ie"),
                L("dtnascim"),
                L("pai"),
                L("mae"),
                L("referencia"),
                L("fantasia"),
                L("contato"),
                L("conjuge"),
                L("naturalidade"),
                L("profissao"),
                L("limite"),
                L("limitar"),
                L("datacadastro"),
                L("id"),
                L("pagina"),
                L("cliente"),
                L("fornecedor"),
                L("bloqueio"),
                L("alerta"),
                L("marca"),
                L("email_nfe"),
                L("servico_codigo"),
                L("servico_cobrar_taxa"),
                L("email_financeiro"),
                L("codigo_representante"),
                L("data_alteracao"),
                L("hora_alteracao")});
    // parte is rebuilt per code and never stored, so memory use does not grow with the number of
    // parties.
    for (int c = 1; c <= m_partes; ++c) {
        const Parte p = parte(c);
        // Second stream, offset by 2^40, for the change time. Drawing it from the party's own
        // stream would shift nothing today, but it keeps the time apart from parte's draws.
        Sorteio s(semente, kParte, quint64(c) + (1ULL << 40));
        g.linha(
            {c,
             p.nome,
             p.endereco,
             p.numero,
             ouNulo(p.complemento),
             p.bairro,
             p.cep,
             p.cidade,
             p.uf,
             p.fone,
             ouNulo(p.email),
             p.cnpj,
             p.ie,
             p.nascimento,
             ouNulo(p.pai),
             ouNulo(p.mae),
             ouNulo(p.referencia),
             ouNulo(p.fantasia),
             ouNulo(p.contato),
             ouNulo(p.conjuge),
             ouNulo(p.naturalidade),
             ouNulo(p.profissao),
             p.cliente ? QVariant(p.limite) : nulo(),
             p.limitar,
             p.cadastro,
             codigo13("54", m_empresa.filial, c),
             ouNulo(p.pagina),
             p.cliente,
             p.fornecedor,
             p.bloqueio,
             p.alerta,
             false,
             p.empresa ? QVariant(p.email) : nulo(),
             p.servico > 0 ? QVariant(p.servico) : nulo(),
             p.servico > 0,
             p.empresa ? QVariant(L("financeiro@") + p.email.section(QLatin1Char('@'), 1)) : nulo(),
             p.representante > 0 ? QVariant(p.representante) : nulo(),
             p.alteracao,
             horaEntre(s, 8, 18)});
    }
    conclui(g, L("cliente"));
}

void Demo::gravaContatos()
{
    Gravador g(m_db, *esquema::tabela(u"cliente1"),
               {L("codigo"), L("nome"), L("descricao"), L("telefone"), L("email")});
    // Only companies (codes 5, 10, 15, …) get contacts, one or two each.
    for (int c = 5; c <= m_partes; c += 5) {
        Sorteio s(semente, kContato, quint64(c));
        const int n = s.entre(1, 2);
        // The contacts' addresses share the domain of the company's e-mail, the part after @.
        const QString dominio = parte(c).email.section(QLatin1Char('@'), 1);
        for (int i = 0; i < n; ++i) {
            QString primeiro, ultimo;
            const QString nome = nomePessoa(s, s.chance(0.5), &primeiro, &ultimo);
            g.linha(
                {c, nome, L(s.um(cargosContato)),
                 QStringLiteral("(19) 9%1-%2").arg(s.entre(6000, 9999)).arg(s.entre(1000, 9999)),
                 corta(minusculasSemBrancos(primeiro) + QLatin1Char('.') +
                           minusculasSemBrancos(ultimo) + QLatin1Char('@') + dominio,
                       60)});
        }
    }
    conclui(g, L("cliente1"));
}

// --- Products and what hangs on them ------------------------------------------------------------

namespace {

// What a sale needs of a product, drawn first so that sales need not build the product's texts.
struct BaseProduto {
    // The fields a sale needs, drawn first so that sales can price a product without building its
    // texts.
    int categoria, marca, variante;
    double custo, venda;
};

// Draws category, brand, variant, cost and a sale price of 1.3 to 1.9 times the cost, both in
// cents. These must stay the first draws of a product's stream, because produto continues on the
// same stream after them.
BaseProduto baseProduto(Sorteio &s)
{
    BaseProduto b;
    b.categoria = s.entre(0, int(std::size(categorias)) - 1);
    b.marca = s.entre(0, 2);
    b.variante = s.entre(0, 3);
    const Categoria &c = categorias[b.categoria];
    b.custo = r2(s.real(c.custoMin, c.custoMax));
    b.venda = r2(b.custo * s.real(1.3, 1.9));
    return b;
}

// Rebuilds just these first draws for a product code; venda uses it, and its prices agree with
// those written by gravaProdutos.
BaseProduto baseProduto(int codigo)
{
    Sorteio s(semente, kProduto, quint64(codigo));
    return baseProduto(s);
}

} // namespace

Demo::Produto Demo::produto(int codigo) const
{
    Sorteio s(semente, kProduto, quint64(codigo));
    const BaseProduto b = baseProduto(s);
    Produto p;
    p.categoria = b.categoria;
    const Categoria &c = categorias[p.categoria];
    p.marca = L(c.marcas[b.marca]);
    p.descricao = corta(
        L(c.tipo) + QLatin1Char(' ') + p.marca + QLatin1Char(' ') + L(c.variantes[b.variante]), 80);
    // The reference is the first three letters or digits of the brand, upper-cased, then a dash
    // and the code in five digits; a brand AB C with code 42 gives ABC-00042.
    p.ref = minusculasSemBrancos(p.marca).toUpper().left(3) + QLatin1Char('-') + zeros(codigo, 5);
    // The barcode body is 789 followed by the code in nine digits, and digitoean13 adds the
    // thirteenth digit.
    const QString doze = L("789") + zeros(codigo, 9);
    p.barra = doze + digitoean13(doze);
    p.un = L(c.un);
    p.linha = L(c.linha);
    p.ncm = L(c.ncm);
    p.similar = zeros(p.categoria + 1, 4);
    p.balanca = c.balanca;
    p.custo = b.custo;
    p.venda = b.venda;
    // One draw picks the stock case. Below 0.04 the stock is negative; for counted goods, below
    // 0.15 it is 0 to 4 and otherwise 5 to 200. Weighed goods get three decimals.
    const double r = s.real();
    if (p.balanca)
        p.qtde = r < 0.04 ? -r3(s.real(0.1, 2)) : r3(s.real(0, 60));
    else
        p.qtde = r < 0.04 ? -s.entre(1, 3) : (r < 0.15 ? s.entre(0, 4) : s.entre(5, 200));
    // The average stock is twice the minimum plus 0 to 10.
    p.minimo = s.entre(5, 20);
    p.medio = p.minimo * 2 + s.entre(0, 10);
    p.comissao = s.entre(0, 3);
    p.desconto = 5.0 * s.entre(0, 2);
    const QString linha = p.linha;
    // Only food, cold-cut, produce and drink lines get a shelf life, 5 to 365 days.
    if (linha == QLatin1String("ALIMENTOS") || linha == QLatin1String("FRIOS") ||
        linha == QLatin1String("HORTIFRUTI") || linha == QLatin1String("BEBIDAS"))
        p.validade = s.entre(5, 365);
    p.prateleira = QString(QChar(char16_t(u'A' + s.entre(0, 7)))) + QLatin1Char('-') +
                   zeros(s.entre(1, 20), 2);
    p.box = L("B") + zeros(s.entre(1, 40), 2);
    p.ultimaCompra = m_hoje.addDays(-s.entre(1, 120));
    p.ultimaVenda = m_hoje.addDays(-s.entre(0, 30));
    return p;
}

void Demo::gravaProdutos()
{
    Gravador g(m_db, *esquema::tabela(u"produtos"),
               {L("codigo"),
                L("ref"),
                L("descricao"),
                L("un"),
                L("barra"),
                L("marca"),
                L("custo"),
                L("venda"),
                L("balanca"),
                L("comissao"),
                L("minimo"),
                L("medio"),
                L("similar"),
                L("prateleira"),
                L("box"),
                L("validade"),
                L("desconto"),
                L("ncm"),
                L("pis"),
                L("cofins"),
                L("ipi"),
                L("linha"),
                L("cstipi"),
                L("produto"),
                L("aplicacao"),
                L("codigo_grupo"),
                L("origem"),
                L("data_ultima_atualizacao"),
                L("hora_ultima_atualizacao"),
                L("cstpis_cofins"),
                L("peso_unitario"),
                L("data_ultima_compra"),
                L("data_ultima_venda"),
                L("qtde"),
                L("CST_CSOSN_ICMS"),
                L("CFOP"),
                L("UN_Trib"),
                L("Qtde_Trib"),
                L("id_prod")});
    for (int c = 1; c <= m_produtos; ++c) {
        const Produto p = produto(c);
        // Second stream, offset by 2^40, for the memo, time and unit weight, so these draws never
        // move the product's fields that produto and sales rebuild.
        Sorteio s(semente, kProduto, quint64(c) + (1ULL << 40));
        QString aplicacao;
        if (p.linha == QLatin1String("FERRAMENTAS") || p.linha == QLatin1String("ELETRICA") ||
            p.linha == QLatin1String("HIDRAULICA"))
            aplicacao = s.chance(0.5) ? L("USO RESIDENCIAL E PROFISSIONAL")
                                      : L("REFORMAS, MANUTENCAO E INSTALACOES");
        // The memo names the product as shops write it there, so the product search finds words.
        QString texto = p.descricao + QStringLiteral(", linha ") + p.linha + QLatin1Char('.');
        if (!aplicacao.isEmpty())
            texto += QLatin1Char(' ') + aplicacao + QLatin1Char('.');
        if (s.chance(0.1))
            texto += QStringLiteral(" Produto de linha. Conferir validade e embalagem no "
                                    "recebimento; reposição semanal pelo fornecedor.");
        // Only positive stock adds to the stock totals and item count that gravaBalancos scales.
        if (p.qtde > 0) {
            m_estoqueCusto += p.qtde * p.custo;
            m_estoqueVenda += p.qtde * p.venda;
            m_itensEstoque += p.qtde;
        }
        g.linha({c,
                 p.ref,
                 p.descricao,
                 p.un,
                 p.barra,
                 p.marca,
                 p.custo,
                 p.venda,
                 p.balanca,
                 p.comissao,
                 p.minimo,
                 p.medio,
                 p.similar,
                 p.prateleira,
                 p.box,
                 p.validade > 0 ? QVariant(p.validade) : nulo(),
                 p.desconto,
                 p.ncm,
                 1.65,
                 7.6,
                 0.0,
                 p.linha,
                 L("99"),
                 ouNulo(texto),
                 ouNulo(aplicacao),
                 p.categoria + 1,
                 0,
                 p.ultimaCompra,
                 horaEntre(s, 8, 18),
                 L("01"),
                 p.balanca ? 1.0 : r3(s.real(0.05, 20)),
                 p.ultimaCompra,
                 p.ultimaVenda,
                 p.qtde,
                 L("102"),
                 L("5102"),
                 p.un,
                 1.0,
                 double(c)});
    }
    conclui(g, L("produtos"));
}

void Demo::gravaServicos()
{
    Gravador g(m_db, *esquema::tabela(u"servicos"),
               {L("codigo"), L("descricao"), L("valor"), L("grupo"), L("subgrupo")});
    int codigo = 0;
    for (const Servico &s : servicos)
        g.linha({++codigo, L(s.descricao), s.valor, L(s.grupo), L(s.subgrupo)});
    conclui(g, L("servicos"));
}

void Demo::gravaComissoes()
{
    Gravador g(m_db, *esquema::tabela(u"funcion1"),
               {L("codigo_produto"), L("codigo_funcion"), L("percentual_comissao")});
    // For each seller, n products are spaced passo apart from a drawn start. For example, 250
    // products give n = 20 and passo = 12; a start of 5 picks 5, 17, …, 233. The percentages run
    // from 1.0 to 5.0 in halves.
    for (int f : funcVendedores) {
        Sorteio s(semente, kComissao, quint64(f) + 100);
        const int n = qMin(20, m_produtos);
        const int passo = m_produtos / n;
        const int inicio = s.entre(1, passo);
        for (int i = 0; i < n; ++i)
            g.linha({inicio + i * passo, f, 0.5 * s.entre(2, 10)});
    }
    conclui(g, L("funcion1"));
}

void Demo::gravaOfertas()
{
    Gravador g(
        m_db, *esquema::tabela(u"ofertas"),
        {L("codigo"), L("ref"), L("venda"), L("dti"), L("hi"), L("dtf"), L("hf"), L("ativo")});
    // At least ten offers, one for every 50 products beyond that.
    const int n = qMax(10, m_produtos / 50);
    const int passo = qMax(1, m_produtos / n);
    for (int i = 0; i < n; ++i) {
        Sorteio s(semente, kOferta, quint64(i));
        // Offer i picks a product inside its own slice of passo codes, wrapped by the modulo. With
        // 60 products, passo is 6; offer 3 with an offset of 2 picks 1 + 20 = 21.
        const int codigo = 1 + (i * passo + s.entre(0, passo - 1)) % m_produtos;
        const Produto p = produto(codigo);
        // 60% of offers are current: started up to 10 days ago and ending 1 to 20 days ahead. The
        // rest started 40 to 90 days back and lasted 7 to 30 days. The offer price is 80% to 95%
        // of the sale price.
        const bool vigente = s.chance(0.6);
        const QDate inicio =
            vigente ? m_hoje.addDays(-s.entre(0, 10)) : m_hoje.addDays(-s.entre(40, 90));
        const QDate fim = vigente ? m_hoje.addDays(s.entre(1, 20)) : inicio.addDays(s.entre(7, 30));
        g.linha({codigo, p.ref, r2(p.venda * s.real(0.8, 0.95)), inicio, QTime(0, 0, 0), fim,
                 QTime(23, 59, 59), vigente});
    }
    conclui(g, L("ofertas"));
}

// --- Receivables and payables -------------------------------------------------------------------

Demo::TituloCr Demo::tituloCr(int nro) const
{
    // Rebuilt by gravaCr, gravaHistoricoCr and gravaCaixa, so all three see the same dates, values
    // and state for a title.
    Sorteio s(semente, kCr, quint64(nro));
    TituloCr t;
    t.nro = nro;
    t.cliente = clienteAleatorio(s);
    t.nome = corta(nomeParte(t.cliente), 60);
    const qint64 periodo = historia(730);
    // Titles spread evenly over the period by number, plus 0 to 2 days; title n sits (n − 1) /
    // m_cr of the way from the start. A date past today is pulled back to today.
    t.data = m_hoje.addDays(-periodo + qint64(nro - 1) * periodo / m_cr + s.entre(0, 2));
    if (t.data > m_hoje)
        t.data = m_hoje;
    t.hora = horaEntre(s, 8, 18);
    const double f = s.real();
    // The number of instalments and which one this title is set its due date at 30 days per
    // instalment; instalment 2 of 3 falls due 60 days after the entry.
    const int parcelas = s.entre(1, 3);
    const int parcela = s.entre(1, parcelas);
    // 50% instalment credit, 25% boleto, 20% cheque and 5% cash.
    if (f < 0.5) {
        t.forma = L("CREDIARIO");
    } else if (f < 0.75) {
        t.forma = L("BOLETO");
        t.boleto = true;
    } else if (f < 0.95) {
        t.forma = L("CHEQUE");
        t.tipo = 1;
    } else {
        t.forma = L("DINHEIRO");
        t.tipo = 2;
    }
    if (t.tipo == 1)
        t.descricao = L("CHEQUE PRE-DATADO NR ") + digitosAleatorios(s, 6);
    else if (parcelas > 1)
        t.descricao = QStringLiteral("PARCELA %1/%2 VENDA A PRAZO").arg(parcela).arg(parcelas);
    else
        t.descricao = s.chance(0.8) ? L("VENDA A PRAZO") : L("SERVICOS PRESTADOS");
    t.vencimento = t.data.addDays(30 * parcela);
    const double x = s.real();
    // Squaring the draw skews values to the low end of 15 to 1515: a draw of 0.5 gives 15 + 375 =
    // 390.
    t.valor = r2(15 + x * x * 1500);
    t.documento = codigo13("51", m_empresa.filial, nro);
    // Each receivable owns two movement numbers, 2n − 1 and 2n; title 1 takes 1 and 2.
    t.movimento = 2LL * nro - 1;
    t.movimentoBaixa = 2LL * nro;
    t.operador = s.chance(0.5) ? funcAdmin : funcCaixa;
    if (s.chance(0.3))
        t.responsavel = funcVendedores[s.entre(0, 1)];
    t.atualizacao = t.data;
    // 3% are annulled. Titles due by today are settled 85% of the time, titles not yet due 12%.
    // Half of the remaining late ones get their charges brought up to date.
    if (s.chance(0.03)) {
        t.situacao = TituloCr::Anulado;
    } else if (t.vencimento <= m_hoje ? s.chance(0.85) : s.chance(0.12)) {
        t.situacao = TituloCr::Baixado;
        t.baixa = t.vencimento.addDays(s.entre(-10, 25));
        if (t.baixa < t.data)
            t.baixa = t.data;
        if (t.baixa > m_hoje)
            t.baixa = m_hoje;
        // Interest is padrao::mora percent a month, pro rata by day, and the fine is a single
        // padrao::multa percent once late. A 300.00 title paid 15 days late gives 1.50 interest
        // and 6.00 fine, so 307.50 paid. The settlement date is kept between entry and today.
        const qint64 dias = qMax<qint64>(0, t.vencimento.daysTo(t.baixa));
        t.juro = r2(padrao::mora / 100.0 * t.valor / 30.0 * double(dias));
        t.multa = dias > 0 ? r2(padrao::multa / 100.0 * t.valor) : 0;
        t.pago = r2(t.valor + t.juro + t.multa);
        const double p = s.real();
        t.formaBaixa = p < 0.5 ? L("DINHEIRO") : (p < 0.8 ? L("PIX") : L("CARTAO DEBITO"));
        t.horaBaixa = horaEntre(s, 8, 18);
        t.atualizacao = t.baixa;
    } else if (t.vencimento < m_hoje && s.chance(0.5)) {
        // Late and brought up to date by the browser's charges update some days ago.
        t.atualizado = true;
        // atraso is at least 1 because the title is past due. The update falls up to min(20,
        // atraso − 1) days back, so a title one day late is updated today.
        const int atraso = int(t.vencimento.daysTo(m_hoje));
        t.atualizacao = m_hoje.addDays(-s.entre(0, qMin(20, atraso - 1)));
        const qint64 dias = t.vencimento.daysTo(t.atualizacao);
        t.juro = r2(padrao::mora / 100.0 * t.valor / 30.0 * double(dias));
        t.multa = dias > 0 ? r2(padrao::multa / 100.0 * t.valor) : 0;
    }
    return t;
}

void Demo::gravaCr()
{
    Gravador g(m_db, *esquema::tabela(u"cr"),
               {L("nro"),
                L("codigo"),
                L("nome"),
                L("data"),
                L("descricao"),
                L("documento"),
                L("vencimento"),
                L("valor"),
                L("baixado"),
                L("anulado"),
                L("dtbaixa"),
                L("vlpgto"),
                L("juro"),
                L("multa"),
                L("dtatualizacao"),
                L("tipo"),
                L("jurop"),
                L("multap"),
                L("tolerancia"),
                L("movimento"),
                L("movimentocaixa"),
                L("marca"),
                L("cc"),
                L("forma_pgto"),
                L("codigo_func_responsavel"),
                L("filial"),
                L("conta"),
                L("nosso_numero"),
                L("remessa_numero")});
    // Every title that is not settled adds its nominal value to m_crAberto, which gravaBalancos
    // reads.
    for (int nro = 1; nro <= m_cr; ++nro) {
        const TituloCr t = tituloCr(nro);
        const bool baixado = t.situacao == TituloCr::Baixado;
        if (!baixado)
            m_crAberto += t.valor;
        // forma_pgto holds the settlement form once a title is settled, and the entry form
        // otherwise. Boleto titles carry the bank account, their own number as nosso_numero and a
        // remittance of 1 + nro / 500, so titles 1 to 499 go in remittance 1.
        g.linha({nro,
                 t.cliente,
                 t.nome,
                 t.data,
                 t.descricao,
                 t.documento,
                 t.vencimento,
                 t.valor,
                 baixado,
                 t.situacao == TituloCr::Anulado,
                 baixado ? QVariant(t.baixa) : nulo(),
                 baixado ? QVariant(t.pago) : nulo(),
                 t.juro,
                 t.multa,
                 t.atualizacao,
                 t.tipo,
                 padrao::mora,
                 padrao::multa,
                 padrao::tolerancia,
                 double(t.movimento),
                 double(t.movimento),
                 false,
                 padrao::ccVendas,
                 baixado ? t.formaBaixa : t.forma,
                 t.responsavel > 0 ? QVariant(t.responsavel) : nulo(),
                 m_empresa.filial,
                 t.boleto ? QVariant(contaBanco) : nulo(),
                 t.boleto ? QVariant(nro) : nulo(),
                 t.boleto ? QVariant(1 + nro / 500) : nulo()});
    }
    conclui(g, L("cr"));
}

void Demo::gravaHistoricoCr()
{
    // One inclusion row per title. An updated title adds an update row at 08:05. A settled title
    // adds its settlement with the amount paid; an annulled one adds an annulment three days after
    // entry, never later than today.
    Gravador g(m_db, *esquema::tabela(u"cr1"),
               {L("numero"), L("data"), L("hora"), L("descricao"), L("funcion")});
    for (int nro = 1; nro <= m_cr; ++nro) {
        const TituloCr t = tituloCr(nro);
        g.linha({nro, t.data, t.hora, QStringLiteral("INCLUSÃO DO TÍTULO"), t.operador});
        if (t.atualizado)
            g.linha({nro, t.atualizacao, QTime(8, 5, 0), QStringLiteral("ATUALIZAÇÃO DE ENCARGOS"),
                     funcAdmin});
        if (t.situacao == TituloCr::Baixado)
            g.linha({nro, t.baixa, t.horaBaixa,
                     QString(QStringLiteral("QUITAÇÃO DO TÍTULO - R$ ") + formatavalor(t.pago)),
                     t.operador});
        else if (t.situacao == TituloCr::Anulado)
            g.linha({nro, qMin(m_hoje, t.data.addDays(3)), QTime(10, 30, 0),
                     QStringLiteral("ANULAÇÃO DO TÍTULO"), funcAdmin});
    }
    conclui(g, L("cr1"));
}

Demo::TituloCp Demo::tituloCp(int j) const
{
    Sorteio s(semente, kCp, quint64(j));
    TituloCp t;
    // Four movement numbers per payable, starting after the receivables: nro for the entry, nro +
    // 1 for the cash row, and nro + 2 and nro + 3 for the payment and charges rows of
    // gravaDespesas. With a base of 4000, payable 1 owns 4001 to 4004.
    t.nro = m_baseCp + 4LL * j - 3;
    // Suppliers are always companies, codes that are multiples of 5.
    t.fornecedor = fornecedorAleatorio(s);
    t.nome = corta(nomeParte(t.fornecedor), 60);
    const qint64 periodo = historia(540);
    t.data = m_hoje.addDays(-periodo + qint64(j - 1) * periodo / m_cp + s.entre(0, 2));
    if (t.data > m_hoje)
        t.data = m_hoje;
    static const int prazos[] = {7, 14, 21, 28, 30, 45, 60};
    t.vencimento = t.data.addDays(s.um(prazos));
    const double k = s.real();
    const int nf = s.entre(1000, 999999);
    if (k < 0.6) {
        t.descricao = L("COMPRA DE MERCADORIAS");
        t.documento = L("NF ") + QString::number(nf);
        t.compra = true;
        if (s.chance(0.5))
            t.numero = L("NOSSO NUMERO ") + digitosAleatorios(s, 11);
    } else if (k < 0.75) {
        t.descricao = L("FRETE");
        t.documento = L("CTE ") + QString::number(nf);
    } else if (k < 0.85) {
        t.descricao = L("SERVICOS DE MANUTENCAO");
        t.documento = L("RPS ") + QString::number(nf % 10000);
        t.tipo = 2;
    } else if (k < 0.93) {
        t.descricao = L("CHEQUE A COMPENSAR");
        t.documento = L("CH ") + zeros(nf, 6);
        t.tipo = 1;
    } else {
        t.descricao = L("VALE FORNECEDOR");
        t.documento = L("VALE ") + QString::number(nf % 10000);
        t.tipo = 3;
    }
    const double x = s.real();
    t.valor = r2(100 + x * x * 12000);
    // 80% of due bills and 5% of bills not yet due are paid, 5 days early to 10 days late, kept
    // between entry and today.
    t.baixado = t.vencimento <= m_hoje ? s.chance(0.8) : s.chance(0.05);
    if (t.baixado) {
        t.baixa = t.vencimento.addDays(s.entre(-5, 10));
        if (t.baixa < t.data)
            t.baixa = t.data;
        if (t.baixa > m_hoje)
            t.baixa = m_hoje;
        const qint64 dias = qMax<qint64>(0, t.vencimento.daysTo(t.baixa));
        // A late payment costs 0.033% of the value per day plus 2%. A 1000.00 bill paid 10 days
        // late costs 1000 + 3.30 + 20 = 1023.30.
        t.pago = r2(t.valor + t.valor * 0.00033 * double(dias) + (dias > 0 ? t.valor * 0.02 : 0));
        t.conta = s.chance(0.6) ? contaBanco : padrao::contaCaixa;
        t.formaBaixa =
            t.conta == contaBanco ? (s.chance(0.7) ? L("BOLETO") : L("PIX")) : L("DINHEIRO");
        t.horaBaixa = horaEntre(s, 8, 18);
    }
    return t;
}

void Demo::gravaCp()
{
    Gravador g(m_db, *esquema::tabela(u"cp"),
               {L("nro"),       L("codigo"),    L("nome"),       L("data"),
                L("descricao"), L("documento"), L("vencimento"), L("valor"),
                L("juro"),      L("multa"),     L("baixado"),    L("dtbaixa"),
                L("vlpgto"),    L("tipo"),      L("movimento"),  L("movimentocaixa"),
                L("cc"),        L("compra"),    L("filial"),     L("numero")});
    for (int j = 1; j <= m_cp; ++j) {
        const TituloCp t = tituloCp(j);
        if (!t.baixado)
            m_cpAberto += t.valor;
        g.linha({t.nro,
                 t.fornecedor,
                 t.nome,
                 t.data,
                 t.descricao,
                 t.documento,
                 t.vencimento,
                 t.valor,
                 0.0,
                 0.0,
                 t.baixado,
                 t.baixado ? QVariant(t.baixa) : nulo(),
                 t.baixado ? QVariant(t.pago) : nulo(),
                 t.tipo,
                 double(t.nro),
                 double(t.nro),
                 padrao::ccCompras,
                 t.compra ? QVariant(j) : nulo(),
                 m_empresa.filial,
                 ouNulo(t.numero)});
    }
    conclui(g, L("cp"));
}

void Demo::gravaCompras()
{
    // Only purchases get a row, numbered by the payable's index j, which the cp row's compra
    // column carries.
    Gravador g(m_db, *esquema::tabela(u"compra"), {L("numero"), L("Arquivo_XML")});
    for (int j = 1; j <= m_cp; ++j) {
        const TituloCp t = tituloCp(j);
        if (!t.compra)
            continue;
        Sorteio s(semente, kCp, quint64(j) + (1ULL << 40));
        QVariant arquivo;
        if (s.chance(0.7)) {
            // 70% of purchases name an XML file after a 44-character key. The key joins 35, the
            // entry's year and month, the supplier's CNPJ digits, 55001, the nine-digit invoice
            // number read from the document after NF and a space, 1, and nine drawn digits.
            const QString chave = L("35") + t.data.toString(QStringLiteral("yyMM")) +
                                  apenasdigitos(parte(t.fornecedor).cnpj) + L("55001") +
                                  zeros(t.documento.mid(3).toLongLong(), 9) + L("1") +
                                  digitosAleatorios(s, 9);
            arquivo = QString(chave + L("-nfe.xml"));
        }
        g.linha({j, arquivo});
    }
    conclui(g, L("compra"));
}

// --- Expenses and the cash book -----------------------------------------------------------------

Demo::Despesa Demo::despesa(int e) const
{
    // Each expense owns two consecutive numbers: m1 = base + 2e − 1 and m2 = m1 + 1. With a base
    // of 6000, expense 1 owns 6001 and 6002.
    Sorteio s(semente, kDespesa, quint64(e));
    Despesa d;
    d.m1 = m_baseDespesas + 2LL * e - 1;
    d.m2 = d.m1 + 1;
    const qint64 periodo = historia(730);
    d.data = m_hoje.addDays(-periodo + qint64(e - 1) * periodo / m_despesas + s.entre(0, 2));
    if (d.data > m_hoje)
        d.data = m_hoje;
    d.hora = horaEntre(s, 8, 18);
    // 5% are advances to employees 3 to 5, booked to centre 6; the rest take a type from
    // tiposDespesa with its own centre and range.
    if (s.chance(0.05)) {
        d.descricao = L("VALE FUNCIONARIO");
        d.funcionario = s.entre(funcVendedores[0], funcCaixa2);
        d.numero = L("VALE ") + zeros(e, 5);
        d.cc = 6;
        d.valor = r2(s.real(50, 400));
    } else {
        const TipoDespesa &t = s.um(tiposDespesa);
        d.descricao = L(t.descricao);
        d.cc = t.cc;
        d.valor = r2(s.real(t.min, t.max));
    }
    if (s.chance(0.5))
        d.documento = zeros(s.entre(1, 999999), 6);
    // 60% are paid from the cash account in cash; the rest go through the bank by boleto or PIX.
    d.conta = s.chance(0.6) ? padrao::contaCaixa : contaBanco;
    d.forma =
        d.conta == padrao::contaCaixa ? L("DINHEIRO") : (s.chance(0.5) ? L("BOLETO") : L("PIX"));
    return d;
}

void Demo::gravaDespesas()
{
    Gravador g(m_db, *esquema::tabela(u"despesas"),
               {L("nro"), L("data"), L("descricao"), L("documento"), L("numero"), L("valor"),
                L("forma"), L("classe"), L("movimento"), L("movimentocaixa"), L("conta"), L("cc"),
                L("codigo_funcionario"), L("filial")});
    // Expenses are written with class 2, their own m1 as number, and both movement numbers.
    for (int e = 1; e <= m_despesas; ++e) {
        const Despesa d = despesa(e);
        g.linha({d.m1, d.data, d.descricao, ouNulo(d.documento), ouNulo(d.numero), d.valor, d.forma,
                 2, double(d.m1), double(d.m2), d.conta, d.cc,
                 d.funcionario > 0 ? QVariant(d.funcionario) : nulo(), m_empresa.filial});
    }
    // A paid bill leaves its nominal value as a payment and what it cost above it as charges.
    for (int j = 1; j <= m_cp; ++j) {
        const TituloCp t = tituloCp(j);
        if (!t.baixado)
            continue;
        const QString descricao = corta(L("PGTO ") + t.descricao, 40);
        // Each paid bill adds a class-1 row at nro + 2 for its nominal value, booked to purchases.
        g.linha({t.nro + 2, t.baixa, descricao, t.documento, nulo(), t.valor, t.formaBaixa, 1,
                 double(t.nro), double(t.nro), t.conta, padrao::ccCompras, nulo(), nulo()});
        // When the payment exceeded the nominal value, a class-0 row at nro + 3 books the
        // difference to financial charges. The 1023.30 example writes 1000.00 and 23.30.
        if (t.pago > t.valor)
            g.linha({t.nro + 3, t.baixa, corta(L("DESPESAS PGTO ") + t.nome, 40), t.documento,
                     nulo(), r2(t.pago - t.valor), t.formaBaixa, 0, double(t.nro), double(t.nro),
                     t.conta, padrao::ccFinanceiras, nulo(), nulo()});
    }
    conclui(g, L("despesas"));
}

namespace {

// One cash-book row before writing. The defaults describe the back office: account 1, operator 1
// and no centre or receipt; sales rows replace terminal, serial, operator and receipt.
struct LinhaCaixa {
    qint64 nro = 0;
    QDate data;
    QTime hora;
    QString descricao, documento, forma, origem;
    double entrada = 0, saida = 0;
    qint64 movimento = 0, movimentocaixa = 0;
    int id = 0;
    QString terminal = L("RETAGUARDA");
    QString serial = L("192.168.0.10");
    int conta = 1, operador = 1, cc = 0, cupom = 0;
    bool transferencia = false;
};

} // namespace

void Demo::gravaCaixa()
{
    Gravador g(m_db, *esquema::tabela(u"caixa"),
               {L("nro"),       L("data"),           L("hora"),  L("descricao"), L("documento"),
                L("entrada"),   L("saida"),          L("forma"), L("status"),    L("origem"),
                L("movimento"), L("movimentocaixa"), L("id"),    L("terminal"),  L("caixa"),
                L("serial"),    L("operador"),       L("cc"),    L("cupom"),     L("exportado")});
    const QString inclusao = QStringLiteral("INCLUSÃO");
    // Writes a row and adds its in and out to the cash balance, to the matching account and to the
    // matching cost centre. A row with centre 0 matches no centre, and exportado is false only on
    // transfers, NULL elsewhere.
    auto grava = [&](const LinhaCaixa &l) {
        g.linha({l.nro,
                 l.data,
                 l.hora,
                 corta(l.descricao, 60),
                 ouNulo(l.documento),
                 l.entrada,
                 l.saida,
                 l.forma,
                 inclusao,
                 l.origem,
                 double(l.movimento),
                 double(l.movimentocaixa),
                 l.id,
                 l.terminal,
                 l.conta,
                 l.serial,
                 l.operador,
                 l.cc > 0 ? QVariant(l.cc) : nulo(),
                 l.cupom > 0 ? QVariant(l.cupom) : nulo(),
                 l.transferencia ? QVariant(false) : nulo()});
        m_saldoCaixa += l.entrada - l.saida;
        for (Conta &c : m_contas)
            if (c.codigo == l.conta) {
                c.entrada += l.entrada;
                c.saida += l.saida;
            }
        for (Centro &c : m_centros)
            if (c.codigo == l.cc) {
                c.entrada += l.entrada;
                c.saida += l.saida;
            }
    };

    // Settled receivables enter at their settlement number 2n, pointing to their entry number.
    // Cash goes to the cash account and any other form to the bank.
    for (int nro = 1; nro <= m_cr; ++nro) {
        const TituloCr t = tituloCr(nro);
        if (t.situacao != TituloCr::Baixado)
            continue;
        LinhaCaixa l;
        l.nro = t.movimentoBaixa;
        l.data = t.baixa;
        l.hora = t.horaBaixa;
        l.descricao = QStringLiteral("RECTO TÍTULO ") + t.nome + QLatin1Char(' ') + t.descricao;
        l.documento = t.documento;
        l.entrada = t.pago;
        l.forma = t.formaBaixa;
        l.origem = L("CR");
        l.movimento = l.movimentocaixa = t.movimento;
        l.id = 30;
        l.conta = t.formaBaixa == QLatin1String("DINHEIRO") ? padrao::contaCaixa : contaBanco;
        l.operador = t.operador;
        l.cc = padrao::ccVendas;
        grava(l);
    }
    for (int j = 1; j <= m_cp; ++j) {
        const TituloCp t = tituloCp(j);
        if (!t.baixado)
            continue;
        LinhaCaixa l;
        // Paid bills leave at nro + 1 from the account drawn in tituloCp, for the full amount
        // paid.
        l.nro = t.nro + 1;
        l.data = t.baixa;
        l.hora = t.horaBaixa;
        l.descricao = L("PGTO ") + t.descricao;
        l.documento = t.documento;
        l.saida = t.pago;
        l.forma = t.formaBaixa;
        l.origem = L("CP");
        l.movimento = l.movimentocaixa = t.nro;
        l.id = 20;
        l.conta = t.conta;
        l.cc = padrao::ccCompras;
        grava(l);
    }
    // Each expense leaves at m1 with m2 as its cash movement.
    for (int e = 1; e <= m_despesas; ++e) {
        const Despesa d = despesa(e);
        LinhaCaixa l;
        l.nro = d.m1;
        l.data = d.data;
        l.hora = d.hora;
        l.descricao = d.descricao;
        l.documento = d.documento;
        l.saida = d.valor;
        l.forma = d.forma;
        l.origem = L("DESPESAS");
        l.movimento = d.m1;
        l.movimentocaixa = d.m2;
        l.id = 10;
        l.conta = d.conta;
        l.cc = d.cc;
        grava(l);
    }
    for (int m = 1; m <= m_manuais; ++m) {
        Sorteio s(semente, kManual, quint64(m));
        static const char *const entradas[] = {"SUPRIMENTO DE CAIXA", "RECEBIMENTO DIVERSO",
                                               "DEVOLUCAO DE ADIANTAMENTO"};
        static const char *const saidas[] = {"RETIRADA PARA PAGAMENTOS", "COMPRA DE MATERIAL",
                                             "PAGAMENTO DE FRETE"};
        LinhaCaixa l;
        // Manual entries own two numbers each after the expenses, half of them in and half out,
        // 20.00 to 500.00 in cash.
        l.nro = m_baseManuais + 2LL * m - 1;
        const qint64 periodo = historia(365);
        l.data = m_hoje.addDays(-periodo + qint64(m - 1) * periodo / m_manuais + s.entre(0, 2));
        if (l.data > m_hoje)
            l.data = m_hoje;
        l.hora = horaEntre(s, 8, 18);
        const double valor = r2(s.real(20, 500));
        if (s.chance(0.5)) {
            l.descricao = L(s.um(entradas));
            l.entrada = valor;
        } else {
            l.descricao = L(s.um(saidas));
            l.saida = valor;
        }
        l.forma = L("DINHEIRO");
        l.origem = L("CAIXA");
        l.movimento = l.nro;
        l.movimentocaixa = l.nro + 1;
        l.id = 1;
        l.operador = s.chance(0.5) ? funcAdmin : funcCaixa;
        l.cc = padrao::ccCaixa;
        grava(l);
    }
    for (int t = 1; t <= m_transferencias; ++t) {
        Sorteio s(semente, kTransferencia, quint64(t));
        LinhaCaixa l;
        const qint64 periodo = historia(365);
        l.data =
            m_hoje.addDays(-periodo + qint64(t - 1) * periodo / m_transferencias + s.entre(0, 2));
        if (l.data > m_hoje)
            l.data = m_hoje;
        l.hora = horaEntre(s, 9, 16);
        l.descricao = L("DEPOSITO BANCARIO");
        l.documento = L("DEP ") + zeros(t, 5);
        l.forma = L("DINHEIRO");
        l.origem = L("CAIXA");
        l.movimento = l.movimentocaixa = m_baseTransferencias + 2LL * t - 1;
        l.id = 100;
        l.transferencia = true;
        const double valor = r2(s.real(500, 5000));
        // A transfer writes two rows under one movement: out of the cash account numbered as the
        // movement, then into the bank at the next number, for the same value.
        LinhaCaixa entra = l;
        l.nro = l.movimento;
        l.saida = valor;
        l.conta = padrao::contaCaixa;
        grava(l);
        entra.nro = l.movimento + 1;
        entra.entrada = valor;
        entra.conta = contaBanco;
        grava(entra);
    }
    // Reversed sales leave no cash row. Every other sale writes one row per payment, numbered from
    // the sale's movement: 0 for the first payment and 1 for the second.
    for (int j = 0; j < m_vendas; ++j) {
        const Venda v = venda(j);
        if (v.estornada)
            continue;
        // The same shift index venda uses, so terminal, operator and serial match the sale's
        // shift.
        const Turno t = turno(j * m_turnos / m_vendas);
        for (qsizetype p = 0; p < v.pagamentos.size(); ++p) {
            const Venda::Pagamento &pg = v.pagamentos.at(p);
            LinhaCaixa l;
            l.nro = v.movimento + p;
            l.data = v.data;
            l.hora = v.hora;
            l.descricao = L("VENDA NR. ") + QString::number(v.numero);
            l.documento = zeros(v.numero, 6);
            l.entrada = pg.valor;
            l.forma = L(nomesFormaVenda[pg.forma]);
            l.origem = L("PDV");
            l.movimento = l.movimentocaixa = v.movimento;
            l.id = 61;
            l.terminal = t.nomeTerminal;
            l.serial = QStringLiteral("192.168.0.%1").arg(21 + t.terminal);
            l.conta = pg.forma == Dinheiro ? padrao::contaCaixa : contaBanco;
            l.operador = t.operador;
            l.cc = padrao::ccVendas;
            l.cupom = v.numero;
            grava(l);
        }
    }
    conclui(g, L("caixa"));
}

// --- Shifts and sales ---------------------------------------------------------------------------

Demo::Turno Demo::turno(int k) const
{
    // Shifts cycle through the terminals day by day. With 2 terminals over 7 days, shift k = 5 is
    // terminal 1 on day 2, four days before today.
    Sorteio s(semente, kTurno, quint64(k));
    Turno t;
    t.numero = k + 1;
    t.terminal = k % m_terminais;
    t.nomeTerminal = L("CAIXA") + zeros(t.terminal + 1, 2);
    t.serie = L("EP") + zeros(t.terminal + 1, 2) + L("0810") + zeros(4711 + t.terminal * 37, 8);
    static const int operadores[] = {funcCaixa, funcCaixa2, funcAdmin};
    // Terminal 0 is run by the cashier, 1 by the second cashier and 2 by the administrator.
    t.operador = operadores[t.terminal % 3];
    t.data = m_hoje.addDays(-(m_dias - 1) + k / m_terminais);
    t.abertura = QTime{7 + t.terminal, s.entre(0, 30), s.entre(0, 59)};
    t.fechamento = QTime{19, s.entre(30, 59), s.entre(0, 59)};
    // Only today's shifts stay open; every earlier one closes around 19:30.
    t.aberto = t.data == m_hoje;
    return t;
}

// Rounds k × m_vendas / m_turnos up. The sales with j × m_turnos / m_vendas rounded down equal to
// k are exactly primeiraVenda(k) to primeiraVenda(k + 1) − 1. With 500 sales over 7 shifts, shift
// 1 starts at sale 72, since 71 × 7 / 500 is 0.994 and 72 × 7 / 500 is 1.008.
int Demo::primeiraVenda(int k) const
{
    return int((qint64(k) * m_vendas + m_turnos - 1) / m_turnos);
}

Demo::Venda Demo::venda(int j) const
{
    Sorteio s(semente, kVenda, quint64(j));
    Venda v;
    v.numero = j + 1;
    // The shift is derived from j alone, so a sale and its shift rebuild in any order.
    const int k = int(qint64(j) * m_turnos / m_vendas);
    const Turno t = turno(k);
    v.turno = t.numero;
    v.data = t.data;
    const int primeira = primeiraVenda(k);
    const int quantas = primeiraVenda(k + 1) - primeira;
    const int duracao = t.abertura.secsTo(t.fechamento);
    // Sales spread evenly between opening and closing. With 10 sales in a 12-hour shift, the first
    // comes 12/11 hours, about 65 minutes, after opening, and the last the same span before
    // closing.
    v.hora = t.abertura.addSecs(qint64(duracao) * (j - primeira + 1) / (quantas + 1));
    v.cliente = clienteAleatorio(s);
    v.vendedor = funcVendedores[s.entre(0, 1)];
    const int itens = s.entre(1, 4);
    double produtos = 0;
    for (int i = 0; i < itens; ++i) {
        Venda::Item it;
        it.produto = s.entre(1, m_produtos);
        const BaseProduto p = baseProduto(it.produto);
        // Weighed goods sell 0.2 to 2.5 in three decimals, and others 1 to 3 units; the price is
        // the product's sale price from baseProduto.
        it.qtde = categorias[p.categoria].balanca ? r3(s.real(0.2, 2.5)) : s.entre(1, 3);
        it.valor = p.venda;
        it.desconto = s.chance(0.1) ? 5 : 0;
        // Each line is rounded to cents before summing, and the sum is rounded again.
        produtos += r2(it.qtde * it.valor * (1 - it.desconto / 100));
        v.itens << it;
    }
    v.produtos = r2(produtos);
    if (s.chance(0.05)) {
        v.servico = s.entre(1, servicoMensalidade - 1);
        v.servicos = servicos[v.servico - 1].valor;
    }
    if (s.chance(0.1))
        v.desconto = r2(v.produtos * 0.05);
    const double bruto = r2(v.produtos + v.servicos - v.desconto);
    const double f = s.real();
    const int forma = f < 0.4 ? Dinheiro : (f < 0.65 ? Debito : (f < 0.85 ? Credito : Pix));
    // 30% of cash sales drop the last cent digit: 37.47 gives 3747 cents, 7 cents off, and a total
    // of 37.40.
    if (forma == Dinheiro && s.chance(0.3)) {
        const qint64 centavos = std::llround(bruto * 100);
        v.arredondamento = double(centavos % 10) / 100.0;
    }
    v.total = r2(bruto - v.arredondamento);
    // 15% of non-cash sales pay 40% in cash and the rest by the drawn form: 100.00 splits into
    // 40.00 cash and 60.00 by card.
    if (forma != Dinheiro && s.chance(0.15)) {
        const double dinheiro = r2(v.total * 0.4);
        v.pagamentos << Venda::Pagamento{Dinheiro, dinheiro}
                     << Venda::Pagamento{forma, r2(v.total - dinheiro)};
    } else {
        v.pagamentos << Venda::Pagamento{forma, v.total};
    }
    // The reversal is drawn after the payments, so reversed sales keep their full detail and only
    // the cash rows and shift totals skip them.
    v.estornada = s.chance(0.02);
    // Two numbers per sale after the transfers; sale 0 takes base + 1 and base + 2.
    v.movimento = m_baseVendas + 2LL * j + 1;
    v.nfce = s.chance(0.7);
    return v;
}

void Demo::gravaTurnos()
{
    Gravador g(m_db, *esquema::tabela(u"pdv"),
               {L("numero"), L("codigo"), L("serie"), L("terminal"), L("loja"), L("caixa"),
                L("dti"), L("hi"), L("dtf"), L("hf"), L("entrada"), L("saida"), L("saldo"),
                L("abriu"), L("fechou"), L("cooi"), L("coof"), L("aprovado")});
    // entrada and dinheiro start at the 100.00 change fund. A shift with 300.00 in cash and 200.00
    // by card gives entrada 600.00, dinheiro 400.00, saida 300.00 and saldo 300.00; an open shift
    // has saida 0.
    for (int k = 0; k < m_turnos; ++k) {
        const Turno t = turno(k);
        double entrada = 100, dinheiro = 100;
        const int primeira = primeiraVenda(k), fim = primeiraVenda(k + 1);
        for (int j = primeira; j < fim; ++j) {
            const Venda v = venda(j);
            if (v.estornada)
                continue;
            for (const Venda::Pagamento &p : v.pagamentos) {
                entrada += p.valor;
                if (p.forma == Dinheiro)
                    dinheiro += p.valor;
            }
        }
        // A closed shift sends its cash but the change fund to the safe.
        const double saida = t.aberto ? 0 : r2(dinheiro - 100);
        // The first and last receipt numbers are primeira + 1 and fim, since sale j is numbered j
        // + 1; a shift without sales writes NULL.
        g.linha({t.numero, t.operador, t.serie, t.nomeTerminal, 1, t.terminal + 1, t.data,
                 t.abertura, t.aberto ? nulo() : QVariant(t.data),
                 t.aberto ? nulo() : QVariant(t.fechamento), r2(entrada), saida,
                 r2(entrada - saida), true, !t.aberto,
                 fim > primeira ? QVariant(zeros(primeira + 1, 6)) : nulo(),
                 fim > primeira ? QVariant(zeros(fim, 6)) : nulo(),
                 t.aberto ? nulo() : QVariant(true)});
    }
    conclui(g, L("pdv"));
}

void Demo::gravaMovimentosTurno()
{
    Gravador g(m_db, *esquema::tabela(u"pdv1"),
               {L("numero"), L("serie"), L("terminal"), L("coo"), L("data"), L("hora"),
                L("entrada"), L("saida"), L("status"), L("forma"), L("cupom"), L("evento"),
                L("movimento"), L("descricao")});
    // Each shift opens with a 100.00 supply row (status 5) and adds one status-1 row per payment
    // of its unreversed sales. Card payments carry event 4, as in cupom2.
    for (int k = 0; k < m_turnos; ++k) {
        const Turno t = turno(k);
        g.linha({t.numero, t.serie, t.nomeTerminal, nulo(), t.data, t.abertura, 100.0, 0.0, 5,
                 L("DINHEIRO"), nulo(), 0, nulo(), L("SUPRIMENTO DE CAIXA")});
        double dinheiro = 100;
        for (int j = primeiraVenda(k), fim = primeiraVenda(k + 1); j < fim; ++j) {
            const Venda v = venda(j);
            if (v.estornada)
                continue;
            for (const Venda::Pagamento &p : v.pagamentos) {
                if (p.forma == Dinheiro)
                    dinheiro += p.valor;
                g.linha({t.numero, t.serie, t.nomeTerminal, zeros(v.numero, 6), v.data, v.hora,
                         p.valor, 0.0, 1, L(nomesFormaVenda[p.forma]), v.numero,
                         p.forma == Debito || p.forma == Credito ? 4 : 0, double(v.movimento),
                         L("VENDA")});
            }
        }
        // A closed shift ends with a status-21 withdrawal of its cash minus the fund, the same
        // figure as saida in gravaTurnos.
        if (!t.aberto)
            g.linha({t.numero, t.serie, t.nomeTerminal, nulo(), t.data, t.fechamento, 0.0,
                     r2(dinheiro - 100), 21, L("DINHEIRO"), nulo(), 0, nulo(),
                     L("SANGRIA DE FECHAMENTO")});
    }
    conclui(g, L("pdv1"));
}

void Demo::gravaVendas()
{
    Gravador g(m_db, *esquema::tabela(u"cupom"),
               {L("numero"), L("data"), L("hora"), L("codigo"), L("produtos"), L("servicos"),
                L("desconto"), L("encargos"), L("despesas"), L("total"), L("arredondamento"),
                L("vendedor"), L("atendente"), L("movimento"), L("terminal"), L("estornado"),
                L("filial_geradora_da_receita"), L("nfce_numero"), L("Turno_Numero")});
    // Every sale is written, including reversed ones with estornado set. NFC-e sales reuse their
    // sale number as the NFC-e number.
    for (int j = 0; j < m_vendas; ++j) {
        const Venda v = venda(j);
        // v.turno is the shift index plus one, hence the minus one.
        const Turno t = turno(v.turno - 1);
        g.linha({v.numero, v.data, v.hora, v.cliente, v.produtos, v.servicos, v.desconto, 0.0, 0.0,
                 v.total, v.arredondamento, v.vendedor, t.operador, double(v.movimento),
                 t.nomeTerminal, v.estornada, m_empresa.filial,
                 v.nfce ? QVariant(v.numero) : nulo(), v.turno});
    }
    conclui(g, L("cupom"));
}

void Demo::gravaItens()
{
    Gravador g(m_db, *esquema::tabela(u"cupom1"),
               {L("numero"), L("item"), L("codigo"), L("qtde"), L("valor"), L("desconto")});
    // Item numbers run across all sales without restarting. gravaExtrasItens counts the same way,
    // so its rows point at these items.
    int item = 0;
    for (int j = 0; j < m_vendas; ++j) {
        const Venda v = venda(j);
        for (const Venda::Item &it : v.itens)
            g.linha({v.numero, ++item, it.produto, it.qtde, it.valor, it.desconto});
    }
    conclui(g, L("cupom1"));
}

void Demo::gravaPagamentos()
{
    Gravador g(m_db, *esquema::tabela(u"cupom2"),
               {L("numero"), L("venc"), L("valor"), L("forma"), L("pgto"), L("evento"),
                L("imprimiradicional"), L("imprimircarne"), L("pgto_com_vale")});
    // Every payment is marked paid; credit payments fall due 30 days after the sale.
    for (int j = 0; j < m_vendas; ++j) {
        const Venda v = venda(j);
        for (const Venda::Pagamento &p : v.pagamentos)
            g.linha({v.numero, p.forma == Credito ? v.data.addDays(30) : v.data, p.valor,
                     L(nomesFormaVenda[p.forma]), true,
                     p.forma == Debito || p.forma == Credito ? 4 : 0, false, false, false});
    }
    conclui(g, L("cupom2"));
}

void Demo::gravaServicosVenda()
{
    Gravador g(m_db, *esquema::tabela(u"cupom3"),
               {L("numero"), L("codigo"), L("descricao"), L("valor"), L("desconto"), L("vlliquido"),
                L("issqn"), L("tempo"), L("funcion"), L("un"), L("qtde")});
    for (int j = 0; j < m_vendas; ++j) {
        const Venda v = venda(j);
        if (v.servico == 0)
            continue;
        const Servico &s = servicos[v.servico - 1];
        // The service is charged at its list price with no discount, and ISSQN is 5% of it: 80.00
        // gives 4.00.
        g.linha({v.numero, v.servico, L(s.descricao), s.valor, 0.0, s.valor, r2(s.valor * 0.05),
                 1.0, v.vendedor, L("UN"), 1.0});
    }
    conclui(g, L("cupom3"));
}

void Demo::gravaExtrasItens()
{
    // Serial numbers, returned quantities and sellers per item: three small tables by item.
    const char *const tabelas[] = {"cupom13", "cupom14", "cupom15"};
    const char *const colunas[] = {"serie", "qtde_devolvida", "codigo_vendedor"};
    // Each pass rebuilds every sale and recounts items, so the item numbers match cupom1.
    for (int qual = 0; qual < 3; ++qual) {
        Gravador g(m_db, *esquema::tabela(QString::fromLatin1(tabelas[qual])),
                   {L("numero"), L("item"), L(colunas[qual])});
        int item = 0;
        for (int j = 0; j < m_vendas; ++j) {
            const Venda v = venda(j);
            for (const Venda::Item &it : v.itens) {
                ++item;
                // One stream per item number, offset by 2^40 from the kVenda streams indexed by
                // sale, so item draws never share a sale's stream.
                Sorteio s(semente, kVenda, (1ULL << 40) + quint64(item));
                const double sorte = s.real();
                // The same draw serves all three passes. Below 0.02 an item gets a serial, which
                // also puts it under 0.3 for a seller row. Above 0.99 an item of an unreversed
                // sale returns up to one unit, and such an item gets neither of the other two
                // rows.
                if (qual == 0 && sorte < 0.02)
                    g.linha({v.numero, item, QString(L("SN") + digitosAleatorios(s, 10))});
                else if (qual == 1 && sorte > 0.99 && !v.estornada)
                    g.linha({v.numero, item, qMin(1.0, it.qtde)});
                else if (qual == 2 && sorte < 0.3)
                    g.linha({v.numero, item, v.vendedor});
            }
        }
        conclui(g, L(tabelas[qual]));
    }
}

// --- The rest -----------------------------------------------------------------------------------

void Demo::gravaFichas()
{
    Gravador g(m_db, *esquema::tabela(u"ficha"),
               {L("codigo"), L("data"), L("vencimento"), L("documento"), L("descricao"),
                L("debito_liquido"), L("credito_liquido"), L("baixado")});
    // Agreement entries fall in the last year, 20.00 to 600.00 each, with clients drawn the same
    // way as for titles.
    for (int f = 1; f <= m_fichas; ++f) {
        Sorteio s(semente, kFicha, quint64(f));
        const int cliente = clienteAleatorio(s);
        const QDate data = m_hoje.addDays(-s.entre(0, 365));
        const double debito = r2(s.real(20, 600));
        // Entries older than 60 days are settled 90% of the time and newer ones 20%. An open entry
        // may be partly paid, 10% to 90%, and its remainder adds to m_convenio.
        const bool baixado = data < m_hoje.addDays(-60) ? s.chance(0.9) : s.chance(0.2);
        const double credito =
            baixado ? debito : (s.chance(0.3) ? r2(debito * s.real(0.1, 0.9)) : 0.0);
        if (!baixado)
            m_convenio += debito - credito;
        g.linha({cliente, data, data.addDays(30), zeros(f, 6), L("COMPRAS NO CONVENIO"), debito,
                 credito, baixado});
    }
    conclui(g, L("ficha"));
}

void Demo::gravaPlanos()
{
    Gravador g(m_db, *esquema::tabela(u"desdobra"),
               {L("codigo"), L("descricao"), L("parcelas"), L("periodo"), L("partida"), L("forma"),
                L("tipo"), L("vencimento_dia"), L("inicio_parcelamento_mes_atual"),
                L("aplicar_juro"), L("com_entrada")});
    // Four fixed instalment plans. Plan 3 sets com_entrada, and plan 4 falls due on day 10 of each
    // month, starting in the current month, with interest.
    g.linha({1, L("A VISTA"), 1, 0, 0, L("DINHEIRO"), 0, nulo(), 0, false, false});
    g.linha({2, L("30/60/90 DIAS"), 3, 30, 30, L("CREDIARIO"), 0, nulo(), 0, false, false});
    g.linha({3, L("ENTRADA + 2 X 30 DIAS"), 3, 30, 0, L("CREDIARIO"), 0, nulo(), 0, false, true});
    g.linha({4, L("10 X MENSAL DIA 10"), 10, 0, 0, L("BOLETO"), 1, 10, 1, true, false});
    conclui(g, L("desdobra"));
}

void Demo::gravaConfigNf()
{
    Gravador g(m_db, *esquema::tabela(u"confignf"),
               {L("operacao"), L("impressao"), L("cfop"), L("desccfop"), L("cst"), L("crt"),
                L("NCM_Padrao"), L("cfop_despesas"), L("ncm_despesas"), L("NFe_CFOP_produtos"),
                L("NFe_CSOSN_produtos")});
    // Operation 0: the tax authority's test environment, the safe default for a new shop.
    g.linha({0, 0, L("5102"), L("VENDA DE MERCADORIA ADQUIRIDA"), L("102"), 1, L("00000000"),
             L("5949"), L("00000000"), L("5102"), L("102")});
    conclui(g, L("confignf"));
}

void Demo::gravaBalancos()
{
    Gravador g(m_db, *esquema::tabela(u"balanco"),
               {L("numero"), L("data"), L("descricao"), L("estoquecusto"), L("estoquevenda"),
                L("cr"), L("cp"), L("caixa"), L("convenio"), L("qtde_itens"), L("qtde_produtos")});
    // Six month-end balances, oldest first, numbered 1 to 6, each dated on the last day of its
    // month.
    for (int i = 6; i >= 1; --i) {
        Sorteio s(semente, kBalanco, quint64(i));
        const QDate mes = m_hoje.addMonths(-i);
        const QDate data(mes.year(), mes.month(), mes.daysInMonth());
        // Earlier months scale today's totals down by 3% a month, give or take 2%: six months back
        // uses 0.80 to 0.84, and last month 0.95 to 0.99.
        const double f = 1.0 - 0.03 * i + s.real(-0.02, 0.02);
        g.linha({7 - i, data,
                 QString(L("BALANCO DE ") + semacentos(nomemes(mes.month())).toUpper() +
                         QLatin1Char('/') + QString::number(mes.year())),
                 r2(m_estoqueCusto * f), r2(m_estoqueVenda * f), r2(m_crAberto * f),
                 r2(m_cpAberto * f), r2(m_saldoCaixa * f), r2(m_convenio * f),
                 r3(m_itensEstoque * f), double(m_produtos)});
    }
    conclui(g, L("balanco"));
}
