/*
 * Binds a table view to any flat item model by field name, with formats, check boxes, editors,
 * header bands and footer sums per column. The grid owns its column objects, and a proxy model
 * between the view and the source keeps a map from grid column to source column, matched on header
 * text. Reads go from view to proxy to source and are formatted on the way back; edits go from
 * delegate or key press through the proxy's setData to the source. Column settings are plain
 * fields, so applyColumns() has to run after they change: it rebuilds the map, then visibility,
 * widths, footer and header. Layout code re-enters itself through Qt, and two flags stop that
 * recursion.
 */
#include "forms/controls/DataGrid.h"
#include "db/ShortDateFormat.h"

#include <QBrush>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>

#include "forms/ExceptionGuard.h"
#include "db/FormatFloat.h"
#include "db/MesmoValor.h"

namespace zunda {

namespace {

// Decides by the stored type, not by the content: a string such as "12" is not a number here, so
// it gets no number format and no right alignment. Bool is left out too.
bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// Counts the 0 and # signs straight after the first point and stops at any other character:
// "##,###,##0.0" gives 1 and "0.00;(0.00)" gives 2. Without a point the result is 0.
int decimalsOf(const QString& format)
{
    // Only the part before the first semicolon counts, so the decimals of a separate negative
    // pattern are ignored.
    const QString first = format.section(QLatin1Char(';'), 0, 0);
    const int dot = first.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return 0;
    int n = 0;
    for (int i = dot + 1; i < first.size() && (first[i] == QLatin1Char('0') || first[i] == QLatin1Char('#'));
         ++i)
        ++n;
    return n;
}

// Editors by column kind.
class DataGridDelegate : public QStyledItemDelegate
{
public:
    explicit DataGridDelegate(DataGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        // column() gives null for an index outside the column list, hence the test on c in each
        // branch below.
        DataGridColumn* c = m_grid->column(index.column());
        if (c && c->kind == DataGridColumn::Kind::Combo) {
            auto* combo = new QComboBox(parent);
            combo->addItems(c->comboItems);
            return combo;
        }
        if (c && (c->kind == DataGridColumn::Kind::DateTime || c->kind == DataGridColumn::Kind::Date)) {
            auto* edit = new QDateTimeEdit(parent);
            edit->setDisplayFormat(c->kind == DataGridColumn::Kind::Date
                                       ? zunda::shortDateFormatQt()
                                       : zunda::shortDateFormatQt() + QStringLiteral(" HH:mm:ss"));
            edit->setCalendarPopup(true);
            return edit;
        }
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        DataGridColumn* c = m_grid->column(index.column());
        const QVariant raw = index.data(Qt::EditRole);
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            // A value that is not among comboItems gives -1, and the combo then opens with nothing
            // selected.
            const int i = combo->findText(raw.toString());
            combo->setCurrentIndex(i);
            return;
        }
        if (auto* dt = qobject_cast<QDateTimeEdit*>(editor)) {
            // An empty or unreadable date opens on the current moment, so the user starts from a
            // usable value.
            dt->setDateTime(raw.toDateTime().isValid() ? raw.toDateTime() : QDateTime::currentDateTime());
            return;
        }
        if (auto* line = qobject_cast<QLineEdit*>(editor);
            line && c && isNumber(raw) && !c->editFormat.isEmpty()) {
            line->setText(QLocale().toString(raw.toDouble(), 'f', decimalsOf(c->editFormat)));
            return;
        }
        if (auto* line = qobject_cast<QLineEdit*>(editor);
            line && isNumber(raw) && raw.typeId() == QMetaType::Double) {
            QLocale l;
            l.setNumberOptions(QLocale::OmitGroupSeparator);
            line->setText(l.toString(raw.toDouble(), 'g', 15));
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            model->setData(index, combo->currentText(), Qt::EditRole);
            return;
        }
        if (auto* dt = qobject_cast<QDateTimeEdit*>(editor)) {
            model->setData(index, dt->dateTime(), Qt::EditRole);
            return;
        }
        // The type of the value now in the cell decides whether typed text is read as a number, so
        // a text field keeps digits as text.
        const QVariant raw = index.data(Qt::EditRole);
        if (auto* line = qobject_cast<QLineEdit*>(editor); line && isNumber(raw)) {
            // Numbers are typed with the locale's decimal separator (a point is taken too).
            QString t = line->text().trimmed();
            // Group separators must go before the decimal sign is changed. With "." for groups and
            // "," for decimals, "1.234,5" becomes "1234,5" and then "1234.5"; in the other order
            // both points would be removed and 12345 stored.
            t.remove(QLocale().groupSeparator());
            t.replace(QLocale().decimalPoint(), QLatin1String("."));
            t.replace(QLatin1Char(','), QLatin1Char('.'));
            bool ok = false;
            const double v = t.toDouble(&ok);
            // Empty text is stored as a null value, not as zero. Text that does not parse is
            // passed on as typed, which leaves it to the source model to take or refuse it.
            model->setData(index, t.isEmpty() ? QVariant() : (ok ? QVariant(v) : QVariant(line->text())),
                           Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    DataGrid* m_grid;
};

// Header with a row of bands over the column captions.
class BandedHeader : public QHeaderView
{
public:
    explicit BandedHeader(DataGrid* grid) : QHeaderView(Qt::Horizontal, grid), m_grid(grid)
    {
        // A header built by hand is not clickable by default, unlike the one QTableView makes for
        // itself.
        setSectionsClickable(true);
        setHighlightSections(false);
    }

    QSize sizeHint() const override
    {
        // The band row is added on top of the normal height, so the captions keep their usual
        // room. paintSection() must take off the same bandHeight() or the two rows would overlap.
        QSize s = QHeaderView::sizeHint();
        s.setHeight(s.height() + bandHeight());
        return s;
    }

    // Measured from the band font even when no band is styled, so the height is the same for the
    // whole header.
    int bandHeight() const { return QFontMetrics(m_grid->bandFont()).height() + 8; }

protected:
    // Paints one section in two parts: the base class draws the caption in the lower part, then
    // the band strip is drawn above it. Qt calls this per section, so a band's caption is
    // assembled from the pieces its columns draw.
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        const int bh = bandHeight();
        const QRect captionRect(rect.x(), rect.y() + bh, rect.width(), rect.height() - bh);
        // The base class may change pen, font or clip, and the band drawing below must start from
        // a known state.
        painter->save();
        QHeaderView::paintSection(painter, captionRect, logicalIndex);
        painter->restore();

        DataGridColumn* c = m_grid->column(logicalIndex);
        const QList<DataGridBand> bands = m_grid->bands();
        const QRect top(rect.x(), rect.y(), rect.width(), bh);
        // The default band of -1 and an index past the end of the list both get a plain strip in
        // the button colour.
        if (!c || c->band < 0 || c->band >= bands.size()) {
            painter->fillRect(top, palette().button());
            return;
        }
        // The band spans all visible columns of the same band: draw its caption across that span,
        // clipped to this section.
        int first = logicalIndex, last = logicalIndex;
        const auto cols = m_grid->columns();
        for (int i = 0; i < cols.size(); ++i) {
            // Sections can be moved by the user, so the outer columns of a band are found by their
            // position on screen, not by their index. Columns of one band are expected side by
            // side: a foreign column between them paints its own strip and cuts the caption.
            if (cols[i]->band != c->band || isSectionHidden(i))
                continue;
            if (sectionViewportPosition(i) < sectionViewportPosition(first))
                first = i;
            if (sectionViewportPosition(i) > sectionViewportPosition(last))
                last = i;
        }
        // With two columns of 80 pixels at 0 and 80 the span is 0 to 160. Both draw the caption
        // centred at 80, and the clip leaves each with its own half, so the text reads as one.
        const int x0 = sectionViewportPosition(first);
        const int x1 = sectionViewportPosition(last) + sectionSize(last);
        const QRect span(x0, rect.y(), x1 - x0, bh);
        const DataGridBand& band = bands[c->band];
        painter->save();
        painter->setClipRect(top);
        painter->fillRect(top, band.styled ? QBrush(m_grid->bandBackground()) : palette().button());
        painter->setPen(palette().color(QPalette::Mid));
        painter->drawLine(top.bottomLeft(), top.bottomRight());
        // Only the rightmost column draws a side line, so no divider appears inside a band.
        if (logicalIndex == last)
            painter->drawLine(top.topRight(), top.bottomRight());
        painter->setFont(band.styled ? m_grid->bandFont() : font());
        painter->setPen(band.styled ? m_grid->bandTextColor() : palette().color(QPalette::ButtonText));
        painter->drawText(span.adjusted(2, 0, -2, 0), Qt::AlignCenter, band.caption);
        painter->restore();
    }

private:
    DataGrid* m_grid;
};

// Strip under the rows that writes each column's summary below that column. It takes positions
// from the horizontal header, which already include sideways scrolling; this works because
// updateGeometries() gives the strip the same left edge and width as the viewport.
class DataGridFooter : public QWidget
{
public:
    explicit DataGridFooter(DataGrid* grid) : QWidget(grid), m_grid(grid)
    {
        setObjectName(QStringLiteral("footer"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().button());
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(0, 0, width(), 0);
        p.setPen(palette().color(QPalette::ButtonText));
        QHeaderView* h = m_grid->horizontalHeader();
        for (int i = 0; i < m_grid->columns().size(); ++i) {
            // The text is worked out anew on each paint, and a Sum walks all the rows, so repaints
            // cost more as the grid grows.
            const QString text = m_grid->footerText(i);
            if (text.isEmpty() || h->isSectionHidden(i))
                continue;
            const QRect r(h->sectionViewportPosition(i) + 3, 0, h->sectionSize(i) - 6, height());
            p.drawText(r, Qt::AlignVCenter | Qt::AlignLeft, text);
        }
    }

private:
    DataGrid* m_grid;
};

} // namespace

// ---- DataGridColumn ---------------------------------------------------------------------------------

DataGridColumn::DataGridColumn(const QString& objectName, const QString& field, DataGrid* grid)
    : QObject(grid), fieldName(field), caption(field)
{
    setObjectName(objectName);
}

// The cast is unchecked and relies on the constructor having made the grid the parent. A column
// must not be given another parent.
DataGrid* DataGridColumn::grid() const
{
    return static_cast<DataGrid*>(parent());
}

// Goes through the whole grid, not just this column, and resets the model, so the selection and
// any open editor are lost. Set several fields first, then call this once.
void DataGridColumn::apply()
{
    grid()->applyColumns();
}

// ---- DataGridModel ----------------------------------------------------------------------------------

DataGridModel::DataGridModel(DataGrid* grid) : QAbstractProxyModel(grid), m_grid(grid) {}

// Swaps the source inside one model reset, so views never see the new rows with the old column
// map. The connections go to lambdas, which can be cut only through their stored handles; without
// that, a former source would go on driving this model. A null source leaves the columns in place
// with no rows.
void DataGridModel::setSourceModel(QAbstractItemModel* source)
{
    beginResetModel();
    for (const auto& c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    QAbstractProxyModel::setSourceModel(source);
    if (source) {
        m_connections << connect(source, &QAbstractItemModel::dataChanged, this,
                                 [this](const QModelIndex& tl, const QModelIndex& br) {
                                     // Source columns may sit in another order, or be bound twice
                                     // or not at all, so the whole row range is reported as
                                     // changed. With no columns there is no valid last index to
                                     // report.
                                     if (columnCount() > 0)
                                         emit dataChanged(index(tl.row(), 0),
                                                          index(br.row(), columnCount() - 1));
                                 });
        // Rows map one to one, so the row numbers pass through unchanged. The parent is ignored
        // because the source is treated as a flat table.
        m_connections << connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
                                 [this](const QModelIndex&, int f, int l) { beginInsertRows({}, f, l); });
        m_connections << connect(source, &QAbstractItemModel::rowsInserted, this,
                                 [this] { endInsertRows(); });
        m_connections << connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                                 [this](const QModelIndex&, int f, int l) { beginRemoveRows({}, f, l); });
        m_connections << connect(source, &QAbstractItemModel::rowsRemoved, this, [this] { endRemoveRows(); });
        m_connections << connect(source, &QAbstractItemModel::modelAboutToBeReset, this,
                                 [this] { beginResetModel(); });
        m_connections << connect(source, &QAbstractItemModel::modelReset, this, [this] {
            // A reset may bring other fields, so the map is rebuilt before the views read again.
            resolveColumns();
            endResetModel();
        });
        m_connections << connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this,
                                 [this] { emit layoutAboutToBeChanged(); });
        m_connections << connect(source, &QAbstractItemModel::layoutChanged, this,
                                 [this] { emit layoutChanged(); });
        // Added or removed source columns shift the positions held in m_map, so they are handled
        // as a full reset.
        m_connections << connect(source, &QAbstractItemModel::columnsInserted, this, [this] {
            beginResetModel();
            resolveColumns();
            endResetModel();
        });
        m_connections << connect(source, &QAbstractItemModel::columnsRemoved, this, [this] {
            beginResetModel();
            resolveColumns();
            endResetModel();
        });
    }
    resolveColumns();
    endResetModel();
}

// Builds one entry per grid column, in the same order, with -1 for a field the source does not
// have. With source headers ID and VALOR, grid columns on "valor" and "x" give 1 and -1. If two
// headers match, the first one wins. Callers run it inside a model reset, since the mapping of
// existing cells changes.
void DataGridModel::resolveColumns()
{
    m_map.clear();
    QAbstractItemModel* src = sourceModel();
    for (DataGridColumn* c : m_grid->m_columns) {
        int found = -1;
        if (src) {
            for (int s = 0; s < src->columnCount(); ++s) {
                const QString name = src->headerData(s, Qt::Horizontal, Qt::DisplayRole).toString();
                if (name.compare(c->fieldName, Qt::CaseInsensitive) == 0) {
                    found = s;
                    break;
                }
            }
        }
        m_map << found;
    }
}

void DataGridModel::rebind()
{
    beginResetModel();
    resolveColumns();
    endResetModel();
}

int DataGridModel::sourceColumn(int column) const
{
    // The fallback of -1 also covers the moment in addColumn() when the column list has grown but
    // the map has not been rebuilt.
    return m_map.value(column, -1);
}

QModelIndex DataGridModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return {};
    return createIndex(row, column);
}

int DataGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !sourceModel() ? 0 : sourceModel()->rowCount();
}

int DataGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_grid->m_columns.size());
}

// An unbound column gives an invalid index, which data(), setData() and flags() take as empty, not
// writable and disabled.
QModelIndex DataGridModel::mapToSource(const QModelIndex& proxy) const
{
    if (!proxy.isValid() || !sourceModel())
        return {};
    const int s = sourceColumn(proxy.column());
    return s < 0 ? QModelIndex() : sourceModel()->index(proxy.row(), s);
}

QModelIndex DataGridModel::mapFromSource(const QModelIndex& source) const
{
    if (!source.isValid())
        return {};
    // When two grid columns show the same field, only the first is found.
    const int c = m_map.indexOf(source.column());
    return c < 0 ? QModelIndex() : index(source.row(), c);
}

QVariant DataGridModel::data(const QModelIndex& idx, int role) const
{
    DataGridColumn* c = m_grid->column(idx.column());
    const QModelIndex src = mapToSource(idx);
    if (!c || !src.isValid())
        return {};
    // Formats, check state and cell colour all work from the stored value, never from the text
    // shown by the source.
    const QVariant raw = src.data(Qt::EditRole);
    switch (role) {
    case Qt::DisplayRole:
        // No text for check columns, so only the box is drawn.
        if (c->kind == DataGridColumn::Kind::Check)
            return {};
        // Null shows as blank; otherwise a number format would turn it into a zero.
        if (raw.isNull())
            return QString();
        if (!c->displayFormat.isEmpty() && isNumber(raw))
            return db::formatFloat(c->displayFormat, raw.toDouble());
        // An explicit format comes first. Without one, a date-time shows its time part unless the
        // column kind is Date, while a plain date shows no time whatever the kind.
        if (raw.typeId() == QMetaType::QDateTime || raw.typeId() == QMetaType::QDate) {
            const QString fmt = !c->displayFormat.isEmpty() ? c->displayFormat
                                : (c->kind == DataGridColumn::Kind::Date || raw.typeId() == QMetaType::QDate)
                                    ? zunda::shortDateFormatQt()
                                    : zunda::shortDateFormatQt() + QStringLiteral(" HH:mm:ss");
            return raw.typeId() == QMetaType::QDate ? raw.toDate().toString(fmt)
                                                    : raw.toDateTime().toString(fmt);
        }
        return src.data(Qt::DisplayRole);
    case Qt::EditRole:
        return raw;
    case Qt::CheckStateRole:
        if (c->kind != DataGridColumn::Kind::Check)
            return {};
        // Whatever does not match checkedValue shows as unchecked, not only uncheckedValue.
        return db::mesmoValor(raw, c->checkedValue) ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        // Unset alignment flags are zero, so the rule for numbers below applies only where the
        // column names no alignment of its own.
        if (c->alignment)
            return int(c->alignment);
        if (isNumber(raw))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return src.data(role);
    case Qt::BackgroundRole:
        if (c->cellBackground) {
            const QColor cor = c->cellBackground(raw, idx.row());
            if (cor.isValid())
                return QBrush(cor);
        }
        return src.data(role);
    default:
        return src.data(role);
    }
}

// Writes one cell to the source. It tests the read-only settings itself, because the delegate and
// the Space key call it directly and an editor may still be open when the grid turns read-only.
bool DataGridModel::setData(const QModelIndex& idx, const QVariant& value, int role)
{
    DataGridColumn* c = m_grid->column(idx.column());
    const QModelIndex src = mapToSource(idx);
    if (!c || !src.isValid() || m_grid->isReadOnly() || c->readOnly)
        return false;
    QVariant v = value;
    if (role == Qt::CheckStateRole) {
        if (c->kind != DataGridColumn::Kind::Check)
            return false;
        // The source receives the column's own checked or unchecked value, not Qt's check state.
        v = value.toInt() == Qt::Checked ? c->checkedValue : c->uncheckedValue;
    } else if (role != Qt::EditRole) {
        return false;
    }
    // Starts false so that a write broken off by an exception is not reported as done.
    bool ok = false;
    // A model may refuse with an exception (a check of the row); it must not cross the event loop.
    runGuarded(m_grid, [&] {
        ok = sourceModel()->setData(src, v, Qt::EditRole);
        if (ok) {
            emit dataChanged(idx, idx);
            // The signal comes before submit(), so a handler can still set other fields of the row
            // and have them posted with it.
            emit m_grid->columnValueChanged(c, idx.row());
            if (c->postOnChange)
                sourceModel()->submit();
        }
    });
    return ok;
}

// Starts from what the source allows and narrows it by the column and grid settings; the check
// flag is the one it may add.
Qt::ItemFlags DataGridModel::flags(const QModelIndex& idx) const
{
    DataGridColumn* c = m_grid->column(idx.column());
    const QModelIndex src = mapToSource(idx);
    if (!c || !src.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = sourceModel()->flags(src);
    if (!c->focusable)
        f &= ~Qt::ItemIsSelectable;
    if (c->kind == DataGridColumn::Kind::Check) {
        // A check column must not open a text editor: it changes only through its check state.
        f &= ~Qt::ItemIsEditable;
        if (!c->readOnly && !m_grid->isReadOnly())
            f |= Qt::ItemIsUserCheckable;
        else
            f &= ~Qt::ItemIsUserCheckable;
    } else if (c->readOnly || m_grid->isReadOnly()) {
        f &= ~Qt::ItemIsEditable;
    }
    return f;
}

QVariant DataGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Views see the caption, while the binding reads the source's own header text, so a caption
    // can change without unbinding the column.
    if (orientation == Qt::Horizontal) {
        DataGridColumn* c = m_grid->column(section);
        if (c && role == Qt::DisplayRole)
            return c->caption;
        return {};
    }
    // Empty text instead of row numbers, which would not fit the narrow row header.
    if (role == Qt::DisplayRole)
        return QString();
    return QAbstractProxyModel::headerData(section, orientation, role);
}

// ---- DataGrid ---------------------------------------------------------------------------------------

DataGrid::DataGrid(const QString& objectName, QWidget* parent) : QTableView(parent)
{
    setObjectName(objectName);
    // The footer comes first because the connections below and applyColumns() use it without a
    // null test.
    m_footer = new DataGridFooter(this);
    m_footer->hide();
    m_model = new DataGridModel(this);
    // The view stays on this proxy; setSourceModel() only exchanges the model beneath it.
    QTableView::setModel(m_model);
    setItemDelegate(new DataGridDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setFixedWidth(12);
    QPalette p = palette();
    p.setColor(QPalette::Highlight, selectedRowBackground());
    p.setColor(QPalette::HighlightedText, Qt::white);
    // The inactive colours are set as well, so the selected row keeps its look when the focus is
    // elsewhere.
    p.setColor(QPalette::Inactive, QPalette::Highlight, selectedRowBackground());
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::white);
    setPalette(p);
    m_bandFont = QFont(QStringLiteral("Tahoma"), 10, QFont::Bold);
    connect(horizontalHeader(), &QHeaderView::sectionResized, m_footer, qOverload<>(&QWidget::update));
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_footer, qOverload<>(&QWidget::update));
    // Counts and sums depend on the rows, so row and value changes repaint the footer.
    connect(m_model, &QAbstractItemModel::rowsInserted, m_footer, qOverload<>(&QWidget::update));
    connect(m_model, &QAbstractItemModel::rowsRemoved, m_footer, qOverload<>(&QWidget::update));
    connect(m_model, &QAbstractItemModel::modelReset, m_footer, qOverload<>(&QWidget::update));
    connect(m_model, &QAbstractItemModel::dataChanged, m_footer, qOverload<>(&QWidget::update));
}

// The grid owns the returned column. Settings made on it afterwards need apply(), since the grid
// was laid out here with the defaults.
DataGridColumn* DataGrid::addColumn(const QString& objectName, const QString& fieldName,
                                    const QString& caption)
{
    auto* c = new DataGridColumn(objectName, fieldName, this);
    if (!caption.isEmpty())
        c->caption = caption;
    m_columns << c;
    applyColumns();
    return c;
}

DataGridColumn* DataGrid::columnByField(const QString& fieldName) const
{
    for (DataGridColumn* c : m_columns)
        if (c->fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

void DataGrid::setSourceModel(QAbstractItemModel* model)
{
    m_model->setSourceModel(model);
    applyColumns();
}

QAbstractItemModel* DataGrid::sourceModel() const
{
    return m_model->sourceModel();
}

void DataGrid::setReadOnly(bool on)
{
    m_readOnly = on;
    // A repaint is enough, as the model reads the flag at each call. An editor already open stays
    // open, but its value is refused.
    viewport()->update();
}

void DataGrid::setBands(const QList<DataGridBand>& bands)
{
    m_bands = bands;
    // The header is replaced once and kept, even if the bands are later emptied. Resize modes
    // belong to the header object, so set them after the first call with bands.
    if (!bands.isEmpty() && !dynamic_cast<BandedHeader*>(horizontalHeader())) {
        setHorizontalHeader(new BandedHeader(this));
        horizontalHeader()->setStretchLastSection(false);
    }
    applyColumns();
}

void DataGrid::setBandHeaderStyle(const QFont& font, const QColor& text, const QColor& background)
{
    m_bandFont = font;
    m_bandText = text;
    m_bandBack = background;
    horizontalHeader()->viewport()->update();
}

// Brings the view in line with the column objects. The rebind must come first: it makes the
// header's section count match m_columns, which hiding and sizing by index depend on. Its reset
// clears the selection.
void DataGrid::applyColumns()
{
    m_model->rebind();
    bool footer = false;
    for (int i = 0; i < m_columns.size(); ++i) {
        DataGridColumn* c = m_columns[i];
        setColumnHidden(i, !c->visible);
        // A negative width keeps what the header has, such as a width the user dragged.
        if (c->width >= 0)
            setColumnWidth(i, c->width);
        footer = footer || c->summary != DataGridColumn::Summary::None;
    }
    m_footer->setVisible(footer);
    emit m_model->headerDataChanged(Qt::Horizontal, 0, qMax(0, int(m_columns.size()) - 1));
    // Runs after the widths above, so with filling on, the shared columns take their computed
    // width instead of the one in the column object.
    fillColumns();
    updateGeometries();
    horizontalHeader()->viewport()->update();
}

void DataGrid::selectNextColumn()
{
    const QModelIndex cur = currentIndex();
    if (!cur.isValid())
        return;
    // Hidden columns and those marked not focusable are skipped in both searches below.
    auto usable = [&](int c) { return !isColumnHidden(c) && m_columns[c]->focusable; };
    int next = -1;
    for (int c = cur.column() + 1; c < m_columns.size(); ++c)
        if (usable(c)) {
            next = c;
            break;
        }
    // Runs only if nothing was found to the right. From column 3 of 0 to 3, with 0 hidden, it
    // lands on 1. It may come back to the current column, and if no column is usable the cell
    // stays as it is.
    for (int c = 0; next < 0 && c < m_columns.size(); ++c)
        if (usable(c))
            next = c;
    if (next >= 0)
        setCurrentIndex(m_model->index(cur.row(), next));
}

// The measured widths are stored in the columns, because the next applyColumns() would otherwise
// put the earlier ones back.
void DataGrid::fitColumnsToContents()
{
    resizeColumnsToContents();
    for (int i = 0; i < m_columns.size(); ++i)
        m_columns[i]->width = columnWidth(i);
}

QString DataGrid::footerText(int column) const
{
    DataGridColumn* c = m_columns.value(column);
    if (!c || c->summary == DataGridColumn::Summary::None)
        return {};
    double value = 0;
    if (c->summary == DataGridColumn::Summary::Count) {
        value = m_model->rowCount();
    } else {
        // Null and non-numeric cells convert to 0 and so do not affect the sum.
        for (int r = 0; r < m_model->rowCount(); ++r)
            value += m_model->index(r, column).data(Qt::EditRole).toDouble();
    }
    // A summary format is literal text followed by a number pattern ("Total:,0").
    const QString fmt = c->summaryFormat.isEmpty() ? QStringLiteral(",0") : c->summaryFormat;
    // Walks back from the end over pattern characters. "Total:,0" stops at the colon with start 6,
    // giving "Total:" and ",0". The literal text should not end in one of these characters, or
    // that character joins the pattern. A format with no pattern gets "0".
    int start = fmt.size();
    while (start > 0 && QStringLiteral("0#,.").contains(fmt[start - 1]))
        --start;
    return fmt.left(start) +
           db::formatFloat(fmt.mid(start).isEmpty() ? QStringLiteral("0") : fmt.mid(start), value);
}

bool DataGrid::hasFooter() const
{
    // Asks whether the footer would show inside the grid, so the answer holds even before the grid
    // itself is on screen.
    return m_footer->isVisibleTo(const_cast<DataGrid*>(this));
}

void DataGrid::setFillColumns(bool on)
{
    m_fill = on;
    fillColumns();
}

int DataGrid::captionWidth(int column) const
{
    QHeaderView* h = horizontalHeader();
    const QString caption = model() ? model()->headerData(column, Qt::Horizontal).toString() : QString();
    QStyleOptionHeader opt;
    // Lets the style answer for this header, so the margin matches what it will draw.
    opt.initFrom(h);
    const int margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, &opt, h);
    return h->fontMetrics().horizontalAdvance(caption) + 2 * margin + 4;
}

// Shares the viewport width left by the Fixed sections among the other visible ones. Resizing a
// section can lead back here through updateGeometries(), and m_filling ends that loop.
void DataGrid::fillColumns()
{
    if (!m_fill || m_filling || !model())
        return;
    m_filling = true;
    QHeaderView* h = horizontalHeader();
    int fixed = 0;
    QList<int> shared;
    for (int i = 0; i < h->count(); ++i) {
        if (h->isSectionHidden(i))
            continue;
        if (h->sectionResizeMode(i) == QHeaderView::Fixed) {
            fixed += h->sectionSize(i);
            continue;
        }
        // The stretch and fit-to-contents modes would override the sizes set below.
        if (h->sectionResizeMode(i) != QHeaderView::Interactive)
            h->setSectionResizeMode(i, QHeaderView::Interactive);
        shared << i;
    }
    if (!shared.isEmpty()) {
        const int room = qMax(0, viewport()->width() - fixed);
        const int share = room / int(shared.size());
        // Pixels lost in the division go one each to the first columns: 302 over 3 gives 101, 101
        // and 100. A column whose caption needs more takes more, and the total may then exceed the
        // room.
        int rest = room - share * int(shared.size());
        for (int i : shared)
            h->resizeSection(i, qMax(captionWidth(i), share + (rest-- > 0 ? 1 : 0)));
    }
    m_filling = false;
}

// Reserves a strip below the viewport for the footer. Changing the viewport margins triggers this
// method again, and m_inGeometry stops the second round.
void DataGrid::updateGeometries()
{
    QTableView::updateGeometries();
    fillColumns();
    if (m_inGeometry || !m_footer)
        return;
    m_inGeometry = true;
    const int fh = m_footer->isVisibleTo(this) ? fontMetrics().height() + 8 : 0;
    // Read after the base call, which sets the margins for the two headers; only the bottom one is
    // replaced here.
    const QMargins m = viewportMargins();
    setViewportMargins(m.left(), m.top(), m.right(), fh);
    if (fh > 0) {
        const QRect vg = viewport()->geometry();
        // QRect::bottom() is the last row inside the rectangle, so the footer starts one pixel
        // below it.
        m_footer->setGeometry(vg.left(), vg.bottom() + 1, vg.width(), fh);
        m_footer->raise();
    }
    m_inGeometry = false;
}

void DataGrid::keyPressEvent(QKeyEvent* event)
{
    // Space toggles a check-box cell, as a click does.
    const QModelIndex cur = currentIndex();
    DataGridColumn* c = column(cur.column());
    // When the cell cannot be toggled, as in a read-only grid, Space goes on to the base class
    // like any other key.
    if (event->key() == Qt::Key_Space && c && c->kind == DataGridColumn::Kind::Check &&
        (m_model->flags(cur) & Qt::ItemIsUserCheckable)) {
        const bool checked = cur.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        m_model->setData(cur, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        return;
    }
    QTableView::keyPressEvent(event);
}

void DataGrid::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                           const QList<int>& roles)
{
    // A changed record arrives as a range over its row, and the item view repaints its whole viewport
    // for any range: on a tall grid that is every visible row after each stored reading. Taken cell by
    // cell, only the cells of the changed rows repaint (an open editor still takes the new value).
    // A wide range (a reload of many rows) goes the usual way.
    constexpr int linhasCelulaACelula = 8;
    // The limit compares row distance: rows 2 to 9 differ by 7 and go cell by cell, rows 2 to 10
    // differ by 8 and go as one range. A single cell needs no splitting.
    if (!topLeft.isValid() || !bottomRight.isValid() || topLeft == bottomRight ||
        bottomRight.row() - topLeft.row() >= linhasCelulaACelula) {
        QTableView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    for (int r = topLeft.row(); r <= bottomRight.row(); ++r)
        for (int c = topLeft.column(); c <= bottomRight.column(); ++c) {
            const QModelIndex celula = topLeft.sibling(r, c);
            QTableView::dataChanged(celula, celula, roles);
        }
}

void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (m_footer)
        m_footer->update();
}

} // namespace zunda
