/*
 * Lists the EducationYears table in a look form, with an archive check box and a reload button in
 * the filter row. The button only calls Refresh; GetSQL reads the check box at the moment the
 * query text is built. The check box has no handler of its own, so ticking it changes nothing
 * until the next query.
 */
#include "xpEducationYearsLookFormUnit.h"

#include "AdvGlowButton.h"
#include "CurriculumListPanel.h"

#include <QCheckBox>
#include <QHBoxLayout>

TxpEducationYearsLookForm::TxpEducationYearsLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    setObjectName(QStringLiteral("xpEducationYearsLookForm"));
    QHBoxLayout *row = xp::curriculumListFilterRow(ClientArea());
    chkArchive = new QCheckBox(QStringLiteral("Вкл. архивные записи"), row->parentWidget());
    chkArchive->setObjectName(QStringLiteral("chkArchive"));
    row->addWidget(chkArchive);
    btnReload = xp::curriculumListButton(row, "btnReload", QStringLiteral("Обновить"));
    row->addStretch(1);
    connect(btnReload, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnReloadClick"), [this] { btnReloadClick(); }); });
    // The check box has to exist before the look form finishes its creation, because GetSQL reads
    // it without a null test.
    FinishLookCreate();
    SetTableName(QStringLiteral("EducationYears"));
    SetKeyField(QStringLiteral("eyid"));
    setWindowTitle(QStringLiteral("Курсы"));
    // Copying is not offered here.
    HiddenButtons |= 1 << 3;
}

void TxpEducationYearsLookForm::btnReloadClick()
{
    Refresh();
}

void TxpEducationYearsLookForm::GetSQL(QString &SQL)
{
    SQL = QStringLiteral("SELECT eyid, \"number\" AS \"Номер\", name AS \"Название\", archive AS \"Архив\" \r\n"
                         "FROM EducationYears \r\n")
          + (chkArchive->isChecked() ? QStringLiteral("WHERE archive IN (true, false) \r\n")
                                     : QStringLiteral("WHERE archive = false \r\n"))
          + QStringLiteral("ORDER BY \"number\"");
}
