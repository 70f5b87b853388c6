#include "screen/platform/vcl/DBGrids.h"

#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/DataRows.h"
#include "screen/platform/vcl/ScrollBar.h"
#include "screen/platform/vcl/TCanvas.h"

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QThread>

#include <algorithm>
#include <atomic>

namespace vcl {

namespace {

// The grids alive, on the screen's thread; and whether a look at them after data noted by another thread is on its
// way.
std::vector<TDBGrid*>& Grids()
{
    static std::vector<TDBGrid*> grids;
    return grids;
}
std::atomic<bool> lookPending{false};

bool IsEditState(db::TDataSetState state)
{
    return state == db::TDataSetState::dsEdit || state == db::TDataSetState::dsInsert;
}

// The width a column gets from its field: the declared length of texts, the widest text of a date or of an amount
// in the millions (digits are wider than the font's average character), a fixed width for the other types.
int DefaultWidth(const db::TField* field, const QFontMetrics& metrics)
{
    const int title = metrics.horizontalAdvance(QString::fromStdString(field->DisplayLabel())) + 8;
    const auto holding = [&](const QString& widest) { return std::max(metrics.horizontalAdvance(widest) + 8, title); };
    int chars = 10;
    switch (field->DataType()) {
    case db::TFieldType::ftFloat:
    case db::TFieldType::ftBCD: return holding(QStringLiteral("-9.999.999,99"));
    case db::TFieldType::ftCurrency: return holding(QStringLiteral("-9.999.999,99 \u20ac"));
    case db::TFieldType::ftString:
    case db::TFieldType::ftMemo: chars = field->Size > 0 ? std::clamp(field->Size, 4, 40) : 20; break;
    case db::TFieldType::ftBoolean: chars = 5; break;
    case db::TFieldType::ftDate: return holding(QStringLiteral("00/00/0000"));
    case db::TFieldType::ftDateTime: return holding(QStringLiteral("00/00/0000 00:00"));
    default: break;
    }
    return std::max(chars * metrics.averageCharWidth() + 8, title);
}

// The narrowest a column set in code is made: its title, a text of up to 30 characters (a name, a chapter), an
// amount in the millions, a date.
int MinimumWidth(const db::TField* field, const QString& title, const QFontMetrics& metrics)
{
    const int titolo = metrics.horizontalAdvance(title) + 8;
    const auto holding = [&](const QString& widest) { return std::max(metrics.horizontalAdvance(widest) + 8, titolo); };
    switch (field->DataType()) {
    case db::TFieldType::ftFloat:
    case db::TFieldType::ftBCD: return holding(QStringLiteral("-9.999.999,99"));
    case db::TFieldType::ftCurrency: return holding(QStringLiteral("-9.999.999,99 \u20ac"));
    case db::TFieldType::ftString: {
        const int chars = field->Size > 0 ? std::min(field->Size, 30) : 30;
        return std::max(chars * metrics.averageCharWidth() + 8, titolo);
    }
    case db::TFieldType::ftDate: return holding(QStringLiteral("00/00/0000"));
    default: return titolo;
    }
}

bool IsLookup(const db::TField* field)
{
    return field != nullptr && field->FieldKind() == db::TFieldKind::fkLookup;
}

// The fields a lookup field is edited through: its data set's key fields, when each can be written; none for any
// other field.
std::vector<db::TField*> LookupKeys(const db::TField& field)
{
    if (field.FieldKind() != db::TFieldKind::fkLookup || field.LookupDataSet == nullptr)
        return {};
    std::vector<db::TField*> keys;
    for (const std::string& name : db::TDataSet::SplitFieldNames(field.KeyFields)) {
        db::TField* key = field.DataSet()->FindField(name);
        if (key == nullptr || key->ReadOnly || key->FieldKind() != db::TFieldKind::fkData)
            return {};
        keys.push_back(key);
    }
    return keys;
}

}  // namespace

// Follows the data source.
class TDBGrid::Link : public db::TDataLink {
public:
    explicit Link(TDBGrid* grid) : grid_(grid) {}

protected:
    void DataEvent(db::TDataEvent event, db::TField* field) override { grid_->DataChanged(event, field); }

private:
    TDBGrid* grid_;
};

// The rows of the data set as a table; every row but the active one is read through a display record.
class TDBGrid::Model : public QAbstractTableModel {
public:
    explicit Model(TDBGrid* grid) : QAbstractTableModel(grid), grid_(grid) {}

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(visible_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        TColumn* column = Column(index.column());
        db::TField* field = column != nullptr ? column->Field() : nullptr;
        if (field == nullptr)
            return {};
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Alignment(*column));
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        QString text;
        ReadCell(index.row(), [&] { text = role == Qt::EditRole ? FieldEditText(field) : column->CellText(); });
        return text;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        TColumn* column = Column(index.column());
        db::TField* field = column != nullptr ? column->Field() : nullptr;
        if (role != Qt::EditRole || field == nullptr || !IsActiveRow(index.row()))
            return false;
        bool written = false;
        Guarded(grid_, [&] {
            db::TDataSet* set = field->DataSet();
            if (!IsEditState(set->State()))
                set->Edit();
            const std::string text = value.toString().toStdString();
            // The text the editor was given, given back, leaves the value as it was.
            if (text != FieldEditText(field).toStdString() &&
                (text != field->AsString() || field->IsNull() != text.empty()))
                field->SetText(text);
            written = true;
        });
        return written;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        if (orientation == Qt::Vertical)
            return section == grid_->currentIndex().row() ? QStringLiteral("\u25B6") : QString();
        TColumn* column = Column(section);
        return column != nullptr ? column->Title : QVariant();
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        TColumn* column = Column(index.column());
        db::TField* field = column != nullptr ? column->Field() : nullptr;
        if (!grid_->ReadOnly && field != nullptr && !column->ReadOnly && !field->ReadOnly &&
            (field->FieldKind() == db::TFieldKind::fkData || !LookupKeys(*field).empty()) &&
            field->DataSet()->CanModify())
            flags |= Qt::ItemIsEditable;
        return flags;
    }

    TColumn* Column(int visibleIndex) const
    {
        return visibleIndex >= 0 && visibleIndex < static_cast<int>(visible_.size())
                   ? visible_[static_cast<std::size_t>(visibleIndex)]
                   : nullptr;
    }

    static Qt::Alignment Alignment(const TColumn& column)
    {
        return column.Alignment != Qt::Alignment() ? column.Alignment : FieldAlignment(column.Field());
    }

    // The record of a row: the active one is the data set's own buffer (being edited or inserted).
    bool IsActiveRow(int row) const { return row == ActiveRow(); }

    int ActiveRow() const
    {
        db::TDataSet* set = grid_->DataSet();
        if (set == nullptr || !set->Active())
            return -1;
        return set->State() == db::TDataSetState::dsInsert ? insertRow_ : set->RecNo() - 1;
    }

    template <class Read> void ReadCell(int row, Read&& read) const
    {
        db::TDataSet* set = grid_->DataSet();
        if (set == nullptr || !set->Active())
            return;
        // The record being edited is read as it stands; a browsed one as any other row, so that what its calculated
        // fields read elsewhere (a name changed meanwhile) shows at once.
        if (IsActiveRow(row) && IsEditState(set->State())) {
            read();
            return;
        }
        const int recNo = insertRow_ >= 0 && row > insertRow_ ? row : row + 1;
        if (recNo >= 1 && recNo <= set->RecordCount())
            ReadRow(*set, recNo, read);
    }

    int RowCount() const
    {
        db::TDataSet* set = grid_->DataSet();
        if (set == nullptr || !set->Active())
            return 0;
        return std::max(set->RecordCount(), 0) + (insertRow_ >= 0 ? 1 : 0);
    }

    // Reads the shape again; a full reset only when the rows or columns changed.
    void Refresh(std::vector<TColumn*> visible)
    {
        db::TDataSet* set = grid_->DataSet();
        const bool inserting = set != nullptr && set->Active() && set->State() == db::TDataSetState::dsInsert;
        const int wasInsertRow = insertRow_;
        if (!inserting)
            insertRow_ = -1;
        else if (insertRow_ < 0)
            insertRow_ = set->Eof() ? set->RecordCount() : std::clamp(grid_->currentIndex().row(), 0,
                                                                           set->RecordCount());
        const int rows = RowCount();
        // A new record's row comes and goes alone: the other rows, the columns and their widths stay laid out.
        if (visible == visible_ && wasInsertRow < 0 && insertRow_ >= 0 && rows == rows_ + 1) {
            beginInsertRows(QModelIndex(), insertRow_, insertRow_);
            rows_ = rows;
            endInsertRows();
        } else if (visible == visible_ && wasInsertRow >= 0 && insertRow_ < 0 && rows == rows_ - 1) {
            beginRemoveRows(QModelIndex(), wasInsertRow, wasInsertRow);
            rows_ = rows;
            endRemoveRows();
        }
        if (rows != rows_ || visible != visible_) {
            beginResetModel();
            rows_ = rows;
            visible_ = std::move(visible);
            endResetModel();
            return;
        }
        if (rows_ <= 0 || visible_.empty())
            return;
        // Only the rows the change can have touched are painted again.
        int first = 0;
        int last = rows_ - 1;
        if (const int active = ActiveRow(); Changed.StateOnly && active >= 0) {
            // A new state of the record: its row, and those between it and where a new record was typed.
            first = std::min(active, wasInsertRow >= 0 ? wasInsertRow : active);
            last = std::max(active, wasInsertRow >= 0 ? wasInsertRow : active);
        } else if (Changed.Row >= 0) {
            first = last = Changed.Row;
        }
        emit dataChanged(index(std::min(first, rows_ - 1), 0),
                         index(std::min(last, rows_ - 1), static_cast<int>(visible_.size()) - 1));
    }

    // What the change being told touched, for the refresh it asks: only the state of the record, or the one row
    // (-1: any).
    struct Cambio {
        bool StateOnly = false;
        int Row = -1;
    } Changed;

    void RowChanged(int row)
    {
        if (row >= 0 && row < rows_ && !visible_.empty())
            emit dataChanged(index(row, 0), index(row, static_cast<int>(visible_.size()) - 1));
    }

    int InsertRow() const { return insertRow_; }
    int VisibleIndex(const TColumn* column) const;
    // A scroll to the current row waits for the event loop.
    bool ScrollPending = false;

private:
    TDBGrid* grid_;
    std::vector<TColumn*> visible_;
    int rows_ = 0;
    int insertRow_ = -1;
};

// Paints cells through the grid's DrawColumnCell and edits them with a line edit; a lookup field with a list of
// its lookup rows' texts, the choice written into the key fields.
class TDBGrid::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(TDBGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        TColumn* column = grid_->model_->Column(index.column());
        if (column == nullptr)
            return;
        TGridDrawState state = 0;
        if (option.state & QStyle::State_Selected)
            state |= gdSelected;
        if (option.state & QStyle::State_HasFocus)
            state |= gdFocused;
        painter->save();
        TCanvas canvas(painter);
        const QFont font = grid_->font();
        canvas.Font().SetName(font.family());
        canvas.Font().SetSize(font.pointSize());
        const bool selected = (state & gdSelected) != 0;
        canvas.Brush().SetColor(selected ? clHighlight : ColorToRGB(grid_->Color()));
        canvas.Font().SetColor(selected ? clHighlightText : clWindowText);
        const QRect r = option.rect;
        const TRect rect{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
        grid_->model_->ReadCell(index.row(), [&] {
            grid_->DrawColumnCell(canvas, rect, grid_->model_->VisibleIndex(column), *column, state);
        });
        canvas.Release();
        painter->restore();
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        TColumn* column = grid_->model_->Column(index.column());
        db::TDataSet* set = grid_->DataSet();
        if (column == nullptr || column->Field() == nullptr || set == nullptr)
            return nullptr;
        bool editing = false;
        Guarded(grid_, [&] {
            if (!IsEditState(set->State())) {
                set->Edit();
                grid_->editorEdit_ = set->State() == db::TDataSetState::dsEdit;
            }
            editing = IsEditState(set->State());
        });
        if (!editing)
            return nullptr;
        if (column->Field()->FieldKind() == db::TFieldKind::fkLookup)
            return LookupEditor(parent, *column->Field());
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        editor->setAlignment(TDBGrid::Model::Alignment(*column));
        const db::TField* field = column->Field();
        if (field->DataType() == db::TFieldType::ftString && field->Size > 0)
            editor->setMaxLength(field->Size);
        (void)option;
        if (column->PickList.isEmpty())
            return editor;
        auto* box = new QComboBox(parent);
        box->setFrame(false);
        box->setLineEdit(editor);
        box->addItems(column->PickList);
        return box;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* list = qobject_cast<QComboBox*>(editor);
        TColumn* column = grid_->model_->Column(index.column());
        if (list == nullptr || column == nullptr || !IsLookup(column->Field())) {
            QStyledItemDelegate::setEditorData(editor, index);
            return;
        }
        std::vector<db::Value> current;
        for (const db::TField* key : LookupKeys(*column->Field()))
            current.push_back(key->Value());
        // Keys compared as the lookup box compares them: a whole number finds its row whatever the column's kind.
        const auto found = std::find_if(choices_.begin(), choices_.end(), [&](const std::vector<db::Value>& keys) {
            return std::equal(keys.begin(), keys.end(), current.begin(), current.end(),
                              [](const db::Value& a, const db::Value& b) { return db::CompareValues(a, b, true) == 0; });
        });
        list->setCurrentIndex(found == choices_.end() ? -1 : static_cast<int>(found - choices_.begin()));
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        auto* list = qobject_cast<QComboBox*>(editor);
        TColumn* column = grid_->model_->Column(index.column());
        if (list == nullptr || column == nullptr || !IsLookup(column->Field())) {
            QStyledItemDelegate::setModelData(editor, model, index);
            return;
        }
        const int chosen = list->currentIndex();
        const std::vector<db::TField*> keys = LookupKeys(*column->Field());
        if (chosen < 0 || static_cast<std::size_t>(chosen) >= choices_.size() || keys.empty())
            return;
        const std::vector<db::Value>& values = choices_[static_cast<std::size_t>(chosen)];
        Guarded(grid_, [&] {
            db::TDataSet* set = keys.front()->DataSet();
            if (!IsEditState(set->State()))
                set->Edit();
            for (std::size_t k = 0; k < keys.size() && k < values.size(); ++k)
                if (db::CompareValues(keys[k]->Value(), values[k], true) != 0)
                    keys[k]->SetValue(values[k]);
        });
    }

private:
    // The lookup rows' texts in their order; the keys of each row are kept for the choice.
    QWidget* LookupEditor(QWidget* parent, const db::TField& field) const
    {
        auto* list = new QComboBox(parent);
        list->setFrame(false);
        choices_.clear();
        db::TDataSet& rows = *field.LookupDataSet;
        if (!rows.Active())
            return list;
        const db::TField* result = rows.FindField(field.LookupResultField);
        std::vector<const db::TField*> keys;
        for (const std::string& name : db::TDataSet::SplitFieldNames(field.LookupKeyFields))
            keys.push_back(rows.FindField(name));
        if (result == nullptr || std::find(keys.begin(), keys.end(), nullptr) != keys.end())
            return list;
        for (int recNo = 1; recNo <= rows.RecordCount(); ++recNo)
            ReadRow(rows, recNo, [&] {
                list->addItem(FieldDisplayText(result));
                std::vector<db::Value> values;
                for (const db::TField* key : keys)
                    values.push_back(key->Value());
                choices_.push_back(std::move(values));
            });
        return list;
    }

    TDBGrid* grid_;
    mutable std::vector<std::vector<db::Value>> choices_;
};

namespace {

QAbstractItemView::EditTriggers CellEditTriggers()
{
    return QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed;
}

// The row header: with its width fixed (the indicator's) its size is known, and its sections' texts are not measured
// again each time a row comes or goes or the indicator moves.
class RowHeader : public QHeaderView {
public:
    explicit RowHeader(QWidget* parent) : QHeaderView(Qt::Vertical, parent)
    {
        setSectionsClickable(true);
        setHighlightSections(true);
    }

    QSize sizeHint() const override
    {
        if (minimumWidth() == maximumWidth())
            return {maximumWidth(), defaultSectionSize()};
        return QHeaderView::sizeHint();
    }
};

}  // namespace

TDBGrid::TDBGrid(QWidget* parent)
    : TWidget<QTableView>(parent), link_(std::make_unique<Link>(this)), model_(new Model(this))
{
    Grids().push_back(this);
    db::SetDataNotedHook(&TDBGrid::DataNoted);
    setVerticalHeader(new RowHeader(this));
    setModel(model_);
    // The bars draw their slider so it stands out of the groove.
    setHorizontalScrollBar(new TScrollBar(Qt::Horizontal, this));
    setVerticalScrollBar(new TScrollBar(Qt::Vertical, this));
    auto* delegate = new Delegate(this);
    setItemDelegate(delegate);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(CellEditTriggers());
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setHighlightSections(false);
    // Titles start at the left of their column: one wider than its column shows its first letters.
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setWordWrap(false);
    // The view keeps the room of its grid lines; with its pen off the grid paints them itself (PaintGridLines).
    setGridStyle(Qt::NoPen);
    connect(delegate, &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                db::TDataSet* set = DataSet();
                // A row the editor put in edit and left as it was goes back to browsing, as does one left by Esc.
                const bool editore = editorEdit_ && set != nullptr && set->State() == db::TDataSetState::dsEdit;
                editorEdit_ = false;
                if ((hint == QAbstractItemDelegate::RevertModelCache || editore) && set != nullptr && Editing() &&
                    !set->Modified())
                    Guarded(this, [&] { set->Cancel(); });
            });
    connect(this, &QAbstractItemView::clicked, this, [this] {
        if (OnCellClick)
            Guarded(this, [&] { OnCellClick(this); });
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this] {
        if (OnDblClick)
            Guarded(this, [&] { OnDblClick(this); });
    });
}

TDBGrid::~TDBGrid()
{
    std::erase(Grids(), this);
}

void TDBGrid::DataNoted()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr)
        return;
    // The grids are asked for a paint, and the current record's boxes for their texts, which come when the writing
    // under way is over; a note of another thread reaches them on the screen's.
    const auto look = [] {
        for (TDBGrid* grid : Grids())
            if (const std::uint64_t sources = grid->KeptSources(); sources != grid->askedSources_) {
                grid->askedSources_ = sources;
                grid->viewport()->update();
                grid->FollowCurrentLater();
            }
    };
    if (QThread::currentThread() == app->thread()) {
        look();
        return;
    }
    if (lookPending.exchange(true))
        return;
    QMetaObject::invokeMethod(
        app,
        [look] {
            lookPending = false;
            look();
        },
        Qt::QueuedConnection);
}

void TDBGrid::FollowCurrentLater()
{
    if (followPending_)
        return;
    followPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            followPending_ = false;
            if (db::TDataSet* set = DataSet(); set != nullptr && set->Active())
                Guarded(this, [set] { set->CalculatedSourcesWritten(); });
        },
        Qt::QueuedConnection);
}

std::uint64_t TDBGrid::KeptSources() const
{
    const db::TDataSet* set = DataSet();
    return set != nullptr && set->Active() && set->KeepCalculatedCells ? set->CalculatedSources() : 0;
}

void TDBGrid::SetOptions(TDBGridOptions options)
{
    options_ = options;
    const bool rows = (options & dgRowSelect) != 0;
    setSelectionBehavior(rows ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    setEditTriggers(rows ? QAbstractItemView::NoEditTriggers : CellEditTriggers());
    if ((options & dgIndicator) != 0) {
        verticalHeader()->setFixedWidth(fontMetrics().horizontalAdvance(QChar(0x25B6)) + 6);
        verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
        verticalHeader()->show();
    } else {
        verticalHeader()->hide();
    }
    viewport()->update();
}

db::TDataSource* TDBGrid::DataSource() const
{
    return link_->DataSource();
}

db::TDataSet* TDBGrid::DataSet() const
{
    return link_->DataSet();
}

void TDBGrid::SetDataSource(db::TDataSource* source)
{
    link_->SetDataSource(source);
    BindColumns();
}

QString TDBGrid::ColumnTitle(const TColumn& column) const
{
    if (!column.Title.isEmpty() || column.Field() == nullptr)
        return column.Title;
    return QString::fromStdString(column.Field()->DisplayLabel());
}

QString TColumn::CellText() const
{
    const QString text = FieldDisplayText(field_);
    for (const QPair<QString, QString>& code : CodeTexts)
        if (code.first == text)
            return code.second;
    return text;
}

TColumn& TDBGrid::AddColumn(const QString& fieldName, const QString& title, int width)
{
    if (!ownColumns_)
        columns_.clear();
    ownColumns_ = true;
    auto column = std::make_unique<TColumn>();
    column->FieldName = fieldName;
    column->Title = title;
    column->Width = width;
    columns_.push_back(std::move(column));
    BindColumns();
    return *columns_.back();
}

void TDBGrid::ClearColumns()
{
    columns_.clear();
    ownColumns_ = false;
    BindColumns();
}

bool TDBGrid::Editing() const
{
    db::TDataSet* set = DataSet();
    return set != nullptr && set->Active() && IsEditState(set->State());
}

void TDBGrid::BindColumns()
{
    db::TDataSet* set = link_->Active() ? DataSet() : nullptr;
    if (!ownColumns_) {
        // One column per visible field; the columns of fields still there stay, with what was set on them.
        std::vector<std::unique_ptr<TColumn>> fresh;
        for (int i = 0; set != nullptr && i < set->FieldCount(); ++i) {
            db::TField* field = set->Fields(i);
            if (!field->Visible)
                continue;
            const QString name = QString::fromStdString(field->FieldName());
            auto old = std::find_if(columns_.begin(), columns_.end(),
                                    [&](const auto& column) { return column != nullptr && column->FieldName == name; });
            if (old != columns_.end()) {
                fresh.push_back(std::move(*old));
                continue;
            }
            auto column = std::make_unique<TColumn>();
            column->FieldName = name;
            fresh.push_back(std::move(column));
        }
        if (set != nullptr)
            columns_ = std::move(fresh);
    }
    std::vector<TColumn*> visible;
    const std::uint64_t version = set != nullptr ? set->FieldsVersion() : 0;
    for (const auto& column : columns_) {
        if (set == nullptr) {
            column->field_ = nullptr;
            column->fieldsVersion_ = 0;
        } else if (column->fieldsVersion_ != version || column->boundName_ != column->FieldName) {
            column->field_ = set->FindField(column->FieldName.toStdString());
            column->fieldsVersion_ = version;
            column->boundName_ = column->FieldName;
        }
        if (column->field_ != nullptr && !column->fitted_) {
            column->fitted_ = true;
            column->Title = ColumnTitle(*column);
            if (column->Width <= 0)
                column->Width = DefaultWidth(column->field_, fontMetrics());
            else
                column->Width = std::max(column->Width, MinimumWidth(column->field_, column->Title, fontMetrics()));
        }
        if (column->Visible)
            visible.push_back(column.get());
    }
    model_->Refresh(visible);
    // A detail grid binds again at every requery of its rows: only a width that differs is set.
    for (std::size_t i = 0; i < visible.size(); ++i)
        if (columnWidth(static_cast<int>(i)) != visible[i]->Width)
            setColumnWidth(static_cast<int>(i), visible[i]->Width);
    SyncCurrent();
}

int TDBGrid::Model::VisibleIndex(const TColumn* column) const
{
    const auto found = std::find(visible_.begin(), visible_.end(), column);
    return found == visible_.end() ? -1 : static_cast<int>(found - visible_.begin());
}

void TDBGrid::DataChanged(db::TDataEvent event, db::TField*)
{
    switch (event) {
    case db::TDataEvent::deUpdateState:
        // A new record's place is known once the data set tells of the change that follows.
        if (DataSet()->State() == db::TDataSetState::dsInsert && model_->InsertRow() < 0)
            break;
        BindChanged(true, -1);
        break;
    case db::TDataEvent::deDataSetChange:
        BindChanged(false, DataSet() != nullptr ? DataSet()->ChangedRecNo() - 1 : -1);
        break;
    case db::TDataEvent::deDataSetScroll:
        SyncCurrent();
        break;
    case db::TDataEvent::deRecordChange:
    case db::TDataEvent::deFieldChange:
        model_->RowChanged(model_->ActiveRow());
        break;
    case db::TDataEvent::deUpdateRecord:
        if (QWidget* editor = indexWidget(currentIndex()); editor != nullptr)
            commitData(editor);
        break;
    }
}

void TDBGrid::BindChanged(bool stateOnly, int row)
{
    model_->Changed = {stateOnly, row};
    struct Fatto {
        Model* model;
        ~Fatto() { model->Changed = {}; }
    } fatto{model_};
    BindColumns();
}

void TDBGrid::SyncCurrent()
{
    const int row = model_->ActiveRow();
    if (row < 0 || model_->columnCount(QModelIndex()) == 0)
        return;
    const int column = currentIndex().isValid() ? currentIndex().column() : std::max(lastColumn_, 0);
    const QModelIndex target = model_->index(row, column);
    if (target == currentIndex())
        return;
    syncing_ = true;
    // The view scrolls to the row when control returns to the event loop, before it paints: moves made in a row
    // scroll once.
    const bool autoScroll = hasAutoScroll();
    setAutoScroll(false);
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
    setAutoScroll(autoScroll);
    syncing_ = false;
    if (model_->ScrollPending)
        return;
    model_->ScrollPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            model_->ScrollPending = false;
            if (currentIndex().isValid())
                scrollTo(currentIndex());
        },
        Qt::QueuedConnection);
}

void TDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    TWidget<QTableView>::currentChanged(current, previous);
    if ((options_ & dgIndicator) != 0 && current.row() != previous.row())
        verticalHeader()->viewport()->update();
    if (current.isValid())
        lastColumn_ = current.column();
    if (syncing_ || !current.isValid())
        return;
    if (previous.isValid() && current.row() == previous.row()) {
        if (current.column() != previous.column() && OnColEnter)
            Guarded(this, [&] { OnColEnter(this); });
        return;
    }
    db::TDataSet* set = DataSet();
    if (set == nullptr || !set->Active())
        return;
    const int target = current.row();
    Guarded(this, [&] {
        if (set->State() == db::TDataSetState::dsInsert) {
            const int insertRow = model_->InsertRow();
            set->Post();
            set->SetRecNo(std::clamp(target < insertRow ? target + 1 : target, 1, set->RecordCount()));
        } else {
            set->SetRecNo(target + 1);
        }
    });
    SyncCurrent();
}

void TDBGrid::paintEvent(QPaintEvent* event)
{
    db::TDataSet* set = DataSet();
    const db::TDisplayPass pass(set != nullptr && set->Active() ? set : nullptr);
    // The cells painted are worked out from what their tables hold now: only a write after it asks for them again.
    askedSources_ = KeptSources();
    TWidget<QTableView>::paintEvent(event);
    if (showGrid() && gridStyle() == Qt::NoPen)
        PaintGridLines(event->region());
}

// The lines the view would draw with its one-pixel pen, in the same places, as filled rectangles: a line through
// the pen costs as much per pixel as a glyph, a rectangle a few instructions per row.
void TDBGrid::PaintGridLines(const QRegion& region)
{
    const QHeaderView* rows = verticalHeader();
    const QHeaderView* columns = horizontalHeader();
    if (rows->count() == 0 || columns->count() == 0)
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QColor color =
        QColor::fromRgba(static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    const bool edges = style()->styleHint(QStyle::SH_Table_AlwaysDrawLeftTopGridLines, &option, this) != 0;
    const bool rightToLeft = isRightToLeft();
    const int lastX = columns->length() - columns->offset() - (rightToLeft ? 0 : 1);
    const int lastY = rows->length() - rows->offset() - 1;
    QPainter painter(viewport());
    for (QRect dirty : region) {
        dirty.setBottom(std::min(dirty.bottom(), lastY));
        if (rightToLeft)
            dirty.setLeft(std::max(dirty.left(), viewport()->width() - lastX));
        else
            dirty.setRight(std::min(dirty.right(), lastX));
        if (!dirty.isValid())
            continue;
        int left = columns->visualIndexAt(dirty.left());
        int right = columns->visualIndexAt(dirty.right());
        if (rightToLeft)
            std::swap(left, right);
        if (left == -1)
            left = 0;
        if (right == -1)
            right = columns->count() - 1;
        int bottom = rows->visualIndexAt(dirty.bottom());
        if (bottom == -1)
            bottom = rows->count() - 1;
        const int top = rows->visualIndexAt(dirty.top());
        if (top == -1 || top > bottom)
            continue;
        while (bottom > 0 && rows->isSectionHidden(rows->logicalIndex(bottom)))
            --bottom;
        for (int visual = top; visual <= bottom; ++visual) {
            const int row = rows->logicalIndex(visual);
            if (rows->isSectionHidden(row))
                continue;
            const int y = rowViewportPosition(row) + rowHeight(row) - 1;
            painter.fillRect(QRect(dirty.left(), y, dirty.width(), 1), color);
        }
        for (int visual = left; visual <= right; ++visual) {
            const int column = columns->logicalIndex(visual);
            if (columns->isSectionHidden(column))
                continue;
            const int x = columnViewportPosition(column) + (rightToLeft ? 0 : columnWidth(column) - 1);
            painter.fillRect(QRect(x, dirty.top(), 1, dirty.height()), color);
        }
        if (edges && columns->isHidden() && rowViewportPosition(rows->logicalIndex(top)) == 0)
            painter.fillRect(QRect(dirty.left(), 0, dirty.width(), 1), color);
        if (edges && rows->isHidden() && columnViewportPosition(columns->logicalIndex(left)) == 0)
            painter.fillRect(QRect(0, dirty.top(), 1, dirty.height()), color);
    }
}

void TDBGrid::keyPressEvent(QKeyEvent* event)
{
    db::TDataSet* set = DataSet();
    const bool active = set != nullptr && set->Active();
    const bool canModify = active && !ReadOnly && set->CanModify();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    bool handled = true;
    if (event->key() == Qt::Key_Escape && Editing()) {
        Guarded(this, [&] { set->Cancel(); });
    } else if (event->key() == Qt::Key_Insert && modifiers == Qt::NoModifier && canModify) {
        Guarded(this, [&] { set->Insert(); });
    } else if (event->key() == Qt::Key_Down && modifiers == Qt::NoModifier && canModify &&
               currentIndex().row() == model_->rowCount(QModelIndex()) - 1) {
        // Down from the last row appends one, unless that row is a new one still untouched.
        if (set->State() != db::TDataSetState::dsInsert || set->Modified())
            Guarded(this, [&] { set->Append(); });
    } else if (event->key() == Qt::Key_Delete && modifiers == Qt::ControlModifier && canModify && !set->IsEmpty()) {
        Guarded(this, [&] {
            if (MessageBox(QStringLiteral("Eliminare il record?"), QStringLiteral("Conferma"),
                           MB_OKCANCEL | MB_ICONQUESTION) == IDOK)
                set->Delete();
        });
    } else {
        handled = false;
    }
    if (!handled)
        TWidget<QTableView>::keyPressEvent(event);
}

db::TField* TDBGrid::SelectedField() const
{
    TColumn* column = model_->Column(currentIndex().column());
    return column != nullptr ? column->Field() : nullptr;
}

int TDBGrid::SelectedIndex() const
{
    return currentIndex().column();
}

void TDBGrid::DrawColumnCell(TCanvas& canvas, const TRect& rect, int dataCol, TColumn& column,
                             TGridDrawState state)
{
    if (DefaultDrawing)
        DefaultDrawColumnCell(canvas, rect, dataCol, column, state);
    if (OnDrawColumnCell)
        OnDrawColumnCell(this, canvas, rect, dataCol, column, state);
}

void TDBGrid::DefaultDrawColumnCell(TCanvas& canvas, const TRect& rect, int, TColumn& column, TGridDrawState)
{
    const QString text = column.CellText();
    const Qt::Alignment alignment = Model::Alignment(column);
    int x = rect.Left + 2;
    if (alignment & Qt::AlignRight)
        x = rect.Right - 3 - canvas.TextWidth(text);
    else if (alignment & Qt::AlignHCenter)
        x = rect.Left + (rect.Width() - canvas.TextWidth(text)) / 2;
    canvas.TextRect(rect, x, rect.Top + 2, text);
}

}  // namespace vcl
