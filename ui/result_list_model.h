#pragma once

#include "present/result_file.h"

#include <QAbstractListModel>
#include <QCache>
#include <QString>

// The lines of List1 for its view: a thin view of the result file. A line's
// text is read from the file when the view asks for it, together with the
// lines below it, and the texts of the last few thousand lines read are
// kept. A line whose record the file no longer holds shows an empty text
// (picking it reports the change).
class ResultListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    explicit ResultListModel(QObject* parent = nullptr);

    // Shows the rows of `file`.
    void setFile(ortelan::ResultFile file);
    void clear();

    // The result file whose rows are shown.
    const ortelan::ResultFile& file() const { return file_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    // The index of a row, made without asking the row and column counts
    // again: the view's layout asks for every row of a long list.
    QModelIndex index(int row, int column = 0, const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QString textAt(int row) const;

    // Lines read with one opening of the file, from the asked one on.
    static constexpr int linesRead = 64;

    ortelan::ResultFile file_;
    int rows_ = 0;                              // of file_, as the view is told
    mutable QCache<int, QString> texts_{4096};  // by row, of the rows of file_
};
