// The browser's actions around the current title, apart from the list's own work.
#include "app/uformulario.h"
#include "data/udm.h"
#include "receivables/ucr.h"
#include "receivables/uhistoricocr.h"
#include "receivables/uinstrumentoscr.h"
#include "receivables/ulancamentos.h"
#include "receivables/uobsprod.h"
#include "receivables/uoperacoescr.h"
#include "receivables/ureceita.h"

void Tfrmcr::abremovimentocr()
{
    const Tatualcr a = tituloatual(dm().tblcr);
    // The sale's tables move; the list keeps its row.
    executa(dbgridcr, [&] { abremovimento(this, a.existe ? a.cupom : QVariant()); });
}

void Tfrmcr::digitahistorico()
{
    const Tatualcr a = tituloatual(dm().tblcr);
    if (!a.existe)
        return;
    executa(listaatual() ? listaatual() : dbgridcr, [&] {
        Tfrmhistoricocr f(a.nro, this);
        f.exec();
    });
}

void Tfrmcr::editaobservacoes(Tlista *l)
{
    const Tatualcr a = tituloatual(dm().tblcr);
    if (!a.existe)
        return;
    executa(l, [&] {
        Tfrmobsprod f(a.nro, this);
        f.exec();
    });
}

void Tfrmcr::lancamentos(Tlista *l)
{
    Tabela *t = dm().tblcr;
    if (!tituloatual(t).existe)
        return;
    const QVariant movimento = t->value(QStringLiteral("movimento"));
    const QVariant movimentocaixa = t->value(QStringLiteral("movimentocaixa"));
    executa(l, [&] {
        Tfrmlancamentos f(movimento, movimentocaixa, this);
        f.exec();
    });
}

void Tfrmcr::historicodocliente()
{
    const Tatualcr a = tituloatual(dm().tblcr);
    if (!a.existe)
        return;
    // The history reads views of its own: the list keeps its condition and row.
    historicocliente(a.codigo);
}

void Tfrmcr::promissoria()
{
    executa(dbgridcr, [&] { imprimepromissoria(dm().tblcr); });
}

void Tfrmcr::duplicata()
{
    executa(dbgridcr, [&] { imprimeduplicata(dm().tblcr); });
}

void Tfrmcr::carne()
{
    const Tposicao antes(dm().tblcr);
    imprimecarne(dm().tblcr);
    antes.volta();
}
