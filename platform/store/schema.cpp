/*
 * Finds a table's field or index by name through a linear, case-insensitive scan that returns the
 * first match or nullptr, and tells the three text types apart.
 */
#include "platform/store/schema.h"

namespace tesorel::store {

const FieldDef *TableDef::field(QStringView n) const
{
    for (const FieldDef &f : fields)
        if (f.name.compare(n, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

const IndexDef *TableDef::index(QStringView n) const
{
    for (const IndexDef &i : indexes)
        if (i.name.compare(n, Qt::CaseInsensitive) == 0)
            return &i;
    return nullptr;
}

bool isTextType(FieldType t)
{
    return t == FieldType::Text || t == FieldType::FixedText || t == FieldType::Memo;
}

} // namespace tesorel::store
