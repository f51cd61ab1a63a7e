#pragma once

// The map window "Karte", beside the main window and not modal: the map of
// the listed places and the shown one (map_view.h), the parishes of the
// whole database near the shown one, and the books over time of the place
// shown (holdings_timeline.h). It follows every search and pick of the main
// window, which feeds it through Sources; a click on a dot picks that place
// in the main window's list.

#include "register/register_files.h"
#include "present/result_file.h"
#include "register/parish_record.h"
#include "search/map_data.h"
#include "search/nearby_search.h"
#include "search/place_locator.h"

#include <QWidget>

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class HoldingsTimeline;
class MapView;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QThread;

class MapWindow : public QWidget {
    Q_OBJECT

public:
    struct Sources {
        // The result file as the main window's list shows it.
        std::function<const ortelan::ResultFile&()> list;
        // The record the main window shows; nullptr when it shows none.
        std::function<const ortelan::ParishRecord*()> shownRecord;
        // Picks the row of the main window's list.
        std::function<void(std::size_t row)> pickRow;
        // Asks over the map window for a file name (suggesting the given one)
        // and saves the CSV text there once it is chosen.
        std::function<void(QWidget& over, const QString& suggestedName, std::string csv)> saveCsv;
    };

    // A window over `parent` (a window of its own, not a child control) for
    // the database of `files`.
    MapWindow(ortelan::SearchFiles files, ortelan::MapData map, Sources sources, QWidget* parent);
    ~MapWindow() override;

    // Shows the window beside `main`, within the screen, and raises it.
    void showBeside(const QWidget& main);

    // Draws the places of the main window's list anew.
    void followList();
    // Marks the record the main window shows and looks for the parishes near it.
    void followRecord();

    // The parts, for tests and pictures.
    MapView& view() { return *view_; }
    QTableWidget& nearbyTable() { return *nearbyTable_; }
    QComboBox& radiusChoice() { return *radius_; }
    HoldingsTimeline& timeline() { return *timeline_; }
    QPushButton& saveButton() { return *save_; }
    // True while the nearby search runs.
    bool searching() const { return worker_ != nullptr; }

    // The nearby places listed, nearest first.
    const std::vector<ortelan::NearbyPlace>& nearby() const { return nearby_; }

signals:
    // The nearby search has finished and its places are listed.
    void nearbyListed();

private:
    void showPlace(const ortelan::ParishRecord* record);
    void searchNearby();
    void nearbyDone(std::shared_ptr<ortelan::NearbySearch> search, int generation);
    void stopNearby();
    void saveNearby();
    void nearbyPicked(int row);

    ortelan::SearchFiles files_;
    ortelan::MapData map_;
    ortelan::PlaceLocator locator_;
    Sources sources_;
    // The list's rows with a dot, in the order of the view's dots.
    std::vector<std::size_t> dotRows_;
    // Around which record the nearby places were looked for.
    std::optional<ortelan::ParishRecord> centre_;
    std::vector<ortelan::NearbyPlace> nearby_;

    MapView* view_ = nullptr;
    HoldingsTimeline* timeline_ = nullptr;
    QLabel* timelineCaption_ = nullptr;
    QComboBox* radius_ = nullptr;
    QTableWidget* nearbyTable_ = nullptr;
    QLabel* nearbyNote_ = nullptr;
    QPushButton* save_ = nullptr;

    QThread* worker_ = nullptr;
    std::shared_ptr<std::atomic<bool>> cancel_;
    int generation_ = 0;
};
