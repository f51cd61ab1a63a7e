/*
 * Keeps a map and a table of nearby places in step with a list and a shown record, both read
 * through sources_. followList turns the list into dots, one per municipality; followRecord marks
 * the record and starts a search around it on a worker thread, whose result nearbyDone lists. A
 * running search is stopped and waited for before another starts or the window goes away, and a
 * generation number weeds out reports that arrive late. Picking a nearby place moves the mark but
 * not the centre of the search.
 */
#include "ui/map_window.h"

#include "present/record_export.h"
#include "register/federal_states.h"
#include "ui/failure_message.h"
#include "ui/holdings_timeline.h"
#include "ui/map_view.h"
#include "ui/text_conversion.h"
#include "ui/window_texts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>
#include <unordered_map>
#include <utility>

using namespace ortelan;
namespace text = design::text;

namespace {

// NearbyColumns comes last and so equals the column count, 4; a new column goes before it.
enum NearbyColumn { PlaceColumn, DistrictColumn, DistanceColumn, DirectionColumn, NearbyColumns };

// Writes 12.34 as "12,3", with a decimal comma whatever the system's locale is.
QString kilometres(double km)
{
    return QLocale(QLocale::German, QLocale::Austria).toString(km, 'f', 1);
}

// The enum's value is the index, so compassPoints must list its texts in the order of Compass.
QString direction(Compass compass)
{
    return text::qt(text::compassPoints[static_cast<int>(compass)]);
}

// A text that toCp1252 cannot convert becomes an empty string, which leaves its CSV cell blank.
std::string cp1252(const QString& text)
{
    return toCp1252(text).value_or(std::string());
}

}  // namespace

MapWindow::MapWindow(SearchFiles files, MapData map, Sources sources, QWidget* parent)
    : QWidget(parent, Qt::Window),
      files_(std::move(files)),
      map_(std::move(map)),
      locator_(map_),
      sources_(std::move(sources))
{
    setWindowTitle(text::qt(text::mapTitle));
    // Closing the main window ends the program even while the map is open.
    setAttribute(Qt::WA_QuitOnClose, false);

    view_ = new MapView(map_, this);
    timelineCaption_ = new QLabel(text::qt(text::timelineCaption), this);
    timeline_ = new HoldingsTimeline(this);
    timeline_->setRecord(nullptr);

    auto* nearbyCaption = new QLabel(text::qt(text::nearbyCaption), this);
    QFont bold = nearbyCaption->font();
    bold.setBold(true);
    nearbyCaption->setFont(bold);
    timelineCaption_->setFont(bold);
    radius_ = new QComboBox(this);
    for (const int km : nearbyRadiiKm)
        radius_->addItem(text::qt(text::radiusChoice).arg(km), km);
    // Chosen before the signal is connected, so it starts no search; the first one comes from
    // followRecord at the end.
    radius_->setCurrentIndex(1);
    auto* radiusLabel = new QLabel(text::qt(text::nearbyRadius), this);
    radiusLabel->setBuddy(radius_);

    nearbyTable_ = new QTableWidget(0, NearbyColumns, this);
    nearbyTable_->setHorizontalHeaderLabels({text::qt(text::nearbyPlace), text::qt(text::nearbyDistrict),
                                             text::qt(text::nearbyDistance), text::qt(text::nearbyDirection)});
    nearbyTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    nearbyTable_->setSelectionBehavior(QAbstractItemView::SelectRows);
    nearbyTable_->setSelectionMode(QAbstractItemView::SingleSelection);
    nearbyTable_->verticalHeader()->hide();
    nearbyTable_->setWordWrap(false);
    nearbyTable_->setMinimumWidth(360);
    nearbyTable_->horizontalHeader()->setSectionResizeMode(PlaceColumn, QHeaderView::Stretch);
    nearbyTable_->horizontalHeader()->setSectionResizeMode(DistrictColumn, QHeaderView::Stretch);
    nearbyTable_->horizontalHeader()->setSectionResizeMode(DistanceColumn, QHeaderView::ResizeToContents);
    nearbyTable_->horizontalHeader()->setSectionResizeMode(DirectionColumn, QHeaderView::ResizeToContents);
    nearbyTable_->setToolTip(text::qt(text::nearbyTip));
    nearbyTable_->setAccessibleName(text::qt(text::nearbyCaption));
    nearbyNote_ = new QLabel(this);
    nearbyNote_->setWordWrap(true);
    save_ = new QPushButton(text::qt(text::saveNearby), this);
    save_->setToolTip(text::qt(text::saveNearbyTip));
    save_->setEnabled(false);

    auto* left = new QVBoxLayout;
    left->addWidget(view_, 3);
    left->addWidget(timelineCaption_);
    left->addWidget(timeline_, 0);
    auto* radiusRow = new QHBoxLayout;
    radiusRow->addWidget(radiusLabel);
    radiusRow->addWidget(radius_);
    radiusRow->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(nearbyCaption);
    right->addLayout(radiusRow);
    right->addWidget(nearbyTable_, 1);
    right->addWidget(nearbyNote_);
    right->addWidget(save_);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 3);
    layout->addLayout(right, 1);

    // The view reports a dot's position; dotRows_ turns it into the row of the list, since rows
    // without a dot of their own make the two differ.
    connect(view_, &MapView::dotPicked, this, [this](int dot) {
        if (dot >= 0 && std::size_t(dot) < dotRows_.size())
            sources_.pickRow(dotRows_[std::size_t(dot)]);
    });
    connect(radius_, &QComboBox::currentIndexChanged, this, [this] { searchNearby(); });
    connect(nearbyTable_, &QTableWidget::cellClicked, this, [this](int row) { nearbyPicked(row); });
    connect(nearbyTable_, &QTableWidget::cellActivated, this, [this](int row) { nearbyPicked(row); });
    connect(save_, &QPushButton::clicked, this, [this] { saveNearby(); });

    setTabOrder(view_, radius_);
    setTabOrder(radius_, nearbyTable_);
    setTabOrder(nearbyTable_, save_);
    followList();
    followRecord();
}

MapWindow::~MapWindow()
{
    // The worker reads locator_, a member of this window, so it must have ended before the members
    // go.
    stopNearby();
}

void MapWindow::showBeside(const QWidget& main)
{
    const QRect screen = main.screen() ? main.screen()->availableGeometry() : QRect(0, 0, 1280, 800);
    const QSize wanted = sizeHint().expandedTo(QSize(1000, 680)).boundedTo(screen.size() - QSize(16, 48));
    if (!isVisible())
        resize(wanted);
    const QRect frame = main.frameGeometry();
    QPoint at(frame.right() + 8, frame.top());
    // The left side is tried when the right one is too narrow, then both coordinates are pulled
    // onto the screen. On a screen 1920 wide, with the main window from 200 to 1199 and this one
    // 1000 wide, x = 1207 is too far right, the left side gives -808, and the clamp makes it 0.
    if (at.x() + width() > screen.right())
        at.setX(frame.left() - width() - 8);
    // The inner max keeps the upper bound from falling below the lower one when the window is
    // larger than the screen, which std::clamp does not allow.
    at.setX(std::clamp(at.x(), screen.left(), std::max(screen.left(), screen.right() - width())));
    at.setY(std::clamp(at.y(), screen.top(), std::max(screen.top(), screen.bottom() - height())));
    if (!isVisible())
        move(at);
    show();
    raise();
    activateWindow();
}

void MapWindow::followList()
{
    const ResultFile& file = sources_.list();
    std::vector<std::size_t> rows(file.rows());
    std::iota(rows.begin(), rows.end(), std::size_t{0});
    // The first row of each municipality, and where each record was found:
    // a long list holds the same few places many times.
    std::vector<std::pair<std::size_t, MapDot>> found;
    std::vector<bool> drawn(map_.municipalities.size(), false);
    std::unordered_map<std::string, MapPlace> located;
    std::string key;
    file.readRows(rows, [&](std::size_t i, const RecordView& record) {
        // The zero bytes keep the fields apart: without them "ab" with "c" and "a" with "bc" would
        // share a key, and so a location.
        key.assign(record.place()).append(1, '\0').append(record.district()).append(1, '\0').append(record.state());
        auto at = located.find(key);
        if (at == located.end())
            at = located.emplace(key, locator_.locate(record.place(), record.district(), record.state())).first;
        const MapPlace& place = at->second;
        // A place known only by its district gets no dot. A municipality's dot takes its name from
        // the first record read for it.
        if (place.level != MapLevel::Municipality || drawn[place.municipality])
            return;
        drawn[place.municipality] = true;
        found.emplace_back(rows[i], MapDot{map_.municipalities[place.municipality].point, fromCp1252(record.place()),
                                           fromCp1252(record.district()), fromCp1252(map_.states[place.state].name)});
    });
    // Sorting by row makes the dots, and with them Tab, follow the list whatever order readRows
    // calls back in. The loop below fills both vectors together, so dot i belongs to row
    // dotRows_[i].
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<MapDot> dots;
    dotRows_.clear();
    for (auto& [row, dot] : found) {
        dotRows_.push_back(row);
        dots.push_back(std::move(dot));
    }
    view_->setDots(std::move(dots));
}

void MapWindow::followRecord()
{
    // The record is copied into centre_ because later searches with another radius and saveNearby
    // still need it.
    const ParishRecord* shown = sources_.shownRecord();
    if (shown)
        centre_ = *shown;
    else
        centre_.reset();
    showPlace(shown);
    searchNearby();
}

void MapWindow::showPlace(const ParishRecord* record)
{
    timeline_->setRecord(record);
    if (!record) {
        timelineCaption_->setText(text::qt(text::timelineCaption));
        view_->setMark({});
        return;
    }
    const QString name = fromCp1252(record->place);
    timelineCaption_->setText(text::qt(text::timelineCaption) + QStringLiteral(" \u2013 ") + name);
    const MapPlace at = locator_.locate(record->place, record->district, record->state);
    MapMark mark;
    mark.label = name;
    // A place known only by its district gets the shade and a label that says so. When neither is
    // known, the mark holds just the name, for which the view draws nothing.
    if (at.level == MapLevel::Municipality) {
        mark.dot = MapDot{map_.municipalities[at.municipality].point, name, fromCp1252(record->district),
                          fromCp1252(map_.states[at.state].name)};
        mark.district = at.district;
    } else if (at.level == MapLevel::District) {
        mark.district = at.district;
        mark.label = text::qt(text::onlyDistrictKnown).arg(name);
    }
    view_->setMark(std::move(mark));
}

void MapWindow::stopNearby()
{
    if (!worker_)
        return;
    // The worker sees the flag at its next progress call, so the wait blocks this thread until
    // then.
    cancel_->store(true);
    worker_->wait();
    worker_->deleteLater();
    worker_ = nullptr;
    // A finished signal may already be queued at this point. If the stopped search was number 1,
    // this makes 2 and the next search takes 3, so the late call carrying 1 is ignored.
    ++generation_;  // what the stopped search reports is not listed
}

void MapWindow::searchNearby()
{
    stopNearby();
    // The old places go first, so that no early return below leaves them beside a new centre;
    // saving stays off until a new list is there.
    nearby_.clear();
    nearbyTable_->setRowCount(0);
    save_->setEnabled(false);
    if (!centre_) {
        nearbyNote_->setText(text::qt(text::nearbyNothingShown));
        return;
    }
    const MapPlace at = locator_.locate(centre_->place, centre_->district, centre_->state);
    if (at.level != MapLevel::Municipality) {
        nearbyNote_->setText(text::qt(text::nearbyNoPoint));
        return;
    }
    nearbyNote_->setText(text::qt(text::nearbySearching));
    const double radius = radius_->currentData().toDouble();
    auto search = std::make_shared<NearbySearch>();
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    cancel_ = cancel;
    const int generation = ++generation_;
    // The thread gets copies of the centre and the files, so the window may change its own
    // meanwhile. The result and the cancel flag are held by shared pointers and live as long as
    // either side needs them.
    worker_ = QThread::create(
        [&locator = locator_, origin = at.municipality, radius, centre = *centre_, files = files_, search, cancel] {
            *search = findNearby(locator, origin, radius, centre, files,
                                 [cancel](std::uint64_t, std::uint64_t) { return !cancel->load(); });
        });
    // With this as the context object the call is queued to the window's thread and comes after
    // the work has ended, so the result can be read without a lock.
    connect(worker_, &QThread::finished, this, [this, search, generation] { nearbyDone(search, generation); });
    worker_->start();
}

void MapWindow::nearbyDone(std::shared_ptr<NearbySearch> search, int generation)
{
    // This check comes before worker_ is touched: for a late call the pointer is null or belongs
    // to a newer search.
    if (generation != generation_)
        return;
    worker_->deleteLater();
    worker_ = nullptr;
    // After a failure the table stays empty, saving stays off and nearbyListed is not emitted; the
    // note carries the message.
    if (!search->outcome.ok()) {
        const FailureMessage message = failureMessage(search->outcome, files_.folder);
        nearbyNote_->setText(message.title + QStringLiteral(": ") + message.text);
        return;
    }
    // Table row i shows nearby_[i], and nearbyPicked relies on it; letting the user sort the table
    // would break that.
    nearby_ = std::move(search->places);
    nearbyTable_->setRowCount(int(nearby_.size()));
    for (std::size_t i = 0; i < nearby_.size(); ++i) {
        const NearbyPlace& place = nearby_[i];
        const int row = int(i);
        nearbyTable_->setItem(row, PlaceColumn, new QTableWidgetItem(fromCp1252(place.record.place)));
        nearbyTable_->setItem(row, DistrictColumn, new QTableWidgetItem(fromCp1252(place.record.district)));
        auto* distance = new QTableWidgetItem(kilometres(place.distanceKm));
        distance->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        nearbyTable_->setItem(row, DistanceColumn, distance);
        auto* towards = new QTableWidgetItem(direction(place.direction));
        towards->setTextAlignment(Qt::AlignCenter);
        nearbyTable_->setItem(row, DirectionColumn, towards);
    }
    if (nearby_.empty())
        nearbyNote_->setText(text::qt(text::nearbyNone));
    else if (nearby_.size() >= nearbyLimit)
        nearbyNote_->setText(text::qt(text::nearbyCut).arg(nearbyLimit));
    else
        nearbyNote_->clear();
    save_->setEnabled(!nearby_.empty());
    emit nearbyListed();
}

void MapWindow::nearbyPicked(int row)
{
    if (row >= 0 && std::size_t(row) < nearby_.size())
        showPlace(&nearby_[std::size_t(row)].record);
}

void MapWindow::saveNearby()
{
    if (nearby_.empty() || !centre_)
        return;
    std::vector<std::vector<std::string>> rows;
    // The titles must keep the order of the cells below. The CSV has five columns, one more than
    // the table: the state. Titles, distances and directions are converted because the record's
    // own fields are already in code page 1252.
    rows.push_back({cp1252(text::qt(text::nearbyPlace)), cp1252(text::qt(text::nearbyDistrict)),
                    cp1252(text::qt(text::nearbyState)), cp1252(text::qt(text::nearbyDistance)),
                    cp1252(text::qt(text::nearbyDirection))});
    for (const NearbyPlace& place : nearby_)
        rows.push_back({place.record.place, place.record.district, std::string(shownStateName(place.record.state)),
                        cp1252(kilometres(place.distanceKm)), cp1252(direction(place.direction))});
    sources_.saveCsv(*this, text::qt(text::suggestedNearbyName).arg(fromCp1252(centre_->place)), csvTable(rows));
}
