/*
 * Shows the DANFE of a purchase's NF-e in the print preview after loading the invoice from the
 * purchase.
 */
#include "app/udanfe.h"

#include "app/ualerta.h"
#include "app/uformulario.h"
#include "platform/core/terro.h"
#include "platform/report/printer.h"
#include "suite/unfecompra.h"
#include "suite/uqrdanfe.h"

bool vermovimento(const QVariant &compra)
{
    Tnfecompra n;
    try {
        n = nfedacompra(compra);
    } catch (const Terro &e) {
        recusa(e.mensagem());
        return false;
    }
    // Any state but carregou is refused with its own message.
    if (n.situacao != Tsituacaocompra::carregou) {
        recusa(mensagemcompra(n.situacao));
        return false;
    }
    const tesorel::report::OutputResult r =
        tesorel::report::showPreview(Tqrdanfe(n.nfe, componentenfe()), janelaativa());
    if (!r.ok)
        recusa(r.error);
    return r.ok;
}
