/*
 * Registers the payables window, Tfrmcp, on F5 with the number 250.
 */
#include "app/umenu.h"
#include "payables/ucp.h"

TESOREL_MODULO(payables)
{
    registramodulo(Qt::Key_F5, 250, [](QWidget *pai) { return new Tfrmcp(pai); });
}
