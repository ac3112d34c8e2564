/*
 * Edits one row of the vus table, a code and a name bound to the base form's data source. The
 * constructor has the base class defer its creation, sets the table, key field and editors, and
 * calls FinishCreate last, when all of these are in place. ValidateData runs the base checks first
 * and then asks for a code that is filled in and held by no other row.
 */
#include "xpVUSEditFormUnit.h"

#include "Format.h"
#include "cxDBControls.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QGridLayout>
#include <QLabel>
#include <QRegularExpressionValidator>

TxpVUSEditForm::TxpVUSEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("xpVUSEditForm"));
    setWindowTitle(QStringLiteral("ВУС"));
    Table->SetTableName(QStringLiteral("vus"));
    Table->KeyField = QStringLiteral("id");
    TableName = QStringLiteral("vus");
    auto *grid = new QGridLayout(ClientPanel);
    auto row = [this, grid](int Row, const char *Name, const QString &Caption, const QString &Field) {
        auto *e = new TcxDBTextEdit(ClientPanel);
        e->setObjectName(QString::fromLatin1(Name));
        e->SetDataSource(DataSource);
        e->SetDataField(Field);
        auto *label = new QLabel(Caption, ClientPanel);
        label->setBuddy(e);
        grid->addWidget(label, Row, 0);
        grid->addWidget(e, Row, 1);
        return e;
    };
    edtVusCode = row(0, "edtVusCode", QStringLiteral("Код"), QStringLiteral("code"));
    edtName = row(1, "edtName", QStringLiteral("Наименование"), QStringLiteral("name"));
    // Typing takes digits and points only (backspace and the other editing
    // keys stay as they are).
    edtVusCode->setMaxLength(7);
    // The pattern also matches an empty text or a lone point, so ValidateData has to test for
    // emptiness. The editor is the validator's parent and deletes it.
    edtVusCode->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), edtVusCode));
    grid->setRowStretch(2, 1);
    FinishCreate();
}

bool TxpVUSEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    const QString code = edtVusCode->text();
    if (code.isEmpty()) {
        ShowInformation(QStringLiteral("Поле ВУС не должно быть пустым."));
        edtVusCode->setFocus();
        return false;
    }
    QVariant count;
    // The row being edited is left out by its id, so keeping its code unchanged counts 0, while
    // another row with that code counts 1 and is refused.
    xpDataModule()->GetValueFromSQLDef(
        count, xp::format(QStringLiteral("SELECT COUNT(*) \r\nFROM vus \r\nWHERE id <> %d AND code = %s"),
                          {ID.toInt(), SqlStringLiteral(code)}),
        QVariant(0));
    if (count.toInt() > 0) {
        ShowInformation(QStringLiteral("ВУС должен быть уникальным."));
        edtVusCode->setFocus();
        return false;
    }
    return true;
}

void TxpVUSEditForm::SaveData()
{
    Accepted = true;
    TxpEditForm::SaveData();
}
