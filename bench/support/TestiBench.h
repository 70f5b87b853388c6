// The lean floor of the grid benches: a table model over the texts themselves, held in one list row by row, with
// one alignment per column and the column titles; no object per cell.
#pragma once
#include <utility>
#include <vector>

#include <QAbstractTableModel>
#include <QString>
#include <QVariant>

namespace bench {

class TestiTabella : public QAbstractTableModel {
public:
    TestiTabella(int columns, std::vector<QString> titles, std::vector<QVariant> alignments)
        : columns_(columns), titles_(std::move(titles)), alignments_(std::move(alignments))
    {
    }

    // The texts of one row, one per column.
    void AddRow(std::vector<QString> row)
    {
        for (QString& text : row)
            texts_.push_back(std::move(text));
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() || columns_ == 0 ? 0 : static_cast<int>(texts_.size()) / columns_;
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : columns_; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole)
            return texts_[static_cast<std::size_t>(index.row() * columns_ + index.column())];
        if (role == Qt::TextAlignmentRole && static_cast<std::size_t>(index.column()) < alignments_.size())
            return alignments_[static_cast<std::size_t>(index.column())];
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole
            && static_cast<std::size_t>(section) < titles_.size())
            return titles_[static_cast<std::size_t>(section)];
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    int columns_;
    std::vector<QString> titles_;
    std::vector<QVariant> alignments_;
    std::vector<QString> texts_;
};

} // namespace bench
