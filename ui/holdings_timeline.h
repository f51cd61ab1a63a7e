#pragma once

// The books over time: for one record, a bar for each of the nine holdings
// from the first year it covers to its last, on one axis from the earliest
// year of all of them to this year. Years named as missing ("Lücken
// 1700-1720") are left open; gaps mentioned without years hatch the bar; a
// holding that names no year ("fehlt", "vorh.") stands as text in its row.
// Drawn in the map window and under the record on the printed page.

#include "register/parish_record.h"

#include <QFont>
#include <QWidget>

#include <optional>

class QPainter;

// Paints the timeline of `record` into `area`, with `font` for its texts.
void paintHoldingsTimeline(QPainter& painter, const QRectF& area, const ortelan::ParishRecord& record,
                           const QFont& font);

// The height the timeline needs with `font` on `painter`'s device.
qreal holdingsTimelineHeight(QPainter& painter, const QFont& font);

class HoldingsTimeline : public QWidget {
    Q_OBJECT

public:
    explicit HoldingsTimeline(QWidget* parent = nullptr);

    // Shows the timeline of `record`, or a note that no place is shown for nullptr.
    void setRecord(const ortelan::ParishRecord* record);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<ortelan::ParishRecord> record_;
};
