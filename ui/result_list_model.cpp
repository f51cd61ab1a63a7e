#include "ui/result_list_model.h"

#include "present/list_line.h"
#include "ui/text_conversion.h"

#include <climits>
#include <string>
#include <utility>
#include <vector>

using namespace ortelan;

ResultListModel::ResultListModel(QObject* parent) : QAbstractListModel(parent)
{
}

void ResultListModel::setFile(ResultFile file)
{
    beginResetModel();
    file_ = std::move(file);
    rows_ = int(std::min<std::size_t>(file_.rows(), std::size_t(INT_MAX)));
    // The texts kept are those of the rows of the file shown before.
    texts_.clear();
    endResetModel();
}

void ResultListModel::clear()
{
    setFile(ResultFile{});
}

int ResultListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

QModelIndex ResultListModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || row >= rows_ || column != 0 || parent.isValid())
        return {};
    return createIndex(row, column);
}

QVariant ResultListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    return textAt(index.row());
}

QString ResultListModel::textAt(int row) const
{
    if (const QString* kept = texts_.object(row))
        return *kept;

    // The view asks for the lines it shows from the top down: read this one
    // and those after it that are not kept yet together.
    std::vector<std::size_t> rows;
    for (int r = row; r < rowCount() && r < row + linesRead; ++r) {
        if (r == row || !texts_.contains(r))
            rows.push_back(std::size_t(r));
    }
    std::vector<QString> read(rows.size());
    std::string text;
    file_.readRows(rows, [&](std::size_t k, const RecordView& record) {
        formatListText(listValues(record), text);
        read[k] = fromCp1252(text);
    });
    for (std::size_t k = 0; k < rows.size(); ++k)
        texts_.insert(int(rows[k]), new QString(read[k]));
    return read.front();
}
