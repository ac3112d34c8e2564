// The learner's education history on "Обучение": his movements between
// study groups and between the subgroups of disciplines, their dialogs and
// the checks before a deletion, the current group's fields and the
// snapshot of the history.
#include "xpKadryEditFormUnit.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "Format.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "personnel/educationframeunit.h"
#include "xpGroupUserTransfer2EditFormUnit.h"
#include "xpGroupUserTransferEditFormUnit.h"
#include "xpMessageUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QTabWidget>

#include <optional>

namespace {

// A null node or column is skipped silently, so callers can pass the result of Add() or
// GetFocusedNode() without a test of their own.
void historyCell(TcxTreeListNode *Node, TcxTreeListColumn *Column, const QVariant &Value)
{
    if (Node && Column)
        Node->setValue(Column->ItemIndex(), Value);
}

// For a null node or column the result is an empty QVariant, which reads as 0 with toInt() and as
// empty text with toString(). Callers treat 0 as "no group" or "no key".
QVariant historyCellValue(TcxTreeListNode *Node, TcxTreeListColumn *Column)
{
    return Node && Column ? Node->getValue(Column->ItemIndex()) : QVariant();
}

// The grid's Tag: its reload mark, a property of the grid (0 when unset).
int gridTag(const QObject *Grid)
{
    return Grid->property("Tag").toInt();
}

// An unknown name gives the same empty value as a null field, so a misspelt alias shows as a blank
// column and not as an error. Date-times are cut to the day: 2024-09-01 08:30 becomes 2024-09-01.
QVariant historyField(TqdmQuery *Q, const char *Name)
{
    const TField *f = Q->FindField(QString::fromLatin1(Name));
    if (!f || f->IsNull())
        return QVariant();
    return f->DataType() == ftDate || f->DataType() == ftDateTime ? QVariant(f->AsDateTime().date()) : f->AsVariant();
}

// The group with its course in a school year, else the free text.
QString historyGroupText(const char *Alias, const char *Year)
{
    // The first hit wins: the movement's own text, then the group's name with its course in the
    // given year, such as "A(2-й курс)", then the bare group name. Alias is "from" or "to" and is
    // pasted into the column and table names, so the surrounding query must define gut, g_from and
    // g_to.
    return xp::format(QStringLiteral("coalesce(nullif(gut.group_%0:s_text, ''), (select gh.name || '(' || "
                                     "gh.year::character varying || '-й курс)' from group_history gh where gh.gid = "
                                     "gut.group_%0:s and gh.school_year = %1:s), g_%0:s.name)"),
                      {QString::fromLatin1(Alias), QString::fromLatin1(Year)});
}

} // namespace

// Serves both the full list and the re-reading of one row, which differ in Condition, a piece of
// SQL over gut. The lateral join works out the school year once for the other columns. For a
// movement of type 1 from group 12 to group 12, to_year is the first year starting on or after the
// end of that year, or the same year if there is none. The order, newest first and then by key,
// matters to LoadGroupHistory, which walks the rows backwards.
QString TxpKadryEditForm::GroupHistorySQL(const QString &Condition)
{
    // sy: the movement's school year (its own, else the year of its date);
    // the "to" year is the next one for a next-course transfer of a group to itself.
    return QStringLiteral(
               "select x.*, case when x.type_id < 0 then null else (select name from school_year where xp_key = "
               "x.from_year) end as transfer_year from (select gut.xp_key, gut.xp_date, st.name as status, "
               "st.type_id, y.sy as from_year, case when st.type_id = 1 and gut.group_from = gut.group_to and "
               "gut.group_to > 0 then coalesce((select n.xp_key from school_year n, school_year c where c.xp_key = "
               "y.sy and n.begdate >= c.enddate order by n.begdate limit 1), y.sy) else y.sy end as to_year, "
               "coalesce(o.ordernum, gut.prikaz) as prikaz, ") +
           historyGroupText("from", "y.sy") + QStringLiteral(" as g_from, ") + historyGroupText("to", "y.sy") +
           QStringLiteral(
               " as g_to, gut.group_to as g_to_id, gut.group_from as g_from_id from groupuser_transfer gut left join "
               "xp_status st on st.xp_key = gut.xp_status left join orders o on o.idorder = gut.order_id left join "
               "groupname g_from on g_from.gid = gut.group_from left join groupname g_to on g_to.gid = gut.group_to "
               "cross join lateral (select coalesce(nullif(gut.transfer_year, 0), (select min(s.xp_key) from "
               "school_year s where gut.xp_date between s.begdate and s.enddate)) as sy) y where ") +
           Condition + QStringLiteral(") x order by x.xp_date desc, x.xp_key desc");
}

// Used for a full load and for the one row refreshed after a dialog, so both show the same cells.
// The names must match the aliases in GroupHistorySQL, because historyField returns an empty value
// for a name it can't find.
void TxpKadryEditForm::groupHistoryRow(TcxTreeListNode *Node, TqdmQuery *Q)
{
    historyCell(Node, LerningIDColumn, historyField(Q, "xp_key"));
    historyCell(Node, TransDateColumn, historyField(Q, "xp_date"));
    historyCell(Node, TransYearColumn, historyField(Q, "transfer_year"));
    historyCell(Node, ResultColumn, historyField(Q, "status"));
    historyCell(Node, YearFromIDColumn, historyField(Q, "from_year"));
    historyCell(Node, YearToIDColumn, historyField(Q, "to_year"));
    historyCell(Node, GroupFromColumn, historyField(Q, "g_from"));
    historyCell(Node, GroupToColumn, historyField(Q, "g_to"));
    historyCell(Node, GroupToIDColumn, historyField(Q, "g_to_id"));
    historyCell(Node, GroupFromIDColumn, historyField(Q, "g_from_id"));
    historyCell(Node, PrikazColumn, historyField(Q, "prikaz"));
}

// Reloads the study-group movements, then fills in the group for rows that have none of their own.
// Any nonzero Tag on the grid stops the reload and keeps the rows on screen, among them those
// marked 1 for SaveGroupHistorySnapshot.
void TxpKadryEditForm::LoadGroupHistory()
{
    if (gridTag(LerningGrid) != 0)
        return;
    LerningGrid->Clear();
    // A cid of -1 marks a study-group movement, and other values belong to a discipline's
    // subgroups. With a PersonId of 0 the mid > 0 condition leaves the list empty.
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(GroupHistorySQL(
        QStringLiteral("gut.mid > 0 and gut.mid = ") + QString::number(PersonId) + QStringLiteral(" and gut.cid = -1")));
    for (q->First(); !q->Eof(); q->Next())
        groupHistoryRow(LerningGrid->Add(), q.get());
    // From the oldest: a status change inside a group shows the group it is in.
    qint32 current = 0;
    // The rows are newest first, so going from the last node upwards follows time. An enrolment
    // into group 12 sets current to 12, a later status change without groups then gets 12 on both
    // sides, and a leaving from 12 sets current back to 0 for the rows after it.
    for (TcxTreeListNode *n = LerningGrid->GetLastNode(); n; n = n->GetPrevSibling()) {
        const qint32 to = historyCellValue(n, GroupToIDColumn).toInt();
        const qint32 from = historyCellValue(n, GroupFromIDColumn).toInt();
        // The target is tested before the source because a transfer from 12 to 15 has both, and
        // the learner is in 15 afterwards.
        if (to > 0) {
            current = to;
            continue;
        }
        if (from > 0) {
            current = 0;
            continue;
        }
        historyCell(n, GroupFromIDColumn, current);
        historyCell(n, GroupToIDColumn, current);
        if (current <= 0)
            continue;
        // Each side is completed with its own school year, since from_year and to_year can differ
        // and the group's course differs with them.
        for (auto [column, year] : {std::pair{GroupFromColumn, YearFromIDColumn}, std::pair{GroupToColumn, YearToIDColumn}}) {
            const QString text = historyCellValue(n, column).toString();
            const QVariant schoolYear = historyCellValue(n, year);
            // A text that already ends in the course was resolved by the main query, and without a
            // school year there is no course to look up.
            if (text.contains(QStringLiteral("-й курс)")) || schoolYear.isNull() || schoolYear.toInt() <= 0)
                continue;
            QString completed;
            // If group_history has no entry for this group and year, coalesce returns the text
            // already in the cell, so the cell doesn't lose what it shows.
            dataModule().GetStringFromSQL(
                completed, xp::format(QStringLiteral("select coalesce((select gh.name || '(' || gh.year::character "
                                                     "varying || '-й курс)' \r\nfrom group_history gh where "
                                                     "gh.school_year=%0:d and gh.gid=%1:d ), \r\n%2:s) "),
                                      {schoolYear.toInt(), current, SqlStringLiteral(text)}));
            historyCell(n, column, completed);
        }
    }
    LerningGrid->UpdateView();
    LerningGrid->setProperty("Tag", 0);
}

QString TxpKadryEditForm::SubgroupHistorySQL(const QString &Condition)
{
    return QStringLiteral(
               "select gut.xp_key, gut.xp_date, c.title, c.cid, coalesce(nullif(gut.group_from_text, ''), g_from.name) "
               "as g_from, coalesce(nullif(gut.group_to_text, ''), g_to.name) as g_to, "
               "xp_fget_group_name(g_from.owner_gid, sy.xp_key) as class_from, xp_fget_group_name(g_to.owner_gid, "
               "sy.xp_key) as class_to, gut.group_to as g_to_id from groupuser_transfer gut left join courses c on "
               "c.cid = gut.cid left join groupname g_from on g_from.gid = gut.group_from left join groupname g_to on "
               "g_to.gid = gut.group_to left join school_year sy on sy.main is null and gut.xp_date between "
               "sy.begdate and sy.enddate where ") +
           Condition + QStringLiteral(" order by gut.xp_date desc, gut.xp_key desc");
}

// The names must match the aliases in SubgroupHistorySQL, or the cell stays empty. YearColumn2
// receives the movement's full date, not a year.
void TxpKadryEditForm::subgroupHistoryRow(TcxTreeListNode *Node, TqdmQuery *Q)
{
    historyCell(Node, LerningIDColumn2, historyField(Q, "xp_key"));
    historyCell(Node, YearColumn2, historyField(Q, "xp_date"));
    historyCell(Node, CourseColumn2, historyField(Q, "title"));
    historyCell(Node, CIDColumn2, historyField(Q, "cid"));
    historyCell(Node, GroupColumn2, historyField(Q, "g_from"));
    historyCell(Node, GroupToColumn2, historyField(Q, "g_to"));
    historyCell(Node, ClassColumn2, historyField(Q, "class_from"));
    historyCell(Node, ClassToColumn2, historyField(Q, "class_to"));
    historyCell(Node, GroupToIDColumn2, historyField(Q, "g_to_id"));
}

// Obeys the Tag of its own grid, independently of the group list. The condition cid <> -1 also
// drops rows whose cid is null, since a comparison with null is not true.
void TxpKadryEditForm::LoadSubgroupHistory()
{
    if (gridTag(LerningGrid2) != 0)
        return;
    LerningGrid2->Clear();
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(SubgroupHistorySQL(
        QStringLiteral("gut.mid = ") + QString::number(PersonId) + QStringLiteral(" and gut.cid <> -1")));
    for (q->First(); !q->Eof(); q->Next())
        subgroupHistoryRow(LerningGrid2->Add(), q.get());
}

// Sets the three edit buttons for the page shown. They are allowed if the table is writable, the
// page is not DebtPage and the role has the full right to that page's object. Group and subgroup
// movements have separate rights, so this has to run on a change of page.
void TxpKadryEditForm::LerningPageControlChange()
{
    QWidget *page = LerningPageControl->currentWidget();
    const QString object =
        page == ClassPage ? QStringLiteral("Распределение по группам") : QStringLiteral("Распределение по подгруппам");
    const bool allowed = !Table->ReadOnly && page != DebtPage &&
                         GetAccess(QStringLiteral("Режимы"), object).compare(QStringLiteral("Полный"), Qt::CaseInsensitive) == 0;
    // The casts bring the three buttons to one pointer type, without which the braced list has no
    // common element type.
    for (QWidget *b : {static_cast<QWidget *>(LerningAddButton), static_cast<QWidget *>(LerningEditButton),
                       static_cast<QWidget *>(LerningDeleteButton)})
        enableByRule(b, allowed);
}

// Goes through the button and not straight to the dialog, so a double click is bound by the same
// access rule that LerningPageControlChange applied to the button.
void TxpKadryEditForm::LerningGridDblClick()
{
    if (LerningEditButton->isEnabled())
        LerningEditButton->click();
}

// Works as in the group list: the button's enabled state decides whether the row can be opened.
void TxpKadryEditForm::LerningGrid2DblClick()
{
    if (LerningEditButton->isEnabled())
        LerningEditButton->click();
}

// Starts a new movement, with key 0, for the page shown. Any page other than ClassPage leads to
// the subgroup dialog, so the button has to stay disabled on pages without movements.
void TxpKadryEditForm::LerningAddButtonClick()
{
    QString status;
    // The status is asked for a date far in the future, so movements dated after today count as
    // well. A graduation entered in advance already blocks new rows.
    dataModule().GetStringFromSQL(status, QStringLiteral("select xp_fget_student_statustype_to_date(") +
                                              QString::number(PersonId) +
                                              QStringLiteral(", to_date('2099-12-31', 'YYYY-MM-DD')) as F;"));
    if (status == QStringLiteral("Выпуск")) {
        ShowWarning(QStringLiteral("Существуют запись со статусом \"Выпуск\". Новые записи нельзя создавать."));
        return;
    }
    if (LerningPageControl->currentWidget() == ClassPage)
        EditGroupMovement(0);
    else
        EditSubgroupMovement(0);
    // EditGroupMovement adds just the one row. The reload puts it in date order and fills in the
    // groups of rows that have none.
    LoadGroupHistory();
}

// Edits the movement in the focused row of the page shown, found by the key in its hidden or
// visible id column. Without a focused row no dialog opens, though the group list is still
// reloaded.
void TxpKadryEditForm::LerningEditButtonClick()
{
    if (LerningPageControl->currentWidget() == ClassPage) {
        if (TcxTreeListNode *n = LerningGrid->GetFocusedNode())
            EditGroupMovement(historyCellValue(n, LerningIDColumn).toInt());
    } else if (LerningPageControl->currentWidget() == SubGroupPage) {
        if (TcxTreeListNode *n = LerningGrid2->GetFocusedNode())
            EditSubgroupMovement(historyCellValue(n, LerningIDColumn2).toInt());
    }
    LoadGroupHistory();
}

// Runs the group movement dialog; Key 0 adds a movement, any other value edits that one. After
// acceptance it may move the current education into the previous one, then refreshes the grid row
// and the current group's fields, and as the last step may save the form.
void TxpKadryEditForm::EditGroupMovement(qint32 Key)
{
    auto dialog = std::make_unique<TxpGroupUserTransferEditForm>(this);
    dialog->ID = QVariant(Key);
    dialog->Mid = PersonId;
    // The learner's birthday, when known, is the lower limit for the movement's date.
    TField *born = Table->FindField(QStringLiteral("Birthday"));
    if (born && !born->IsNull())
        dialog->setEarliestDate(born->AsDateTime().date());
    // The foreign mark, the status types "1,2,3" and the personal file's own
    // mark go along; the dialog takes them and does not use them.
    dialog->setProperty("ForeignCitizen", foreigncitizenEdit && foreigncitizenEdit->isChecked() ? 1 : 0);
    dialog->setProperty("StatusTypes", QStringLiteral("1,2,3"));
    dialog->setProperty("FromPersonalFile", true);
    // A learner's history starts with an enrolment.
    dialog->EnrolmentFirst = true;
    dialog->ShowModal();
    if (!dialog->Accepted)
        return;
    // The answers are the usual dialog codes, 6 for Yes and 7 for No. Starting at 7 lets every
    // other kind of movement pass as if No had been chosen, without a question.
    int answer = 7;
    if (dialog->StatusType == QStringLiteral("Выпуск") || dialog->StatusType == QStringLiteral("Отчисление"))
        answer = int(ConfirmYesNoCancel(QStringLiteral(
            "Обновить информацию о последнем месте обучения?\r\n\r\nДля выполнения операции текущее место обучения "
            "будет перенесено в сведения о последнем месте обучения, внесенные изменения будут сохранены, а окно "
            "редактирования личного дела будет закрыто.\r\n\r\nПродолжить?")));
    // Cancel, or any other code, skips the education move, the refresh of the current group and
    // the saving. The callers reload the list after this method in any case.
    if (answer != 6 && answer != 7)
        return;
    if (answer == 6)
        MoveCurrentEducation();
    // For a new movement the key is known from the dialog alone. If its ID can't be read as a
    // number, the key passed in is used.
    const qint32 saved = VarToIntDef(dialog->ID, Key);
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        GroupHistorySQL(QStringLiteral("gut.xp_key = ") + QString::number(saved)));
    if (!q->Eof()) {
        // When editing, the focused node is still the row the dialog was opened for, since the
        // dialog is modal. A new movement gets a row of its own, which is then focused.
        TcxTreeListNode *node = Key == 0 ? LerningGrid->Add() : LerningGrid->GetFocusedNode();
        if (node) {
            groupHistoryRow(node, q.get());
            if (Key == 0)
                LerningGrid->SetFocusedNode(node);
        }
    }
    LoadCurrentGroupInfo();
    // Comes last, so that the field changes made by MoveCurrentEducation are included. The
    // question above tells the user that the form closes after this, so steps that need the open
    // form belong before it.
    if (answer == 6)
        SaveButtonClick();
}

// Follows EditGroupMovement without the education question and the current group refresh, since a
// subgroup movement changes neither. Key 0 again means a new movement.
void TxpKadryEditForm::EditSubgroupMovement(qint32 Key)
{
    auto dialog = std::make_unique<TxpGroupUserTransfer2EditForm>(this);
    dialog->ID = QVariant(Key);
    dialog->Mid = PersonId;
    dialog->setProperty("StatusTypes", QStringLiteral("1,2,3"));
    dialog->ShowModal();
    if (!dialog->Accepted)
        return;
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        SubgroupHistorySQL(QStringLiteral("gut.xp_key = ") + QString::number(VarToIntDef(dialog->ID, Key))));
    // If the movement can't be read back, the grid is left as it was and no empty row is added.
    if (q->Eof())
        return;
    TcxTreeListNode *node = Key == 0 ? LerningGrid2->Add() : LerningGrid2->GetFocusedNode();
    if (!node)
        return;
    subgroupHistoryRow(node, q.get());
    if (Key == 0)
        LerningGrid2->SetFocusedNode(node);
}

namespace {

// A lesson's day: the week's start plus its day of the week, less one and
// less the week's first day (the start date's weekday, Monday 0, without one).
const char *const historyLessonDate =
    "(w.wstart_date + s.day_of_week - 1 - coalesce(w.day_start, weekday(w.wstart_date)))";

} // namespace

// Returns the reason why the group movement may not be deleted, or an empty string if it may. The
// checks run in order and the first hit is reported, so the user is shown one obstacle at a time.
// Records dated on or after the movement count as depending on it.
QString TxpKadryEditForm::GroupMovementRefusal(qint32 Key)
{
    TxpDataModule &dm = dataModule();
    // This is SQL text, not a value: the subquery is pasted into the conditions below, so the
    // database compares dates itself and no date has to be formatted here.
    const QString x = xp::format(QStringLiteral("(select xp_date from groupuser_transfer where xp_key = %d)"), {Key});
    const auto count = [&dm](const QString &SQL) {
        qint32 n = 0;
        dm.GetRowFromSQL(SQL, {&n});
        return n;
    };
    // The optional separates "no such grade" from "a grade whose course has no title". The latter
    // gives an empty text, turned from null by coalesce, and still blocks the deletion.
    const auto title = [&dm](const QString &SQL) {
        const std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(SQL);
        return q->Eof() ? std::optional<QString>() : std::optional<QString>(q->Fields()[0]->AsString());
    };
    // Just strictly later movements count. With movements on 1 September and 1 October, the
    // October one can go and the September one is refused; two on the same day don't block each
    // other.
    if (count(xp::format(QStringLiteral("select count(*) from groupuser_transfer where mid = %d and cid = -1 and "
                                        "xp_date > %s"),
                         {PersonId, x})) > 0)
        return QStringLiteral("Существуют записи с более поздней датой. Удалить можно только запись с последней датой.");
    // g is the target group and f the source group, with 0 for a missing one. The checks below are
    // chosen by these two values.
    qint32 g = 0, f = 0;
    dm.GetRowFromSQL(xp::format(QStringLiteral("select coalesce(group_to, 0), coalesce(group_from, 0) from "
                                               "groupuser_transfer where xp_key = %d"),
                                {Key}),
                     {&g, &f});
    // Looks for subgroup movements into subgroups owned by the target group, from the same day on.
    // They would be left without their study group if it were taken away first.
    if (count(xp::format(QStringLiteral("select count(*) from groupuser_transfer t join groupname sg on sg.gid = "
                                        "t.group_to where t.mid = %d and t.cid <> -1 and sg.owner_gid = %d and "
                                        "t.xp_date >= %s"),
                         {PersonId, g, x})) > 0)
        return QStringLiteral("Существуют записи по подгруппам по этой группе. Удалите сначала их.");
    // A movement without a target, such as a leaving, put the learner into no group, so there are
    // no grades in that group to protect.
    if (g <= 0)
        return QString();
    // Journal grades of the group and its subgroups from the movement's day on. For the lesson
    // date, take a week starting on a Monday with no day_start: day_of_week 3 gives start + 3 - 1
    // - 0, the Wednesday. If the week starts on a Wednesday, weekday is 2 and the same lesson
    // gives start + 3 - 1 - 2, again that Wednesday.
    if (const auto t = title(xp::format(
            QStringLiteral("select coalesce(c.title, '') from qdm_sh_grades gr join qdm_schedule s on s.sheid = "
                           "gr.sheid join qdm_weeks w on w.week_id = gr.week_id left join courses c on c.cid = s.cid "
                           "where gr.student_mid = %d and (s.gid = %d or s.gid in (select gid from groupname where "
                           "owner_gid = %d)) and %s >= %s order by 1 limit 1"),
            {PersonId, g, g, QString::fromLatin1(historyLessonDate), x})))
        return QStringLiteral("Удаление запрещено! Существуют текущие оценки по этой группе (") + *t + QStringLiteral(").");
    // Term grades are matched by person and date, not by group. A term counts if it ends on or
    // after the movement, so the term in which the movement falls is included. term_end is held as
    // text and has to be converted before it can be compared.
    if (const auto t = title(xp::format(
            QStringLiteral("select coalesce(c.title, '') from term_grades tg join terms t on t.trmid = tg.trmid left "
                           "join courses c on c.cid = tg.cid where tg.mid = %d and to_date(t.term_end, 'dd.mm.yyyy') "
                           ">= %s order by 1 limit 1"),
            {PersonId, x})))
        return QStringLiteral("Удаление запрещено! Существуют итоговые оценки по этой группе (") + *t + QStringLiteral(").");
    // With a source group the movement is a transfer and the checks end here. The ones below, on
    // the individual schedule and additional education, apply to an entry from no group, whose
    // deletion takes away the learner's enrolment itself.
    if (f > 0)
        return QString();
    if (const auto t = title(xp::format(
            QStringLiteral("select coalesce(c.title, '') from qdm_ind_sh_grades gr join qdm_schedule_students s on "
                           "s.sheid = gr.sheid join qdm_weeks w on w.week_id = gr.week_id left join courses c on c.cid "
                           "= s.cid where gr.student_mid = %d and %s >= %s order by 1 limit 1"),
            {PersonId, QString::fromLatin1(historyLessonDate), x})))
        return QStringLiteral("Удаление запрещено! Существуют оценки по инд. расписанию по этой группе (") + *t +
               QStringLiteral(").");
    // The same rule as for ordinary term grades, applied to the grades of the individual schedule:
    // the term's end date decides.
    if (const auto t = title(xp::format(
            QStringLiteral("select coalesce(c.title, '') from qdm_ind_term_grades tg join terms t on t.trmid = "
                           "tg.trmid left join courses c on c.cid = tg.cid where tg.mid = %d and to_date(t.term_end, "
                           "'dd.mm.yyyy') >= %s order by 1 limit 1"),
            {PersonId, x})))
        return QStringLiteral("Удаление запрещено! Существуют итоговые оценки по инд. расписанию по этой группе (") + *t +
               QStringLiteral(").");
    if (count(xp::format(QStringLiteral("select count(*) from xp_group_transfer where mid = %d and xp_date >= %s"),
                         {PersonId, x})) > 0)
        return QStringLiteral("Удаление запрещено! Существуют зачисления в группах по Доп. образованию");
    return QString();
}

// Builds the statements for deleting a group movement and leaves running them to the caller, which
// puts them in one transaction. The status and the source group are read here, while the movement
// still exists.
QStringList TxpKadryEditForm::GroupMovementDeletion(qint32 Key)
{
    qint32 status = 0, f = 0;
    dataModule().GetRowFromSQL(xp::format(QStringLiteral("select coalesce(xp_status, 0), coalesce(group_from, 0) from "
                                                         "groupuser_transfer where xp_key = %d"),
                                          {Key}),
                               {&status, &f});
    QStringList text;
    // Only the study-group row goes back to the source group.
    if (status == 2)
        text << QStringLiteral("UPDATE groupuser SET gid= ") + QString::number(f) + QStringLiteral(" WHERE mid = ") +
                    QString::number(PersonId) + QStringLiteral(" AND coalesce(cid, -1) = -1");
    // The learner's dismissed_people rows are removed whatever the status of the deleted movement,
    // so undoing a leaving also takes away the mark of it.
    text << QStringLiteral("DELETE FROM groupuser_transfer WHERE xp_key = ") + QString::number(Key)
         << QStringLiteral("DELETE FROM  dismissed_people WHERE mid = ") + QString::number(PersonId);
    return text;
}

// The subgroup counterpart of GroupMovementRefusal, with an empty string again meaning that the
// deletion is allowed. It has two checks: later movements, then grades.
QString TxpKadryEditForm::SubgroupMovementRefusal(qint32 Key)
{
    TxpDataModule &dm = dataModule();
    const QString x = xp::format(QStringLiteral("(select xp_date from groupuser_transfer where xp_key = %d)"), {Key});
    qint32 later = 0;
    // The comparison stays inside one discipline: a later movement in another discipline doesn't
    // block this one.
    dm.GetRowFromSQL(xp::format(QStringLiteral("select count(*) from groupuser_transfer where mid = %d and cid = "
                                               "(select cid from groupuser_transfer where xp_key = %d) and xp_date > %s"),
                                {PersonId, Key, x}),
                     {&later});
    if (later > 0)
        return QStringLiteral(
            "Существуют записи с более поздней датой по этой дисциплине. Удалить можно только запись с последней датой.");
    // Looks for journal grades of the movement's discipline in its target subgroup, dated by
    // lesson from the movement's day on. A movement without a target subgroup finds nothing here
    // and can be deleted.
    const std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(xp::format(
        QStringLiteral("select coalesce(c.title, '') from groupuser_transfer gut join qdm_schedule s on s.cid = gut.cid "
                       "and s.gid = gut.group_to join qdm_sh_grades gr on gr.sheid = s.sheid and gr.student_mid = %d "
                       "join qdm_weeks w on w.week_id = gr.week_id left join courses c on c.cid = s.cid where "
                       "gut.xp_key = %d and coalesce(gut.group_to, 0) > 0 and %s >= gut.xp_date order by 1 limit 1"),
        {PersonId, Key, QString::fromLatin1(historyLessonDate)}));
    if (!q->Eof())
        return QStringLiteral("Удаление запрещено! Существуют текущие оценки с более поздней датой (") +
               q->Fields()[0]->AsString() + QStringLiteral(").");
    return QString();
}

// Asks for confirmation, then checks for a refusal, then deletes, so the database checks run only
// for a deletion the user really wants. On pages other than the two lists it does nothing.
void TxpKadryEditForm::LerningDeleteButtonClick()
{
    const bool groups = LerningPageControl->currentWidget() == ClassPage;
    if (!groups && LerningPageControl->currentWidget() != SubGroupPage)
        return;
    TcxTreeList *grid = groups ? LerningGrid : LerningGrid2;
    TcxTreeListNode *node = grid->GetFocusedNode();
    if (!node || !ConfirmYesNo(QStringLiteral("Удалить запись?")))
        return;
    // Each list keeps its movement key in a column of its own, so the column has to be chosen
    // along with the grid.
    const qint32 key = historyCellValue(node, groups ? LerningIDColumn : LerningIDColumn2).toInt();
    const QString refusal = groups ? GroupMovementRefusal(key) : SubgroupMovementRefusal(key);
    if (!refusal.isEmpty()) {
        ShowWarning(refusal);
        return;
    }
    if (groups) {
        // One transaction: a failure leaves the membership and the movement as they were.
        TxpTransaction::RunBatch(dataModule(), GroupMovementDeletion(key));
        LoadGroupHistory();
        // The batch may have put the learner back into the source group, so the fields of the
        // current group are read again as well.
        LoadCurrentGroupInfo();
    } else {
        // A subgroup deletion is a single statement that affects no other row of the list, so
        // removing the node is enough and no reload is needed.
        dataModule().ExecuteSQL(QStringLiteral("DELETE FROM groupuser_transfer WHERE xp_key = ") + QString::number(key));
        node->Delete();
    }
}

// Shows the learner's present study group with its department, faculty, profession, programme and
// training direction, as recorded in groupuser and not as derived from the list of movements.
void TxpKadryEditForm::LoadCurrentGroupInfo()
{
    // Cleared first, so that the early returns below leave blanks and not the data of an earlier
    // group.
    for (TcxTextEdit *e : CurrentGroupFields())
        e->clear();
    TxpDataModule &dm = dataModule();
    QString gid;
    // A null cid counts as -1, the mark of a study group, so that older or newer ways of marking
    // the row are both found and subgroup rows are left out.
    dm.GetStringFromSQL(gid, QStringLiteral("SELECT gid FROM groupuser WHERE mid = ") + QString::number(PersonId) +
                                 QStringLiteral(" AND coalesce(cid, -1) = -1"));
    if (gid.isEmpty())
        return;
    // The left joins keep the group's row even if its department or profession is missing, and
    // those fields then stay blank. The faculty is the group's own if it has one, else the faculty
    // of its department.
    const std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT g.name AS grp, c.\"ShortName\" AS cathedra, coalesce(f.\"ShortName\", cf.\"ShortName\") "
                       "AS faculty, left(concat_ws(' ', mp.code, mp.shortname, mp.name), 250) AS profession, ps.name "
                       "AS program, left(concat_ws(' ', td.training_index, td.training_direct), 150) AS training, "
                       "mp.mpid IS NOT NULL AS has_profession, td.training_direct_id IS NOT NULL AS has_training\r\n"
                       "FROM groupname g\r\nLEFT JOIN cathedras c ON c.idcathedra = g.idcathedra\r\nLEFT JOIN faculty f "
                       "ON f.idfaculty = g.idfaculty\r\nLEFT JOIN faculty cf ON cf.idfaculty = c.faculty\r\nLEFT JOIN "
                       "militaryprofession mp ON mp.mpid = g.f_militaryprofession\r\nLEFT JOIN edu_direction ed ON "
                       "ed.edu_direct_id = mp.edu_direct_id\r\nLEFT JOIN preparation_structure ps ON ps.ps_id = "
                       "ed.program_level\r\nLEFT JOIN training_directions td ON td.training_direct_id = "
                       "ed.training_direct_id\r\nWHERE g.gid = %s"),
        {gid}));
    if (q->Eof())
        return;
    const auto text = [&](const char *Name) { return q->FieldByName(QString::fromLatin1(Name))->AsString(); };
    edtCurGroup->setText(text("grp"));
    edtCurCathedra->setText(text("cathedra"));
    edtCurFaculty->setText(text("faculty"));
    // concat_ws gives an empty string, not null, when its parts are null, so a separate flag tells
    // whether a profession was joined at all. The training direction below is handled the same
    // way.
    if (q->FieldByName(QStringLiteral("has_profession"))->AsBoolean())
        edtCurMilitaryProf->setText(text("profession"));
    edtCurEduProgram->setText(text("program"));
    if (q->FieldByName(QStringLiteral("has_training"))->AsBoolean())
        edtCurTraining->setText(text("training"));
}

// The one list of the fields that LoadCurrentGroupInfo clears. A field filled there but missing
// here would keep the text of the previous group.
QList<TcxTextEdit *> TxpKadryEditForm::CurrentGroupFields() const
{
    return {edtCurGroup, edtCurCathedra, edtCurFaculty, edtCurMilitaryProf, edtCurEduProgram, edtCurTraining};
}

// Builds one script that replaces the learner's stored history: a DELETE, then an INSERT for each
// row of the grid. The rows come from the grid and not from the movements table, so group names
// filled in by LoadGroupHistory go in as shown. An empty grid leaves just the DELETE and so
// empties the snapshot.
QString TxpKadryEditForm::GroupHistorySnapshotSQL()
{
    QString text = QStringLiteral("DELETE FROM xp_personal_file_perevod WHERE mid = ") + QString::number(PersonId) +
                   QStringLiteral(";");
    for (TcxTreeListNode *n = LerningGrid->GetFirstNode(); n; n = n->GetNextSibling()) {
        const QDate date = historyCellValue(n, TransDateColumn).toDate();
        // The group stored with a movement is the one the learner came from; the target group is
        // not written. A row without a valid date is kept, with NULL as its date.
        text += xp::format(QStringLiteral("\r\nINSERT INTO xp_personal_file_perevod (mid, \"Year\", \"Result\", "
                                          "\"Klass\", \"Prikaz\") VALUES (%d, %s, %s, %s, %s);"),
                           {PersonId, date.isValid() ? SqlDateLiteral(date) : QStringLiteral("NULL"),
                            SqlStringLiteral(historyCellValue(n, ResultColumn).toString()),
                            SqlStringLiteral(historyCellValue(n, GroupFromColumn).toString()),
                            SqlStringLiteral(historyCellValue(n, PrikazColumn).toString())});
    }
    return text;
}

// Writes the snapshot only while the grid's Tag is 1. LoadGroupHistory reloads only at 0, so the
// rows of a marked grid are not replaced before they are written here.
void TxpKadryEditForm::SaveGroupHistorySnapshot()
{
    if (gridTag(LerningGrid) != 1)
        return;
    dataModule().ExecuteSQL(GroupHistorySnapshotSQL());
}

// Turns the current education into a row of the previous education and then fills the current
// fields for the education that has just ended. The order is copy, clear, fill: clearing earlier
// would lose the old values, and clearing later would wipe the new ones. The changes stay in the
// table's edit buffer and the frame's grid; EditGroupMovement saves the form afterwards.
void TxpKadryEditForm::MoveCurrentEducation()
{
    TxpDataModule &dm = dataModule();
    const auto field = [this](const char *Name) { return Table->FieldByName(QString::fromLatin1(Name)); };
    // Fields can be assigned only in an editing state. A table already being edited or inserted
    // into is left in that state.
    if (Table->State() == dsBrowse)
        Table->Edit();
    // The current education as a row of the previous education.
    EducationFrame1->EnsureLoaded();
    TcxTreeListNode *row = EducationFrame1->EduOsnGrid->Add();
    QString level;
    // The level is held as text on the form but as a key in the grid, so the key is looked up by
    // name, ignoring case and outer spaces. Without a match the cell is left empty.
    dm.GetStringFromSQL(level, xp::format(QStringLiteral("SELECT o.idOkin \r\nFROM okin o \r\nLEFT OUTER JOIN okin_razdel r "
                                                         "ON o.idRazdel = r.idRazdel \r\nWHERE r.Code IN ('30','34') \r\n  "
                                                         "AND UPPER(TRIM(o.\"name\")) = UPPER(TRIM(%s)) "),
                                          {SqlStringLiteral(edtEducationLevel->currentText())}));
    historyCell(row, EducationFrame1->EduOsnObrOKINColumn, level.isEmpty() ? QVariant() : QVariant(level.toInt()));
    if (!field("entrancedate")->IsNull())
        historyCell(row, EducationFrame1->EduOsnStartDateColumn, field("entrancedate")->AsString());
    if (!field("GraduationDate")->IsNull())
        historyCell(row, EducationFrame1->EduOsnEndDateColumn, field("GraduationDate")->AsString());
    if (!field("EducationalSpecialityID")->IsNull())
        historyCell(row, EducationFrame1->EduOsnOKSOColumn, field("EducationalSpecialityID")->AsVariant());
    historyCell(row, EducationFrame1->EduOsnSpecNameColumn, field("EducationalSpeciality")->AsString());
    historyCell(row, EducationFrame1->EduOsnNameColumn, field("EducationalInstitutionName")->AsString());
    historyCell(row, EducationFrame1->EduOsnDocNumColumn, field("GraduationCertificateNumber")->AsString());
    historyCell(row, EducationFrame1->EduOsnMilitaryColumn, cxEduMilitary->isChecked());
    historyCell(row, EducationFrame1->EduOsnCountryColumn, cxEduCountry->currentData());
    historyCell(row, EducationFrame1->EduOsnDocKindColumn, cxEduDocKind->currentData());
    EducationFrame1->SetModified();
    // The values have been copied into the new row by now. EducationalInstitutionName is not in
    // the list because the last line of the method overwrites it.
    for (const char *name : {"EducationLevel", "EducationalSpeciality", "EducationalSpecialityID", "entrancedate",
                             "GraduationDate", "EducationProfile", "GraduationCertificateNumber"})
        field(name)->Clear();
    cxEduMilitary->setChecked(true);
    // Looks for the item whose data is 1, as its position in the list isn't fixed. The loop ends
    // at the first match; without one the index stays -1 and no country is selected.
    int country = -1;
    for (int i = 0; i < cxEduCountry->count() && country < 0; ++i)
        if (cxEduCountry->itemData(i).toInt() == 1)
            country = i;
    cxEduCountry->setCurrentIndex(country);
    cxEduDocKind->setCurrentIndex(-1);
    // The education just completed: the last leaving's source group and its speciality.
    const std::unique_ptr<TqdmQuery> done = dm.CreateDataSetFromSQL(xp::format(
        QStringLiteral(
            "SELECT DISTINCT o.name AS okin_name, td.okso, mp.name AS mp_name \r\nFROM (SELECT gt.group_from FROM "
            "groupuser_transfer gt JOIN xp_status st ON st.xp_key = gt.xp_status JOIN xp_personal_file pf ON pf.mid "
            "= gt.mid WHERE pf.xp_pf_id = %d AND st.\"Type\" IN ('Выпуск', 'Отчисление') ORDER BY gt.xp_key DESC "
            "LIMIT 1) gut \r\nJOIN groupname g ON g.gid = gut.group_from \r\nJOIN militaryprofession mp ON mp.mpid = "
            "g.f_militaryprofession \r\nJOIN qualif_demands qd ON qd.mpid = mp.mpid \r\nJOIN curriculum cu ON "
            "cu.q_demand_id = qd.q_demand_id \r\nJOIN studyyears2curriculum s2c ON s2c.idcurriculum = "
            "cu.idcurriculum AND s2c.syid = g.syid \r\nJOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id "
            "\r\nLEFT JOIN training_directions td ON td.training_direct_id = ed.training_direct_id \r\nLEFT JOIN "
            "preparation_structure ps ON ps.ps_id = ed.program_level \r\nLEFT JOIN okin o ON o.idokin = ps.okin"),
        {VarToIntDef(ID, 0)}));
    // The fields are filled only if the result is unambiguous. DISTINCT merges several curricula
    // that give the same level, code and profession into one row, which is used; if two curricula
    // lead to different values there are two rows, and the fields stay cleared.
    if (done->RecordCount() == 1) {
        done->First();
        if (!done->FieldByName(QStringLiteral("okin_name"))->IsNull()) {
            field("EducationLevel")->SetAsString(done->FieldByName(QStringLiteral("okin_name"))->AsString());
            edtEducation->setText(done->FieldByName(QStringLiteral("okin_name"))->AsString());
        }
        if (!done->FieldByName(QStringLiteral("okso"))->IsNull())
            field("EducationalSpecialityID")->SetAsInteger(done->FieldByName(QStringLiteral("okso"))->AsInteger());
        if (!done->FieldByName(QStringLiteral("mp_name"))->IsNull())
            field("EducationalSpeciality")->SetAsString(done->FieldByName(QStringLiteral("mp_name"))->AsString());
    }
    // The entrance and graduation dates from the latest such movements.
    const auto movementDate = [&](const char *Type) {
        // The order's date is preferred to the movement's own, but the latest movement is chosen
        // by its own date and then by key. No such movement, or a null date, gives an invalid
        // QDate.
        const std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(xp::format(
            QStringLiteral("SELECT coalesce(o.orderdate, gt.xp_date) AS d FROM groupuser_transfer gt JOIN xp_status st "
                           "ON st.xp_key = gt.xp_status LEFT JOIN orders o ON o.idorder = gt.order_id WHERE gt.mid = %d "
                           "AND st.\"Type\" = %s ORDER BY gt.xp_date DESC, gt.xp_key DESC LIMIT 1"),
            {PersonId, SqlStringLiteral(QString::fromUtf8(Type))}));
        return q->Eof() || q->Fields()[0]->IsNull() ? QDate() : q->Fields()[0]->AsDateTime().date();
    };
    QDate entrance = movementDate("Поступление");
    const QDate graduation = movementDate("Выпуск");
    // Keeps the period from running backwards. With a graduation on 2023-06-30 and a later
    // admission on 2023-09-01, the entrance date becomes 2023-06-30.
    if (entrance.isValid() && graduation.isValid() && entrance > graduation)
        entrance = graduation;
    // Both fields were cleared above, so a missing date needs no assignment. DateEntered or
    // DateCleared is called in either case, which keeps the form informed of the field's new
    // state.
    for (auto [name, date] : {std::pair{"entrancedate", entrance}, std::pair{"GraduationDate", graduation}}) {
        if (date.isValid()) {
            field(name)->SetAsDateTime(date.startOfDay());
            DateEntered(QString::fromLatin1(name));
        } else
            DateCleared(QString::fromLatin1(name));
    }
    // Comes after the old name was copied into the grid row above. The education now described
    // took place at this institution, so the application's own name for it replaces the former
    // one.
    field("EducationalInstitutionName")->SetAsString(xpApp().GOUName);
}
