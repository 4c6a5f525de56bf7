/*
 * Implements how a Dataset's rows are read and how its changes are announced. Linha reads one row
 * through the dataset's rowValue, rowText and rowPlainText. Null values read as 0, false or an
 * invalid date or time. Text goes through the field's display rule when one is set, and through
 * defaultText otherwise. Display rules and calculated fields are kept in lists and matched by name
 * without regard to case. Between disableControls and enableControls, signals are folded into a
 * pending reset or move, and the outermost enableControls emits them once.
 */
#include "platform/store/dataset.h"

namespace tesorel::store {

QVariant Linha::valor(QStringView field) const
{
    return m_ds.rowValue(m_row, field);
}

double Linha::numero(QStringView field) const
{
    const QVariant v = valor(field);
    // A null value is mapped to 0.0 here rather than left to the conversion.
    return v.isNull() ? 0.0 : v.toDouble();
}

qint64 Linha::inteiro(QStringView field) const
{
    const QVariant v = valor(field);
    return v.isNull() ? 0 : v.toLongLong();
}

bool Linha::booleano(QStringView field) const
{
    const QVariant v = valor(field);
    return !v.isNull() && v.toBool();
}

QString Linha::texto(QStringView field) const
{
    // This goes through the virtual rowText and so through the field's display rule. A rule that
    // reads its own field this way calls itself again, so such a rule must use textoBruto.
    return m_ds.rowText(m_row, field);
}

QString Linha::textoBruto(QStringView field) const
{
    return m_ds.rowPlainText(m_row, field);
}

QDate Linha::data(QStringView field) const
{
    return valor(field).toDate();
}

QTime Linha::hora(QStringView field) const
{
    return valor(field).toTime();
}

// Float example: 1234.5 gives "1234,5" and 1e20 gives "1e+20". Null gives an empty string for
// every type, and Blob is always empty.
QString Dataset::defaultText(const QVariant &value, FieldType type)
{
    if (value.isNull())
        return {};
    switch (type) {
    case FieldType::Text:
    case FieldType::FixedText:
    case FieldType::Memo:
        return value.toString();
    case FieldType::Integer:
    case FieldType::AutoInc:
        return QString::number(value.toLongLong());
    case FieldType::Float: {
        // General format with up to 15 significant digits and a decimal comma.
        QString s = QString::number(value.toDouble(), 'g', 15);
        s.replace(QLatin1Char('.'), QLatin1Char(','));
        return s;
    }
    case FieldType::Boolean:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Date:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case FieldType::Time:
        return value.toTime().toString(QStringLiteral("hh:mm:ss"));
    case FieldType::Blob:
        return {};
    }
    // Reached only for a FieldType value outside the cases listed above.
    return value.toString();
}

QString Dataset::rowPlainText(int row, QStringView field) const
{
    return defaultText(rowValue(row, field), fieldType(field));
}

QString Dataset::rowText(int row, QStringView field) const
{
    // The rule is handed a Linha for the same row, so it can combine other fields of that row.
    if (const RegraTexto *r = displayRule(field))
        return (*r)(Linha(*this, row));
    return rowPlainText(row, field);
}

QVariant Dataset::value(QStringView field) const
{
    const int r = currentRowIndex();
    // With no current row, recNo() is 0 and the index is -1, which yields null. The edit marker -2
    // is passed on to rowValue so that a subclass can serve the row being edited.
    return (r >= 0 || r == linhaEdicao) ? rowValue(r, field) : QVariant();
}

QString Dataset::text(QStringView field) const
{
    const int r = currentRowIndex();
    return (r >= 0 || r == linhaEdicao) ? rowText(r, field) : QString();
}

void Dataset::setDisplayRule(const QString &field, RegraTexto rule)
{
    // A second rule for the same field, in any case, replaces the first, so each field keeps at
    // most one rule.
    for (auto &p : m_regras)
        if (p.first.compare(field, Qt::CaseInsensitive) == 0) {
            p.second = std::move(rule);
            return;
        }
    m_regras.append({field, std::move(rule)});
}

void Dataset::addCalculated(const QString &field, FieldType type, RegraValor rule)
{
    // No duplicate check is made; calculated() returns the earliest entry of a given name.
    m_calculados.append({field, type, std::move(rule)});
}

bool Dataset::isCalculated(QStringView field) const
{
    return calculated(field) != nullptr;
}

const Dataset::Calculado *Dataset::calculated(QStringView field) const
{
    for (const Calculado &c : m_calculados)
        if (c.name.compare(field, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

QVariant Dataset::calculatedValue(int row, const Calculado &c) const
{
    // A calculated field with an empty rule reads as null.
    return c.rule ? c.rule(Linha(*this, row)) : QVariant();
}

const RegraTexto *Dataset::displayRule(QStringView field) const
{
    for (const auto &p : m_regras)
        if (p.first.compare(field, Qt::CaseInsensitive) == 0)
            return &p.second;
    return nullptr;
}

void Dataset::disableControls()
{
    ++m_disabled;
}

void Dataset::enableControls()
{
    // An enable with no matching disable is ignored, so the counter never goes below zero.
    if (m_disabled == 0)
        return;
    if (--m_disabled > 0)
        return;
    // Only the outermost enable reaches here. A pending reset wins over a move and is still
    // followed by currentChanged, so listeners re-read the current row after the reload.
    if (m_pendingReset) {
        m_pendingReset = false;
        m_pendingMove = false;
        Q_EMIT reset();
        Q_EMIT currentChanged(recNo() - 1);
    } else if (m_pendingMove) {
        m_pendingMove = false;
        Q_EMIT currentChanged(recNo() - 1);
    }
}

void Dataset::emitReset()
{
    if (m_disabled > 0) {
        m_pendingReset = true;
        return;
    }
    Q_EMIT reset();
}

void Dataset::emitRowChanged(int row)
{
    if (m_disabled > 0) {
        // Only flags are kept, not which row changed, so a row change while disabled becomes a
        // full reset.
        m_pendingReset = true;
        return;
    }
    Q_EMIT rowChanged(row);
}

void Dataset::emitCurrentChanged()
{
    if (m_disabled > 0) {
        m_pendingMove = true;
        return;
    }
    Q_EMIT currentChanged(recNo() - 1);
}

} // namespace tesorel::store
