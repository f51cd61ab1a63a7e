#include "ui/main_window.h"

#include "present/list_line.h"
#include "present/record_details.h"
#include "register/codepage.h"
#include "register/register_files.h"
#include "search/search_messages.h"
#include "search/search_query.h"
#include "search/search_run.h"
#include "ui/failure_message.h"
#include "ui/info_text.h"
#include "ui/logo_picture.h"
#include "ui/state_completion.h"
#include "ui/text_conversion.h"
#include "ui/window_design.h"

#include <QCoreApplication>
#include <QIcon>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

using namespace ortelan;


// The artwork is compiled into this static library; initialising it here
// keeps it linked into every program that opens the window.
static void initArtwork() { Q_INIT_RESOURCE(art); }

namespace {

constexpr int listLineRole = Qt::UserRole;

const char* const remarksCaption = "Bemerkungen";
const char* const pickCaption = "Auswählen der Orte";
const char* const helpCaption = "Hilfestellung für die Eingabe";

const char* const pickInstruction =
    "Durch einfaches Anklicken kann aus der Liste der gefundenen Orte jener ausgewählt werden, "
    "dessen Matrikenangaben angezeigt werden sollen.";

// The input guide, one paragraph, as the users have always read it.
const char* const helpText =
    "Bei der Ortseingabe genügt es Teile des Namens einzugeben - z. B. 'Marienki'  für "
    "'Marienkirchen'. Als Namenszusatz kann z. B. 'St.' für 'St. Pölten' eingegeben werden. "
    "Die Eingabe des Bundeslandes ist mit 'B', 'K', 'N', 'O', 'Sa', 'St', 'V', 'W' möglich, "
    "schränkt die Suche auf das gewählte Bundesland ein. Im Orte-Eingabefeld muß mindestens "
    "ein Buchstabe enthalten sein, sonst kommt eine Erklärungsfenster. Ausgenommen im "
    "Namesnzusatz genügt generell die Eingabe von Kleinbuchstaben. Im Namenszusatz reicht "
    "'B' für 'Bad', 'S' für 'St.'oder 'M' für 'Markt'.";

template <typename T>
T* control(QWidget& window, const char* name)
{
    auto* widget = window.findChild<T*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    if (!widget)
        qFatal("The window has no control %s of the expected kind", name);
    return widget;
}

// Shows a text in a single-line box from its start, however long it is.
void setLine(QLineEdit* box, const QString& text)
{
    box->setText(text);
    box->setCursorPosition(0);
}

void setBoxText(QWidget* box, const QString& text)
{
    if (auto* line = qobject_cast<QLineEdit*>(box))
        setLine(line, text);
    else if (auto* remark = qobject_cast<QPlainTextEdit*>(box))
        remark->setPlainText(text);
}

std::string utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

}  // namespace

MainWindow::MainWindow(std::filesystem::path folder, QWidget* parent)
    : QWidget(parent)
    , folder_(absoluteFolder(folder))
    , exitHook_([] { QCoreApplication::exit(0); })
{
    initArtwork();
    design::build(*this);
    QIcon icon(QStringLiteral(":/art/icon.png"));
    icon.addFile(QStringLiteral(":/art/icon@2x.png"));
    setWindowIcon(icon);

    Text7 = control<QLineEdit>(*this, "Text7");
    Text10 = control<QLineEdit>(*this, "Text10");
    Text11 = control<QLineEdit>(*this, "Text11");
    Text17 = control<QLineEdit>(*this, "Text17");
    Text18 = control<QPlainTextEdit>(*this, "Text18");
    Text38 = control<QLineEdit>(*this, "Text38");
    List1 = control<QListWidget>(*this, "List1");
    Option1 = control<QRadioButton>(*this, "Option1");
    Option2 = control<QRadioButton>(*this, "Option2");
    Command2 = control<QPushButton>(*this, "Command2");
    Command4 = control<QPushButton>(*this, "Command4");
    Hilfe = control<QPushButton>(*this, "Hilfe");
    Ende = control<QPushButton>(*this, "Ende");
    Picture1 = control<LogoPicture>(*this, "Picture1");
    for (const design::FieldBox& row : design::fieldBoxes())
        fieldBoxes_[row.field] = control<QWidget>(*this, row.box);

    connect(Command2, &QPushButton::clicked, this, [this] { searchCommand(); });
    // Enter (Return or the keypad's Enter) starts a search in the place field only.
    connect(Text10, &QLineEdit::returnPressed, this, [this] { searchCommand(); });
    connect(Command4, &QPushButton::clicked, this, [this] { clearInputs(); });
    connect(Option2, &QRadioButton::clicked, this, [this] { Text10->setFocus(); });
    connect(Text38, &QLineEdit::textChanged, this, [this](const QString& text) { completeState(text); });
    connect(List1, &QListWidget::itemSelectionChanged, this, [this] { pickCommand(); });
    connect(Hilfe, &QPushButton::clicked, this, [this] { showHelp(); });
    connect(Picture1, &LogoPicture::clicked, this, [this] { showInfoBox(*messages_, this, InfoText); });
    connect(Ende, &QPushButton::clicked, this, [this] { exitProgram(); });

    startUp();
    Text10->setFocus();
}

MainWindow::~MainWindow() = default;

void MainWindow::setMessagePresenter(MessagePresenter* presenter)
{
    messages_ = presenter ? presenter : &boxes_;
}

void MainWindow::setExitHook(std::function<void()> hook)
{
    exitHook_ = std::move(hook);
}

void MainWindow::startUp()
{
    deleteResultFile(folder_);
    Option1->setChecked(true);
    InfoText = buildInfoText();
}

void MainWindow::searchCommand()
{
    const SearchQuery query = queryFromUtf8(utf8(Text10->text()), utf8(Text11->text()), utf8(Text38->text()),
                                            Option2->isChecked() ? MatchMode::Contains : MatchMode::Begins);
    if (!hasSearchInput(query)) {
        const MessageText message = noInputMessage();
        showMessage(messageText(message.title), messageText(message.text));
        return;
    }

    resetResultArea();
    const SearchRun run = runSearch(query, folder_);
    if (!run.outcome.ok()) {
        showFailure(run.outcome);
        return;
    }
    hitCount = run.hitCount;
    if (hitCount == 0) {
        const MessageText message = noMatchMessage();
        showMessage(messageText(message.title), messageText(message.text));
        return;
    }

    ResultLines result = readResultLines(folder_);
    if (!result.outcome.ok()) {
        showFailure(result.outcome);
        return;
    }
    setLine(Text7, fromCp1252(listHeader()));
    fillList(std::move(result.lines));
    hitCount = listLines_.size();

    if (hitCount == 1) {
        const RecordLookup first = readFirstResult(folder_);
        if (!first.outcome.ok()) {
            showFailure(first.outcome);
            return;
        }
        currentRecord = first.record;
        showCurrentRecord();
        Text10->setFocus();
    } else if (hitCount > 1) {
        setLine(Text17, QString::fromUtf8(pickCaption));
        Text18->setPlainText(QString::fromUtf8(pickInstruction));
    }
}

void MainWindow::fillList(std::vector<ListLine> lines)
{
    // The list shows its lines sorted as the control's own sorted mode sorts
    // them, by code point; sorting them once here and adding them in turn
    // gives the same list without the sorted mode's cost per line.
    listLines_ = std::move(lines);
    std::vector<std::pair<std::string_view, int>> order;
    order.reserve(listLines_.size());
    for (std::size_t i = 0; i < listLines_.size(); ++i)
        order.emplace_back(listLines_[i].text, static_cast<int>(i));
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return lessByCodePoint(a.first, b.first); });

    fillingList_ = true;
    List1->setUpdatesEnabled(false);
    for (const auto& [text, index] : order) {
        // Each item keeps the number of its ListLine, so a pick hands that
        // line back to the core unchanged.
        auto* item = new QListWidgetItem(fromCp1252(listLines_[index].text));
        item->setData(listLineRole, index);
        List1->addItem(item);
    }
    List1->setUpdatesEnabled(true);
    fillingList_ = false;
}

void MainWindow::pickCommand()
{
    if (fillingList_)
        return;
    const QList<QListWidgetItem*> selected = List1->selectedItems();
    if (selected.isEmpty())
        return;
    const QListWidgetItem* item = selected.first();

    setLine(Text17, QString::fromUtf8(remarksCaption));
    Text18->setPlainText(QString());

    const auto index = static_cast<std::size_t>(item->data(listLineRole).toInt());
    const RecordLookup picked = findPickedRecord(listLines_.at(index), folder_);
    if (!picked.outcome.ok()) {
        showFailure(picked.outcome);
        return;
    }
    currentRecord = picked.record;
    showCurrentRecord();
    Text10->setFocus();
}

void MainWindow::clearInputs()
{
    Text10->clear();
    Text11->clear();
    Text38->clear();
    Text10->setFocus();
}

void MainWindow::showHelp()
{
    setLine(Text17, QString::fromUtf8(helpCaption));
    Text18->setPlainText(QString::fromUtf8(helpText));
    Text10->setFocus();
}

void MainWindow::exitProgram()
{
    deleteResultFile(folder_);
    if (exitHook_)
        exitHook_();
}

void MainWindow::completeState(const QString& text)
{
    if (completing_)
        return;
    const std::optional<std::string> typed = toCp1252(text);
    if (!typed)
        return;  // a character no state code holds: left as typed
    const std::string completed = completeStateText(*typed);
    if (completed == *typed)
        return;
    completing_ = true;
    Text38->setText(fromCp1252(completed));
    // The caret stands at the start, so Delete takes the code's first letter.
    Text38->setCursorPosition(0);
    completing_ = false;
}

void MainWindow::showCurrentRecord()
{
    prepareRecord(currentRecord);
    for (std::size_t field = 0; field < ParishRecord::fieldCount; ++field)
        setBoxText(fieldBoxes_[field], fromCp1252(currentRecord.field(field)));
}

void MainWindow::resetResultArea()
{
    fillingList_ = true;
    List1->clear();
    listLines_.clear();
    fillingList_ = false;
    hitCount = 0;
    for (QWidget* box : fieldBoxes_)
        setBoxText(box, QString());
    setLine(Text17, QString::fromUtf8(remarksCaption));
}

void MainWindow::showFailure(const Outcome& outcome)
{
    resetResultArea();
    const FailureMessage message = failureMessage(outcome, folder_);
    showMessage(message.title, message.text);
}

void MainWindow::showMessage(const QString& title, const QString& text)
{
    messages_->show(this, title, text);
}
