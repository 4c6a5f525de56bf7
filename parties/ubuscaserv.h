#pragma once

#include "app/ubusca.h"

// "Pesquisa em Serviços": picks a service of "servicos"; the choice is the table's current row.
class Tfrmbuscaserv : public Tjanelabusca {
    Q_OBJECT
public:
    explicit Tfrmbuscaserv(QWidget *parent = nullptr);

    tesorel::ui::Grade *dbgridserv;

protected:
    void abre() override;
    void cancela() override;
};
