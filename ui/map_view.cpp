/*
 * Turns the map's outlines once into painter paths in map units and keeps one transform, toView_,
 * from those units to pixels. layOut computes it at construction and at each resize; painting and
 * hit testing both go through it, so a dot is found where it was drawn. Dots and mark are replaced
 * as a whole by their setters, which ask for a repaint. Mouse and keyboard share the index
 * focused_ and end in dotPicked, which reports a position in the list last given to setDots.
 */
#include "ui/map_view.h"

#include "ui/text_conversion.h"
#include "ui/window_texts.h"

#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace ortelan;
namespace text = design::text;

namespace {

// Longitude is shrunk by the cosine of Austria's middle latitude, so that a
// kilometre is as long east-west as north-south.
const double lonScale = std::cos(47.6 * std::numbers::pi / 180.0);
constexpr double kmPerDegreeLat = 111.2;
constexpr qreal margin = 12;

const QColor landColour(250, 248, 240);
const QColor waterColour(222, 234, 242);
const QColor districtColour(200, 200, 200);
const QColor stateColour(90, 90, 90);
const QColor shadeColour(255, 210, 120);
const QColor markColour(200, 30, 30);

// Latitude is negated because y grows downwards in the view. The cosine is about 0.674, so
// longitude 16 and latitude 48 become (10.79, -48).
QPointF mapUnits(GeoPoint point)
{
    return {point.lon * lonScale, -point.lat};
}

QPainterPath outlinePath(const std::vector<GeoRing>& outline)
{
    QPainterPath path;
    // With the odd-even rule a ring lying inside another leaves a hole, whichever way round its
    // points run.
    path.setFillRule(Qt::OddEvenFill);
    for (const GeoRing& ring : outline) {
        path.moveTo(mapUnits(ring.front()));
        for (std::size_t i = 1; i < ring.size(); ++i)
            path.lineTo(mapUnits(ring[i]));
        path.closeSubpath();
    }
    return path;
}

}  // namespace

const QColor MapView::dotColour(20, 60, 160);

MapView::MapView(const MapData& map, QWidget* parent) : QWidget(parent), map_(map)
{
    for (const MapState& state : map.states) {
        states_.push_back(outlinePath(state.outline));
        bounds_ = bounds_.united(states_.back().boundingRect());
    }
    for (const MapDistrict& district : map.districts)
        districts_.push_back(outlinePath(district.outline));
    setFocusPolicy(Qt::StrongFocus);
    setToolTip(text::qt(text::mapTip));
    setAccessibleName(text::qt(text::mapTitle));
    layOut();
}

void MapView::setDots(std::vector<MapDot> dots)
{
    dots_ = std::move(dots);
    // The index belongs to the old list; kept, it would put the focus on an unrelated dot.
    focused_ = -1;
    update();
}

void MapView::setMark(MapMark mark)
{
    mark_ = std::move(mark);
    update();
}

QPointF MapView::pixelOf(GeoPoint point) const
{
    return toView_.map(mapUnits(point));
}

int MapView::dotAt(QPointF position) const
{
    int best = -1;
    // Starting at dotReach makes anything farther than 6 pixels a miss. The <= lets a later dot
    // win a tie, and that is the one painted on top: of two dots 4 pixels away, the second is
    // returned.
    qreal bestDistance = dotReach;
    for (std::size_t i = 0; i < dots_.size(); ++i) {
        const qreal d = QLineF(position, pixelOf(dots_[i].point)).length();
        if (d <= bestDistance) {
            best = int(i);
            bestDistance = d;
        }
    }
    return best;
}

QSize MapView::sizeHint() const
{
    return {800, 440};
}

QSize MapView::minimumSizeHint() const
{
    return {400, 220};
}

// Fits bounds_ into the widget with one scale for both axes and centres it where space is left.
// For bounds of 5 by 2.5 units in a view of 800 by 440 with a line height of 16, the room is 776
// by 384; the scale is min(155.2, 153.6) = 153.6, so the map is 768 wide with 4 pixels spare on
// each side.
void MapView::layOut()
{
    const QFontMetricsF metrics(font());
    const qreal bottom = metrics.height() * 2 + margin;
    const QRectF room = QRectF(rect()).adjusted(margin, margin, -margin, -bottom);
    if (bounds_.isEmpty() || room.width() <= 0 || room.height() <= 0) {
        toView_ = QTransform();
        return;
    }
    const qreal scale = std::min(room.width() / bounds_.width(), room.height() / bounds_.height());
    const QPointF offset(room.left() + (room.width() - bounds_.width() * scale) / 2 - bounds_.left() * scale,
                         room.top() + (room.height() - bounds_.height() * scale) / 2 - bounds_.top() * scale);
    toView_ = QTransform(scale, 0, 0, scale, offset.x(), offset.y());
    pixelsPerKm_ = scale / kmPerDegreeLat;
}

void MapView::resizeEvent(QResizeEvent*)
{
    layOut();
}

QString MapView::dotText(const MapDot& dot) const
{
    return text::qt(text::dotTip).arg(dot.name, dot.district, dot.state);
}

void MapView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), waterColour);

    painter.save();
    painter.setTransform(toView_);
    QPen districtPen(districtColour, 0.6);
    // A cosmetic pen keeps its width in pixels under toView_; otherwise 0.6 would mean 0.6
    // degrees.
    districtPen.setCosmetic(true);
    QPen statePen(stateColour, 1.3);
    statePen.setCosmetic(true);
    // Fills come before lines, and the district's shade after the land, so that no fill covers a
    // border. State borders go over the district lines.
    for (const QPainterPath& state : states_)
        painter.fillPath(state, landColour);
    if (mark_.district && *mark_.district < districts_.size())
        painter.fillPath(districts_[*mark_.district], shadeColour);
    painter.setPen(districtPen);
    painter.setBrush(Qt::NoBrush);
    for (const QPainterPath& district : districts_)
        painter.drawPath(district);
    painter.setPen(statePen);
    for (const QPainterPath& state : states_)
        painter.drawPath(state);
    // From here on coordinates are pixels: pixelOf has already applied toView_, and applying it
    // twice would misplace the dots.
    painter.restore();

    painter.setPen(Qt::NoPen);
    painter.setBrush(dotColour);
    for (const MapDot& dot : dots_)
        painter.drawEllipse(pixelOf(dot.point), dotRadius, dotRadius);
    if (hasFocus() && focused_ >= 0 && std::size_t(focused_) < dots_.size()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(palette().highlight().color(), 2));
        painter.drawEllipse(pixelOf(dots_[std::size_t(focused_)].point), dotReach + 1, dotReach + 1);
    }

    // The shown place, with its name beside it.
    QPointF labelAt;
    bool labelled = false;
    // A known municipality is labelled at its dot, a known district at the centre of its bounding
    // box. With neither, no label is drawn even if the mark carries one.
    if (mark_.dot) {
        labelAt = pixelOf(mark_.dot->point);
        painter.setPen(QPen(Qt::white, 1.5));
        painter.setBrush(markColour);
        painter.drawEllipse(labelAt, dotRadius + 2, dotRadius + 2);
        labelled = true;
    } else if (mark_.district && *mark_.district < districts_.size()) {
        labelAt = toView_.map(districts_[*mark_.district].boundingRect().center());
        labelled = true;
    }
    if (labelled && !mark_.label.isEmpty()) {
        QFont bold = font();
        bold.setBold(true);
        painter.setFont(bold);
        const QFontMetricsF metrics(bold);
        QRectF box(0, 0, metrics.horizontalAdvance(mark_.label) + 6, metrics.height() + 2);
        box.moveTopLeft(labelAt + QPointF(dotRadius + 5, -box.height() / 2));
        // The label starts 8 pixels right of the point, or ends 8 pixels left of it when it would
        // run into the margin. In a view 800 wide, a box of 60 for a point at 760 would reach 828,
        // past 788, so its right edge goes to 752.
        if (box.right() > width() - margin)
            box.moveRight(labelAt.x() - dotRadius - 5);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 210));
        painter.drawRoundedRect(box, 3, 3);
        painter.setPen(markColour.darker(130));
        painter.drawText(box, Qt::AlignCenter, mark_.label);
        painter.setFont(font());
    }

    // A scale bar of a round length near a sixth of the width, and the credit line.
    const QFontMetricsF metrics(font());
    qreal km = 10;
    // The longest length that fits wins, and 10 stays when none does. At 1.38 pixels per kilometre
    // and a width of 800 the limit is 133 pixels: 50 km takes 69 and 100 km takes 138, so 50 is
    // drawn.
    for (const qreal length : {10.0, 20.0, 50.0, 100.0, 200.0})
        if (length * pixelsPerKm_ <= width() / 6.0)
            km = length;
    const qreal barLength = km * pixelsPerKm_;
    const qreal baseline = height() - margin;
    painter.setPen(QPen(Qt::black, 1.5));
    painter.drawLine(QPointF(margin, baseline), QPointF(margin + barLength, baseline));
    painter.drawLine(QPointF(margin, baseline - 4), QPointF(margin, baseline));
    painter.drawLine(QPointF(margin + barLength, baseline - 4), QPointF(margin + barLength, baseline));
    painter.drawText(QPointF(margin + barLength + 6, baseline), text::qt(text::scaleBar).arg(km));
    const QString credit = fromCp1252(map_.credit);
    const qreal creditWidth = metrics.horizontalAdvance(credit);
    painter.setPen(QColor(60, 60, 60));
    painter.drawText(QPointF(width() - margin - creditWidth, baseline), credit);
}

bool MapView::event(QEvent* event)
{
    // Returning true keeps QWidget from handling the tip as well, so away from the dots the
    // widget's general tip is shown here.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int dot = dotAt(help->pos());
        if (dot >= 0)
            QToolTip::showText(help->globalPos(), dotText(dots_[std::size_t(dot)]), this);
        else
            QToolTip::showText(help->globalPos(), toolTip(), this);
        return true;
    }
    return QWidget::event(event);
}

void MapView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const int dot = dotAt(event->position());
    if (dot < 0)
        return;
    // The focus moves before the signal, so that a slot which calls setDots has the last word with
    // its reset to -1.
    setFocusedDot(dot);
    emit dotPicked(dot);
}

void MapView::keyPressEvent(QKeyEvent* event)
{
    const bool picks = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
    if (picks && focused_ >= 0) {
        emit dotPicked(focused_);
        return;
    }
    QWidget::keyPressEvent(event);
}

void MapView::focusInEvent(QFocusEvent* event)
{
    // Reached with the keyboard, the first (or with Shift+Tab the last) dot takes the focus.
    if (!dots_.empty() && focused_ < 0 && event->reason() == Qt::TabFocusReason)
        setFocusedDot(0);
    else if (!dots_.empty() && focused_ < 0 && event->reason() == Qt::BacktabFocusReason)
        setFocusedDot(int(dots_.size()) - 1);
    QWidget::focusInEvent(event);
}

void MapView::focusOutEvent(QFocusEvent* event)
{
    // Leaving by Tab or Shift+Tab drops the dot, and the next entry by Tab starts at an end again.
    // Other reasons, such as another window becoming active, keep it for the return.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
        setFocusedDot(-1);
    QWidget::focusOutEvent(event);
}

bool MapView::focusNextPrevChild(bool next)
{
    // Tab goes from dot to dot before it leaves the map.
    if (hasFocus() && !dots_.empty()) {
        // Without a focused dot, Tab gives 0, while Shift+Tab gives -2 and leaves at once. Of
        // three dots, Tab on index 2 gives 3, past the end, and the base class moves the focus to
        // the next widget.
        const int to = focused_ + (next ? 1 : -1);
        if (to >= 0 && to < int(dots_.size())) {
            setFocusedDot(to);
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}

void MapView::setFocusedDot(int index)
{
    focused_ = index;
    if (index >= 0 && std::size_t(index) < dots_.size())
        setAccessibleDescription(dotText(dots_[std::size_t(index)]));
    update();
}
