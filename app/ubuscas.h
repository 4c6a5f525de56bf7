#pragma once

#include "app/ubusca.h"

// The four lookups. The caller shows one modally, then reads the fields it needs from the table's
// current row; an empty value means nothing was chosen.

class Tfrmbuscaforma : public Tjanelabusca {
    Q_OBJECT
public:
    explicit Tfrmbuscaforma(QWidget *parent = nullptr);

protected:
    void abre() override;
    void cancela() override;
};

class Tfrmbuscacc : public Tjanelabusca {
    Q_OBJECT
public:
    explicit Tfrmbuscacc(QWidget *parent = nullptr);

protected:
    void abre() override;
    void cancela() override;
};

class Tfrmbuscafunc : public Tjanelabusca {
    Q_OBJECT
public:
    explicit Tfrmbuscafunc(QWidget *parent = nullptr);

protected:
    void abre() override;
    void cancela() override;
    bool teclaDaBusca(QKeyEvent *event) override;
};

class Tfrmbuscacidades : public Tjanelabusca {
    Q_OBJECT
public:
    explicit Tfrmbuscacidades(QWidget *parent = nullptr);

    QString filtro;      // a filter on "cidades" set by the caller, e.g. "cidade='" + name + "'"
    bool online = false; // the online city list of the second data module instead of the table

protected:
    void abre() override;
    void cancela() override;
    bool teclaDaBusca(QKeyEvent *event) override;

private:
    void procura();
    tesorel::store::Tabela *tabela() const;
};
