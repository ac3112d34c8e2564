// The staff personal file's identity fields from a personal electronic card.
#include "xpKadry2EditFormUnit.h"

#include "Field.h"
#include "Format.h"
#include "PEC.h"
#include "localsettings.h"
#include "qdm_data_components.h"
#include "xpMessageUnit.h"

#include <QEventLoop>
#include <QTabWidget>
#include <QTimer>

void TxpKadry2EditForm::btGetDataFromCardClick()
{
    std::unique_ptr<TPECReader> reader = CardReaderFactory ? CardReaderFactory() : std::make_unique<TPECReader>(true);
    if (!reader)
        return;
    reader->SetReaderName(TLocalSettings::ReadString(QStringLiteral("PECCardReader"), QString()));
    QEventLoop loop;
    bool delivered = false;
    reader->Subscribe(this, [this, &loop, &delivered](TPECReader *Reader) {
        if (delivered)
            return;
        delivered = true;
        OnCardData(Reader);
        loop.quit();
    });
    // A reader that ends without a delivery still ends the wait, after the
    // deliveries it queued.
    connect(reader.get(), &QThread::finished, &loop,
            [&loop] { QTimer::singleShot(0, &loop, &QEventLoop::quit); }, Qt::QueuedConnection);
    reader->start();
    if (!delivered)
        loop.exec();
    reader->Unsubscribe(this);
    reader->Terminate();
    reader->wait();
}

void TxpKadry2EditForm::OnCardData(TPECReader *Reader)
{
    if (PageControl->currentWidget() != tbAdditional)
        return;
    const QString card = Reader->CardId();
    if (card == TPECReader::NoCard()) {
        ShowWarning(QStringLiteral("Ошибка чтения карты"));
        return;
    }
    const TCardData &d = Reader->CardData();
    if (!ConfirmYesNo(xp::format(QStringLiteral("Проверьте данные карты: %s %s %s"),
                                 {d.LastName, d.FirstName, d.MiddleName})))
        return;
    const auto put = [](TqdmTable *Set, const char *Name, const QString &Value) {
        if (!Value.isEmpty())
            Set->FieldByName(QString::fromLatin1(Name))->SetAsString(Value);
    };
    put(Table, "RFIDID", card);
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
