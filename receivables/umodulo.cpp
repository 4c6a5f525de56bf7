/*
 * Registers the receivables window under F3 and connects the customer history print to the shared
 * customer-history hook.
 */
#include "app/umenu.h"
#include "receivables/ucr.h"
#include "receivables/uinstrumentoscr.h"

TESOREL_MODULO(receivables)
{
    registramodulo(Qt::Key_F3, 150, [](QWidget *pai) { return new Tfrmcr(pai); });
    ganchohistoricocliente().registra([](QWidget *, qint64 codigo) { historicocliente(codigo); });
}
