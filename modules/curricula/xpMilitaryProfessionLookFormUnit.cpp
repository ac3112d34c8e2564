/*
 * Lists military specialities filtered by status and moves chosen ones to status 5 instead of
 * deleting them. The constructor builds the filter row between the deferred base creation and
 * FinishLookCreate, then rebinds the delete button. FormCreate fills the status combo, whose
 * selection drives both the WHERE clause in GetSQL and the enabled state of the button in
 * applyDeleteButton, so the two have to read it in the same way.
 */
#include "xpMilitaryProfessionLookFormUnit.h"

#include "AdvGlowButton.h"
#include "CurriculumListPanel.h"
#include "Format.h"
#include "MemTable.h"
#include "TableEventsCatalogue.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpDataModuleUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpMessageUnit.h"

#include <QHBoxLayout>

TxpMilitaryProfessionLookForm::TxpMilitaryProfessionLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    setObjectName(QStringLiteral("xpMilitaryProfessionLookForm"));
    QHBoxLayout *row = xp::curriculumListFilterRow(ClientArea());
    cxStatus = xp::curriculumListCombo(row, "cxStatus", QStringLiteral("Статус"), {});
    RefreshButton = xp::curriculumListButton(row, "RefreshButton", QStringLiteral("Обновить"));
    row->addStretch(1);
    connect(RefreshButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("RefreshButtonClick"), [this] { RefreshButtonClick(); }); });
    // The filter controls are created before this call because finishing the base creation may
    // already use them.
    FinishLookCreate();
    // "Удалить" archives: the base's delete is not bound to it here.
    disconnect(DeleteButton, &QPushButton::clicked, nullptr, nullptr);
    // Bound only after the disconnect above, which drops all earlier click receivers; in the
    // reverse order this handler would be lost too.
    connect(DeleteButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("DeleteButtonClick"), [this] { ArchiveButtonClick(); }); });
    SetTableName(QStringLiteral("MilitaryProfession"));
    SetKeyField(QStringLiteral("mpid"));
    setWindowTitle(QStringLiteral("Военные специальности"));
}

void TxpMilitaryProfessionLookForm::FormCreate()
{
    TxpLookForm::FormCreate();
    if (TxpDataModule *dm = xpDataModule()) {
        dm->FillComboFromSQL(cxStatus, QStringLiteral("SELECT id, title_f \r\nFROM statuses \r\nWHERE id IN (2, 4, 5) \r\nORDER BY sort; "),
                             true, false);
        // The list starts on status 2 rather than unfiltered. This has to follow the fill, since
        // the key must be present to be selected.
        SelectComboByKey(cxStatus, 2);
    }
}

void TxpMilitaryProfessionLookForm::GetSQL(QString &SQL)
{
    // Index 0 and the empty index -1 both give status 0, which the WHERE clause reads as no
    // filter.
    const qint64 status = cxStatus->currentIndex() > 0 ? GetSelectedKey(cxStatus, 0) : 0;
    // In PostgreSQL a null operand makes the || result null and concat skips it, so missing parts
    // of the term vanish: 5 years and 10 months give "5 лет, 10 мес. ", 10 months alone give "10
    // мес. ". The indexed placeholder %0:d lets one argument serve both places in the WHERE
    // clause.
    SQL = xp::format(
        QStringLiteral(
            "SELECT mp.mpid, mp.name AS \"Военн.специальн.\", mp.ShortName AS \"Сокращение\", \r\n"
            "  mp.specialization AS \"Военная специализация\", \r\n"
            "  CASE WHEN ps.education_level = 3 THEN '' ELSE td.training_index END AS \"Стандарт\", \r\n"
            "  po.number AS \"ОКСО\", \r\n"
            "  concat(ed.p_mastering_y || ' лет', CASE WHEN ed.p_mastering_y IS NOT NULL AND ed.p_mastering_m IS NOT NULL \r\n"
            "    THEN ', ' END, ed.p_mastering_m || ' мес. ') AS \"Срок обучения\", \r\n"
            "  ps.name AS \"Уровень образования\", \r\n"
            "  (SELECT string_agg(c.\"ShortName\", ',') FROM l_cath_milprof l JOIN cathedras c ON c.idcathedra = l.f_cathedras \r\n"
            "    WHERE l.f_militaryprofession = mp.mpid) AS \"Выпускающая кафедра\", \r\n"
            "  st.title_f AS \"Статус\" \r\n"
            "FROM militaryprofession mp \r\n"
            "LEFT JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id \r\n"
            "LEFT JOIN training_directions td ON td.training_direct_id = ed.training_direct_id \r\n"
            "LEFT JOIN pek_okso po ON po.code = td.code \r\n"
            "LEFT JOIN preparation_structure ps ON ps.ps_id = ed.program_level \r\n"
            "LEFT JOIN statuses st ON st.id = mp.status \r\n"
            "WHERE (%0:d = 0 OR mp.status = %0:d) \r\n"
            "ORDER BY mp.name"),
        {status});
}

void TxpMilitaryProfessionLookForm::applyDeleteButton()
{
    const qint64 status = cxStatus->currentIndex() > 0 ? GetSelectedKey(cxStatus, 0) : 0;
    // Archiving needs a concrete status filter other than 5: without a filter the list may mix in
    // rows that are archived already.
    DeleteButton->setEnabled(!ReadOnly && status > 0 && status != 5);
}

void TxpMilitaryProfessionLookForm::UpdateButtons()
{
    TxpLookForm::UpdateButtons();
    // Runs after the base, so that this rule has the last word on the button.
    applyDeleteButton();
}

void TxpMilitaryProfessionLookForm::RefreshButtonClick()
{
    Refresh();
    applyDeleteButton();
}

void TxpMilitaryProfessionLookForm::ArchiveButtonClick()
{
    if (!DataSource() || !DataSource()->MemTable() || DataSource()->MemTable()->recordCount() == 0) {
        ShowInformation(QStringLiteral("Нет выделенных записей"));
        return;
    }
    if (!ConfirmYesNo(QStringLiteral("Выбранные специальности не будут удалены, но им будет присвоен статус \"Архив\". Продолжить? ")))
        return;
    // Ticked rows win; with none ticked the current row alone is archived.
    QString keys;
    if (DataSource()->SelectedCount() > 0)
        DataSource()->SelectedIDs(keys);
    else
        keys = QString::number(DataSource()->CurrentID());
    dataModule().ExecuteSQL(
        xp::format(QStringLiteral("UPDATE militaryprofession SET \r\n  status = 5 \r\nWHERE mpid IN (%0:s); "), {xp::SafeKeyList(keys)}));
    // Under a status filter other than 5 the archived rows no longer match and drop out of the
    // list here.
    Refresh();
}
