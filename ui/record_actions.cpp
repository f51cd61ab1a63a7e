#include "ui/record_actions.h"

#include "register/atomic_file.h"
#include "register/register_files.h"
#include "register/safe_open.h"
#include "ui/failure_message.h"
#include "ui/holdings_timeline.h"
#include "ui/text_conversion.h"
#include "ui/window_design.h"
#include "ui/window_texts.h"

#include <QAbstractScrollArea>
#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QShortcut>
#include <QStandardPaths>
#include <QTextDocument>

#include <algorithm>
#include <memory>
#include <array>
#include <string_view>
#include <utility>

using namespace ortelan;

namespace {

QString uiText(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

QString html(std::string_view cp1252)
{
    return fromCp1252(cp1252).toHtmlEscaped();
}

// A field's output caption and its value, as one cell of the page.
QString captionedValue(std::size_t field, const ParishRecord& shown)
{
    return QStringLiteral("<span style=\"font-size:9pt\">%1</span><br/><b>%2</b>")
        .arg(html(ParishRecord::fields[field].outputCaption), html(shown.field(field)));
}

// The record laid out like the detail area: its grid as a table, the wide
// box's field below it.
QString recordHtml(const ParishRecord& shown)
{
    QString text = QStringLiteral("<h3>%1</h3>").arg(uiText(design::text::programCaption).toHtmlEscaped());
    text += QStringLiteral("<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"6\">");
    for (std::size_t row = 0; row < GridCell::rows; ++row) {
        text += QStringLiteral("<tr>");
        for (std::size_t column = 0; column < GridCell::columns; ++column) {
            const std::size_t field = fieldAt({column, row});
            text += QStringLiteral("<td width=\"%1%\">%2</td>")
                        .arg(100 / GridCell::columns)
                        .arg(field < ParishRecord::fieldCount ? captionedValue(field, shown) : QString());
        }
        text += QStringLiteral("</tr>");
    }
    text += QStringLiteral("</table>");
    text += QStringLiteral("<p>%1</p>").arg(captionedValue(fieldAt({0, GridCell::wideRow}), shown));
    return text;
}

}  // namespace

RecordActions::RecordActions(QWidget& window, SearchFiles files, Sources sources)
    : QObject(&window),
      window_(window),
      files_(std::move(files)),
      sources_(std::move(sources)),
      chooseFile_([](QWidget* parent, const QString& title, const QString& suggested, const QString& filter,
                     FileChosen chosen) {
          askForFile(*parent, QFileDialog::AcceptSave, title, suggested, filter, std::move(chosen));
      })
{
    namespace text = design::text;
    copyRecord_ = addAction(text::copyRecord, text::copyRecordTip, QKeySequence::Copy, &RecordActions::copyRecord);
    copyList_ = addAction(text::copyList, text::copyListTip, {}, &RecordActions::copyList);
    saveList_ = addAction(text::saveList, text::saveListTip, QKeySequence::Save, &RecordActions::saveList);
    printRecord_ = addAction(text::printRecord, text::printRecordTip, QKeySequence::Print, &RecordActions::printRecord);
    saveRecordAsPdf_ = addAction(text::pdfRecord, text::pdfRecordTip, {}, &RecordActions::saveRecordAsPdf);
    addKeys(QKeySequence::Copy, &RecordActions::copyRecord);
    addKeys(QKeySequence::Save, &RecordActions::saveList);
    addKeys(QKeySequence::Print, &RecordActions::printRecord);
}

void RecordActions::setFileChooser(FileChooser chooser)
{
    chooseFile_ = std::move(chooser);
}

void RecordActions::setFiles(SearchFiles files)
{
    files_ = std::move(files);
}

QAction* RecordActions::addAction(const char* text, const char* toolTip, const QKeySequence& keys,
                                  void (RecordActions::*command)())
{
    auto* action = new QAction(uiText(text), this);
    action->setToolTip(uiText(toolTip));
    // Shown in the menu; the keys themselves are the window's shortcuts.
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WidgetShortcut);
    connect(action, &QAction::triggered, this, [this, command] { (this->*command)(); });
    return action;
}

void RecordActions::addKeys(const QKeySequence& keys, void (RecordActions::*command)())
{
    auto* shortcut = new QShortcut(keys, &window_);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this, command] { (this->*command)(); });
}

QMenu* RecordActions::createMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    addEntries(*menu);
    return menu;
}

void RecordActions::addEntries(QMenu& menu)
{
    menu.setToolTipsVisible(true);
    const bool recordShown = sources_.shownRecord() != nullptr;
    const bool listFilled = sources_.list().rows() > 0;
    copyRecord_->setEnabled(recordShown);
    printRecord_->setEnabled(recordShown);
    saveRecordAsPdf_->setEnabled(recordShown);
    copyList_->setEnabled(listFilled);
    saveList_->setEnabled(listFilled);
    menu.addActions({copyRecord_, copyList_, saveList_});
    menu.addSeparator();
    menu.addActions({printRecord_, saveRecordAsPdf_});
    if (!moreEntries_.empty()) {
        menu.addSeparator();
        for (QAction* action : moreEntries_)
            menu.addAction(action);
    }
}

void RecordActions::addEntry(QAction* action)
{
    moreEntries_.push_back(action);
}

void RecordActions::addInputField(QLineEdit* field)
{
    field->installEventFilter(this);
}

void RecordActions::addContextMenu(QWidget* box)
{
    box->installEventFilter(this);
    box->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(box, &QWidget::customContextMenuRequested, this, [this, box](const QPoint& position) {
        QMenu* menu = nullptr;
        if (auto* line = qobject_cast<QLineEdit*>(box))
            menu = line->createStandardContextMenu();
        else if (auto* text = qobject_cast<QPlainTextEdit*>(box))
            menu = text->createStandardContextMenu();
        if (menu)
            menu->addSeparator();
        else
            menu = new QMenu(box);
        addEntries(*menu);
        QWidget* at = box;
        if (auto* view = qobject_cast<QAbstractScrollArea*>(box))
            at = view->viewport();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(at->mapToGlobal(position));
    });
}

bool RecordActions::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride || !static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy))
        return false;
    // Left unaccepted, the key goes on to the window's shortcut.
    if (auto* line = qobject_cast<QLineEdit*>(watched))
        return !line->hasSelectedText();
    if (auto* text = qobject_cast<QPlainTextEdit*>(watched))
        return text->isReadOnly() && !text->textCursor().hasSelection();
    return false;
}

void RecordActions::copyRecord()
{
    if (const ParishRecord* shown = sources_.shownRecord())
        QApplication::clipboard()->setText(fromCp1252(recordText(*shown)));
}

bool RecordActions::readList(std::vector<ParishRecord>& records)
{
    const ResultFile& list = sources_.list();
    if (list.rows() == 0)
        return false;
    if (Outcome read = list.allRecords(records); !read.ok()) {
        sources_.reportFailure(read);
        return false;
    }
    return true;
}

void RecordActions::copyList()
{
    std::vector<ParishRecord> records;
    if (readList(records))
        QApplication::clipboard()->setText(fromCp1252(listText(records)));
}

void RecordActions::saveList()
{
    // The list as it is now: a search while the name is chosen does not
    // change what is saved.
    std::vector<ParishRecord> records;
    if (readList(records))
        saveCsv(window_, uiText(design::text::suggestedListName), listCsv(records));
}

void RecordActions::saveCsv(QWidget& over, const QString& suggestedName, std::string csv)
{
    chooseFile(over, uiText(design::text::saveListTitle), suggestedName, uiText(design::text::saveListFilter),
               QStringLiteral("csv"),
               [this, csv = std::make_shared<const std::string>(std::move(csv))](const QString& file) {
                   writeSafely(file, *csv);
               });
}

void RecordActions::printRecord()
{
    const ParishRecord* shown = sources_.shownRecord();
    if (!shown)
        return;
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setPageOrientation(QPageLayout::Portrait);
    printer->setDocName(fromCp1252(shown->place));
    // Modal, but without an event loop of its own: the record prints once the
    // dialog is accepted, as it was when the dialog opened.
    auto* dialog = new QPrintDialog(printer.get(), &window_);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setOption(QAbstractPrintDialog::PrintPageRange, false);
    connect(dialog, &QDialog::accepted, this, [this, printer, record = *shown] {
        // Printing into a file writes it in place: never into the program's own.
        if (const QString file = printer->outputFileName(); !file.isEmpty() && isProgramFile(file)) {
            sources_.tell(uiText(design::text::notSavedTitle),
                                 uiText(design::text::programFileChosen).arg(QDir::toNativeSeparators(file)));
            return;
        }
        if (!paintRecord(*printer, record))
            sources_.tell(uiText(design::text::notPrintedTitle), uiText(design::text::notPrinted));
    });
    dialog->show();
}

void RecordActions::saveRecordAsPdf()
{
    const ParishRecord* shown = sources_.shownRecord();
    if (!shown)
        return;
    // The record shown now, whatever the window shows once the name is chosen.
    chooseFile(window_, uiText(design::text::pdfTitle), fromCp1252(shown->place) + QStringLiteral(".pdf"),
               uiText(design::text::pdfFilter), QStringLiteral("pdf"),
               [this, record = std::make_shared<const ParishRecord>(*shown)](const QString& file) {
                   QByteArray bytes;
                   {
                       QBuffer buffer(&bytes);
                       buffer.open(QIODevice::WriteOnly);
                       QPdfWriter pdf(&buffer);
                       pdf.setPageSize(QPageSize(QPageSize::A4));
                       pdf.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
                       pdf.setResolution(300);
                       pdf.setTitle(fromCp1252(record->place));
                       pdf.setCreator(QStringLiteral("Ortelan"));
                       paintRecord(pdf, *record);
                   }
                   writeSafely(file, std::string_view(bytes.constData(), std::size_t(bytes.size())));
               });
}

// Asks for the name, and hands `save` the chosen one with its suffix, unless
// the user cancelled, it names one of the program's files, or this is gone
// by the time the user has answered.
void RecordActions::chooseFile(QWidget& over, const QString& title, const QString& suggestedName, const QString& filter,
                               const QString& suffix, FileChosen save)
{
    QString name = suggestedName;
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    const QString suggested = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(name);
    chooseFile_(&over, title, suggested, filter,
                [self = QPointer<RecordActions>(this), suffix, save = std::move(save)](const QString& chosen) {
                    if (chosen.isEmpty() || !self)
                        return;
                    QString file = chosen;
                    if (QFileInfo(file).suffix().isEmpty())
                        file += QLatin1Char('.') + suffix;
                    if (self->isProgramFile(file)) {
                        self->sources_.tell(
                            uiText(design::text::notSavedTitle),
                            uiText(design::text::programFileChosen).arg(QDir::toNativeSeparators(file)));
                        return;
                    }
                    save(file);
                });
}

// The database, the folder's own one (where the user chose another) and the
// result file must never be overwritten by an export,
// by whatever name they are reached: a link, a hard link, a second mount of
// their folder. Compared by the files' identity, not by their names.
bool RecordActions::isProgramFile(const QString& file) const
{
    const std::optional<FileIdentity> chosen = fileIdentity(filePath(file));
    if (!chosen)
        return false;
    const std::filesystem::path own[] = {files_.database, databasePath(files_.folder), resultPath(files_.folder)};
    for (const std::filesystem::path& path : own) {
        if (fileIdentity(path) == chosen)
            return true;
    }
    return false;
}

void RecordActions::writeSafely(const QString& file, std::string_view bytes)
{
    // Written whole beside the name and put in its place only when complete,
    // so a failure never leaves a half-written file there.
    const std::filesystem::path target = filePath(file);
    AtomicFile out;
    // A device or a pipe under the name is not replaced by the file.
    Outcome outcome = isSpecialFile(target) ? Outcome::failure(Problem::FileNotWritable, target, Cause::NotRegularFile)
                                            : out.create(target, Problem::FileNotWritable);
    if (outcome.ok()) {
        out.write(bytes);
        outcome = out.commit(AtomicFile::Commit::Replace, AtomicFile::Sync::OnDisk);
    }
    if (outcome.ok())
        return;
    sources_.tell(
        uiText(design::text::notSavedTitle),
        uiText(design::text::writeFailed).arg(QDir::toNativeSeparators(file), causeText(outcome.cause, outcome.code)));
}

// Lays the record out like the detail area, with the fields' output captions, and
// scales it down where a long remark would need a second page.
bool RecordActions::paintRecord(QPagedPaintDevice& device, const ParishRecord& shown) const
{
    QTextDocument document;
    document.documentLayout()->setPaintDevice(&device);
    document.setDocumentMargin(0);
    document.setDefaultFont(design::font({design::Face::TimesNewRoman, 11, false}));
    document.setHtml(recordHtml(shown));

    QPainter painter(&device);
    if (!painter.isActive())
        return false;
    // The books over time under the record, in the page's font.
    const QFont timelineFont = design::font({design::Face::TimesNewRoman, 9, false});
    const double gap = holdingsTimelineHeight(painter, timelineFont) * 0.15;
    const double timelineHeight = holdingsTimelineHeight(painter, timelineFont) + gap;
    const double width = device.width();
    const double height = device.height();
    document.setTextWidth(width);
    double scale = 1.0;
    for (int attempt = 0; attempt < 4 && (document.size().height() + timelineHeight) * scale > height; ++attempt) {
        scale = std::min(scale, height / (document.size().height() + timelineHeight)) * 0.98;
        document.setTextWidth(width / scale);
    }
    painter.scale(scale, scale);
    document.drawContents(&painter);
    const QRectF timelineArea(0, document.size().height() + gap, width / scale, timelineHeight - gap);
    paintHoldingsTimeline(painter, timelineArea, shown, timelineFont);
    return painter.end();
}
