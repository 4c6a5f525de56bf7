#pragma once

#include "platform/store/dataset.h"
#include "platform/store/tabela.h"

#include <QDate>
#include <initializer_list>

// The texts fields show and the values computed from a row, wherever a grid, report or window shows
// them: money, quantities, balances, the charges and situation of a title, the texts of codes.
namespace regras {

using tesorel::store::Dataset;
using tesorel::store::Linha;
using tesorel::store::Tabela;

// formatavalor of the value; an empty value shows the money text of 0.
void dinheiro(Dataset *ds, std::initializer_list<const char *> fields);
// formataqtde of the value; an empty value shows the money text of 0.
void quantidadeOuDinheiroZero(Dataset *ds, std::initializer_list<const char *> fields);
// The integer in plain digits; empty shows "0".
void inteiroOuZero(Dataset *ds, const char *field);
// A calculated money field: entrada - saida.
void diferenca(Dataset *ds, const char *field);
// A calculated text: the weekday name of the row's `data`; empty when there is none.
void diadasemanadadata(Dataset *ds, const char *field);

QVariant saldo(const Linha &l); // entrada - saida, empty counting as 0

QString enderecocompleto(const Linha &l);   // of "sistema"
QString endereconrocliente(const Linha &l); // of "cliente"
QString tipodespesa(const QVariant &classe);

// Whole days from the due date to the reference date when the reference is later; else 0.
// A title with no due date is never late.
int diasdeatraso(const QDate &vencimento, const QDate &referencia);

void calculosproduto(Tabela *t);
void calculosformas(Tabela *t);
void calculoscr(Tabela *t);
void calculoscp(Tabela *t);
void calculosbalanco(Tabela *t);
void operacaopdv(Dataset *ds);
void calculoscupom(Tabela *t);
void calculositem(Tabela *itens, Tabela *venda);
void calculosservico(Tabela *t);

} // namespace regras
