// The staff personal file's identity fields from a personal electronic card.
#include "xpKadry2EditFormUnit.h"

#include "Field.h"
#include "PersonalFileShared.h"
#include "Format.h"
#include "PEC.h"
#include "localsettings.h"
#include "qdm_data_components.h"
#include "xpMessageUnit.h"

#include <QTabWidget>

void TxpKadry2EditForm::btGetDataFromCardClick()
{
    // CardReaderFactory, when set, supplies the reader in place of the real one and may return
    // null, which ends the action quietly.
    std::unique_ptr<TPECReader> reader = CardReaderFactory ? CardReaderFactory() : std::make_unique<TPECReader>(true);
    if (!reader)
        return;
    reader->SetReaderName(TLocalSettings::ReadString(QStringLiteral("PECCardReader"), QString()));
    // The reader is owned by this function and destroyed on return, so OnCardData must not keep
    // the pointer it is given.
    ReadOneCard(*reader, this, [this](TPECReader *Reader) { OnCardData(Reader); });
}

void TxpKadry2EditForm::OnCardData(TPECReader *Reader)
{
    // Card data is taken only while the tab with the card button is open; on another tab it is
    // ignored.
    if (PageControl->currentWidget() != tbAdditional)
        return;
    if (!ConfirmCardHolder(Reader))
        return;
    const QString card = Reader->CardId();
    const TCardData &d = Reader->CardData();
    // An empty value on the card leaves the field as typed, so a sparsely filled card cannot wipe
    // existing data.
    const auto put = [](TqdmTable *Set, const char *Name, const QString &Value) {
        if (!Value.isEmpty())
            Set->FieldByName(QString::fromLatin1(Name))->SetAsString(Value);
    };
    put(Table, "RFIDID", card);
    // Names belong to the People record and the rest to the personal file, so two tables are
    // filled.
    put(PeopleTable.get(), "LastName", d.LastName);
    put(PeopleTable.get(), "FirstName", d.FirstName);
    put(PeopleTable.get(), "Patronymic", d.MiddleName);
    put(Table, "MIdN", d.WIN);
    put(Table, "Number", d.MilitaryPersonalNumber);
    if (d.BirthDate.isValid())
        Table->FieldByName(QStringLiteral("Birthday"))->SetAsDateTime(QDateTime(d.BirthDate, QTime()));
    put(Table, "Birthplace", d.BirthPlace);
    ShowWarning(xp::format(QStringLiteral("%s %s %s - назначена карта %s"),
                           {d.LastName, d.FirstName, d.MiddleName, card}));
}
