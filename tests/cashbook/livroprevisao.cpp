/*
 * Builds the small book for the cash-flow forecast tests. It fixes the clock at diaprevisao 10:00,
 * creates the environment for the given engine and, when it is available, stores the company, two
 * accounts, cash rows, open receivables and payables, and rows that must be left out. An
 * unavailable environment comes back without data.
 */
#include "tests/cashbook/livroprevisao.h"

#include "common/relogio.h"

namespace teste {

std::unique_ptr<Ambiente> livroprevisao(Engine motor)
{
    fixarelogio(QDateTime(diaprevisao, QTime(10, 0)));
    auto amb = std::make_unique<Ambiente>(motor);
    if (!amb->disponivel())
        return amb;
    amb->executa(QStringLiteral("insert into sistema (fantasia,movimento,contacaixa,filial) values "
                                "('LOJA',100,1,1)"));
    amb->executa(QStringLiteral("insert into contas (codigo,descricao) values "
                                "(1,'CAIXA'),(2,'BANCO')"));
    amb->executa(QStringLiteral(
        "insert into caixa (nro,data,entrada,saida,caixa) values (1,'2024-05-10',1000,0,1),"
        "(2,'2024-05-15',0,200,1),(3,'2024-05-01',500,0,2),(4,'2024-05-25',999,0,1)"));
    // Rows 4 to 6 are settled, annulled, or due on the 31st. The header's ten-day expectations do
    // not include them.
    amb->executa(QStringLiteral(
        "insert into cr (nro,nome,vencimento,valor,baixado,anulado,conta) values "
        "(1,'JOSÉ','2024-05-18',300,false,false,null),(2,'ANA','2024-05-22',150,false,false,2),"
        "(3,'RUI','2024-05-30',400,false,false,null),(4,'PAGO','2024-05-21',9999,true,false,1),"
        "(5,'ANULADO','2024-05-21',8888,false,true,1),(6,'DEPOIS','2024-05-31',7777,false,false,"
        "1)"));
    amb->executa(
        QStringLiteral("insert into cp (nro,nome,vencimento,valor,baixado) values "
                       "(1,'FORNECEDOR','2024-05-21',1500,false),(2,'LUZ','2024-05-25',200,false),"
                       "(3,'PAGO','2024-05-21',6666,true)"));
    return amb;
}

} // namespace teste
