#pragma once

// Austria drawn with QPainter from the shipped map: the states' borders,
// the districts faint, a dot for every place of the list, the shown place
// marked with its name and its district shaded, a scale bar and the credit
// line of the map's source. Hovering over a dot tells its name, district
// and state; a click on it, or Enter on the dot reached with Tab, picks it.

#include "search/map_data.h"

#include <QPainterPath>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

// A place drawn on the map.
struct MapDot {
    ortelan::GeoPoint point;
    QString name;
    QString district;
    QString state;
};

// The shown place: its dot when the map knows its municipality, and the
// district to shade when it knows that.
struct MapMark {
    std::optional<MapDot> dot;
    std::optional<std::size_t> district;  // index into the map's districts
    QString label;
};

class MapView : public QWidget {
    Q_OBJECT

public:
    // Draws `map`, which must outlive the view.
    explicit MapView(const ortelan::MapData& map, QWidget* parent = nullptr);

    // The places of the list, drawn as dots in this order (the order Tab follows).
    void setDots(std::vector<MapDot> dots);
    const std::vector<MapDot>& dots() const { return dots_; }
    // Marks the shown place; an empty mark shows none.
    void setMark(MapMark mark);
    const MapMark& mark() const { return mark_; }

    // Where a point of the earth is drawn, in the view's coordinates.
    QPointF pixelOf(ortelan::GeoPoint point) const;
    // The dot drawn at `position` (within a few pixels), or -1.
    int dotAt(QPointF position) const;
    // The dot Tab has reached, or -1.
    int focusedDot() const { return focused_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // How far a dot is hit around its centre, in pixels.
    static constexpr qreal dotReach = 6.0;
    static constexpr qreal dotRadius = 3.0;
    static const QColor dotColour;

signals:
    // The user picked dot `index` of setDots' list.
    void dotPicked(int index);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void layOut();
    void setFocusedDot(int index);
    QString dotText(const MapDot& dot) const;

    const ortelan::MapData& map_;
    // The outlines in map units (degrees of latitude; longitude shrunk to match).
    std::vector<QPainterPath> states_;
    std::vector<QPainterPath> districts_;
    QRectF bounds_;
    QTransform toView_;  // map units to the view's pixels
    qreal pixelsPerKm_ = 1;
    QRectF creditBox_;

    std::vector<MapDot> dots_;
    MapMark mark_;
    int focused_ = -1;
};
