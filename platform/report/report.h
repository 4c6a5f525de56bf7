#pragma once

// A banded report drawn with QPainter. Bands repeat in the usual order: the page header at the top
// of every page, the column titles under it, a group header when a group's key changes, one detail
// band per row of the source, the group footer when the group ends, the summary bands after the
// last row, and the page footer at the bottom of every page. Elements are placed in millimetres
// from the top left corner of their band and are clipped to their own rectangle.
//
// Output takes two passes: layout() places every band on its page (so the page count is known
// before anything is drawn, and bar codes that cannot be drawn are refused before any output), then
// paintPage() draws one page. See output.h for PDF files, the preview and the printer.
#include "platform/report/barcode.h"
#include "platform/report/source.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QPainter;

namespace tesorel::report {

enum class Paper { A4, Letter };
enum class Orientation { Portrait, Landscape };

struct PageSetup {
    Paper paper = Paper::A4;
    Orientation orientation = Orientation::Portrait;
    QMarginsF margins{10, 10, 10, 10}; // millimetres: left, top, right, bottom

    QSizeF paperSize() const;   // millimetres, as oriented
    QSizeF contentSize() const; // inside the margins
    // The page for a QPdfWriter or QPrinter: no margins of its own, the engine places everything.
    QPageLayout pageLayout() const;
};

struct TextStyle {
    QFont font;
    Qt::Alignment alignment;
    bool wordWrap = false;
    // A line wider than its box is drawn in a smaller size, whole, instead of clipped: a figure
    // that loses a digit at the edge of its column reads as another figure.
    bool fit = false;
    QColor colour = Qt::black;

    explicit TextStyle(double points = 9,
                       Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    static TextStyle left(double points = 9) { return TextStyle(points); }
    // Right-aligned text is figures: it fits whole.
    static TextStyle right(double points = 9)
    {
        TextStyle s(points, Qt::AlignRight | Qt::AlignVCenter);
        s.fit = true;
        return s;
    }
    static TextStyle centre(double points = 9)
    {
        return TextStyle(points, Qt::AlignHCenter | Qt::AlignVCenter);
    }
    TextStyle &bold(bool on = true);
    TextStyle &mono(); // fixed-width, for text laid out with blanks
    TextStyle &wrap(bool on = true);
};

// What an element knows when it is drawn.
struct Context {
    const ReportSource *source = nullptr;
    int row = -1;      // the current row; -1 when there is none (a report without rows)
    int firstRow = -1; // the rows the band stands for: the group's, the page's, or all of them
    int lastRow = -1;  // for the summary; a detail band stands for its own row
    int page = 0;      // from 1
    int pageCount = 0; // 0 while the layout is still being made
    QDateTime printedAt;

    QString text(const QString &field) const;   // the current row's display text
    QVariant value(const QString &field) const; // the current row's value
    double sum(const QString &field) const;     // over firstRow..lastRow
    int count() const;                          // rows in firstRow..lastRow
};

// A lambda that joins texts must say it returns QString: left to deduce, it would return a
// QStringBuilder holding references to texts that are gone by the time it is read.
using TextFunction = std::function<QString(const Context &)>;

class Element;

enum class PictureFit { KeepAspect, Stretch };

class Band {
public:
    explicit Band(double heightMm = 0);

    double height() const { return m_height; }
    void setHeight(double heightMm) { m_height = heightMm; }
    bool isEmpty() const { return m_height <= 0; }
    // A band printed only when the condition holds for its context (the page count is not known
    // yet when it is asked).
    void setVisibleWhen(std::function<bool(const Context &)> condition);
    bool isVisible(const Context &context) const;

    Band &label(const QRectF &rect, const QString &text, const TextStyle &style = TextStyle());
    Band &field(const QRectF &rect, const QString &field, const TextStyle &style = TextStyle());
    Band &computed(const QRectF &rect, TextFunction text, const TextStyle &style = TextStyle());
    Band &printDate(const QRectF &rect, const TextStyle &style = TextStyle()); // dd/mm/yyyy
    Band &printTime(const QRectF &rect, const TextStyle &style = TextStyle()); // hh:mm:ss
    // "%1" is the page, "%2" the page count.
    Band &pageNumber(const QRectF &rect, const TextStyle &style = TextStyle(),
                     const QString &pattern = QStringLiteral("Página %1 de %2"));
    Band &picture(const QRectF &rect, const QImage &image, PictureFit fit = PictureFit::KeepAspect);
    Band &barcode(const QRectF &rect, Symbology symbology, TextFunction data,
                  const BarcodeOptions &options = {});
    Band &barcodeField(const QRectF &rect, Symbology symbology, const QString &field,
                       const BarcodeOptions &options = {});
    Band &line(const QPointF &from, const QPointF &to, double widthMm = 0.2);
    Band &box(const QRectF &rect, double widthMm = 0.2);

    const std::vector<std::shared_ptr<const Element>> &elements() const { return m_elements; }

private:
    Band &add(std::shared_ptr<const Element> element);
    double m_height = 0;
    std::function<bool(const Context &)> m_visible;
    std::vector<std::shared_ptr<const Element>> m_elements;
};

// Consecutive rows with the same key form a group; groups nest in the order they are added.
struct Group {
    TextFunction key;
    Band header;
    Band footer;

    static Group byField(const QString &field);
};

// Where every band instance goes; made by Report::layout(), valid while the report is unchanged.
struct Layout {
    struct Placed {
        const Band *band = nullptr;
        Context context;
        double y = 0; // millimetres from the top of the content area
    };
    QList<QList<Placed>> pages;
    QString error; // what could not be drawn; nothing is output then

    bool ok() const { return error.isEmpty(); }
    int pageCount() const { return static_cast<int>(pages.size()); }
};

class Report {
public:
    explicit Report(PageSetup setup = {});

    const PageSetup &pageSetup() const { return m_setup; }
    void setPageSetup(const PageSetup &setup) { m_setup = setup; }
    QSizeF contentSize() const { return m_setup.contentSize(); }

    // The document's name (PDF title, print job name).
    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }

    // The moment the date and time elements show; the caller takes it from the program's clock.
    QDateTime printedAt() const { return m_printedAt; }
    void setPrintedAt(const QDateTime &moment) { m_printedAt = moment; }

    void setSource(std::shared_ptr<const ReportSource> source) { m_source = std::move(source); }
    const ReportSource *source() const { return m_source.get(); }

    Band &pageHeader() { return m_pageHeader; }
    Band &columnHeader() { return m_columnHeader; }
    Band &detail() { return m_detail; }
    Band &summary() { return m_summary; }
    // Further summary bands, printed after summary() in the order they are added; each may go to a
    // page of its own, where one band as tall as them all would have to move whole.
    Band &addSummary(Band band);
    Band &pageFooter() { return m_pageFooter; }
    Group &addGroup(Group group);

    Layout layout() const;
    // Draws one page of the layout on a painter whose origin is the paper's top left corner.
    void paintPage(QPainter &painter, const Layout &layout, int pageIndex) const;

private:
    PageSetup m_setup;
    QString m_title;
    QDateTime m_printedAt;
    std::shared_ptr<const ReportSource> m_source;
    Band m_pageHeader, m_columnHeader, m_detail, m_summary, m_pageFooter;
    std::deque<Group> m_groups; // stable addresses: the layout points at their bands
    std::deque<Band> m_moreSummaries;
};

} // namespace tesorel::report
