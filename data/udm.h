#pragma once

#include "platform/store/consulta.h"
#include "platform/store/database.h"
#include "platform/store/tabela.h"

#include <QObject>
#include <QString>
#include <memory>

using tesorel::store::Consulta;
using tesorel::store::Database;
using tesorel::store::Tabela;

// The program's data module: the workstation's own database and the suite's shared one, and every
// table and query the windows share. A window that filters, re-indexes or moves a table leaves it
// so for the next window; windows reset what they need when they open.
class Tdm : public QObject {
    Q_OBJECT
public:
    // Connects at once, as the program's second step: the workstation database in the working
    // folder, then the shared database that its "path" row names. A failure is kept in
    // erroabertura() (the start-up shows it) and later table operations fail with their own errors.
    explicit Tdm(const QString &pastaTrabalho, QObject *parent = nullptr);
    ~Tdm() override;

    // The one data module of the running program (the last one created).
    static Tdm *instancia();

    const QString &erroabertura() const { return m_erroabertura; }
    bool local() const { return m_local; }
    const QString &pastaTrabalho() const { return m_pastaTrabalho; }
    tesorel::store::TableLookup catalogo() const;

    Database dblocal; // the workstation's tables, in the working folder
    Database dbdados; // the suite's shared tables

    bool mostra_obs_desp = false;

    // Workstation tables and free SQL on them.
    Tabela *tblpath, *tblconfigs, *tbliescpos, *tblresumod;
    Consulta *qrul;

    // Configuration and free SQL on the shared database.
    Tabela *tblsistema;
    Consulta *qru;

    // Registers.
    Tabela *tblcliente, *tblcliente1, *tblcliente2, *tblcidades;
    Tabela *tblprodutos, *tblprodutos2, *tblsimilares, *tblservicos;
    Tabela *tblfuncion, *tblfuncion2, *tblfuncion1, *tblacesso, *tblacessos;
    Tabela *tblformas, *tblcontas, *tblcc, *tblofertas, *tblconfignf;
    Tabela *tblbancos; // this program's collection agreements ("tesorel_bancos")

    // Money.
    Tabela *tblcr, *tblcr2, *tblcr1, *tblcp, *tblcaixa, *tblcaixa2;
    Tabela *tbldespesas, *tblvales, *tbldespesas3, *tbldesdobra, *tblbalanco;
    Consulta *qrresumocr, *qrresumocp, *qrresumodesp, *qrresumocaixaf, *qrresumocaixad,
        *qrterminais, *qrresumocaixa, *qrsomacr, *qrsomacp, *qrresumodiario, *qrsomaidcaixa;

    // Sales and shifts, written by the point of sale.
    Tabela *tblpdv, *tblpdv1, *tblcupom, *tblcupom1, *tblcupom2, *tblcupom3, *tblcupom13,
        *tblcupom14, *tblcupom15;

    // Counters of "sistema": each takes the next number in a transaction of its own.
    double proximomovimento();
    qint64 proximonumerocr();
    qint64 proximonumerocli();

    // Runs the statement log file of "temp" as one script in one transaction.
    void executalog(const QString &arquivo);

private:
    void conecta();
    void semeia();
    void criaTabelas();
    Tabela *tabela(const QString &nome);
    Consulta *consulta(Database &db, const QString &sql = {});
    double contador(const QString &atualiza, const QString &consulta, double vazio);

    QString m_pastaTrabalho;
    QString m_erroabertura;
    bool m_local = true;
};

// The data module of the running program.
Tdm &dm();

// Increments a counter of "sistema" and reads it back in one transaction of its own; `vazio` when
// the column is empty.
double proximocontador(Database &db, Consulta &q, const QString &atualiza, const QString &seleciona,
                       double vazio);

// Which folder holds the shared data: the "path" row's for a remote store, the database's folder
// for a local one, or the suite's old default.
QString pastadados();
// Reports go to the preview first.
bool usapreview();
// The employee whose code is the number of "0" + the text becomes current in "funcion".
bool localizafuncionario(const QString &codigo);
// Finds a party by card, code, CPF/CNPJ, state registration or phone.
bool localizacliente(const QString &texto);

// The text of a kind of cash entry ("caixa".id); "INDEFINIDO" for any other.
QString descricaotipocaixa(const QVariant &id);
