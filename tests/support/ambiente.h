#pragma once

// A workstation for a test: a working folder with its own database ("path" pointing at the shared
// data), the shared schema created fresh on SQLite or PostgreSQL, and the data modules over them.
#include "data/udm.h"
#include "data/udmr.h"
#include "tests/support/bancos.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace teste {

class Ambiente {
public:
    explicit Ambiente(Engine motor);
    ~Ambiente();

    bool disponivel() const { return m_banco.disponivel(); }
    const QString &pasta() const { return m_pasta; } // the working folder (also current)
    const QString &dados() const { return m_dados; } // the data folder
    Database &banco() { return m_banco.db(); }       // a connection of the test's own
    Database &local() { return *m_local; }           // the workstation database

    // Creates the data modules (the program's creation steps); call after preparing the rows.
    Tdm &cria();
    Tdm &tdm() { return *m_dm; }

    // A statement on the shared database, written as the program writes them.
    void executa(const QString &sql);

private:
    BancoTeste m_banco;
    QTemporaryDir m_dir;
    QString m_pasta;
    QString m_dados;
    QString m_anterior;
    std::unique_ptr<Database> m_local;
    std::unique_ptr<Tdm> m_dm;
    std::unique_ptr<Tdmr> m_dmr;
};

} // namespace teste

#define EXIGE_AMBIENTE(amb) EXIGE_BANCO(amb)
