// The promotions on the main menu: F8 opens them with no access code.
#include "app/umenu.h"
#include "promotions/upromocao.h"

TESOREL_MODULO(promotions)
{
    registramodulo(Qt::Key_F8, 0, [](QWidget *pai) { return new Tfrmpromocao(pai); });
}
