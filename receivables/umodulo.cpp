#include "app/umenu.h"
#include "receivables/ucr.h"

TESOREL_MODULO(receivables)
{
    registramodulo(Qt::Key_F3, 150, [](QWidget *pai) { return new Tfrmcr(pai); });
}
