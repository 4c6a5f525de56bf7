#pragma once

#include "platform/store/schema.h"

#include <QList>
#include <QStringView>

// Every table of the suite as this program uses it, described once: the setup tool creates them
// from here and the datasets read their columns, keys and index names from here.
namespace tesorel::store {
class Database;
}

namespace esquema {

// Tables of the shared database (the data folder's file, or the server's database).
const QList<tesorel::store::TableDef> &compartilhadas();
// The workstation's own tables ("path", "configs", "iescpos", "resumod"), in the working folder.
const QList<tesorel::store::TableDef> &locais();
// A table of either list by name, in any case; nullptr when the suite has no such table.
const tesorel::store::TableDef *tabela(QStringView nome);

// Version of the shared schema written to "tesorel_versao" by the setup tool; an upgrade script
// numbered after it brings an older database up to date.
inline constexpr int versao = 3;

// The tables of this program's own that a database may still lack (one of the suite's own
// programs, or made by an earlier version), created on connecting; and "tesorel_versao" brought
// to `versao`. Only tables no other program reads: the suite's own are never altered here.
void completa(tesorel::store::Database &db);

} // namespace esquema
