/*
 * Asks the user to settle the theme and lesson number of one timetable entry during an import. The
 * caller fills in the group, discipline, lesson kind, date and year; FormShow then loads the
 * matching themes into cbNumber. The chosen theme lives in ThemeOid and the picked lesson in
 * EdThemeLessonId, where 0 means none, and each change passes through handlers that refresh the
 * colours and buttons. Each closing button ends in finish, which records the answer in ResultMode
 * and hands the values back through the public fields.
 */
#include "xpShedThemeImportUnit.h"

#include "Format.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QStyle>

namespace {

// The mark of a missing choice: colour value 255, pure red.
const QColor ThemeImportMark(255, 0, 0);

// Colours three roles because widgets differ in the one they paint text with: labels use
// WindowText, line edits Text, and buttons ButtonText. Clearing the mark returns to the style's
// standard colours, not to those the widget had before, so repeated calls cannot leave red behind.
void themeImportColour(QWidget *W, bool Marked)
{
    QPalette p = W->palette();
    const QPalette standard = W->style() ? W->style()->standardPalette() : QPalette();
    p.setColor(QPalette::WindowText, Marked ? ThemeImportMark : standard.color(QPalette::WindowText));
    p.setColor(QPalette::Text, Marked ? ThemeImportMark : standard.color(QPalette::Text));
    p.setColor(QPalette::ButtonText, Marked ? ThemeImportMark : standard.color(QPalette::ButtonText));
    W->setPalette(p);
}

} // namespace

TxpShedThemeImportForm::TxpShedThemeImportForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TxpShedThemeImportForm::~TxpShedThemeImportForm() = default;

void TxpShedThemeImportForm::buildUi()
{
    setObjectName(QStringLiteral("xpShedThemeImportForm"));
    setWindowTitle(QStringLiteral("Замена темы и номера занятия"));
    auto *grid = new QGridLayout(ClientArea());
    int row = 0;
    // Adds a caption with an empty value label beside it and moves row on, which is captured by
    // reference so that the rows below continue from there.
    auto value = [&](const QString &Caption, const char *Name) {
        auto *v = new QLabel(ClientArea());
        v->setObjectName(QString::fromLatin1(Name));
        grid->addWidget(new QLabel(Caption, ClientArea()), row, 0);
        grid->addWidget(v, row++, 1, 1, 3);
        return v;
    };
    lblGroupVal = value(QStringLiteral("Группа"), "lblGroupVal");
    lblDisciplineVal = value(QStringLiteral("Дисциплина"), "lblDisciplineVal");
    lblLessonTypeVal = value(QStringLiteral("Вид занятия"), "lblLessonTypeVal");
    lblDateVal = value(QStringLiteral("Дата"), "lblDateVal");
    lblPairVal = value(QStringLiteral("Пара"), "lblPairVal");

    lblNumber = new QLabel(QStringLiteral("Номер занятия"), ClientArea());
    lblNumber->setObjectName(QStringLiteral("lblNumber"));
    grid->addWidget(lblNumber, row++, 0, 1, 4);
    cbNumber = new TcxComboBox(ClientArea());
    cbNumber->setObjectName(QStringLiteral("cbNumber"));
    cbNumber->setStyle(TComboBoxStyle::csDropDownList);
    // The handler uses btnAddTheme, edTheme and both labels, which are created further down, so
    // the combo must not change its selection before buildUi ends.
    cbNumber->Properties()->setOnChange([this](QObject *) {
        Guard(QStringLiteral("cbThemecxComboBoxPropertiesChange"), [this] { cbThemecxComboBoxPropertiesChange(); });
    });
    grid->addWidget(cbNumber, row++, 0, 1, 4);
    lblTheme = new QLabel(QStringLiteral("Тема занятия"), ClientArea());
    lblTheme->setObjectName(QStringLiteral("lblTheme"));
    grid->addWidget(lblTheme, row++, 0, 1, 4);
    edTheme = new QLineEdit(ClientArea());
    edTheme->setObjectName(QStringLiteral("edTheme"));
    connect(edTheme, &QLineEdit::textChanged, this, [this] { Guard(QStringLiteral("edThemeChange"), [this] { edThemeChange(); }); });
    btnAddTheme = new QPushButton(QStringLiteral("..."), ClientArea());
    btnAddTheme->setObjectName(QStringLiteral("btnAddTheme"));
    // In a Qt dialog Enter presses an auto-default button; with this off, Enter in the text field
    // does not open the picker.
    btnAddTheme->setAutoDefault(false);
    btnDelTheme = new QPushButton(QStringLiteral("X"), ClientArea());
    btnDelTheme->setObjectName(QStringLiteral("btnDelTheme"));
    btnDelTheme->setAutoDefault(false);
    grid->addWidget(edTheme, row, 0, 1, 2);
    grid->addWidget(btnAddTheme, row, 2);
    grid->addWidget(btnDelTheme, row++, 3);
    chkCreateTheme = new QCheckBox(QStringLiteral("Создать тему"), ClientArea());
    chkCreateTheme->setObjectName(QStringLiteral("chkCreateTheme"));
    chkCreateTheme->setChecked(true);
    grid->addWidget(chkCreateTheme, row++, 0, 1, 4);

    auto *buttons = new QHBoxLayout();
    btnApply = new QPushButton(QStringLiteral("Применить"), ClientArea());
    btnApply->setObjectName(QStringLiteral("btnApply"));
    btnStop = new QPushButton(QStringLiteral("Прервать импорт"), ClientArea());
    btnStop->setObjectName(QStringLiteral("btnStop"));
    btnContinue = new QPushButton(QStringLiteral("Продолжить без прерывания"), ClientArea());
    btnContinue->setObjectName(QStringLiteral("btnContinue"));
    for (QPushButton *b : {btnApply, btnStop, btnContinue}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    grid->addLayout(buttons, row++, 0, 1, 4);

    connect(btnAddTheme, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("btnAddThemeClick"), [this] { btnAddThemeClick(); }); });
    connect(btnDelTheme, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("btnDelThemeClick"), [this] { btnDelThemeClick(); }); });
    connect(btnApply, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("btnApplyClick"), [this] { btnApplyClick(); }); });
    connect(btnStop, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("btnStopClick"), [this] { btnStopClick(); }); });
    connect(btnContinue, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("btnContinueClick"), [this] { btnContinueClick(); }); });
}

void TxpShedThemeImportForm::SetThemeOid(qint32 Oid)
{
    ThemeOid = Oid;
}

void TxpShedThemeImportForm::FormShow()
{
    TxpForm::FormShow();
    // This has to come before FillThemes, which overwrites ThemeOid from the combo's selection.
    // With a theme already known, the check box keeps its state.
    if (ThemeOid == 0)
        chkCreateTheme->setChecked(CreateThemeDefault);
    FillThemes();
    edTheme->setText(NumberText);
    // setText raises no textChanged when the text is already the same, so the marks are refreshed
    // explicitly.
    UpdateMarks();
    // Closing the window without one of the answer buttons leaves rmNone for the caller.
    ResultMode = rmNone;
}

QString TxpShedThemeImportForm::ThemesSQL() const
{
    const QString date = SqlDateLiteral(LessonDate);
    // Finds the themes, rows of organizations, that the group's curriculum gives for the
    // discipline in the terms of its year of study. Priority 1 means that an active plan has a
    // lesson of this kind under the theme and the date lies in that term; 2 means only that the
    // curriculum course has an active plan; 3 is the rest. One theme can come from several rows,
    // and min keeps its best rank: 3, 1 and 2 give 1. A known ThemeOid narrows the list to that
    // theme.
    QString sql = xp::format(
        QStringLiteral(
            "select x.oid, x.title from (\r\n"
            "select o.oid, o.title_index as title, min(case\r\n"
            "  when exists (select 1 from course_tema_plan tp join course_tema_detail td on td.course_tema_plan = tp.id\r\n"
            "                where tp.status = 0 and tp.cid = %1:d and td.id_curriculum_course_details = ccd.id_curriculum_course_details\r\n"
            "                  and td.eventtool = %2:d)\r\n"
            "   and exists (select 1 from vw_group_terms gt where gt.gid = g.gid and gt.trmid = v.trmid\r\n"
            "                  and %3:s::date between gt.term_begin and gt.term_end) then 1\r\n"
            "  when exists (select 1 from course_tema_plan tp where tp.status = 0 and tp.cid = %1:d\r\n"
            "                and tp.id_curriculum_course = cc.id_curriculum_course) then 2\r\n"
            "  else 3 end) as prio\r\n"
            "from groupname g\r\n"
            "join group_history gh on gh.gid = g.gid and gh.school_year = %4:d\r\n"
            "join educationyears ey on ey.number = gh.year\r\n"
            "join termslist tl on tl.eyid = ey.eyid\r\n"
            "join vw_gid_tlid_trmid v on v.gid = g.gid and v.tlid = tl.tlid\r\n"
            "join qualif_demands qd on qd.mpid = g.f_militaryprofession\r\n"
            "join q_demand_disciplines qdd on qdd.q_demand_id = qd.q_demand_id and qdd.cid = %1:d\r\n"
            "join curriculum cu on cu.q_demand_id = qd.q_demand_id\r\n"
            "join curriculum_detail cd on cd.idcurriculum = cu.idcurriculum and cd.cid = %1:d\r\n"
            "join curriculum_course cc on cc.status = 2 and (cc.id_curr_detail = cd.id_curr_detail or cd.id_curr_detail = any(cc.id_curr_details))\r\n"
            "join curriculum_course_details ccd on ccd.id_curriculum_course = cc.id_curriculum_course and ccd.tlid = tl.tlid and ccd.oid > 0\r\n"
            "join organizations o on o.oid = ccd.oid\r\n"
            "where g.gid = %0:d%5:s\r\n"
            "group by o.oid, o.title_index"),
        {GroupId, DisciplineId, LessonKindId, date, SchoolYearId,
         ThemeOid != 0 ? xp::format(QStringLiteral(" and o.oid = %d"), {ThemeOid}) : QString()});
    // With no theme known, the text from the import becomes an extra row with id 0. Its priority 0
    // sorts it above the real themes, and FillThemes selects it because ThemeOid is 0 too. The
    // text goes through SqlStringLiteral since it may contain quotes.
    if (ThemeOid == 0)
        sql += QStringLiteral("\r\nunion all select 0, ") + SqlStringLiteral(ThemeText) + QStringLiteral(", 0");
    return sql + QStringLiteral(") x\r\norder by x.prio, x.title");
}

void TxpShedThemeImportForm::FillThemes()
{
    // Events stay locked while the list is replaced; otherwise the change handler could overwrite
    // ThemeOid with an interim selection before it is looked up below.
    cbNumber->SetEventsLocked(true, false);
    dataModule().FillComboFromSQL(cbNumber, ThemesSQL(), false, false);
    cbNumber->SetItemIndex(-1);
    cbNumber->SetEventsLocked(false, false);
    cbNumber->SetItemIndex(IndexOfItemId(*cbNumber, QVariant(ThemeOid), -1));
    // The direct call brings ThemeOid, buttons and marks into line even when setting the index
    // raised no change event.
    cbThemecxComboBoxPropertiesChange();
}

void TxpShedThemeImportForm::cbThemecxComboBoxPropertiesChange()
{
    ThemeOid = qint32(GetSelectedKey(cbNumber, 0));
    themeImportColour(cbNumber, ThemeOid == 0);
    // LessonsSQL filters by theme, discipline and lesson kind, so picking a lesson makes sense
    // only when all three are known.
    btnAddTheme->setEnabled(ThemeOid != 0 && DisciplineId != 0 && LessonKindId != 0);
    UpdateMarks();
}

void TxpShedThemeImportForm::UpdateMarks()
{
    themeImportColour(lblTheme, ThemeOid == 0);
    // A number that was typed or imported but not tied to a plan lesson is marked; an empty field
    // is not.
    themeImportColour(lblNumber, !edTheme->text().isEmpty() && EdThemeLessonId == 0);
}

void TxpShedThemeImportForm::edThemeChange()
{
    if (edTheme->text() != NumberText)
        NumberText = edTheme->text();
    // There is something to clear if either the text or the picked lesson is present.
    btnDelTheme->setEnabled(!edTheme->text().isEmpty() || EdThemeLessonId != 0);
    UpdateMarks();
}

QString TxpShedThemeImportForm::LessonsSQL() const
{
    // Lists the plan lessons of the chosen theme, kind and term. A subgroup takes its year, terms
    // and curriculum from its owner: group 7 with owner_gid 3 and cid other than -1 is looked up
    // as 3. A subgroup with its own course_tema_plan sees that plan only. Otherwise the plans of
    // the curriculum course apply, and for a group with cid -1 those assigned to one of its
    // subgroups are left out.
    return xp::format(
        QStringLiteral(
            "select d.id, coalesce(d.tema_num::text, '(без №)') as \"Занятие\"\r\n"
            "from groupname g\r\n"
            "join groupname og on og.gid = case when g.cid <> -1 and coalesce(g.owner_gid, 0) > 0 then g.owner_gid else g.gid end\r\n"
            "join group_history gh on gh.gid = og.gid and gh.school_year = %4:d\r\n"
            "join educationyears ey on ey.number = gh.year\r\n"
            "join termslist tl on tl.eyid = ey.eyid\r\n"
            "join vw_gid_tlid_trmid v on v.gid = og.gid and v.tlid = tl.tlid\r\n"
            "join vw_group_terms gt on gt.gid = og.gid and gt.trmid = v.trmid and %3:s::date between gt.term_begin and gt.term_end\r\n"
            "join qualif_demands qd on qd.mpid = og.f_militaryprofession\r\n"
            "join curriculum cu on cu.q_demand_id = qd.q_demand_id\r\n"
            "join curriculum_detail cd on cd.idcurriculum = cu.idcurriculum and cd.cid = %1:d\r\n"
            "join curriculum_course cc on cc.status = 2 and (cc.id_curr_detail = cd.id_curr_detail or cd.id_curr_detail = any(cc.id_curr_details))\r\n"
            "join curriculum_course_details ccd on ccd.id_curriculum_course = cc.id_curriculum_course and ccd.tlid = tl.tlid\r\n"
            "join course_tema_detail d on d.id_curriculum_course_details = ccd.id_curriculum_course_details\r\n"
            "join course_tema_plan tp on tp.id = d.course_tema_plan and tp.status = 0\r\n"
            "join organizations o on o.oid = d.oid and coalesce(o.archive, 0) <> 1\r\n"
            "where g.gid = %0:d and d.eventtool = %2:d and d.oid = %5:d\r\n"
            "  and case when g.cid <> -1 and g.course_tema_plan is not null then tp.id = g.course_tema_plan\r\n"
            "           else tp.id_curriculum_course = cc.id_curriculum_course and (g.cid <> -1 or not exists\r\n"
            "                (select 1 from groupname sg where sg.owner_gid = g.gid and sg.course_tema_plan = tp.id)) end\r\n"
            "group by d.id, d.tema_num\r\n"
            "order by d.tema_num"),
        {GroupId, DisciplineId, LessonKindId, SqlDateLiteral(LessonDate), SchoolYearId, ThemeOid});
}

void TxpShedThemeImportForm::btnAddThemeClick()
{
    QString chosen;
    if (!SelectValues(LessonsSQL(), QStringLiteral("course_tema_detail"), QStringLiteral("id"), this, QVariant(), chosen,
                      QString(), QString(), false, false, 0, QString(), QString(), QString(), false, false))
        return;
    bool ok = false;
    // An empty or non-numeric result fails the conversion, and the earlier pick stays as it was.
    const qint32 id = chosen.trimmed().toInt(&ok);
    if (ok)
        SetPickedLesson(id);
}

void TxpShedThemeImportForm::SetPickedLesson(qint32 Id)
{
    QString number;
    dataModule().GetStringFromSQL(
        number, xp::format(QStringLiteral("select coalesce(tema_num::text, '(без №)') from course_tema_detail where id = %s"),
                           {QString::number(Id)}));
    // The id is set before the text because setText runs edThemeChange at once, and UpdateMarks
    // would otherwise see a number without a lesson.
    EdThemeLessonId = Id;
    edTheme->setText(number);
    // The text is locked so that it cannot drift from the picked lesson; btnDelThemeClick unlocks
    // it.
    edTheme->setReadOnly(true);
    // Repeated for the case where the new number equals the old text and no signal came.
    edThemeChange();
}

void TxpShedThemeImportForm::btnDelThemeClick()
{
    // Cleared before the text, so that the handler run by clear() finds both empty and disables
    // btnDelTheme.
    EdThemeLessonId = 0;
    edTheme->clear();
    edTheme->setReadOnly(false);
    edThemeChange();
}

void TxpShedThemeImportForm::finish(quint8 Mode)
{
    ResultMode = Mode;
    // Stopping the import passes no values back: LessonId and the two texts are not written here.
    if (Mode != rmStop) {
        LessonId = EdThemeLessonId;
        ThemeText = edTheme->text();
        NumberText = cbNumber->currentText();
    }
    SetModalResult(mrOk);
    if (isVisible())
        close();
}

void TxpShedThemeImportForm::btnApplyClick()
{
    finish(rmApply);
}

void TxpShedThemeImportForm::btnStopClick()
{
    finish(rmStop);
}

void TxpShedThemeImportForm::btnContinueClick()
{
    const int choice = InputComboIndex(QStringLiteral("Режим продолжения импорта"), QStringLiteral("Выберите режим:"),
                                       {QStringLiteral("Продолжить с созданием отсутствующих тем"),
                                        QStringLiteral("Продолжить без создания отсутствующих тем")},
                                       0);
    // A negative index means that no mode was chosen, so the form stays open and the user can
    // still give another answer.
    if (choice < 0)
        return;
    // The index follows the order of the options above: 0 continues and creates absent themes, 1
    // continues without creating them.
    finish(choice == 0 ? rmContinueCreate : rmContinueNoCreate);
}
