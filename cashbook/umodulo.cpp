// The cash book on the main menu.
#include "app/umenu.h"
#include "cashbook/ucaixa.h"

TESOREL_MODULO(cashbook)
{
    registramodulo(Qt::Key_F7, 1100, [](QWidget *pai) { return new Tfrmcaixa(pai); });
}
