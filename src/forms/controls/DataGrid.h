#pragma once

#include <QAbstractProxyModel>
#include <QColor>
#include <QFont>
#include <QPointer>
#include <QTableView>
#include <QVariant>

#include <functional>

namespace zunda {

class DataGrid;

// One grid column bound to a field of the model by name (the model's horizontal header text, compared
// ignoring case). A QObject so screens and tests find it by its name (cxGrid1DBTableView1VALOR_PH).
class DataGridColumn : public QObject
{
    Q_OBJECT
public:
    enum class Kind { Text, Check, Combo, DateTime, Date };
    enum class Summary { None, Count, Sum };

    DataGridColumn(const QString& objectName, const QString& fieldName, DataGrid* grid);

    QString fieldName;
    QString caption;
    Kind kind = Kind::Text;
    bool readOnly = false;
    bool focusable = true;
    bool visible = true;
    QString displayFormat; // for numbers, e.g. "0.00;(0.00)"; for dates a QDateTime format
    QString editFormat;    // number of decimals taken from it while editing, e.g. "##,###,##0.0"
    QVariant checkedValue = 1;
    QVariant uncheckedValue = 0;
    QStringList comboItems;
    bool postOnChange = false; // the row is posted as soon as this column's value changes
    Summary summary = Summary::None;
    QString summaryFormat; // e.g. "Total:,0"
    int width = -1;        // pixels; -1 leaves the width alone
    int band = -1;         // index into DataGrid::bands() for banded views
    Qt::Alignment alignment;
    // Background of a cell from its own value and row (a mark such as a value outside a band); an invalid
    // colour keeps the grid's look. Called while the cells are painted: it decides from what it is given,
    // never by querying or walking the rows.
    std::function<QColor(const QVariant& value, int row)> cellBackground;

    DataGrid* grid() const;
    // Applies the settings above to the grid after they changed.
    void apply();
};

struct DataGridBand
{
    QString caption;
    bool styled = false; // drawn with the grid's band header style
};

// Maps the grid's columns onto the model's fields and gives each column its format, check and read-only
// behaviour. Writes go through to the model; a column posted on change calls the model's submit().
class DataGridModel : public QAbstractProxyModel
{
    Q_OBJECT
public:
    explicit DataGridModel(DataGrid* grid);

    void setSourceModel(QAbstractItemModel* source) override;
    void resolveColumns();
    // Binds the columns anew (after columns were added or renamed).
    void rebind();
    int sourceColumn(int column) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex&) const override { return {}; }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QModelIndex mapToSource(const QModelIndex& proxy) const override;
    QModelIndex mapFromSource(const QModelIndex& source) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    DataGrid* m_grid;
    QList<int> m_map;
    QList<QMetaObject::Connection> m_connections;
};

// The data grid of the screens: a table view (or banded table view) over any item model whose columns
// are fields, with bound columns, formats, check-box and combo columns, footer summaries, the plant's
// selected-row look, and Enter moving to the next column.
class DataGrid : public QTableView
{
    Q_OBJECT
public:
    explicit DataGrid(const QString& objectName, QWidget* parent = nullptr);

    DataGridColumn* addColumn(const QString& objectName, const QString& fieldName,
                              const QString& caption = {});
    QList<DataGridColumn*> columns() const { return m_columns; }
    DataGridColumn* column(int index) const { return m_columns.value(index); }
    DataGridColumn* columnByField(const QString& fieldName) const;
    int columnIndex(const DataGridColumn* column) const
    {
        return m_columns.indexOf(const_cast<DataGridColumn*>(column));
    }

    // The rows: any model whose horizontal header texts are the field names.
    void setSourceModel(QAbstractItemModel* model);
    QAbstractItemModel* sourceModel() const;
    DataGridModel* gridModel() const { return m_model; }

    // Read-only: no cell can be edited or checked (the detail form's read-only mode sets this).
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool on);

    // Bands over the columns (banded table view); each column names its band.
    void setBands(const QList<DataGridBand>& bands);
    QList<DataGridBand> bands() const { return m_bands; }
    void setBandHeaderStyle(const QFont& font, const QColor& text, const QColor& background);
    QFont bandFont() const { return m_bandFont; }
    QColor bandTextColor() const { return m_bandText; }
    QColor bandBackground() const { return m_bandBack; }

    // Next focusable visible column of the current row; from the last back to the first.
    void selectNextColumn();
    // Column widths fit their contents and captions.
    void fitColumnsToContents();
    // The footer summary text of a column ("" when it has none).
    QString footerText(int column) const;
    bool hasFooter() const;

    // Re-applies the column settings (captions, visibility, widths, bands).
    void applyColumns();

    // The columns whose header section is not Fixed share the grid's width, each no narrower than its
    // caption: where the captions need more than the grid has, the grid scrolls sideways.
    void setFillColumns(bool on);
    // The width a column's header needs to show its whole caption.
    int captionWidth(int column) const;

    // The look of the selected row: white on dark blue.
    static QColor selectedRowBackground() { return QColor(10, 36, 106); }
    // Style of styled band headers: white bold Tahoma 10 pt on steel blue.
    static QColor steelBlue() { return QColor(58, 110, 165); }

signals:
    void columnValueChanged(zunda::DataGridColumn* column, int row);

protected:
    void updateGeometries() override;
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;

private:
    friend class DataGridModel;
    DataGridModel* m_model = nullptr;
    QList<DataGridColumn*> m_columns;
    QList<DataGridBand> m_bands;
    QWidget* m_footer = nullptr;
    bool m_readOnly = false;
    bool m_inGeometry = false;
    bool m_fill = false;
    bool m_filling = false;
    void fillColumns();
    QFont m_bandFont;
    QColor m_bandText = Qt::white;
    QColor m_bandBack = steelBlue();
};

} // namespace zunda
