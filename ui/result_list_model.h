#pragma once

#include "ui/result_list.h"

#include <QAbstractListModel>
#include <QString>

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>

// The lines of List1 for its view. The model holds a ResultList and makes a
// line's text from the result file when the view asks for it, reading the
// lines around it with the same opening of the file and keeping the texts of
// the last few hundred lines it read. A line whose record the file no longer
// holds shows an empty text (picking it reports the change).
class ResultListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    explicit ResultListModel(QObject* parent = nullptr);

    // Shows `list`, whose result file lies in `folder`, in the order it was
    // built in, or in file order when `fileOrder` is set.
    void setList(ResultList list, const std::filesystem::path& folder);
    void clear();

    // Shows the lines in the result file's order rather than the order the
    // list was built in (German order), or back.
    void setFileOrder(bool fileOrder);
    bool fileOrder() const { return fileOrder_; }

    // The place in the result file of the record of the line at `row`.
    std::optional<ortelan::ResultPlace> placeAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::size_t fileIndexAt(int row) const;
    const QString& textAt(int row) const;

    struct CachedText {
        std::uint32_t fileIndex = std::uint32_t(-1);
        QString text;
    };
    // Lines read with one opening of the file, from the asked one on.
    static constexpr int linesRead = 64;
    static constexpr std::size_t cacheSize = 512;

    ResultList list_;
    std::filesystem::path folder_;
    bool fileOrder_ = false;
    mutable std::array<CachedText, cacheSize> cache_;
};
