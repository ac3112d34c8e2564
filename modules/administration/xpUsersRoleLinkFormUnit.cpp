/*
 * Lists the members of one role from permission2mid and lets people be added or removed without an
 * edit form. The role key given to the constructor goes into the list query, the candidate query,
 * the insert and the deletes. Adding opens a modal picker over CandidatesSQL and inserts the
 * chosen keys; deleting asks first, then drops the rows that pass CheckSelfRemoval. Both end in
 * Refresh, which shows the stored state again. The division paths travel as an extra column of the
 * list and come out as a tooltip.
 */
#include "xpUsersRoleLinkFormUnit.h"

#include "RoleStatements.h"

#include "AdvGlowButton.h"
#include "DBGridEh.h"
#include "Format.h"
#include "MemTable.h"
#include "ModuleSql.h"
#include "PoTranslator.h"
#include "StringList.h"
#include "TableEventsCatalogue.h"
#include "testFormUnit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>

namespace {

// Must stay equal to the last column alias in roleLinkStaffColumns: DataHint finds the paths by
// this field name and shows no hint when the field is missing.
const QString RoleLinkPathColumn = QStringLiteral("_division_struct");

// The positions, the distinct short names and the paths of a person's
// staff divisions (the person's key is column %0:s).
QString roleLinkStaffColumns(const QString &Mid)
{
    // The one argument fills %0:s in all three subqueries. It is a column expression such as
    // pm.mid, pasted unquoted, so a value typed by a user must not be passed here. The last
    // subquery reads tmp_division_struct, which is why GetSQL and AddMembersClick call
    // buildDivisionStruct before a query with this text runs. A person without staff rows stays in
    // the result with NULL in these columns.
    return xp::format(
        QStringLiteral("  (SELECT string_agg(ps.name, ', ' ORDER BY ps.name) FROM vw_staff s\r\n"
                       "     JOIN positions ps ON ps.pid = s.positionid WHERE s.mid = %0:s) AS \"Должность\",\r\n"
                       "  (SELECT string_agg(DISTINCT d.shortname, ', ') FROM vw_staff s\r\n"
                       "     JOIN vw_divisions d ON d.id = s.depid WHERE s.mid = %0:s) AS \"Подразделение\",\r\n"
                       "  (SELECT string_agg(DISTINCT t.division_struct, chr(10)) FROM vw_staff s\r\n"
                       "     JOIN tmp_division_struct t ON t.id = s.depid WHERE s.mid = %0:s) AS \"_division_struct\""),
        {Mid});
}

} // namespace

// The form's own widgets are created and the buttons rewired before FinishLookCreate; the table
// name and the key field are set after it.
TxpUsersRoleLinkForm::TxpUsersRoleLinkForm(QObject *Owner, qint32 RoleId)
    : TxpLookForm(Owner, TDeferredLookCreate{}), m_roleId(RoleId)
{
    setObjectName(QStringLiteral("xpUsersRoleLinkForm"));
    lblRole = new QLabel(ClientArea());
    lblRole->setObjectName(QStringLiteral("lblRole"));
    auto *filters = new QWidget(ClientArea());
    auto *row = new QHBoxLayout(filters);
    row->setContentsMargins(8, 2, 8, 2);
    cbOwnDivisions = new QCheckBox(QStringLiteral("Искать только в закрепленных подразделениях"), filters);
    cbOwnDivisions->setObjectName(QStringLiteral("cbOwnDivisions"));
    cbNotAssigned = new QCheckBox(QStringLiteral("Исключить сотрудников, ранее назначенных на какую-либо роль"), filters);
    cbNotAssigned->setObjectName(QStringLiteral("cbNotAssigned"));
    row->addWidget(cbOwnDivisions);
    row->addWidget(cbNotAssigned);
    row->addStretch(1);
    // Indexes 0 and 1 put the role name and the filters above whatever the layout already holds.
    // With another kind of layout the cast gives null and the two widgets stay unplaced.
    if (auto *root = qobject_cast<QVBoxLayout *>(ClientArea()->layout())) {
        root->insertWidget(0, lblRole);
        root->insertWidget(1, filters);
    }
    // Adding and removing are the list's own: they write at once.
    disconnect(AddButton, &QPushButton::clicked, this, nullptr);
    // The disconnect before this drops the connections from the button to this form; without it
    // one click would also run a handler connected there earlier.
    connect(AddButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("AddButtonClick"), [this] { AddMembersClick(); }); });
    disconnect(DeleteButton, &QPushButton::clicked, this, nullptr);
    connect(DeleteButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("DeleteButtonClick"), [this] { DeleteMembersClick(); }); });
    m_dblClickAttached = false;
    // Qt delivers tooltip events of an item view to its viewport, so the filter sits there and not
    // on the grid.
    DataGrid->viewport()->installEventFilter(this);
    FinishLookCreate();
    setWindowTitle(QStringLiteral("Настройка прав доступа / Состав роли"));
    SetTableName(QStringLiteral("permission2mid"));
    SetKeyField(QStringLiteral("mid"));
}

// Edit and clone are hidden after the base call, so that its own settings cannot show them again;
// FormShow repeats this for the same reason.
void TxpUsersRoleLinkForm::SetAccess()
{
    TxpLookForm::SetAccess();
    EditButton->setVisible(false);
    CloneButton->setVisible(false);
}

void TxpUsersRoleLinkForm::FormShow()
{
    TxpLookForm::FormShow();
    EditButton->setVisible(false);
    CloneButton->setVisible(false);
    lblRole->setText(xp::sqlText(xp::format(QStringLiteral("SELECT name FROM permission_groups WHERE pmid = %d;"), {m_roleId})));
    Refresh();
}

// ORDER BY 3 means the third output column, the full name. A column inserted before it would
// silently change the sorting. The LEFT JOIN keeps a member whose people row is missing.
void TxpUsersRoleLinkForm::GetSQL(QString &SQL)
{
    xp::roles::buildDivisionStruct(xp::roles::DivisionStructTable);
    SQL = QStringLiteral("SELECT pm.mid, p.login AS \"Логин\", xp_f_get_mid_fio(pm.mid, 0) AS \"Фамилия Имя Отчество\",\r\n")
          + roleLinkStaffColumns(QStringLiteral("pm.mid"))
          + xp::format(QStringLiteral("\r\n  FROM permission2mid pm\r\n"
                                      "  LEFT JOIN people p ON p.mid = pm.mid\r\n"
                                      " WHERE pm.pmid = %d AND pm.mid IS NOT NULL\r\n"
                                      " ORDER BY 3"),
                       {m_roleId});
}

// Offers people with a teachers row who are not yet in this role and who have either no personal
// file or one of three work statuses. The text stops inside WHERE, so the check boxes can append
// further AND parts before the final ORDER BY 2, the name column.
QString TxpUsersRoleLinkForm::CandidatesSQL() const
{
    QString sql = QStringLiteral("SELECT p.mid, xp_f_get_mid_fio(p.mid, 0) AS \"Сотрудник\",\r\n")
                  + roleLinkStaffColumns(QStringLiteral("p.mid"))
                  + xp::format(QStringLiteral(",\r\n"
                                              "  (SELECT string_agg(g.name, ', ' ORDER BY g.name) FROM permission2mid m\r\n"
                                              "     JOIN permission_groups g ON g.pmid = m.pmid\r\n"
                                              "    WHERE m.mid = p.mid AND g.pmid <> %0:d\r\n"
                                              "      AND lower(g.name) NOT IN (lower(%1:s), lower(%2:s))) AS \"Роли\"\r\n"
                                              "  FROM people p\r\n"
                                              "  LEFT JOIN xp_personal_file pf ON pf.mid = p.mid\r\n"
                                              " WHERE EXISTS (SELECT 1 FROM teachers t WHERE t.mid = p.mid)\r\n"
                                              "   AND NOT EXISTS (SELECT 1 FROM permission2mid m WHERE m.mid = p.mid AND m.pmid = %0:d)\r\n"
                                              "   AND (pf.mid IS NULL OR pf.workstatus IN (%3:s, %4:s, %5:s))"),
                               {m_roleId, SqlStringLiteral(QStringLiteral("Администратор безопасности информации")),
                                SqlStringLiteral(QStringLiteral("Администраторы безопасности информации")),
                                SqlStringLiteral(ApplyVocabulary(QStringLiteral("Работает"))),
                                SqlStringLiteral(ApplyVocabulary(QStringLiteral("Внешний совместитель"))),
                                SqlStringLiteral(ApplyVocabulary(QStringLiteral("Служебная учётная запись")))});
    // The role's division array is read as text, so {3,7} becomes "3,7" and then s.depid IN (3,7).
    // A role without divisions gives empty text and the filter is left out, since IN () is not
    // valid SQL.
    if (cbOwnDivisions->isChecked()) {
        const QString divisions =
            xp::sqlText(xp::format(QStringLiteral("SELECT array_to_string(sdid, ',') FROM permission_groups WHERE pmid = %d"),
                                   {m_roleId}));
        if (!divisions.isEmpty())
            sql += QStringLiteral("\r\n   AND EXISTS (SELECT 1 FROM vw_staff s WHERE s.mid = p.mid AND s.depid IN (")
                   + xp::SafeKeyList(divisions) + QStringLiteral("))");
    }
    // Stricter than the condition above: membership in any role excludes the person, not just
    // membership in this one.
    if (cbNotAssigned->isChecked())
        sql += QStringLiteral("\r\n   AND NOT EXISTS (SELECT 1 FROM permission2mid m WHERE m.mid = p.mid)");
    return sql + QStringLiteral("\r\n ORDER BY 2");
}

void TxpUsersRoleLinkForm::AddMembersClick()
{
    xp::roles::buildDivisionStruct(xp::roles::DivisionStructTable);
    TForm2 picker(this, CandidatesSQL());
    picker.KeyField = QStringLiteral("mid");
    picker.setWindowTitle(QStringLiteral("Постоянный состав"));
    picker.ShowModal();
    if (!picker.Accepted || picker.SelectedKeys->Count() == 0)
        return;
    // The keys come back as strings and pass through SafeKeyList before they are pasted into IN
    // (...). DISTINCT keeps one membership per person even if several personal files share a mid.
    const QString keys = xp::SafeKeyList(picker.SelectedKeys->toStringList().join(u','));
    dataModule().ExecuteSQL(xp::format(QStringLiteral("INSERT INTO permission2mid (mid, pmid)\r\n"
                                                      "SELECT DISTINCT pf.mid, %0:d FROM xp_personal_file pf\r\n"
                                                      " WHERE pf.mid IN (%1:s)"),
                                       {m_roleId, keys}));
    Refresh();
}

// Compares the member with the current user and asks the database about the role only when they
// are the same person. Without user information the own key counts as 0, which no positive member
// key equals. A NULL is_sec_admin counts as 0 and allows the removal.
bool TxpUsersRoleLinkForm::CheckSelfRemoval(qint32 Mid)
{
    const qint32 me = xpApp().GetUserInfo() ? xpApp().GetUserInfo()->Mid : 0;
    if (Mid != me)
        return true;
    if (xp::sqlInt(xp::format(QStringLiteral("SELECT coalesce(is_sec_admin, 0) FROM permission_groups WHERE pmid = %d"),
                              {m_roleId}))
        == 0)
        return true;
    ShowWarning(QStringLiteral("Нельзя удалить самого себя из данной роли."));
    return false;
}

void TxpUsersRoleLinkForm::DeleteMembersClick()
{
    TxpGridEhDataSourse *source = DataSource();
    const int count = source->SelectedCount();
    if (count == 0 || !ConfirmYesNo(QStringLiteral("Удалить выделенные записи?")))
        return;
    // The keys are copied out first and the deletes run as one script. With 5 and 9 selected by
    // user 9 in a security administrator role, the script deletes 5 and a warning is shown for 9.
    // If no row passes, nothing is executed.
    QList<qint32> members;
    for (int i = 0; i < count; ++i)
        members << source->SelectedID(i);
    QString sql;
    for (qint32 mid : members)
        if (CheckSelfRemoval(mid))
            sql += xp::format(QStringLiteral("DELETE FROM permission2mid WHERE pmid = %0:d AND mid = %1:d;\r\n"), {m_roleId, mid});
    if (!sql.isEmpty())
        dataModule().ExecuteSQL(sql);
    Refresh();
}

// Answers for the division column alone, recognised by its title, so a changed alias in
// roleLinkStaffColumns would switch the hints off. The paths are separated by line feeds, which
// gives one path per line.
QString TxpUsersRoleLinkForm::DataHint(int Record, const TColumnEh *Column) const
{
    const xp::MemTable *table = DataSource()->MemTable();
    if (!Column || !table || Record < 0 || Column->Title() != QStringLiteral("Подразделение"))
        return QString();
    const int paths = table->indexOfField(RoleLinkPathColumn);
    return paths < 0 ? QString() : table->text(Record, paths);
}

bool TxpUsersRoleLinkForm::eventFilter(QObject *Watched, QEvent *E)
{
    if (Watched == DataGrid->viewport() && E->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(E);
        const QModelIndex at = DataGrid->indexAt(help->pos());
        if (at.isValid()) {
            // The grid shows a proxy model, so the cell is mapped to the source before the record
            // is looked up; otherwise a sorted or filtered grid would show another person's paths.
            const QModelIndex source = DataGrid->proxy()->mapToSource(at);
            const QString hint = DataHint(xp::MemTable::recordOf(source), DataGrid->Column(source.column()));
            if (!hint.isEmpty()) {
                QToolTip::showText(help->globalPos(), hint, DataGrid->viewport());
                // True ends the handling of the event here. An empty hint or a spot outside the
                // cells goes on to the base class.
                return true;
            }
        }
    }
    return TxpLookForm::eventFilter(Watched, E);
}
