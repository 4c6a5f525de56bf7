/*
 * Fills a combo box with one item per table row and finds or selects items by the code read back
 * from each item's text. listacodigos joins both over a freshly reopened table. abreaoentrar
 * attaches an event filter, owned by the box, for the drop-down behaviour.
 */
#include "app/ucodigos.h"

#include "common/ufuncoes.h"
#include "platform/store/tabela.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

void preenchecodigos(QComboBox *lista, tesorel::store::Tabela *tabela)
{
    lista->clear();
    // Walks the table's cursor from first to eof, leaving it past the last row.
    for (tabela->first(); !tabela->eof(); tabela->next())
        lista->addItem(itemdecodigo(tabela->value(QStringLiteral("codigo")).toLongLong(),
                                    tabela->text(QStringLiteral("descricao"))));
}

int itemdocodigo(const QComboBox *lista, qint64 codigo)
{
    int achado = -1;
    // No early exit: with code 7 at rows 2 and 5, the result is 5.
    for (int i = 0; i < lista->count(); ++i)
        if (codigodalista(lista->itemText(i)) == codigo)
            achado = i;
    return achado;
}

bool selecionacodigo(QComboBox *lista, qint64 codigo)
{
    const int i = itemdocodigo(lista, codigo);
    if (i < 0)
        return false;
    lista->setCurrentIndex(i);
    return true;
}

void listacodigos(QComboBox *lista, tesorel::store::Tabela *tabela, qint64 codigo)
{
    tabela->close();
    tabela->setFilter(QString());
    tabela->setFiltered(false);
    tabela->setIndexName(QString());
    tabela->open();
    preenchecodigos(lista, tabela);
    // An empty table leaves no item current.
    if (!selecionacodigo(lista, codigo) && lista->count() > 0)
        lista->setCurrentIndex(0);
}

namespace {

class Abreaoentrar : public QObject {
public:
    explicit Abreaoentrar(QComboBox *lista)
        : QObject(lista)
        , m_lista(lista)
        , m_vista(lista->view())
    {
        // After the list's own filter, so that this one sees the keys first.
        m_vista->installEventFilter(this);
        lista->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_lista && event->type() == QEvent::FocusIn) {
            const auto razao = static_cast<QFocusEvent *>(event)->reason();
            // Mouse focus is left out, since a click on the box opens the list by itself.
            if (razao == Qt::TabFocusReason || razao == Qt::BacktabFocusReason ||
                razao == Qt::OtherFocusReason)
                QTimer::singleShot(0, m_lista, [l = m_lista] {
                    // Runs after the focus change has finished, when the box may have lost focus,
                    // been hidden or emptied.
                    if (l->hasFocus() && l->isVisible() && l->count() > 0)
                        l->showPopup();
                });
            // False, so the box still gets its focus event.
            return false;
        }
        if (watched != m_vista || event->type() != QEvent::KeyPress)
            return false;
        auto *e = static_cast<QKeyEvent *>(event);
        const int k = e->key();
        const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
        const bool funcao = k >= Qt::Key_F1 && k <= Qt::Key_F35;
        if (!enter && !funcao)
            return false;
        // Only Enter takes the highlighted row; a function key closes the list and keeps the
        // earlier item.
        if (enter && m_vista->currentIndex().isValid())
            m_lista->setCurrentIndex(m_vista->currentIndex().row());
        m_lista->hidePopup();
        // A copy of the key goes to the box itself, and true keeps the view from handling the
        // original.
        QKeyEvent repassa(QEvent::KeyPress, k, e->modifiers(), e->text());
        QApplication::sendEvent(m_lista, &repassa);
        return true;
    }

private:
    QComboBox *m_lista;
    QAbstractItemView *m_vista;
};

} // namespace

void abreaoentrar(QComboBox *lista)
{
    new Abreaoentrar(lista);
}
