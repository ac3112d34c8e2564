/*
 * Shows discipline groups in a lookup list narrowed by three combo boxes. The constructor builds
 * the combos and names the table and key; FormShow() then fills the block list from the database
 * and runs the first Refresh(). A later combo change ends in cbBlockChange(), which refreshes
 * again, and GetSQL() builds its query around the text FilterCondition() reads from the combos.
 * The m_built flag holds back refreshes while the combos are still being filled.
 */
#include "xpDisciplineGroupsLookFormUnit.h"

#include "CurriculumListPanel.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpDataModuleUnit.h"

#include <QHBoxLayout>

TxpDisciplineGroupsLookForm::TxpDisciplineGroupsLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    setObjectName(QStringLiteral("xpDisciplineGroupsLookForm"));
    QHBoxLayout *row = xp::curriculumListFilterRow(ClientArea());
    cbBlock = xp::curriculumListCombo(row, "cbBlock", QStringLiteral("Блок"), {});
    cbPart = xp::curriculumListCombo(row, "cbPart", QStringLiteral("Часть"),
                                     {QStringLiteral("Все"), QStringLiteral("Базовая"), QStringLiteral("Вариативная")});
    cbStatus = xp::curriculumListCombo(row, "cbStatus", QStringLiteral("Статус"),
                                       {QStringLiteral("Все"), QStringLiteral("Действует"), QStringLiteral("Архив")});
    // Entry 1 is selected before the signals are connected, so the default status filter causes no
    // refresh.
    cbStatus->setCurrentIndex(1);
    row->addStretch(1);
    for (TcxComboBox *c : {cbBlock, cbPart})
        connect(c, qOverload<int>(&QComboBox::currentIndexChanged), this,
                [this] { Guard(QStringLiteral("cbBlockChange"), [this] { cbBlockChange(); }); });
    connect(cbStatus, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { Guard(QStringLiteral("cbStatusChange"), [this] { cbStatusChange(); }); });
    FinishLookCreate();
    SetTableName(QStringLiteral("discipline_groups"));
    SetKeyField(QStringLiteral("dis_group_id"));
    setWindowTitle(QStringLiteral("Группы дисциплин"));
    AccessGroup = QStringLiteral("Справочники");
    AccessObject = QStringLiteral("Дисциплины. Группы дисциплин.");
    m_built = true;
}

void TxpDisciplineGroupsLookForm::FormShow()
{
    TxpLookForm::FormShow();
    // Filling cbBlock changes its index and would fire cbBlockChange(); with the flag down, the
    // single Refresh() below does the work.
    m_built = false;
    dataModule().FillComboFromSQL(cbBlock, QStringLiteral("SELECT id, name FROM discipline_blocks ORDER BY sorting, name;"),
                                  true, false);
    cbBlock->setCurrentIndex(cbBlock->count() > 0 ? 0 : -1);
    m_built = true;
    Refresh();
}

void TxpDisciplineGroupsLookForm::cbBlockChange()
{
    if (m_built && DataSource())
        Refresh();
}

void TxpDisciplineGroupsLookForm::cbStatusChange()
{
    cbBlockChange();
}

QString TxpDisciplineGroupsLookForm::FilterCondition() const
{
    QString cond;
    // The first piece gets WHERE, later ones AND. With part entry 1, status entry 1 and no block,
    // the result is "WHERE COALESCE(part, 0) = 0" followed by "AND dg.status = 1".
    const auto add = [&cond](const QString &Piece) {
        cond += cond.isEmpty() ? QStringLiteral("WHERE ") + Piece : QStringLiteral("\r\n  AND ") + Piece;
    };
    const qint64 block = cbBlock->currentIndex() > 0 ? GetSelectedKey(cbBlock, 0) : 0;
    if (block > 0)
        cond = QStringLiteral("WHERE db.id = %1 ").arg(block);
    // Entry 1 means part 0 and entry 2 means part 1; a NULL part counts as 0.
    if (cbPart->currentIndex() > 0)
        add(QStringLiteral("COALESCE(part, 0) = %1").arg(cbPart->currentIndex() - 1));
    if (cbStatus->currentIndex() == 1)
        add(QStringLiteral(" dg.status = 1 "));
    else if (cbStatus->currentIndex() == 2)
        add(QStringLiteral(" dg.status = 2 "));
    return cond;
}

void TxpDisciplineGroupsLookForm::GetSQL(QString &SQL)
{
    // A course that names the group both in its array and in its single column is still counted
    // once, because the two tests are joined by OR.
    SQL = QStringLiteral("SELECT dg.dis_group_id, dg.discipline_index AS \"Индекс группы\", dg.discipline_group AS \"Название\", \r\n"
                         "  dc.dis_cycle_index AS \"Индекс цикла\", dc.dis_cycle AS \"Цикл\", \r\n"
                         "  (SELECT count(*) FROM courses c WHERE dg.dis_group_id = ANY(c.dis_group_ids) \r\n"
                         "     OR c.dis_group_id = dg.dis_group_id) AS \"Кол-во дисциплин\", \r\n"
                         "  dg.hide AS \"Скрыть\", dg.sorting AS \"Сортировка\" \r\n"
                         "FROM discipline_groups dg \r\n"
                         "LEFT JOIN discipline_cycles dc ON dc.dis_cycle_id = dg.dis_cycle_id \r\n"
                         "LEFT JOIN discipline_blocks db ON db.id = dc.block \r\n")
          + FilterCondition() + QStringLiteral("\r\nORDER BY dg.discipline_group");
}
