/*
 * Computes a late title's charges. encargos counts the days with regras::diasdeatraso and passes
 * them to calculaencargos, turning grace days on only for the entry window, which alone also
 * rounds the results. iniciodosencargos picks the date those days start from.
 */
#include "receivables/uencargos.h"

#include "common/ufuncoes.h"
#include "data/uregras.h"

Tencargos calculaencargos(double valor, double jurop, double multap, int dias, int tolerancia,
                          bool comtolerancia)
{
    const double v = arredondaabnt(valor, 2);
    const double j = arredondaabnt(jurop, 2);
    const double m = arredondaabnt(multap, 2);
    Tencargos e;
    // Days before the due date become 0, so both charges stay 0. Example: 1000,00 at 2 % a month,
    // 45 days late: 2/100*1000/30*45 = 30,00 interest.
    e.dias = dias > 0 ? dias : 0;
    e.juro = j / 100 * v / 30 * e.dias;
    if (e.dias > 0 && (!comtolerancia || e.dias >= tolerancia))
        e.multa = m / 100 * v;
    return e;
}

Tencargos encargos(Tcalculo onde, double valor, double jurop, double multap, int tolerancia,
                   const QDate &vencimento, const QDate &referencia)
{
    const bool entrada = onde == Tcalculo::entrada;
    Tencargos e = calculaencargos(
        valor, jurop, multap, regras::diasdeatraso(vencimento, referencia), tolerancia, entrada);
    if (entrada) {
        // What the entry window shows is what it stores.
        e.juro = arredondaabnt(e.juro, 2);
        e.multa = arredondaabnt(e.multa, 2);
    }
    return e;
}

QDate iniciodosencargos(const QDate &vencimento, const QDate &emissao,
                        const QVariant &vl_abatimento)
{
    const bool saldo = !vl_abatimento.isNull() && vl_abatimento.toDouble() != 0;
    if (saldo && emissao.isValid() && (!vencimento.isValid() || emissao > vencimento))
        return emissao;
    return vencimento;
}
