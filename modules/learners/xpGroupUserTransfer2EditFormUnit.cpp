/*
 * Records a learner's move from one subgroup of a course to another as a row of
 * groupuser_transfer. The date drives the rest: it gives the school year and the learner's group,
 * the group gives the courses offered, and the chosen course gives the source and target
 * subgroups. SchoolYear, LearnerGroup and CourseId carry these results from one step to the next,
 * so a change at any step refills the lists after it. The source is worked out from groupuser and
 * can't be picked by hand. ValidateData refuses moves that clash with later transfers or existing
 * grades, and SaveData copies the selected keys and captions into the row.
 */
#include "xpGroupUserTransfer2EditFormUnit.h"

#include "Clock.h"
#include "DataSource.h"
#include "Field.h"
#include "Format.h"
#include "ModuleSql.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpRecordFormControls.h"
#include "xpUtilUnit.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

// The base is built with its deferred tag because a C++ base constructor can't reach this class's
// overrides. The controls must therefore exist before FinishCreate runs.
TxpGroupUserTransfer2EditForm::TxpGroupUserTransfer2EditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

void TxpGroupUserTransfer2EditForm::buildUi()
{
    setObjectName(QStringLiteral("xpGroupUserTransfer2EditForm"));
    Table->SetTableName(QStringLiteral("groupuser_transfer"));
    Table->KeyField = QStringLiteral("xp_key");

    auto *grid = new QGridLayout(ClientPanel);
    int row = 0;
    auto label = [this](const char *Name, const QString &Caption) { return xp::record_form::Label(ClientPanel, Name, Caption); };
    auto combo = [this](const char *Name) { return xp::record_form::FixedListCombo(ClientPanel, Name); };
    // Puts a caption, its editor and an optional second editor on the current grid row, then moves
    // on to the next row.
    auto line = [&](QLabel *Label, QWidget *Editor, QWidget *Second = nullptr) {
        grid->addWidget(Label, row, 0);
        grid->addWidget(Editor, row, 1);
        if (Second)
            grid->addWidget(Second, row, 2);
        ++row;
    };
    Label1 = label("Label1", QStringLiteral("Предмет"));
    CourseEdit = combo("CourseEdit");
    line(Label1, CourseEdit);
    Label2 = label("Label2", QStringLiteral("Дата"));
    DateEdit = xp::record_form::DBDate(ClientPanel, DataSource, "DateEdit", "xp_date");
    DateEdit->setEnabled(false);
    line(Label2, DateEdit);
    Label3 = label("Label3", QStringLiteral("Откуда"));
    GroupFromEdit = combo("GroupFromEdit");
    GroupFromTextEdit = xp::record_form::DBText(ClientPanel, DataSource, "GroupFromTextEdit", "group_from_text");
    line(Label3, GroupFromEdit, GroupFromTextEdit);
    Label3->hide();
    GroupFromEdit->hide();
    // Stays disabled even when shown, since FillSubgroups selects the source from the learner's
    // current membership.
    GroupFromEdit->setEnabled(false);
    Label4 = label("Label4", QStringLiteral("Куда"));
    GroupToEdit = combo("GroupToEdit");
    GroupToTextEdit = xp::record_form::DBText(ClientPanel, DataSource, "GroupToTextEdit", "group_to_text");
    line(Label4, GroupToEdit, GroupToTextEdit);
    // The two caption fields are bound to the row but kept out of sight; SaveData fills them from
    // the combo boxes.
    GroupFromTextEdit->hide();
    GroupToTextEdit->hide();
    // Four rows were added, 0 to 3, so row is 4 here: the empty row below them takes the spare
    // height and the editors stay together at the top.
    grid->setRowStretch(row, 1);

    connect(DateEdit, &QLineEdit::textChanged, this, [this] {
        Guard(QStringLiteral("DateEditPropertiesEditValueChanged"), [this] { DateEditPropertiesEditValueChanged(); });
    });
    CourseEdit->Properties()->setOnEditValueChanged([this](QObject *) {
        Guard(QStringLiteral("CourseEditPropertiesEditValueChanged"), [this] { CourseEditPropertiesEditValueChanged(); });
    });
}

void TxpGroupUserTransfer2EditForm::FormCreate()
{
    TxpEditForm::FormCreate();
}

void TxpGroupUserTransfer2EditForm::FormShow()
{
    TxpEditForm::FormShow();
    SaveButton->setEnabled(!ReadOnly);
    if (ReadOnly)
        setWindowTitle(QStringLiteral("Изменение невозможно! Для изменения удалите и заново создайте перевод."));
}

// An already stored transfer has its course, groups and date frozen; only a new record leaves the
// course and the target open to choice.
void TxpGroupUserTransfer2EditForm::SetAccess()
{
    if (!IsNewRecord())
        for (QWidget *w : {static_cast<QWidget *>(CourseEdit), static_cast<QWidget *>(GroupFromEdit),
                           static_cast<QWidget *>(GroupToEdit), static_cast<QWidget *>(DateEdit)})
            w->setEnabled(false);
    TxpEditForm::SetAccess();
}

// Returns the date of the move, or a null date when the editor holds none. The limit works out as
// 1900-01-09: that day is accepted, while 1900-01-08 counts as empty. Callers test the result with
// isValid.
QDate TxpGroupUserTransfer2EditForm::MoveDate() const
{
    const QDate d = DateEdit->Date();
    // Day numbers below 10 stand for no date.
    if (!d.isValid() || d < QDate(1899, 12, 30).addDays(10))
        return QDate();
    return d;
}

void TxpGroupUserTransfer2EditForm::NewData()
{
    setWindowTitle(QStringLiteral("Новая запись"));
    TxpEditForm::NewData();
    Table->FieldByName(QStringLiteral("mid"))->SetAsInteger(Mid);
    const QDate today = xp::today();
    // Setting the editor can fire the date handler, which looks up the year and group and fills
    // the courses. It queries with the Mid member, not with the field written above.
    DateEdit->setDate(today);
    Table->FieldByName(QStringLiteral("xp_date"))->SetAsDateTime(today.startOfDay());
}

void TxpGroupUserTransfer2EditForm::LoadData()
{
    setWindowTitle(QStringLiteral("Изменение"));
    TxpEditForm::LoadData();
    // Called outright because the date handler refills only when the year or group differs, while
    // the lists must also match the cid and group_to of the row just loaded.
    FillCourses();
}

void TxpGroupUserTransfer2EditForm::DateEditPropertiesEditValueChanged()
{
    // The editor's text can change while no row is open, and the refill reads fields of the table.
    if (!Table->Active())
        return;
    const QString date = SqlDateLiteral(MoveDate());
    // The coalesce around the subselect turns "no such year" into 0, so the comparison below works
    // on plain numbers; the group lookup does the same.
    const qint32 year = xp::sqlInt(
        QStringLiteral("select coalesce((select xp_key from school_year where main is null and ") + date
        + QStringLiteral(" between begdate and enddate limit 1),0) as F"));
    const qint32 group = xp::sqlInt(QStringLiteral("select coalesce((select xp_fget_student_group_to_date(")
                                    + QString::number(Mid) + QLatin1Char(',') + date + QStringLiteral(")),0) as G"));
    // Moving the date within the same year and group leaves the lists and the user's choice alone.
    // Moving from group 31 to group 32 in the same year refills them.
    const bool changed = year != SchoolYear || group != LearnerGroup;
    SchoolYear = year;
    LearnerGroup = group;
    if (changed)
        FillCourses();
}

// Offers the courses that have a subgroup under the learner's group or an elective one. The
// selection is carried over the refill: the row's own course wins, otherwise the course chosen
// before is looked up again by key.
void TxpGroupUserTransfer2EditForm::FillCourses()
{
    const QString text = CourseEdit->currentText();
    CourseId = 0;
    if (!text.isEmpty()) {
        const int index = CourseEdit->findText(text, Qt::MatchFixedString);
        if (index >= 0)
            CourseId = qint32(CourseEdit->itemData(index).toLongLong());
    }
    const qint32 rowCourse = xp::fieldInt(*Table, "cid");
    QString sql = xp::format(QStringLiteral("select distinct c.cid, c.title as \"Название\" from courses c where c.cid in "
                                            "(select g.cid from groupname g where g.owner_gid = %d or g.IsElective = -1)"),
                             {LearnerGroup});
    // Keeps the stored course in the list even if the learner's present group no longer has it, so
    // that it can still be selected.
    if (rowCourse > 0)
        sql += QStringLiteral(" or c.cid = ") + QString::number(rowCourse);
    sql += QStringLiteral(" order by c.title");
    // Filled and chosen silently: the subgroups follow once, below.
    CourseEdit->SetEventsLocked(true, false);
    dataModule().FillComboFromSQL(CourseEdit, sql, false, false);
    SelectComboByKey(CourseEdit, rowCourse > 0 ? rowCourse : CourseId);
    CourseEdit->SetEventsLocked(false, false);
    // Read back from the box because the earlier course may be absent from the new list. The key
    // is then 0 and FillSubgroups leaves its boxes as they are.
    CourseId = qint32(GetSelectedKey(CourseEdit, 0));
    FillSubgroups();
}

void TxpGroupUserTransfer2EditForm::FillSubgroups()
{
    if (CourseId <= 0)
        return;
    const qint32 rowTo = xp::fieldInt(*Table, "group_to");
    // The source is the lowest gid the learner belongs to in this course, leaving out the row's
    // own target. With memberships 7 and 12 and a stored target of 12, the result is 7; with no
    // other membership it is 0.
    const qint32 current = xp::sqlInt(
        xp::format(QStringLiteral("select coalesce((select gid from groupuser where cid = %d and mid = %d and gid <> %d "
                                  "order by gid limit 1),0)"),
                   {CourseId, Mid, rowTo}));
    const QString subgroups =
        xp::format(QStringLiteral("select gid, name  from groupname  where cid =%d and (owner_gid = %d or IsElective = -1)"),
                   {CourseId, LearnerGroup});
    dataModule().FillComboFromSQL(GroupFromEdit, subgroups, false, false);
    // The current subgroup can't be its own target. The "<нет>" entry with key 0, leaving without
    // a new subgroup, is offered only when there is a subgroup to leave.
    QString to = subgroups + xp::format(QStringLiteral(" and gid <> %d"), {current});
    if (current != 0)
        to += QStringLiteral(" union all select 0, '<нет>' ");
    dataModule().FillComboFromSQL(GroupToEdit, to, false, false);
    if (current < 1) {
        Label3->hide();
        GroupFromEdit->hide();
        GroupFromEdit->setCurrentIndex(-1);
    } else {
        Label3->show();
        GroupFromEdit->show();
        SelectComboByKey(GroupFromEdit, current);
    }
    if (rowTo > 0)
        SelectComboByKey(GroupToEdit, rowTo);
}

void TxpGroupUserTransfer2EditForm::CourseEditPropertiesEditValueChanged()
{
    if (CourseEdit->currentText().isEmpty())
        return;
    CourseId = qint32(GetSelectedKey(CourseEdit, 0));
    FillSubgroups();
}

// Checks run from the cheapest to the most specific, and the first failure shows its warning and
// stops. The grade checks apply only when there is a source subgroup.
bool TxpGroupUserTransfer2EditForm::ValidateData()
{
    auto refuse = [](QWidget *Focus, const QString &Text) {
        if (Focus)
            Focus->setFocus();
        ShowWarning(Text);
        return false;
    };
    const qint32 course = qint32(GetSelectedKey(CourseEdit, 0));
    if (course <= 0)
        return refuse(CourseEdit, QStringLiteral("Выберите дисциплину"));
    const QDate date = MoveDate();
    if (!date.isValid())
        return refuse(DateEdit, QStringLiteral("Укажите дату."));
    const QString day = SqlDateLiteral(date);
    // The comparison includes the day itself: with a transfer on 15.03, another on 15.03 is
    // refused and one on 16.03 passes. With no matching row, max gives null and the text stays
    // empty.
    const QString later = xp::sqlText(xp::format(
        QStringLiteral("select to_char(max(xp_date),'dd.mm.yyyy') from groupuser_transfer t where mid=%d and cid=%d and xp_date>=%s"),
        {Mid, course, day}));
    if (!later.isEmpty())
        return refuse(nullptr, QStringLiteral("Вы можете создавать переводы по этому предмету только с более поздней датой ") + later);
    // Tests the index rather than the key, because "<нет>" has key 0 yet is a valid choice.
    // isHidden reports only an explicit hide, so the answer doesn't depend on the form being on
    // screen.
    if (!GroupToEdit->isHidden() && GroupToEdit->isEnabled() && GroupToEdit->currentIndex() < 0)
        return refuse(GroupToEdit, QStringLiteral("Укажите группу назначения."));
    const qint32 from = GroupFromEdit->isHidden() ? 0 : qint32(GetSelectedKey(GroupFromEdit, 0));
    if (from > 0) {
        const QString graded = xp::sqlText(xp::format(
            QStringLiteral("select to_char(max(s.lesson_date),'dd.mm.yyyy') from qdm_sh_grades g join vw_schedule s on "
                           "s.sheid = g.sheid and s.week_id = g.week_id where g.student_mid = %d and s.cid = %d and "
                           "s.gid = %d and s.lesson_date >= %s"),
            {Mid, course, from, day}));
        if (!graded.isEmpty())
            return refuse(nullptr, QStringLiteral("Перевод запрещен! Существуют текущие оценки с более поздней датой (") + graded
                                       + QStringLiteral(")."));
        // Looks for a term grade whose period contains the move date. The limits set for the owner
        // group's own periods come first, with the term's general dates as the fallback. An empty
        // term date becomes null, so the between test can't hold and the row drops out. The
        // placeholders carry zero-based argument numbers, since the source group, argument 2,
        // appears first in the text.
        const QString title = xp::sqlText(xp::format(
            QStringLiteral("select c.title from term_grades tg join terms t on t.trmid = tg.trmid join courses c on c.cid = tg.cid "
                           "left join groupname f on f.gid = %2:d "
                           "left join group_history gh on gh.gid = f.owner_gid and gh.school_year = t.year "
                           "left join term_limits tl on tl.trmid = t.trmid and tl.id in (gh.trimid, gh.trimid2) "
                           "where tg.mid = %0:d and tg.cid = %1:d and %3:s between "
                           "coalesce(tl.period_start, to_date(nullif(t.term_begin, ''), 'DD.MM.YYYY')) and "
                           "coalesce(tl.period_finish, to_date(nullif(t.term_end, ''), 'DD.MM.YYYY')) limit 1"),
            {Mid, course, from, day}));
        if (!title.isEmpty())
            return refuse(nullptr, QStringLiteral("Перевод запрещен! Существуют итоговые оценки (") + title + QStringLiteral(")."));
    }
    return true;
}

void TxpGroupUserTransfer2EditForm::SaveData()
{
    if (ReadOnly)
        return;
    if (!MoveDate().isValid()) {
        ShowWarning(QStringLiteral("Укажите дату."));
        return;
    }
    // Only a row that is merely being browsed is switched to editing; one already being inserted
    // or edited keeps its state.
    if (Table->Active() && Table->State() == dsBrowse)
        Table->Edit();
    auto field = [this](const char *Name) { return Table->FieldByName(QString::fromLatin1(Name)); };
    field("cid")->SetAsInteger(qint32(GetSelectedKey(CourseEdit, 0)));
    // Zero stands for no subgroup and is written first, so a key left from earlier can't survive
    // when there is no source. The target below follows the same pattern, and "<нет>" ends as 0
    // with its caption field untouched.
    field("group_from")->SetAsInteger(0);
    const qint32 from = GroupFromEdit->isHidden() ? 0 : qint32(GetSelectedKey(GroupFromEdit, 0));
    if (from > 0) {
        field("group_from")->SetAsInteger(from);
        field("group_from_text")->SetAsString(GroupFromEdit->currentText());
    }
    field("group_to")->SetAsInteger(0);
    const qint32 to = qint32(GetSelectedKey(GroupToEdit, 0));
    if (to > 0) {
        field("group_to")->SetAsInteger(to);
        field("group_to_text")->SetAsString(GroupToEdit->currentText());
    }
    field("xp_status")->SetAsInteger(0);
    field("who")->SetAsInteger(xpApp().GetUserInfo()->Mid);
    field("when")->SetAsDateTime(xp::now());
    Accepted = true;
    TxpEditForm::SaveData();
}
