/*
 * Registers the expense browser on F6, with 1000, creating the window on each call.
 */
#include "app/umenu.h"
#include "expenses/udespesas.h"

TESOREL_MODULO(expenses)
{
    registramodulo(Qt::Key_F6, 1000, [](QWidget *pai) { return new Tfrmdespesas(pai); });
}
