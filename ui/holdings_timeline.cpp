/*
 * Paints a parish record's holdings as one row of bars for each holding field over a common year
 * axis. paintHoldingsTimeline() goes through the fields twice: first to find the year where the
 * axis begins, then to draw captions, bars and notes on that scale. The widget keeps its own copy
 * of the record and paints through the same function, which can also draw on another painter, with
 * holdingsTimelineHeight() telling the height needed.
 */
#include "ui/holdings_timeline.h"

#include "present/holding_years.h"
#include "ui/text_conversion.h"
#include "ui/window_texts.h"

#include <QDate>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <array>

using namespace ortelan;
namespace text = design::text;

namespace {

constexpr int rows = static_cast<int>(holdingFields.size());
constexpr int yearStep = 50;
constexpr int earliestWithoutYears = 1600;

const QColor heldColour(40, 90, 140);
const QColor rowColour(225, 225, 225);
const QColor noteColour(90, 90, 90);

int thisYear()
{
    return QDate::currentDate().year();
}

qreal rowHeight(const QFontMetricsF& metrics)
{
    return metrics.height() * 1.35;
}

}  // namespace

// One line for each row and one for the axis with its marks, plus the height of the year labels.
// The metrics are those of the painter's device, as in the painting, so both agree at its
// resolution. A change to the layout below has to be followed here.
qreal holdingsTimelineHeight(QPainter& painter, const QFont& font)
{
    const QFontMetricsF metrics(font, painter.device());
    return rowHeight(metrics) * (rows + 1) + metrics.height();
}

void paintHoldingsTimeline(QPainter& painter, const QRectF& area, const ParishRecord& record, const QFont& font)
{
    painter.save();
    painter.setFont(font);
    const QFontMetricsF metrics(font, painter.device());
    const qreal line = rowHeight(metrics);
    const int year = thisYear();

    std::array<HoldingYears, holdingFields.size()> years;
    // Starts at the current year and is only ever lowered, so an unchanged value means that no
    // earlier year was found.
    int first = year;
    for (std::size_t i = 0; i < holdingFields.size(); ++i) {
        years[i] = readHoldingYears(record.field(holdingFields[i]), year);
        // A span with an open start has no first year to offer and is left out. Gaps count too, so
        // that a gap before the first bar still lies on the axis.
        for (const YearSpan& span : years[i].held)
            if (!span.openStart)
                first = std::min(first, span.from);
        for (const YearSpan& gap : years[i].gaps)
            first = std::min(first, std::max(gap.from, 1));
    }
    if (first == year)
        first = earliestWithoutYears;
    // Integer division rounds down to a mark: 1784 / 50 * 50 gives 1750, so the axis begins with a
    // labelled step.
    first = first / yearStep * yearStep;

    qreal captionWidth = 0;
    for (const std::size_t field : holdingFields)
        captionWidth =
            std::max(captionWidth, metrics.horizontalAdvance(fromCp1252(ParishRecord::fields[field].outputCaption)));
    const qreal barLeft = area.left() + captionWidth + metrics.averageCharWidth() * 2;
    const qreal barWidth = std::max<qreal>(1.0, area.right() - barLeft - metrics.averageCharWidth());
    // The scale ends at year + 1 so that the current year has a width of its own. With 1750 as
    // first year and 2024 as current one there are 275 parts; a span from 1784 to 1850 runs from
    // 34/275 to 101/275, its end being drawn at 1851.
    const auto xOf = [&](double y) { return barLeft + (y - first) / double(year + 1 - first) * barWidth; };

    // Kept because the notes change the pen; captions and axis go back to this one.
    const QPen captionPen(painter.pen());
    for (int r = 0; r < rows; ++r) {
        const qreal top = area.top() + r * line;
        const QRectF captionBox(area.left(), top, captionWidth, line);
        painter.setPen(captionPen);
        painter.drawText(captionBox, Qt::AlignLeft | Qt::AlignVCenter,
                         fromCp1252(ParishRecord::fields[holdingFields[r]].outputCaption));
        const QRectF rowBox(barLeft, top + line * 0.2, barWidth, line * 0.6);
        painter.fillRect(rowBox, rowColour);
        const HoldingYears& held = years[r];
        for (const YearSpan& span : held.held) {
            // An open start is drawn from the left end of the axis, and the fade below shows that
            // the beginning is not known.
            const double from = span.openStart ? first : std::max(span.from, first);
            const QRectF bar(QPointF(xOf(from), rowBox.top()), QPointF(xOf(span.to + 1), rowBox.bottom()));
            if (span.openStart) {
                QLinearGradient fade(bar.topLeft(), bar.topRight());
                fade.setColorAt(0, rowColour);
                // The full colour is reached 40 units from the left: at 0.2 for a bar 200 wide. A
                // gradient takes positions from 0 to 1 only, so a bar narrower than 40 is capped
                // at 1, and the inner max() avoids dividing by zero.
                fade.setColorAt(std::min(1.0, 40.0 / std::max(1.0, bar.width())), heldColour);
                painter.fillRect(bar, fade);
            } else {
                painter.fillRect(bar, heldColour);
            }
            if (held.unnamedGaps)
                painter.fillRect(bar, QBrush(Qt::white, Qt::BDiagPattern));
        }
        QString note = fromCp1252(held.text);
        // The wording for unnamed gaps takes the place of the field's own text, and goes with the
        // hatching over the bars.
        if (held.unnamedGaps)
            note = text::qt(text::unnamedGaps);
        if (!note.isEmpty()) {
            QFont italic = font;
            italic.setItalic(true);
            painter.setFont(italic);
            painter.setPen(noteColour);
            // With no bars the note stands inside the row, widened by 0.2 of a line above and
            // below to the full line height; otherwise it follows the last span.
            const QRectF noteBox = held.held.empty()
                                       ? rowBox.adjusted(metrics.averageCharWidth(), -line * 0.2, 0, line * 0.2)
                                       : QRectF(QPointF(xOf(held.held.back().to + 1) + metrics.averageCharWidth(), top),
                                                QPointF(area.right(), top + line));
            painter.drawText(noteBox, Qt::AlignLeft | Qt::AlignVCenter,
                             metrics.elidedText(note, Qt::ElideRight, noteBox.width()));
            painter.setFont(font);
        }
    }
    // The axis, a mark every fifty years, labelled where there is room.
    painter.setPen(captionPen);
    const qreal axis = area.top() + rows * line + line * 0.1;
    painter.drawLine(QPointF(barLeft, axis), QPointF(barLeft + barWidth, axis));
    const qreal labelWidth = metrics.horizontalAdvance(QStringLiteral("0000 "));
    // Far enough to the left that the first label passes the distance test.
    qreal lastLabel = -1e9;
    for (int y = first; y <= year; y += yearStep) {
        const qreal x = xOf(y);
        painter.drawLine(QPointF(x, axis), QPointF(x, axis + line * 0.25));
        // Distances are measured between label centres, and the second test keeps a label from
        // running past the right edge. The mark itself is drawn in either case.
        if (x - lastLabel >= labelWidth && x + labelWidth / 2 <= area.right()) {
            painter.drawText(QRectF(x - labelWidth / 2, axis + line * 0.25, labelWidth, metrics.height()),
                             Qt::AlignHCenter | Qt::AlignTop, QString::number(y));
            lastLabel = x;
        }
    }
    // Gives the caller back the pen and font changed above.
    painter.restore();
}

HoldingsTimeline::HoldingsTimeline(QWidget* parent) : QWidget(parent)
{
    setAccessibleName(text::qt(text::timelineCaption));
}

void HoldingsTimeline::setRecord(const ParishRecord* record)
{
    // The record is copied, so the caller's may go away afterwards; nullptr clears the view, and
    // paintEvent() then shows a text instead.
    record_.reset();
    if (record)
        record_ = *record;
    update();
}

QSize HoldingsTimeline::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // One font height more than holdingsTimelineHeight() reckons, as paintEvent() takes a margin
    // of 4 off at top and bottom.
    return {480, int(rowHeight(metrics) * (rows + 1) + metrics.height() * 2)};
}

void HoldingsTimeline::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    const QRectF area = QRectF(rect()).adjusted(6, 4, -6, -4);
    if (!record_) {
        painter.drawText(area, Qt::AlignCenter, text::qt(text::timelineNothingShown));
        return;
    }
    paintHoldingsTimeline(painter, area, *record_, font());
}
