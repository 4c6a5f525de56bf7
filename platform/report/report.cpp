/*
 * Builds reports from bands of elements placed in millimetres, plans how those bands fall on
 * pages, and paints each planned page. layout() walks the source's rows once: it opens and closes
 * groups as their keys change, places headers, details, footers and summaries, and records for
 * every page which band goes where and with what Context. paintPage then turns millimetres into
 * device units through a Canvas and lets each element paint itself. During layout every element's
 * check also runs, so the first reason something cannot be drawn becomes the layout's error before
 * anything is output.
 */
#include "platform/report/report.h"

#include <QFontMetricsF>
#include <QPageSize>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <algorithm>

namespace tesorel::report {

// --- Page and style -----------------------------------------------------------------------------

QSizeF PageSetup::paperSize() const
{
    // Paper sizes in millimetres: A4 is 210 × 297 and anything else US Letter, 215.9 × 279.4;
    // landscape swaps width and height.
    const QSizeF s = paper == Paper::A4 ? QSizeF(210, 297) : QSizeF(215.9, 279.4);
    return orientation == Orientation::Portrait ? s : s.transposed();
}

QSizeF PageSetup::contentSize() const
{
    const QSizeF p = paperSize();
    // Margins wider than the paper give 0, not a negative size.
    return QSizeF(std::max(0.0, p.width() - margins.left() - margins.right()),
                  std::max(0.0, p.height() - margins.top() - margins.bottom()));
}

QPageLayout PageSetup::pageLayout() const
{
    // Zero margins, because paintPage adds the PageSetup's own margins and the device must not
    // shift the page a second time.
    return QPageLayout(QPageSize(paper == Paper::A4 ? QPageSize::A4 : QPageSize::Letter),
                       orientation == Orientation::Portrait ? QPageLayout::Portrait
                                                            : QPageLayout::Landscape,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// Every style starts in DejaVu Sans at the given point size; bold, mono and wrap return the style
// so calls can be chained.
TextStyle::TextStyle(double points, Qt::Alignment align)
    : font(QStringLiteral("DejaVu Sans"))
    , alignment(align)
{
    font.setPointSizeF(points);
}

TextStyle &TextStyle::bold(bool on)
{
    font.setBold(on);
    return *this;
}

TextStyle &TextStyle::mono()
{
    font.setFamily(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    return *this;
}

TextStyle &TextStyle::wrap(bool on)
{
    wordWrap = on;
    return *this;
}

// --- Context ------------------------------------------------------------------------------------

QString Context::text(const QString &field) const
{
    // Without a source, or with row −1 (a page header on a page with no detail rows), every field
    // reads as empty.
    return source != nullptr && row >= 0 ? source->text(row, field) : QString();
}

QVariant Context::value(const QString &field) const
{
    return source != nullptr && row >= 0 ? source->value(row, field) : QVariant();
}

double Context::sum(const QString &field) const
{
    double total = 0;
    // Adds firstRow through lastRow inclusive; a value that does not convert to a number adds 0,
    // and firstRow −1 (an empty report's summary) gives 0.
    if (source != nullptr && firstRow >= 0)
        for (int r = firstRow; r <= lastRow; ++r)
            total += source->value(r, field).toDouble();
    return total;
}

int Context::count() const
{
    // Rows are counted inclusively: firstRow 3 and lastRow 7 give 5; a negative or reversed range
    // gives 0.
    return firstRow >= 0 && lastRow >= firstRow ? lastRow - firstRow + 1 : 0;
}

// --- Elements -----------------------------------------------------------------------------------

// Millimetres of the band to the painter's device units.
struct Canvas {
    QPainter &painter;
    double dotsPerMm;
    QPointF bandOrigin; // millimetres from the paper's corner

    // Example: with bandOrigin (10, 25) mm, an element at x = 5 mm on a 600 dpi device (about
    // 23.62 units per mm) starts at 15 × 23.62 ≈ 354.3 units.
    QRectF toDevice(const QRectF &mm) const
    {
        return QRectF((bandOrigin.x() + mm.x()) * dotsPerMm, (bandOrigin.y() + mm.y()) * dotsPerMm,
                      mm.width() * dotsPerMm, mm.height() * dotsPerMm);
    }
    QPointF toDevice(const QPointF &mm) const
    {
        return QPointF((bandOrigin.x() + mm.x()) * dotsPerMm,
                       (bandOrigin.y() + mm.y()) * dotsPerMm);
    }
};

// An element's rectangle is in millimetres from its band's top left corner; layout calls check
// with the same Context that paint gets later.
class Element {
public:
    explicit Element(const QRectF &rect)
        : m_rect(rect)
    {
    }
    virtual ~Element() = default;
    // Why this element cannot be drawn in this context; empty when it can.
    virtual QString check(const Context &) const { return {}; }
    virtual void paint(Canvas &canvas, const Context &context) const = 0;

protected:
    QRectF m_rect;
};

namespace {

class TextElement : public Element {
public:
    TextElement(const QRectF &rect, TextFunction text, const TextStyle &style)
        : Element(rect)
        , m_text(std::move(text))
        , m_style(style)
    {
    }
    void paint(Canvas &c, const Context &context) const override
    {
        const QString t = m_text(context);
        // Empty text draws nothing, so a blank field leaves its box empty.
        if (t.isEmpty())
            return;
        const QRectF r = c.toDevice(m_rect);
        QPainter &p = c.painter;
        p.save();
        // The clip keeps text inside its rectangle, wrapped text that runs out of height included.
        p.setClipRect(r, Qt::IntersectClip);
        QFont fonte = m_style.font;
        if (m_style.fit && !m_style.wordWrap) {
            // Measured on the device the text is drawn on (a printer's metrics differ from the
            // screen's).
            const double largura = QFontMetricsF(fonte, p.device()).horizontalAdvance(t);
            // Shrinks a single line to fit its box: 120 units of text in a 100-unit box turn 10 pt
            // into 10 × 100/120 × 0.98 ≈ 8.17 pt, the 0.98 leaving a little margin. Wrapped text
            // is never shrunk.
            if (largura > r.width() && largura > 0)
                fonte.setPointSizeF(fonte.pointSizeF() * r.width() / largura * 0.98);
        }
        p.setFont(fonte);
        p.setPen(m_style.colour);
        p.drawText(r, int(m_style.alignment) | (m_style.wordWrap ? Qt::TextWordWrap : 0), t);
        p.restore();
    }

private:
    TextFunction m_text;
    TextStyle m_style;
};

class PictureElement : public Element {
public:
    PictureElement(const QRectF &rect, const QImage &image, PictureFit fit)
        : Element(rect)
        , m_image(image)
        , m_fit(fit)
    {
    }
    void paint(Canvas &c, const Context &) const override
    {
        if (m_image.isNull())
            return;
        QRectF r = c.toDevice(m_rect);
        // KeepAspect scales the image to fit, centres it across the box and keeps it at the top;
        // any other fit stretches it over the whole box.
        if (m_fit == PictureFit::KeepAspect) {
            const QSizeF s = QSizeF(m_image.size()).scaled(r.size(), Qt::KeepAspectRatio);
            r = QRectF(r.topLeft() + QPointF((r.width() - s.width()) / 2, 0), s);
        }
        c.painter.save();
        c.painter.setRenderHint(QPainter::SmoothPixmapTransform);
        c.painter.drawImage(r, m_image);
        c.painter.restore();
    }

private:
    QImage m_image;
    PictureFit m_fit;
};

class BarcodeElement : public Element {
public:
    BarcodeElement(const QRectF &rect, Symbology symbology, TextFunction data,
                   const BarcodeOptions &options)
        : Element(rect)
        , m_symbology(symbology)
        , m_data(std::move(data))
        , m_options(options)
    {
    }
    QString check(const Context &context) const override
    {
        // The data are encoded in check and again in paint, so both see the same result for the
        // same context.
        const QString data = m_data(context);
        // Empty data on an optional code is neither an error nor drawn.
        if (data.isEmpty() && m_options.optional)
            return {};
        return Barcode::encode(m_symbology, data, m_options).error();
    }
    void paint(Canvas &c, const Context &context) const override
    {
        const QString data = m_data(context);
        if (data.isEmpty() && m_options.optional)
            return;
        const Barcode b = Barcode::encode(m_symbology, data, m_options);
        c.painter.save();
        // Barcode::paint draws in the pen's colour, so black is set here whatever pen the painter
        // holds.
        c.painter.setPen(Qt::black);
        b.paint(c.painter, c.toDevice(m_rect));
        c.painter.restore();
    }

private:
    Symbology m_symbology;
    TextFunction m_data;
    BarcodeOptions m_options;
};

class LineElement : public Element {
public:
    // The rectangle spans from one point to the other: a line runs between its corners, a box
    // follows its sides.
    LineElement(const QPointF &from, const QPointF &to, double width, bool box)
        : Element(QRectF(from, to))
        , m_width(width)
        , m_box(box)
    {
    }
    void paint(Canvas &c, const Context &) const override
    {
        QPainter &p = c.painter;
        p.save();
        QPen pen(Qt::black);
        // The width is given in millimetres and converted like every other length.
        pen.setWidthF(m_width * c.dotsPerMm);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        if (m_box)
            p.drawRect(c.toDevice(m_rect));
        else
            p.drawLine(c.toDevice(m_rect.topLeft()), c.toDevice(m_rect.bottomRight()));
        p.restore();
    }

private:
    double m_width;
    bool m_box;
};

} // namespace

// --- Bands --------------------------------------------------------------------------------------

Band::Band(double heightMm)
    : m_height(heightMm)
{
}

void Band::setVisibleWhen(std::function<bool(const Context &)> condition)
{
    m_visible = std::move(condition);
}

bool Band::isVisible(const Context &context) const
{
    // A band without a condition is always visible.
    return !m_visible || m_visible(context);
}

Band &Band::add(std::shared_ptr<const Element> element)
{
    m_elements.push_back(std::move(element));
    return *this;
}

Band &Band::label(const QRectF &rect, const QString &text, const TextStyle &style)
{
    // The text is copied into the function, so the label prints the same on every row.
    return add(std::make_shared<TextElement>(
        rect, [text](const Context &) { return text; }, style));
}

Band &Band::field(const QRectF &rect, const QString &name, const TextStyle &style)
{
    // The name is looked up through the Context at paint time, so each row shows its own display
    // text.
    return add(std::make_shared<TextElement>(
        rect, [name](const Context &c) { return c.text(name); }, style));
}

Band &Band::computed(const QRectF &rect, TextFunction text, const TextStyle &style)
{
    return add(std::make_shared<TextElement>(rect, std::move(text), style));
}

Band &Band::printDate(const QRectF &rect, const TextStyle &style)
{
    return computed(
        rect,
        [](const Context &c) { return c.printedAt.date().toString(QStringLiteral("dd/MM/yyyy")); },
        style);
}

Band &Band::printTime(const QRectF &rect, const TextStyle &style)
{
    return computed(
        rect,
        [](const Context &c) { return c.printedAt.time().toString(QStringLiteral("HH:mm:ss")); },
        style);
}

Band &Band::pageNumber(const QRectF &rect, const TextStyle &style, const QString &pattern)
{
    // The pattern gets the page number first and the page count second.
    return computed(
        rect, [pattern](const Context &c) { return pattern.arg(c.page).arg(c.pageCount); }, style);
}

Band &Band::picture(const QRectF &rect, const QImage &image, PictureFit fit)
{
    return add(std::make_shared<PictureElement>(rect, image, fit));
}

Band &Band::barcode(const QRectF &rect, Symbology symbology, TextFunction data,
                    const BarcodeOptions &options)
{
    return add(std::make_shared<BarcodeElement>(rect, symbology, std::move(data), options));
}

Band &Band::barcodeField(const QRectF &rect, Symbology symbology, const QString &name,
                         const BarcodeOptions &options)
{
    return barcode(
        rect, symbology, [name](const Context &c) { return c.text(name); }, options);
}

Band &Band::line(const QPointF &from, const QPointF &to, double widthMm)
{
    return add(std::make_shared<LineElement>(from, to, widthMm, false));
}

Band &Band::box(const QRectF &rect, double widthMm)
{
    return add(std::make_shared<LineElement>(rect.topLeft(), rect.bottomRight(), widthMm, true));
}

Group Group::byField(const QString &field)
{
    Group g;
    // Consecutive rows whose field shows the same text stay in one group.
    g.key = [field](const Context &c) { return c.text(field); };
    return g;
}

// --- Layout -------------------------------------------------------------------------------------

Report::Report(PageSetup setup)
    : m_setup(setup)
{
}

Group &Report::addGroup(Group group)
{
    m_groups.push_back(std::move(group));
    // Returns the stored group so its header and footer can be set after it is added.
    return m_groups.back();
}

Band &Report::addSummary(Band band)
{
    m_moreSummaries.push_back(std::move(band));
    return m_moreSummaries.back();
}

Layout Report::layout() const
{
    Layout out;
    // Without a source there are no rows, and only page bands and summaries are placed.
    const ReportSource *src = m_source.get();
    const int rows = src != nullptr ? src->rowCount() : 0;
    const int levels = static_cast<int>(m_groups.size());
    const double height = contentSize().height();
    // The page footer's height is kept free at the bottom of every page.
    const double bodyLimit = height - std::max(0.0, m_pageFooter.height());
    // Tolerance so that a band which fits exactly is not pushed to the next page by floating-point
    // rounding.
    constexpr double slack = 1e-6;

    Context base;
    base.source = src;
    base.printedAt = m_printedAt;

    // The level at which each row starts new groups (levels: none), and where each group ends.
    std::vector<int> breakLevel(size_t(rows), levels);
    if (levels > 0 && rows > 0) {
        QStringList previous;
        for (int r = 0; r < rows; ++r) {
            Context c = base;
            c.row = r;
            QStringList keys;
            for (const Group &g : m_groups)
                keys << (g.key ? g.key(c) : QString());
            // Example with groups A and B and rows keyed (x,1), (x,1), (x,2), (y,2): the levels
            // come out 0, 2 (nothing new), 1 (only B changes) and 0. A change at an outer level
            // reopens every inner one, because the loop stops at the first difference.
            int level = levels;
            for (int l = 0; l < levels; ++l)
                if (r == 0 || keys.at(l) != previous.at(l)) {
                    level = l;
                    break;
                }
            breakLevel[size_t(r)] = level;
            previous = keys;
        }
    }
    // The last row of the group that starts at `start` on `level`: it runs on while later rows
    // break only at deeper levels. In the example, groupEnd(0, 0) stops at row 3 and returns 2.
    auto groupEnd = [&](int start, int level) {
        int r = start + 1;
        while (r < rows && breakLevel[size_t(r)] > level)
            ++r;
        return r - 1;
    };

    double y = 0;
    bool body = false; // whether the page holds anything besides its headers
    QList<Layout::Placed> *page = nullptr;
    QList<QPair<int, int>> pageRows;

    // The page number is 1-based because the page has already been appended; of all the elements
    // checked, only the first error in the whole report is kept.
    auto placeAt = [&](const Band &band, Context c, double at) {
        c.page = static_cast<int>(out.pages.size());
        for (const auto &e : band.elements()) {
            const QString why = e->check(c);
            if (!why.isEmpty() && out.error.isEmpty())
                out.error = why;
        }
        page->append(Layout::Placed{&band, c, at});
    };
    // Headers do not set `body`, so the first real band on a new page is always placed there;
    // without that, a band taller than a page would open new pages without end.
    auto startPage = [&] {
        out.pages.append(QList<Layout::Placed>());
        page = &out.pages.last();
        pageRows.append({-1, -1});
        y = 0;
        body = false;
        // Header bands are placed with the base context; the rows of their page are filled in once
        // the whole layout is known.
        for (const Band *b : {&m_pageHeader, &m_columnHeader}) {
            Context c = base;
            c.page = static_cast<int>(out.pages.size());
            if (!b->isEmpty() && b->isVisible(c)) {
                placeAt(*b, base, y);
                y += b->height();
            }
        }
    };
    // `keep`: room that must be left under the band (a group header goes with its first row).
    auto put = [&](const Band &band, Context c, double keep = 0) {
        if (band.isEmpty())
            return;
        c.page = static_cast<int>(out.pages.size());
        if (!band.isVisible(c))
            return;
        // A band never splits; one taller than a whole page goes on a page of its own, clipped.
        if (body && y + band.height() + keep > bodyLimit + slack) {
            // A new page starts when the band, plus the room `keep` asks for under it, would run
            // into the footer's area.
            startPage();
            c.page = static_cast<int>(out.pages.size());
        }
        placeAt(band, c, y);
        y += band.height();
        body = true;
    };
    // Records the first and last detail row shown on the current page; a page without detail rows
    // keeps (−1, −1).
    auto noteRow = [&](int r) {
        auto &pr = pageRows.last();
        if (pr.first < 0)
            pr.first = r;
        pr.second = r;
    };

    std::vector<int> groupStart(size_t(levels), 0);
    // The footers of the groups from the innermost down to `level`, which ended at `lastRow`.
    const auto closeGroups = [&](int lastRow, int level) {
        // Footers go from the innermost group outward, each with its own group's rows for sums and
        // counts.
        for (int l = levels - 1; l >= level; --l) {
            Context c = base;
            c.row = lastRow;
            c.firstRow = groupStart[size_t(l)];
            c.lastRow = lastRow;
            put(m_groups[size_t(l)].footer, c);
        }
    };
    startPage();
    for (int r = 0; r < rows; ++r) {
        const int level = breakLevel[size_t(r)];
        // Groups are closed at this row's break level. In the example, row 2 closes only B's group
        // (rows 0 to 1), and row 3 closes B's (row 2) and then A's (rows 0 to 2). When no group
        // breaks, the level equals the number of groups and nothing is closed.
        if (r > 0)
            closeGroups(r - 1, level);
        Context c = base;
        c.row = c.firstRow = c.lastRow = r;
        // Visibility of the detail is decided before the headers, so `keep` reserves room only for
        // a detail that will print.
        const bool detailShown = !m_detail.isEmpty() && m_detail.isVisible(c);
        for (int l = level; l < levels; ++l) {
            groupStart[size_t(l)] = r;
            Context h = base;
            h.row = r;
            h.firstRow = r;
            // A header already sees the whole range of its group, so sums and counts in it cover
            // every row the group will hold.
            h.lastRow = groupEnd(r, l);
            // A header keeps room for the inner headers opened on the same row and for the first
            // detail, so it never ends a page on its own.
            double keep = detailShown ? m_detail.height() : 0;
            for (int inner = l + 1; inner < levels; ++inner)
                keep += m_groups[size_t(inner)].header.height();
            put(m_groups[size_t(l)].header, h, keep);
        }
        if (detailShown) {
            put(m_detail, c);
            noteRow(r);
        }
    }
    if (rows > 0)
        closeGroups(rows - 1, 0);
    {
        Context c = base;
        c.row = rows - 1;
        // An empty source gives the summary row, firstRow and lastRow −1, so its fields are empty
        // and sum and count are 0.
        c.firstRow = rows > 0 ? 0 : -1;
        c.lastRow = rows - 1;
        put(m_summary, c);
        for (const Band &b : m_moreSummaries)
            put(b, c);
    }

    // Now the page count is known; page bands learn the rows their page holds.
    const int count = out.pageCount();
    // Second pass: the page count is only known now, so it is written into every placed band.
    for (int p = 0; p < count; ++p) {
        auto &items = out.pages[p];
        const auto rowsOnPage = pageRows.at(p);
        for (auto &item : items) {
            item.context.pageCount = count;
            if (item.band == &m_pageHeader || item.band == &m_columnHeader) {
                // A page header on a page without details gets row −1, whose fields read as empty.
                item.context.row = item.context.firstRow = rowsOnPage.first;
                item.context.lastRow = rowsOnPage.second;
            }
        }
        if (!m_pageFooter.isEmpty()) {
            Context c = base;
            c.page = p + 1;
            c.pageCount = count;
            c.row = rowsOnPage.second;
            c.firstRow = rowsOnPage.first;
            c.lastRow = rowsOnPage.second;
            if (m_pageFooter.isVisible(c)) {
                for (const auto &e : m_pageFooter.elements()) {
                    const QString why = e->check(c);
                    if (!why.isEmpty() && out.error.isEmpty())
                        out.error = why;
                }
                // The page footer sits at the bottom of the content area, in the room bodyLimit
                // kept free, and is checked like any other band.
                items.append(Layout::Placed{&m_pageFooter, c, height - m_pageFooter.height()});
            }
        }
    }
    return out;
}

void Report::paintPage(QPainter &painter, const Layout &layout, int pageIndex) const
{
    // A page index outside the layout draws nothing.
    if (pageIndex < 0 || pageIndex >= layout.pageCount())
        return;
    QPaintDevice *device = painter.device();
    // Device units per millimetre come from the painter's device, or 72 dpi when there is none; at
    // 600 dpi that is 600/25.4 ≈ 23.62.
    const double dotsPerMm = (device != nullptr ? device->logicalDpiX() : 72) / 25.4;
    for (const auto &item : layout.pages.at(pageIndex)) {
        // Each band's origin is the page margin plus its planned y, so its elements keep their
        // band-relative millimetres.
        Canvas canvas{painter, dotsPerMm,
                      QPointF(m_setup.margins.left(), m_setup.margins.top() + item.y)};
        for (const auto &e : item.band->elements())
            e->paint(canvas, item.context);
    }
}

} // namespace tesorel::report
