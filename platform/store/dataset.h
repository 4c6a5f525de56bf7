#pragma once

#include "platform/store/schema.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <functional>

// What grids, reports and rules see of a table or a query: numbered rows of named fields, each read
// as a value (null distinct) or as its display text, and a current row.
namespace tesorel::store {

class Dataset;

// One row as the display rules and calculated fields see it.
class Linha {
public:
    Linha(const Dataset &ds, int row)
        : m_ds(ds)
        , m_row(row)
    {
    }

    QVariant valor(QStringView field) const;
    bool nulo(QStringView field) const { return valor(field).isNull(); }
    double numero(QStringView field) const;      // null counts as 0
    qint64 inteiro(QStringView field) const;     // null counts as 0
    bool booleano(QStringView field) const;      // null counts as false
    QString texto(QStringView field) const;      // through the field's display rule
    QString textoBruto(QStringView field) const; // the stored value as text, with no display rule
    QDate data(QStringView field) const;
    QTime hora(QStringView field) const;
    int row() const { return m_row; }

private:
    const Dataset &m_ds;
    int m_row;
};

using RegraTexto = std::function<QString(const Linha &)>;
using RegraValor = std::function<QVariant(const Linha &)>;

class Dataset : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool isActive() const = 0;
    virtual int recordCount() const = 0;
    // Rows a grid can show without reading further; a large search knows its first rows before
    // its count, and reads the rest on loadMore().
    virtual int loadedCount() const { return recordCount(); }
    virtual bool canLoadMore() const { return false; }
    virtual void loadMore() {}
    virtual QStringList fieldNames() const = 0;
    virtual FieldType fieldType(QStringView field) const = 0;
    virtual bool hasField(QStringView field) const = 0;

    // Values of any row, without moving the current row (what grids and reports read).
    virtual QVariant rowValue(int row, QStringView field) const = 0;
    virtual QString rowText(int row, QStringView field) const;
    // The value as text before any display rule: what a plain read of the field gives.
    QString rowPlainText(int row, QStringView field) const;

    // The current row, 1-based; 0 when there is none.
    virtual int recNo() const = 0;
    virtual void setRecNo(int recNo) = 0;
    // The row value() and text() read: recNo() - 1, or linhaEdicao while a row is being edited.
    virtual int currentRowIndex() const { return recNo() - 1; }
    static constexpr int linhaEdicao = -2;

    // The current row's fields (while a table is being edited: the row being edited).
    QVariant value(QStringView field) const;
    QString text(QStringView field) const;
    bool isNull(QStringView field) const { return value(field).isNull(); }

    // Display rules and calculated fields of this view.
    void setDisplayRule(const QString &field, RegraTexto rule);
    void addCalculated(const QString &field, FieldType type, RegraValor rule);
    bool isCalculated(QStringView field) const;

    // While controls are disabled, grids and detail datasets are not told about moves; enabling
    // tells them once.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disabled > 0; }

    // The text a value of that type shows when no display rule is set.
    static QString defaultText(const QVariant &value, FieldType type);

Q_SIGNALS:
    void reset();                 // rows were reloaded: everything may have changed
    void rowChanged(int row);     // one row's values changed (0-based)
    void currentChanged(int row); // the current row moved (0-based, -1 when none)
    void grown();                 // rows were added after the loaded ones (loadMore())

protected:
    struct Calculado {
        QString name;
        FieldType type;
        RegraValor rule;
    };
    const Calculado *calculated(QStringView field) const;
    QVariant calculatedValue(int row, const Calculado &c) const;
    const RegraTexto *displayRule(QStringView field) const;

    void emitReset();
    void emitRowChanged(int row);
    void emitCurrentChanged();

    QList<Calculado> m_calculados;

private:
    QList<QPair<QString, RegraTexto>> m_regras;
    int m_disabled = 0;
    bool m_pendingReset = false;
    bool m_pendingMove = false;
};

} // namespace tesorel::store
