#pragma once

#include "platform/store/database.h"
#include "tools/tesorel-setup/cadastros.h"
#include "tools/tesorel-setup/gravador.h"
#include "tools/tesorel-setup/municipios.h"
#include "tools/tesorel-setup/sorteio.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <functional>

// Demo data of any size that the program can be used with and benchmarked on: parties, products,
// receivables and their history, payables, expenses, the cash book, shifts and sales, all tied
// together as the program's own operations tie them (movement numbers, cash rows of settlements,
// account and cost-centre totals). The same size gives the same data on every run, dated around
// the given day.
//
// With a number of receivable titles, the money tables are sized from it instead, as the books of a
// shop that sells on credit for five years: payables and expenses in proportion, and a cash book of
// about twice as many rows, which the point of sale's payments fill past the settlements.
class Demo {
public:
    // produtos: how many products; 0 gives a quarter of the parties (at least 60).
    Demo(tesorel::store::Database &db, const QList<Municipio> &municipios, int partes, int titulos,
         QDate hoje, const Empresa &empresa, int produtos = 0);

    // Writes every demo table, one transaction each; informa(table, rows) after each.
    void grava(const std::function<void(const QString &, qint64)> &informa);

    // For the registers written afterwards: users, accounts and cost centres with their totals, and
    // the counters past every number used.
    QList<Usuario> usuarios() const;
    QList<Conta> contas() const { return m_contas; }
    QList<Centro> centros() const { return m_centros; }
    Contadores contadores() const;

private:
    struct Parte;
    struct Produto;
    struct TituloCr;
    struct TituloCp;
    struct Despesa;
    struct Venda;
    struct Turno;

    Parte parte(int codigo) const;
    QString nomeParte(int codigo) const;
    int clienteAleatorio(Sorteio &s) const;
    int fornecedorAleatorio(Sorteio &s) const;
    Produto produto(int codigo) const;
    TituloCr tituloCr(int nro) const;
    TituloCp tituloCp(int j) const;
    Despesa despesa(int e) const;
    Turno turno(int k) const;
    Venda venda(int j) const;
    int primeiraVenda(int turno) const;

    void gravaClientes();
    void gravaContatos();
    void gravaProdutos();
    void gravaServicos();
    void gravaComissoes();
    void gravaOfertas();
    void gravaCr();
    void gravaHistoricoCr();
    void gravaCp();
    void gravaCompras();
    void gravaDespesas();
    void gravaCaixa();
    void gravaTurnos();
    void gravaMovimentosTurno();
    void gravaVendas();
    void gravaItens();
    void gravaPagamentos();
    void gravaServicosVenda();
    void gravaExtrasItens();
    void gravaFichas();
    void gravaPlanos();
    void gravaConfigNf();
    void gravaBalancos();

    qint64 conclui(Gravador &g, const QString &tabela);
    // Days of history of a kind of money row: its own in a small demo, the book's in a book.
    qint64 historia(qint64 propria) const { return m_historia > 0 ? m_historia : propria; }

    tesorel::store::Database &m_db;
    Empresa m_empresa;
    QDate m_hoje;
    int m_partes;
    int m_produtos;
    int m_cr;
    int m_cp;
    int m_despesas;
    int m_manuais;
    int m_transferencias;
    int m_vendas;
    int m_dias;
    int m_terminais;
    int m_turnos;
    int m_fichas;
    int m_historia = 0;
    qint64 m_baseCp = 0, m_baseDespesas = 0, m_baseManuais = 0, m_baseTransferencias = 0,
           m_baseVendas = 0, m_ultimoMovimento = 0;
    QList<int> m_cidadesLocais; // same state as the company
    QList<int> m_cidadesTodas;  // every city whose name fits the party's column
    int m_cidadeEmpresa = -1;
    const QList<Municipio> &m_municipios;
    QList<Conta> m_contas;
    QList<Centro> m_centros;
    std::function<void(const QString &, qint64)> m_informa;
    // Figures of the stored balances, gathered while the tables are written.
    double m_estoqueCusto = 0, m_estoqueVenda = 0, m_itensEstoque = 0;
    double m_crAberto = 0, m_cpAberto = 0, m_saldoCaixa = 0, m_convenio = 0;
};
