// The staff file's name rules: a stored name changes only through the
// change-of-name dialog, and the patronymic box follows its editor.
#include "xpKadry2EditFormUnit.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "cxDBControls.h"
#include "fiochangeformunit.h"
#include "qdm_data_components.h"

void TxpKadry2EditForm::FIOHistoryClick()
{
    TBufDataset *people = PeopleTable.get();
    qint32 historyId = NameChangeId;
    QString lastName, firstName, patronymic;
    if (!ExecuteFIOChange(personKey(), historyId, lastName, firstName, patronymic))
        return;
    NameChangeId = historyId;
    if (people->State() != dsEdit && people->State() != dsInsert)
        people->Edit();
    people->FieldByName(u"lastname")->SetAsString(lastName);
    people->FieldByName(u"firstname")->SetAsString(firstName);
    people->FieldByName(u"haspatronymic")->SetAsInteger(patronymic.isEmpty() ? 0 : 1);
    people->FieldByName(u"patronymic")->SetAsString(patronymic);
    MarkChanged();
    // One change per opening of the file.
    FIOHistory->setEnabled(false);
}

void TxpKadry2EditForm::cbPatronymicClick()
{
    TBufDataset *people = PeopleTable.get();
    if (Table->ReadOnly || !people->Active() || (people->State() != dsEdit && people->State() != dsInsert))
        return;
    if (!cbPatronymic->isChecked())
        people->FieldByName(u"Patronymic")->SetAsString(QString());
}

void TxpKadry2EditForm::PatronymicEditChange()
{
    if (!Table->ReadOnly && !PatronymicEdit->text().isEmpty() && !cbPatronymic->isChecked())
        cbPatronymic->setChecked(true);
}
