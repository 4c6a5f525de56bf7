/*
 * Fills a test database with the employees, shifts, cash movements and sales that the shift tests
 * read, plus the company heading and an ESC/POS printer model for the printouts. preparaturnos
 * writes every row through amb.executa. preparaimpressora writes the company row the same way, but
 * writes the printer model and the workstation setting through amb.local(), a separate database.
 * Both functions only insert or update rows, so each should run once per fresh environment.
 */
#include "tests/shifts/dadosturnos.h"

#include "tests/support/ambiente.h"

namespace teste {

void preparaturnos(Ambiente &amb)
{
    // Employees 7 and 8 are the operators referenced by pdv.codigo below, and employee 1 is the
    // one whose access row follows.
    amb.executa(QStringLiteral(
        "insert into funcion (codigo,nome,codenome,senha) values (1,'ADMIN','ADMIN','1'),"
        "(7,'MARIA CAIXA','MARIA','7'),(8,'MARIA APARECIDA DE SOUZA LIMA','CIDA','8')"));
    amb.executa(QStringLiteral("insert into acessos (codigo,acesso) values (1,224)"));
    // Each saldo is entrada minus saida: 80-20=60 for shift 10 and 35-12345.67=-12310.67 for shift
    // 11. Shift 11 has a null end date and hour and fechou false, so it is the open one. Terminals
    // LOJA_B1 and LOJAXB1 differ only where "_" would match any character under LIKE, which lets
    // the filter tests tell a literal prefix from a wildcard.
    amb.executa(QStringLiteral(
        "insert into pdv (numero,codigo,serie,terminal,loja,caixa,dti,hi,dtf,hf,entrada,saida,"
        "saldo,abriu,fechou,cooi,coof,aprovado) values "
        "(10,7,'EP010810','CAIXA01',1,1,'2024-05-02','08:00:00','2024-05-02','18:00:00',80,20,60,"
        "true,true,'000100','000150',true),"
        "(11,8,'EP020810','CAIXA02',1,2,'2024-05-20','07:30:00',null,null,35,12345.67,-12310.67,"
        "true,false,'000151',null,null),"
        "(12,7,'EP030810','LOJA_B1',2,1,'2024-04-10','08:00:00','2024-04-10','18:00:00',0,0,0,"
        "true,true,null,null,true),"
        "(14,7,'EP040810','LOJAXB1',2,2,'2024-05-03','08:00:00','2024-05-03','18:00:00',0,0,0,"
        "true,true,null,null,true)"));
    // The rows tie to pdv by numero and serie. In shift 10, the change row (status 20) is why
    // pdv.saida is 20 and not 25. In shift 11, the two 0.005 PIX rows add up to one centavo only
    // if summed before rounding.
    amb.executa(QStringLiteral(
        "insert into pdv1 (numero,serie,terminal,coo,data,hora,entrada,saida,status,forma,cupom,"
        "evento,movimento,descricao) values "
        "(10,'EP010810','CAIXA01','000101','2024-05-02','09:15:30',50,0,1,'DINHEIRO',501,0,9001,"
        "'VENDA'),"
        "(10,'EP010810','CAIXA01','000101','2024-05-02','09:15:31',0,5,20,'DINHEIRO',501,0,9001,"
        "'TROCO'),"
        "(10,'EP010810','CAIXA01',null,'2024-05-02','10:40:00',30,0,2,'PIX',null,0,9002,"
        "'RECEBIMENTO CR 77'),"
        "(10,'EP010810','CAIXA01',null,'2024-05-02','17:55:00',0,20,21,'DINHEIRO',null,0,9003,"
        "'SANGRIA'),"
        "(11,'EP020810','CAIXA02','000152','2024-05-20','08:00:00',25,0,30,'CREDIARIO',504,1,9004,"
        "'VENDA A PRAZO'),"
        "(11,'EP020810','CAIXA02','000153','2024-05-20','08:30:00',10,0,1,'CARTAO DEBITO',505,4,"
        "9005,'VENDA'),"
        "(11,'EP020810','CAIXA02',null,'2024-05-20','09:00:00',0.005,0,8,'PIX',null,0,9006,"
        "'AJUSTE'),"
        "(11,'EP020810','CAIXA02',null,'2024-05-20','09:01:00',0.005,0,8,'PIX',null,0,9007,"
        "'AJUSTE'),"
        "(11,'EP020810','CAIXA02',null,'2024-05-20','12:00:00',0,12345.67,21,'DINHEIRO',null,0,"
        "9008,'SANGRIA')"));
    // Cancelled sales for shift 10 are 502 and 503, so 2 cancellations for 12+8=20. For shift 11
    // only 504 (30) is cancelled, because 505 has a null estornado and is not counted.
    amb.executa(
        QStringLiteral("insert into cupom (numero,data,total,estornado,Turno_Numero) values "
                       "(501,'2024-05-02',50,false,10),(502,'2024-05-02',12,true,10),"
                       "(503,'2024-05-02',8,true,10),(504,'2024-05-20',30,true,11),(505,'2024-05-"
                       "20',10,null,11)"));
}

void preparaimpressora(Ambiente &amb, bool comModelo)
{
    // This single company row is what the printouts take their heading from.
    amb.executa(QStringLiteral(
        "insert into sistema (fantasia,razao,endereco,nro,complemento,bairro,cidade,uf,telefone,"
        "cnpj,ie) values ('LOJA TESOREL','TESOREL COMÉRCIO LTDA','RUA DAS FLORES','12','SALA 3',"
        "'CENTRO','CURITIBA','PR','(41) 3333-0000','11.222.333/0001-81','1234567850')"));
    // Width 48 is the one the printout tests expect for the heading when a model is set. The
    // command columns are kept exactly as stored.
    amb.local().exec(QStringLiteral(
        "INSERT INTO iescpos (codigo,descricao,inicializar,ativa_negrito,desativa_negrito,"
        "ativa_expandido,desativa_expandido,guilhotina,gaveta,largura,avanco) VALUES "
        "(1,'EPSON TM-T20','27#64','27#69#1','27#69#0','27#33#32','27#33#0','29#86#66#0',"
        "'27#112#0#50#250',48,2)"));
    // When comModelo is false, the path row keeps whatever model it had, and the tests expect
    // none.
    if (comModelo)
        amb.local().exec(QStringLiteral("UPDATE path SET TA_Impressora_modelo=1"));
}

} // namespace teste
