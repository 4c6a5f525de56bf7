/*
 * Prints what surrounds a receivable title: the customer history goes to the preview, and the
 * promissory note, duplicata and booklet are printed for the title that the given table stands on.
 * The note and the duplicata are built from instrumentodotitulo and, once printed, leave a history
 * line through imprimeeregistra. The booklet leaves none.
 */
#include "receivables/uinstrumentoscr.h"

#include "app/ualerta.h"
#include "app/uformulario.h"
#include "app/uimpressao.h"
#include "data/udmr.h"
#include "platform/core/terro.h"
#include "platform/store/tabela.h"
#include "receivables/uhistoricocliente.h"
#include "receivables/uqrinstrumentos.h"
#include "receivables/urecibocr.h"

using tesorel::store::Tabela;

namespace {

// Printed: the title's history says so. Not printed: nothing is written.
void imprimeeregistra(const Trelatorio &r, qint64 nro, const QString &historico)
{
    // A false from imprimerelatorio writes nothing, so the history of the title names only prints
    // that went out. A failed history write is told to the user, and the print is not undone.
    if (!imprimerelatorio(r))
        return;
    try {
        gravahistoricocr(nro, historico);
    } catch (const Terro &e) {
        recusa(e.mensagem());
    }
}

} // namespace

bool historicocliente(qint64 codigo)
{
    QString titulo;
    try {
        // preparahistoricocliente fills the list table that the report below reads, so it has to
        // run first. A missing customer returns false, and nothing is shown.
        if (!preparahistoricocliente(codigo, &titulo))
            return false;
    } catch (const Terro &e) {
        recusa(e.mensagem());
        return false;
    }
    imprimerelatorio(Tqrhistoricocliente(dmr().tbllista, titulo), Tdestino::visualizacao);
    return true;
}

void imprimepromissoria(Tabela *cr)
{
    const Tinstrumento t = instrumentodotitulo(cr);
    // An empty code from instrumentodotitulo means there is no current title to print.
    if (t.codigo.isEmpty()) {
        recusa(QStringLiteral("Não há título para imprimir !"));
        return;
    }
    imprimeeregistra(Tqrpromissoria(t, empresainstrumento()), t.nro, historicopromissoria);
}

void imprimeduplicata(Tabela *cr)
{
    const Tinstrumento t = instrumentodotitulo(cr);
    if (t.codigo.isEmpty()) {
        recusa(QStringLiteral("Não há título para imprimir !"));
        return;
    }
    imprimeeregistra(Tqrduplicata(t, empresainstrumento()), t.nro, historicoduplicata);
}

void imprimecarne(Tabela *cr)
{
    if (instrumentodotitulo(cr).codigo.isEmpty()) {
        recusa(QStringLiteral("Sem registro para imprimir"));
        return;
    }
    // Settings that make no code leave the codes out, said before the booklet prints.
    const Tpixdocumento pix = pixdocumento();
    if (!pix.aviso.isEmpty())
        exibealerta(pix.aviso + QStringLiteral(" O carnê sai sem os códigos Pix !"), 0);
    imprimerelatorio(Tqrcarne(cr, empresainstrumento(), pix.pix));
}
