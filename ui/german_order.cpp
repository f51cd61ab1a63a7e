#include "ui/german_order.h"

#include "ui/text_conversion.h"

#include <QLocale>
#include <QString>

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
    thread_local const QCollator ownCollator = collator();
    return ownCollator.compare(fromCp1252(a), fromCp1252(b));
}
