/*
 * Lists study groups in a grid, narrowed by status, school year, foreign groups and education
 * level, and writes one chosen person into all the marked groups as course chief or officer. The
 * filters live in the top panel's boxes and in EducationLevel; GetSQL reads them afresh at each
 * call and passes them to ListSQL, which builds the query from its arguments alone. The year box
 * is filled in OnDoShow, so until then ChosenYear gives 0, meaning all years. The grid's colouring
 * relies on a flag column computed by ListSQL, and both assignment buttons go through Assign,
 * which updates the table directly.
 */
#include "xpGroupsUserHSLookFormUnit.h"

#include "AdvGlowButton.h"
#include "DBGridEh.h"
#include "Format.h"
#include "MemTable.h"
#include "VarUtils.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"
#include "xpEditFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpGroupUserEditFormUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpRoleAccessUnit.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QColor>
#include <QHBoxLayout>
#include <QLabel>

namespace {

// The curricula of the group's specialty for its intake year.
const char *const GhlCurricula =
    "FROM studyyears2curriculum s2c\r\n"
    "  JOIN curriculum clm2 ON clm2.idcurriculum = s2c.idcurriculum\r\n"
    "  JOIN qualif_demands qd ON qd.q_demand_id = clm2.q_demand_id AND qd.mpid = G.f_militaryprofession\r\n"
    "  WHERE s2c.syid = G.syid";

// $807FFF: salmon.
const QColor ghlSalmon(0xFF, 0x7F, 0x80);

} // namespace

// The deferred tag splits creation in two: the panel is built first, and what FinishLookCreate
// does finds the filter boxes in place. Virtual calls made from the base constructor could not
// reach this class's overrides.
TxpGroupsUserHSLookForm::TxpGroupsUserHSLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    buildUi();
    FinishLookCreate();
}

void TxpGroupsUserHSLookForm::buildUi()
{
    setObjectName(QStringLiteral("xpGroupsUserHSLookForm"));
    setWindowTitle(QStringLiteral("Формирование групп слушателей"));
    UnitName = QStringLiteral("xpGroupsUserHSLookFormUnit");
    auto *top = new QWidget(ClientArea());
    top->setObjectName(QStringLiteral("TopPanel"));
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(8, 4, 8, 4);
    auto combo = [top, row](const QString &Caption, const char *Name) {
        auto *label = new QLabel(Caption, top);
        auto *box = new TcxComboBox(top);
        box->setObjectName(QString::fromLatin1(Name));
        box->setStyle(TComboBoxStyle::csDropDownList);
        box->setMinimumWidth(120);
        label->setBuddy(box);
        row->addWidget(label);
        row->addWidget(box);
        return box;
    };
    cbStatus = combo(QStringLiteral("Статус"), "cbStatus");
    // The item's position is also the status number that GetSQL passes to ListSQL, so the order of
    // these captions must match the values tested there: 0, 1, 2.
    for (const char *s : {"Текущие", "Выпущенные", "Все"})
        cbStatus->addItem(QString::fromUtf8(s), cbStatus->count());
    cbStatus->setCurrentIndex(0);
    cbYear = combo(QStringLiteral("Учебный год"), "cbYear");
    cbforeigngroup = new QCheckBox(QStringLiteral("Группы иностранных военнослужащих"), top);
    cbforeigngroup->setObjectName(QStringLiteral("cbforeigngroup"));
    row->addWidget(cbforeigngroup);
    auto button = [top, row](const QString &Caption, const char *Name) {
        auto *b = new TAdvGlowButton(top);
        b->setObjectName(QString::fromLatin1(Name));
        b->setCaption(Caption);
        // Keeps Enter, pressed elsewhere in the form, from triggering one of these buttons as a
        // dialog's automatic default.
        b->setAutoDefault(false);
        row->addWidget(b);
        return b;
    };
    NextButton = button(QStringLiteral("Обновить"), "NextButton");
    SetCourseLeaderBtn = button(QStringLiteral("Назначить начальника курса"), "SetCourseLeaderBtn");
    SetCourseOfficerBtn = button(QStringLiteral("Назначить курсового офицера"), "SetCourseOfficerBtn");
    row->addStretch(1);
    // Position 0 puts the panel above whatever the base form has already laid out in the client
    // area.
    if (auto *root = qobject_cast<QBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(0, top);
    // The filter boxes get no change handler here: a new choice takes effect with the next query,
    // which this button asks for.
    connect(NextButton, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("NextButtonClick"), [this] { NextButtonClick(); }); });
    connect(SetCourseLeaderBtn, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("SetCourseLeaderBtnClick"), [this] { SetCourseLeaderBtnClick(); }); });
    connect(SetCourseOfficerBtn, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("SetCourseOfficerBtnClick"), [this] { SetCourseOfficerBtnClick(); }); });
}

void TxpGroupsUserHSLookForm::FormCreate()
{
    TxpLookForm::FormCreate();
    SetTableName(QStringLiteral("groupname"));
    AccessGroup = QStringLiteral("Режимы");
    SetKeyField(QStringLiteral("gid"));
    // Level 0 adds no level condition in ListSQL. An opener that wants one level has to assign it
    // after this method has run, or the value is overwritten here.
    EducationLevel = 0;
    AccessObject = QStringLiteral("xpGroupNameLookFormUnit");
    DataGrid->setOnGetCellParams(
        [this](TColumnEh *Column, int Record, QColor &Background) { DataGridGetCellParams(Column, Record, Background); });
}

void TxpGroupsUserHSLookForm::FormShow()
{
    TxpLookForm::FormShow();
    // Any answer other than exactly "Полный", an empty one included, leaves both assignment
    // buttons off; the list itself can still be viewed.
    const bool full = AccessObjecLocal(QStringLiteral("Режимы"), QStringLiteral("Распределение по группам")) ==
                      QStringLiteral("Полный");
    SetCourseLeaderBtn->setEnabled(full);
    SetCourseOfficerBtn->setEnabled(full);
}

void TxpGroupsUserHSLookForm::OnDoShow()
{
    TxpLookForm::OnDoShow();
    cbYear->clear();
    // Only years with an empty main are offered. The parts of a year, whose main points to it, are
    // covered by the history join in ListSQL.
    dataModule().FillComboFromSQL(cbYear, QStringLiteral("select xp_key, Name from school_year where main is null order by begdate desc;"),
                                  false, false);
    // The "Все" entry carries key 0, the value ListSQL takes as no year. It is selected first, so
    // it remains the choice if SelectCurrentSchoolYear selects nothing.
    cbYear->insertItem(0, QStringLiteral("Все"), QVariant(qint64(0)));
    cbYear->setCurrentIndex(0);
    SelectCurrentSchoolYear(cbYear);
}

qint32 TxpGroupsUserHSLookForm::ChosenYear() const
{
    // No selection and an entry without a numeric key both count as 0, the same as "Все".
    return cbYear->currentIndex() < 0 ? 0 : VarToIntDef(cbYear->currentData(), 0);
}

QString TxpGroupsUserHSLookForm::ListSQL(qint32 Level, int Status, qint32 SchoolYear, bool Foreign)
{
    QString status;
    QString graduated;
    // Current with no year means groups without a graduation year. With a year chosen, say 12, it
    // means groups whose graduation year is another than 12, and the history join below then keeps
    // those that have a record for that year.
    if (Status == 0)
        status = SchoolYear == 0 ? QStringLiteral("AND g.YearGraduation = 0\r\n")
                                 : xp::format(QStringLiteral("AND g.YearGraduation <> %d"), {SchoolYear}) + QStringLiteral("\r\n");
    else if (Status == 1) {
        // One text serves both cases, with the year repeated through the indexed placeholder. For
        // 12 the first half holds and asks for YearGraduation = 12; for 0 the second half holds
        // and asks for YearGraduation > 0. The outer brackets keep the OR from swallowing the
        // conditions appended after it.
        status = xp::format(QStringLiteral("AND (g.YearGraduation = %0:d AND %0:d>0 OR %0:d=0 AND g.YearGraduation>0) "),
                            {SchoolYear}) +
                 QStringLiteral("\r\n");
        // The graduation year is worth a column only when groups of several years are mixed; with
        // one year chosen it would be the same in each row.
        if (SchoolYear == 0)
            graduated = QStringLiteral("Sy.Name as \"Год выпуска\", ");
    }
    const QString foreign = Foreign ? QStringLiteral(" AND (G.foreigngroup = 1) ") : QString();
    // Without a year the join never matches, so gh is all NULL and each coalesce falls back to the
    // group's present name and course. With a year it is an inner join: a group with no history
    // row for that year drops out. If year 12 has parts 13 and 14 (main = 12), rows stored under
    // 12, 13 or 14 all match.
    const QString history =
        SchoolYear == 0 ? QStringLiteral("LEFT JOIN group_history gh ON false ")
                        : xp::format(QStringLiteral(" JOIN group_history gh ON gh.gid=g.gid AND gh.school_year in (select xp_key "
                                                    "from school_year where %d in (xp_key,main)) \r\n"),
                                     {SchoolYear});
    QString sql;
    if (Level == 4) {
        sql = QStringLiteral("SELECT G.gid, coalesce(gh.name, G.name) AS \"Название\", SYR.name AS \"Год набора\", ") + graduated +
              QStringLiteral("(SELECT count(*) FROM groupuser gu WHERE gu.gid = G.gid AND gu.cid = -1) AS \"Количество слушателей\",\r\n"
                             "C.Cathedra AS \"Кафедра\", F.Faculty AS \"Факультет\", (G.foreigngroup = 1) AS \"Иностранная группа\"\r\n"
                             "FROM groupname G\r\n"
                             "LEFT JOIN studyyears SYR ON SYR.syid = G.syid\r\n"
                             "LEFT JOIN school_year SY ON SY.xp_key = G.YearGraduation\r\n"
                             "LEFT JOIN cathedras C ON C.idCathedra = G.idCathedra\r\n"
                             "LEFT JOIN faculty F ON F.idFaculty = C.Faculty\r\n") +
              // neither the year nor the status restricts the certification groups
              QStringLiteral("LEFT JOIN group_history gh ON false ") + QStringLiteral("\r\nWHERE G.cid = -1 ") + foreign;
    } else {
        // The highlight flag is true for a group that has not graduated, has a specialty and at
        // least one listener, and whose curricula are not all confirmed and open. With no
        // curriculum at all bool_and yields NULL, and IS NOT TRUE turns that into true, so such a
        // group is marked too. The faculty comes from the group itself and from its cathedra only
        // when the group's is NULL.
        sql = QStringLiteral("SELECT G.gid, coalesce(gh.name, G.name) AS \"Название\", SYR.name AS \"Год набора\", ") + graduated +
              QStringLiteral("coalesce(gh.year, G.year) AS \"Курс\",\r\n"
                             "(SELECT count(*) FROM groupuser gu WHERE gu.gid = G.gid AND gu.cid = -1) AS \"Количество слушателей\",\r\n"
                             "MP.shortname AS \"Военная специальность\",\r\n"
                             "(SELECT string_agg(clm2.cname, ', ' ORDER BY clm2.cname) ") +
              QString::fromUtf8(GhlCurricula) +
              QStringLiteral(") AS \"Учебный план\",\r\n"
                             "(coalesce(G.YearGraduation, 0) = 0 AND coalesce(G.f_militaryprofession, 0) > 0\r\n"
                             "  AND EXISTS (SELECT 1 FROM groupuser gu WHERE gu.gid = G.gid AND gu.cid = -1)\r\n"
                             "  AND (SELECT bool_and(clm2.confirm_date IS NOT NULL AND clm2.close_date IS NULL) ") +
              QString::fromUtf8(GhlCurricula) +
              QStringLiteral(") IS NOT TRUE) AS \"_rup_highlight\",\r\n"
                             "C.Cathedra AS \"Кафедра\",\r\n"
                             "CASE WHEN G.idFaculty = 0 THEN 'Все' ELSE F.Faculty END AS \"Факультет\",\r\n"
                             "(G.foreigngroup = 1) AS \"Иностранная группа\"\r\n"
                             "FROM groupname G\r\n"
                             "LEFT JOIN studyyears SYR ON SYR.syid = G.syid\r\n"
                             "LEFT JOIN school_year SY ON SY.xp_key = G.YearGraduation\r\n"
                             "LEFT JOIN cathedras C ON C.idCathedra = G.idCathedra\r\n"
                             "LEFT JOIN militaryprofession MP ON MP.mpid = G.f_militaryprofession\r\n"
                             "LEFT JOIN faculty F ON F.idFaculty = COALESCE(G.idFaculty, C.Faculty)\r\n") +
              history + QStringLiteral("\r\nWHERE G.cid = -1 ") + status + foreign;
    }
    // The condition is bracketed because of its OR: levels 1 to 3 also take in groups with no
    // level of their own, level 4 does not.
    if (Level > 0)
        sql += QStringLiteral(" and ( ") + QStringLiteral(" G.ideducationlevel = ") + QString::number(Level) +
               (Level < 4 ? QStringLiteral(" OR (G.ideducationlevel is NULL AND G.owner_gid in (NULL, 0))") : QString()) +
               QStringLiteral(") ");
    // Sorting is by position, so the name must stay the second column in both variants of the
    // query.
    return sql + QStringLiteral("\r\nORDER BY 2;");
}

void TxpGroupsUserHSLookForm::GetSQL(QString &SQL)
{
    // An empty status box has index -1, which is raised to 0 and so treated as "Текущие".
    SQL = ListSQL(EducationLevel, qMax(0, cbStatus->currentIndex()), ChosenYear(), cbforeigngroup->isChecked());
}

void TxpGroupsUserHSLookForm::EditFormCreated(QObject *Sender, TxpForm *Form)
{
    // The card receives the year the list is filtered by before the base class handles the form;
    // forms of other types pass through untouched.
    if (auto *card = qobject_cast<TxpGroupUserEditForm *>(Form))
        card->ViewSchoolYear = ChosenYear();
    TxpLookForm::EditFormCreated(Sender, Form);
}

void TxpGroupsUserHSLookForm::DataGridGetCellParams(TColumnEh *Column, int Record, QColor &Background)
{
    xp::MemTable *t = DataSource() ? DataSource()->MemTable() : nullptr;
    // Only the curriculum cell is coloured, not the whole row. The level 4 query has neither this
    // column nor the flag, so nothing is marked there.
    if (!t || !Column || Column->Title() != QStringLiteral("Учебный план"))
        return;
    const int flag = t->indexOfField(u"_rup_highlight");
    if (flag >= 0 && Record >= 0 && Record < t->recordCount() && t->value(Record, flag).toBool())
        Background = ghlSalmon;
}

void TxpGroupsUserHSLookForm::NextButtonClick()
{
    Refresh();
}

void TxpGroupsUserHSLookForm::Assign(const QString &Column, const QString &Done)
{
    QString keys;
    DataSource()->SelectedIDs(keys);
    QStringList checked;
    // Only positive whole numbers get into the list, so " 5,,x,7" leaves 5 and 7, and the IN
    // clause below is built from digits alone.
    for (const QString &k : keys.split(u',', Qt::SkipEmptyParts))
        if (k.trimmed().toInt() > 0)
            checked << QString::number(k.trimmed().toInt());
    if (checked.isEmpty()) {
        ShowInformation(QStringLiteral("Не отмечено ни одной группы."));
        return;
    }
    QString chosen;
    // The choice is limited to people who are working and are listed in teachers. A cancelled
    // dialog leaves the groups as they were.
    if (!SelectValues(QStringLiteral("SELECT mid, full_fio AS \"ФИО\", rank AS \"Звание\", position_name AS \"Должность\", "
                                     "division_name AS \"Подразделение\" FROM vw_personnel_all_with_dep WHERE (workstatus = "
                                     "'Работает') and (mid in (select mid from teachers)) ORDER BY \"ФИО\""),
                      QStringLiteral("vw_personnel_all_with_dep"), QStringLiteral("mid"), this, QVariant(), chosen, QString(),
                      QStringLiteral("Сотрудники"), false, false, 0, GetAccessGroup(), QString(), QString(), false, false))
        return;
    // One person is assigned, so if several keys come back, as in "31,44", the first one, 31, is
    // taken.
    const qint32 mid = chosen.split(u',').value(0).toInt();
    if (mid <= 0)
        return;
    // Column goes into the statement as it is, so callers must pass a fixed column name, never
    // input. For groups 5 and 7 it reads SET class_teacher = 31 WHERE gid in (5,7), replacing
    // whoever was there. ListSQL shows neither column, hence no refresh afterwards.
    dataModule().ExecuteSQL(QStringLiteral("UPDATE groupname SET ") + Column + QStringLiteral(" = ") + QString::number(mid) +
                            QStringLiteral(" WHERE gid in (") + checked.join(u',') + QStringLiteral(")"));
    ShowInformation(Done);
}

void TxpGroupsUserHSLookForm::SetCourseLeaderBtnClick()
{
    Assign(QStringLiteral("class_teacher2"), QStringLiteral("Начальник курса для отмеченных групп назначен."));
}

void TxpGroupsUserHSLookForm::SetCourseOfficerBtnClick()
{
    Assign(QStringLiteral("class_teacher"), QStringLiteral("Курсовой офицер для отмеченных групп назначен."));
}
