/*
 * Lays out one memo per text column of a Science_assoc_mids row and binds each by field name to
 * the form's shared DataSource, so loading and saving go through the inherited form.
 */
#include "xpScienceAssocMidsCardFormUnit.h"

#include "cxDBControls.h"
#include "qdm_data_components.h"
#include "xpRecordFormControls.h"

#include <QGridLayout>

TxpScienceAssocMidsCardForm::TxpScienceAssocMidsCardForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    using namespace xp::record_form;
    setObjectName(QStringLiteral("xpScienceAssocMidsCardForm"));
    setWindowTitle(QStringLiteral("Карточка"));
    Table->SetTableName(QStringLiteral("Science_assoc_mids"));
    Table->KeyField = QStringLiteral("id");
    resize(640, 520);
    auto *g = new QGridLayout(ClientPanel);
    g->setColumnStretch(1, 1);
    int row = 0;
    const auto memo = [&](const char *Name, const char *Field, const QString &Caption) {
        AddRow(g, row, ClientPanel, Caption, DBMemo(ClientPanel, DataSource, Name, Field));
    };
    memo("edtDataSolder", "data_solder", QStringLiteral("Данные по призыву военнослужащего"));
    memo("edtEducation", "education", QStringLiteral("Образование"));
    memo("edtExperience", "experience", QStringLiteral("Опыт работы"));
    memo("edtSubjectResearch", "subject_research", QStringLiteral("Тематика проводимых исследований"));
    memo("edtAccessory", "accessory", QStringLiteral("Принадлежность"));
    // Comes last, when the table, key field and memos it has to work with exist.
    FinishCreate();
}

void TxpScienceAssocMidsCardForm::SaveData()
{
    // Set ahead of the inherited save, so the base code already sees the card as accepted and has
    // the last word on the flag.
    Accepted = true;
    TxpEditForm::SaveData();
}
