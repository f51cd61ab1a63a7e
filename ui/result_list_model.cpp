#include "ui/result_list_model.h"

#include "ui/text_conversion.h"

#include <string>
#include <utility>
#include <vector>

using namespace ortelan;

ResultListModel::ResultListModel(QObject* parent) : QAbstractListModel(parent)
{
}

void ResultListModel::setList(ResultList list, const std::filesystem::path& folder)
{
    beginResetModel();
    list_ = std::move(list);
    folder_ = folder;
    cache_ = {};
    endResetModel();
}

void ResultListModel::clear()
{
    setList(ResultList{}, folder_);
}

void ResultListModel::setFileOrder(bool fileOrder)
{
    if (fileOrder == fileOrder_)
        return;
    beginResetModel();
    fileOrder_ = fileOrder;
    endResetModel();
}

std::optional<ResultPlace> ResultListModel::placeAt(int row) const
{
    if (row < 0 || std::size_t(row) >= list_.size())
        return std::nullopt;
    return list_.places[fileIndexAt(row)];
}

int ResultListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(std::min<std::size_t>(list_.size(), std::size_t(INT_MAX)));
}

QVariant ResultListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    return textAt(index.row());
}

std::size_t ResultListModel::fileIndexAt(int row) const
{
    return fileOrder_ ? std::size_t(row) : list_.fileIndex(std::size_t(row));
}

const QString& ResultListModel::textAt(int row) const
{
    const std::size_t fileIndex = fileIndexAt(row);
    CachedText& slot = cache_[fileIndex % cacheSize];
    if (slot.fileIndex == fileIndex)
        return slot.text;

    // The view asks for the lines it shows from the top down: read this one
    // and those after it together.
    std::vector<ResultPlace> places;
    std::vector<std::uint32_t> indexes;
    for (int r = row; r < rowCount() && r < row + linesRead; ++r) {
        const std::size_t i = fileIndexAt(r);
        // A line that would take the asked line's place in the cache waits.
        if (cache_[i % cacheSize].fileIndex == i || (r != row && i % cacheSize == fileIndex % cacheSize))
            continue;
        places.push_back(list_.places[i]);
        indexes.push_back(std::uint32_t(i));
        cache_[i % cacheSize] = CachedText{std::uint32_t(i), QString()};
    }
    std::string text;
    readResultsAt(folder_, places, [&](std::size_t k, const RecordView& record) {
        CachedText& cached = cache_[indexes[k] % cacheSize];
        if (cached.fileIndex == indexes[k]) {
            formatListText(record, text);
            cached.text = fromCp1252(text);
        }
    });
    return cache_[fileIndex % cacheSize].text;
}
