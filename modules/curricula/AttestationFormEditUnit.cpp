#include "AttestationFormEditUnit.h"

#include "CurriculumListPanel.h"
#include "Format.h"
#include "SqlText.h"
#include "cxDBControls.h"
#include "qdm_data_components.h"
#include "xpUtilUnit.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"

#include <QGridLayout>
#include <QLabel>

namespace xp {

TcxDBTextEdit *curriculumRecordText(TxpEditForm *Form, QGridLayout *Grid, int Row, const char *Name, const QString &Caption,
                                    const QString &Field, int MaxLength)
{
    auto *e = new TcxDBTextEdit(Form->ClientPanel);
    e->setObjectName(QString::fromLatin1(Name));
    e->SetDataSource(Form->DataSource);
    e->SetDataField(Field);
    if (MaxLength > 0)
        e->SetMaxLength(MaxLength);
    auto *l = new QLabel(Caption, Form->ClientPanel);
    l->setBuddy(e);
    Grid->addWidget(l, Row, 0);
    Grid->addWidget(e, Row, 1);
    return e;
}

} // namespace xp

TAttestationFormEdit::TAttestationFormEdit(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("AttestationFormEdit"));
    Table->SetTableName(QStringLiteral("attestation_forms"));
    Table->KeyField = QStringLiteral("id");
    auto *grid = new QGridLayout(ClientPanel);
    edtName = xp::curriculumRecordText(this, grid, 0, "edtName", QStringLiteral("Название"), QStringLiteral("name"), 100);
    grid->setRowStretch(1, 1);
    FinishCreate();
}

bool TAttestationFormEdit::ValidateData()
{
    const QString name = edtName->text().trimmed();
    if (name.isEmpty()) {
        ShowWarning(QStringLiteral("Задайте название"));
        return false;
    }
    QString used;
    dataModule().GetStringFromSQL(used, xp::format(QStringLiteral("select count(*) from attestation_forms where id<>%d and name=%s "),
                                                   {qint32(IsNewRecord() ? 0 : ID.toInt()), SqlStringLiteral(name)}));
    if (used.toInt() != 0) {
        ShowWarning(QStringLiteral("Форма уже используется"));
        return false;
    }
    Accepted = true;
    return true;
}
