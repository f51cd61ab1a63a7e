#include "ui/german_order.h"

#include "ui/text_conversion.h"

#include <QLocale>
#include <QString>
#include <QThreadStorage>

QCollator CollatorTieBreak::collator()
{
    QCollator collator{QLocale(QLocale::German, QLocale::Austria)};
    collator.setCaseSensitivity(Qt::CaseSensitive);
    collator.setNumericMode(false);
    collator.setIgnorePunctuation(false);
    return collator;
}

int CollatorTieBreak::compare(std::string_view a, std::string_view b) const
{
    // Qt's storage for each thread, not thread_local: a thread_local with a
    // destructor corrupts the heap in the static MinGW build for Windows,
    // which then crashed at the first tie.
    static QThreadStorage<QCollator> collators;
    if (!collators.hasLocalData())
        collators.setLocalData(collator());
    return collators.localData().compare(fromCp1252(a), fromCp1252(b));
}
