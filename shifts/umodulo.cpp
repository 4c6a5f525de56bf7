/*
 * Registers the shifts window under F9, behind access code 224.
 */
#include "app/umenu.h"
#include "shifts/uturnos.h"

TESOREL_MODULO(shifts)
{
    registramodulo(Qt::Key_F9, 224, [](QWidget *pai) { return new Tfrmturnos(pai); });
}
