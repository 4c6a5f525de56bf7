#pragma once

// The shifts both test programs work on:
//  10  MARIA CAIXA (7) on CAIXA01, closed on 02/05/2024: a sale of 50,00 in cash, the change of
//      5,00 given back, a receivable of 30,00 by PIX and a withdrawal of 20,00; sales 501 (kept),
//      502 and 503 (cancelled, 12,00 and 8,00).
//  11  operator 8 (a 29-letter name) on CAIXA02, opened on 20/05/2024 and still open: a sale on
//      credit of 25,00, a card sale of 10,00, two PIX rows of half a centavo under a code the
//      program does not know, a withdrawal of 12.345,67; sale 504 cancelled (30,00).
//  12  on LOJA_B1, closed on 10/04/2024.   14  on LOJAXB1, closed on 03/05/2024.
// Employee 1, ADMIN (password "1"), holds access code 224.
namespace teste {
class Ambiente;

void preparaturnos(Ambiente &amb);
// The company of the receipts' heading, and printer model 1 (an ESC/POS printer) on the
// workstation; `comModelo` false leaves the workstation without a model.
void preparaimpressora(Ambiente &amb, bool comModelo);
} // namespace teste
