// The record forms of the calendar reference books against the real data
// service: school years and terms, lesson periods, process types, calendar
// groups, holidays, the vocabulary, sport tests, course years, semesters and
// study years.

#include "CalendarBooksFixture.h"
#include "PgTestDatabase.h"

#include "CalendarBookHelpers.h"
#include "ColorPalette.h"
#include "Colors.h"
#include "Field.h"
#include "RefBookForm.h"
#include "SportTestEditUnit.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpCalendarGroupEditFormUnit.h"
#include "xpEducationYearsEditFormUnit.h"
#include "xpHolidayEditFormUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpPeriodEditFormUnit.h"
#include "xpPeriodsLookFormUnit.h"
#include "xpProcessesTypesEditFormUnit.h"
#include "xpReadOnlyLookFormUnit.h"
#include "xpSchoolYearEditFormUnit.h"
#include "xpStudyYearsEditFormUnit.h"
#include "xpTermsListEditFormUnit.h"
#include "xpTrimestrEditFormUnit.h"
#include "xpVocabularyEditFormUnit.h"
#include "MemTable.h"

#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <functional>

namespace calendar_tests {
namespace {

// Writes a date of the form's row, as the server or a main year would.
void setRowDate(TxpEditForm *f, const char16_t *field, const QDate &date)
{
    // The row may already be in editing by the time a case changes it, so Edit is called only when
    // it is not.
    if (!xp::rowEditing(f))
        f->Table->Edit();
    // An invalid QDate stands for "no date" and clears the field. The "no end" case of the
    // school-year test relies on this to reach the check for a missing end date.
    if (date.isValid())
        xp::calendar::setFieldDate(f->Table->FieldByName(QString::fromUtf16(field)), date);
    else
        f->Table->FieldByName(QString::fromUtf16(field))->Clear();
    // The date goes straight into the table's field and not through an editor, so the form is
    // marked as changed by hand. Without the mark the save under test could find nothing to do.
    f->MarkModified();
}

// Reads the top-level items in the order shown and joins the asked columns with '|', one string
// per item. With columns {1, 2} a subgroup row reads "1|Подгруппа 1". Comparing such lists checks
// content, order and row count at once; child items are left out.
QStringList treeRows(const QTreeWidget *tree, const QList<int> &columns)
{
    QStringList rows;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QStringList cells;
        for (int c : columns)
            cells.append(tree->topLevelItem(i)->text(c));
        rows.append(cells.join(u'|'));
    }
    return rows;
}

// QWidget::focusWidget gives the child that last took the focus inside the form, so the answer
// does not depend on the window being active. Without such a child a marker text comes back, so a
// wrong focus shows up as a failed comparison and not as a null pointer.
QString focusName(TxpEditForm *f)
{
    return f->focusWidget() ? f->focusWidget()->objectName() : QStringLiteral("<none>");
}

// One refused save: the row of the form's table is left as it was.
struct CalRefusal
{
    // Goes into SCOPED_TRACE, so a failure in the shared loop names its case.
    const char *what;
    // 0 opens a new record; any other value is the key of a row the test has inserted.
    qint32 id;
    // Runs on the form once it is shown and brings in the one fault of the case. The rest of the
    // form has to stay acceptable, or an earlier check would answer first.
    std::function<void(TxpEditForm *)> fill;
    // The whole expected box in the form the fixture's boxes() builds, "title: text", so the cases
    // put Warn in front of the message.
    QString box;
    // The editor that gets the focus; empty where it cannot take it.
    const char *focus;
};

} // namespace

// --- the registry

TEST_F(CalendarBooks, EveryBookIsFoundUnderItsTableAndTheRoutineListUnderItsFactory)
{
    // Pairs of table name and form class. ClassName() is compared, so a table that leads to the
    // wrong form fails here even if a form is made for it.
    const std::pair<const char *, const char *> members[] = {
        {"school_year", "TxpSchoolYearEditForm"},  {"terms", "TxpTrimestrEditForm"},
        {"periods", "TxpPeriodEditForm"},          {"processes", "TxpProcessesTypesEditForm"},
        {"calendar_groups", "TxpCalendarGroupEditForm"}, {"sport_tests", "TSportTestEdit"},
        {"holidays", "TxpHolidayEditForm"},        {"xp_vocabulary", "TxpVocabularyEditForm"},
        {"EducationYears", "TxpEducationYearsEditForm"}, {"TermsList", "TxpTermsListEditForm"},
        {"StudyYears", "TxpStudyYearsEditForm"},
    };
    for (const auto &[table, cls] : members) {
        const QString name = QString::fromLatin1(table);
        // The names with capitals, such as "EducationYears", are asked for as listed and again as
        // "educationyears"; both must give the same form. For names already in lower case the
        // second pass just repeats the first.
        for (const QString &spelling : {name, name.toLower()}) {
            // Id 0 asks for a new record, and the form is created without being shown, so this
            // test inserts no rows.
            TxpEditFormRef f = CreateEditForm(spelling, QStringLiteral("id"), nullptr, QString(), 0);
            ASSERT_TRUE(f) << spelling.toStdString();
            EXPECT_EQ(f->ClassName(), QString::fromLatin1(cls)) << spelling.toStdString();
        }
    }

    // The list form is looked up by its factory name and not by a table. The entry is asserted
    // before its Refresh mark is read through the pointer.
    const xp::TFormEntry *entry = m_modules.FindForm(QStringLiteral("CreatePeriodsLookForm"));
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->Refresh);
    // The request carries what the caller wants of the list. The expectations below follow its
    // values into the created form: AccessSection must arrive as AccessObject, Caption as the
    // window title, and the table and key field as FTableName and FKeyField.
    xp::TFormRequest r;
    r.Name = QStringLiteral("CreatePeriodsLookForm");
    r.TableName = QStringLiteral("periods");
    r.KeyField = QStringLiteral("lid");
    r.AccessGroup = QStringLiteral("Справочники");
    r.AccessSection = QStringLiteral("Учебный распорядок");
    r.Caption = QStringLiteral("Учебный распорядок");
    r.AutoRefresh = true;
    // The unique_ptr owns the widget until the end of the test; the typed pointer taken from it
    // below just looks at it.
    std::unique_ptr<QWidget> w(m_modules.CreateForm(r));
    auto *list = qobject_cast<TxpPeriodsLookForm *>(w.get());
    ASSERT_TRUE(list);
    // The factory hands the list over hidden, and with FInitializing still set as checked at the
    // end, so showing it is left to the caller.
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Учебный распорядок"));
    EXPECT_EQ(list->AccessGroup, QStringLiteral("Справочники"));
    EXPECT_EQ(list->AccessObject, QStringLiteral("Учебный распорядок"));
    EXPECT_TRUE(list->AutoRefresh);
    EXPECT_EQ(list->FTableName, QStringLiteral("periods"));
    EXPECT_EQ(list->FKeyField, QStringLiteral("lid"));
    EXPECT_TRUE(list->FInitializing);
}

// --- school years

TEST_F(CalendarBooks, NewSchoolYearFollowsTheServerDateOrTheLatestYear)
{
    // The rule goes by the server's date, not the client's clock.
    const QDate today = QDate::fromString(scalar(QStringLiteral("select current_date::text")), Qt::ISODate);
    // Stops here if the server's text is not an ISO date, since the expected year below is worked
    // out from it.
    ASSERT_TRUE(today.isValid());
    // 1 September itself still belongs to the running year. On 2025-09-01 the first year is 2025,
    // on 2025-09-02 it is 2026.
    const int first = today <= QDate(today.year(), 9, 1) ? today.year() : today.year() + 1;
    struct Case
    {
        // SQL to run before the form is opened; an empty text leaves the table as it is.
        const char *before;
        int year;
    };
    // The case for the empty table has to come first, because the year it saves stays there. In
    // the second case 2060-2061 is inserted before 2058-2059, so the answer 2061 must come from
    // the latest year and not from the row inserted last.
    const Case cases[] = {
        {"", first},
        {"insert into school_year (xp_key, name, begdate, enddate) values "
         "(801, '2060-2061', '2060-09-01', '2061-07-31'), (802, '2058-2059', '2058-09-01', '2059-07-31')",
         2061},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.year);
        if (*c.before)
            sql(QString::fromUtf8(c.before));
        auto *f = openAs<TxpSchoolYearEditForm>("school_year", "xp_key", 0);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->edtName->Text(), QStringLiteral("%1-%2").arg(c.year).arg(c.year + 1));
        // The dates of a new year cannot be typed in; the stored row below shows what they become,
        // 1 September of the first year and 31 July of the second.
        EXPECT_FALSE(f->edtBegDate->isEnabled());
        EXPECT_FALSE(f->edtEndDate->isEnabled());
        EXPECT_FALSE(f->MainSchoolYear->isVisible());
        f->edtZet1->setValue(36);
        f->edtStreamSize->setValue(100);
        f->edtGroupSize->setValue(30);
        f->edtSmallSize->setValue(5);
        EXPECT_EQ(save(f), QStringList());
        ASSERT_TRUE(f->LastSaveOK);
        // concat_ws leaves out NULLs, so main is asked for as "main is null" to keep a place in
        // the text. For 2061 the expected string is
        // "2061-2062|2061-09-01|2062-07-31|36|100|30|5|t": arg() replaces both places of %1, then
        // both of %2.
        EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', name, begdate, enddate, zet1, stream_size, group_size, "
                                        "small_size, main is null) from school_year where xp_key = %1")
                             .arg(xp::varToInt64(f->ID))),
                  QStringLiteral("%1-%2|%1-09-01|%2-07-31|36|100|30|5|t").arg(c.year).arg(c.year + 1));
        // Lets go of this case's form before the next pass changes the table and opens another
        // one.
        dropForms();
    }
}

// The server's rule on given days: up to 1 September the year of the day,
// after it the next one; a table with years follows the latest one.
TEST_F(CalendarBooks, FirstSchoolYearTurnsAfterThe1September)
{
    // The days sit on both sides of the turn: 31 August and 1 September keep the year, 2 September
    // moves to the next. 29 February checks that a leap day goes through as well.
    const struct
    {
        QDate Day;
        int Year;
    } cases[] = {
        {QDate(2025, 1, 1), 2025},  {QDate(2025, 3, 15), 2025}, {QDate(2025, 8, 31), 2025},
        {QDate(2025, 9, 1), 2025},  {QDate(2025, 9, 2), 2026},  {QDate(2025, 12, 31), 2026},
        {QDate(2024, 2, 29), 2024}, {QDate(2024, 9, 2), 2025},
    };
    // FirstYearSQL takes the day as an argument, so the rule can be tried on dates other than
    // today's. The statement still runs on the server, against whatever school_year holds at that
    // moment.
    const auto firstYear = [this](const QDate &Day) {
        QVariant y;
        dm().GetValueFromSQL(y, TxpSchoolYearEditForm::FirstYearSQL(Day));
        return int(xp::varToInt64(y));
    };
    // The fixture has emptied school_year, so in this pass the day alone decides.
    for (const auto &c : cases)
        EXPECT_EQ(firstYear(c.Day), c.Year) << c.Day.toString(Qt::ISODate).toStdString();
    // One stored year is enough to switch the rule: the next year starts where 2040-2041 ends, in
    // 2041.
    sql(QStringLiteral("insert into school_year (xp_key, name, begdate, enddate) values "
                       "(801, '2040-2041', '2040-09-01', '2041-07-31')"));
    // The same days now all give 2041, which shows that the day no longer counts once the table
    // has a year.
    for (const auto &c : cases)
        EXPECT_EQ(firstYear(c.Day), 2041) << c.Day.toString(Qt::ISODate).toStdString();
}

// Each refusal opens a fresh form, breaks one rule and expects one box, with the table's contents
// unchanged. The stored rows are therefore the same for every case, and the cases do not build on
// one another.
TEST_F(CalendarBooks, SchoolYearChecksRunInOrderAndPostNothing)
{
    // 801 and 802 are main years with August 2031 free between them. 803 is a sub-year of 801,
    // linked through main, with the same dates and no zet1. Its term 903 ends on 30.06.2031, like
    // the latest term of 801, so one end date can be tried on both years.
    sql(QStringLiteral("insert into school_year (xp_key, name, main, begdate, enddate, zet1) values "
                       "(801, '2030-2031', null, '2030-09-01', '2031-07-31', 36), "
                       "(802, '2031-2032', null, '2031-09-01', '2032-07-31', 36), "
                       "(803, '2030-2031 (1) ', 801, '2030-09-01', '2031-07-31', null);"
                       "insert into terms (trmid, title, year, term_begin, term_end, main) values "
                       "(901, 'Осенний', 801, '01.09.2030', '31.12.2030', null), "
                       "(902, 'Весенний', 801, '01.02.2031', '30.06.2031', null), "
                       "(903, '*Весенний', 803, '01.02.2031', '30.06.2031', 902);"));
    // Shared by two cases, because the main year and the sub-year are refused with the same text.
    const QString late = QStringLiteral("Учебный год не может оканчиваться раньше даты окончания самого позднего из "
                                        "учебных периодов года.");
    // The values pass or fail by a narrow margin. A begin of 2031-08-01 is one day after the end
    // of 801. A begin of 2031-07-01 for 802 falls before 801 ends on 2031-07-31. A begin of
    // 2030-10-01 comes after the first term's 01.09.2030. That last case gets the term message
    // although 803 covers the same dates, so a sub-year does not count as an overlapping year.
    const CalRefusal cases[] = {
        {"new year without a name", 0,
         [](TxpEditForm *f) {
             // The cast needs no check, since the loop opens all these cases on school_year, whose
             // form has this class.
             static_cast<TxpSchoolYearEditForm *>(f)->edtName->setText(QString());
             // A valid 1 ZET is entered so that the empty name is the only thing left to refuse.
             static_cast<TxpSchoolYearEditForm *>(f)->edtZet1->setValue(36);
         },
         Warn + QStringLiteral("Заполните поле \"Название\"."), "edtName"},
        {"no end", 801, [](TxpEditForm *f) { setRowDate(f, u"enddate", QDate()); },
         Warn + QStringLiteral("Укажите конец периода."), ""},
        {"begin after end", 801, [](TxpEditForm *f) { setRowDate(f, u"begdate", QDate(2031, 8, 1)); },
         Warn + QStringLiteral("Начальная дата не может быть больше конечной."), ""},
        {"overlapping another main year", 802, [](TxpEditForm *f) { setRowDate(f, u"begdate", QDate(2031, 7, 1)); },
         Warn + QStringLiteral("Учебный год с указанным периодом пересекается с другим годом."), ""},
        {"beginning after the earliest term", 801, [](TxpEditForm *f) { setRowDate(f, u"begdate", QDate(2030, 10, 1)); },
         Warn + QStringLiteral("Учебный год не может начинаться позже даты начала самого раннего из учебных периодов "
                               "года."),
         ""},
        {"ending before the latest term", 801, [](TxpEditForm *f) { setRowDate(f, u"enddate", QDate(2031, 6, 1)); },
         Warn + late, ""},
        {"a sub-year ending before its term", 803, [](TxpEditForm *f) { setRowDate(f, u"enddate", QDate(2031, 6, 1)); },
         Warn + late, ""},
        {"1 ZET of zero", 802,
         [](TxpEditForm *f) {
             // Replaces the stored 36 by zero, the value just outside the permitted range; name
             // and dates of 802 stay valid, so this check is the one reached.
             static_cast<TxpSchoolYearEditForm *>(f)->edtZet1->setValue(0);
             f->MarkModified();
         },
         Warn + QStringLiteral("Значение \"1 ЗЕТ\" должно быть больше нуля."), "edtZet1"},
    };
    for (const CalRefusal &c : cases) {
        SCOPED_TRACE(c.what);
        // The snapshot is a row count and a hash over all rows as text, so a change to any row of
        // the table is noticed, not just to the row that is open.
        const QString before = rowsOf(QStringLiteral("school_year"));
        TxpEditForm *f = open(QStringLiteral("school_year"), QStringLiteral("xp_key"), c.id);
        ASSERT_TRUE(f);
        c.fill(f);
        // One press of "Ок" is prepared and the list must hold exactly one box. A save that went
        // on to further checks after the first refusal would not match.
        EXPECT_EQ(save(f, 1), QStringList{c.box});
        EXPECT_FALSE(f->LastSaveOK);
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(rowsOf(QStringLiteral("school_year")), before);
        // The cases that change dates leave the focus name empty, and for them the focus is not
        // compared.
        if (*c.focus) {
            EXPECT_EQ(focusName(f), QString::fromLatin1(c.focus));
        }
        // The refused input goes away with the form, so the next case starts from the stored row
        // again.
        dropForms();
    }

    // A sub-year may begin after its terms and needs no 1 ZET.
    auto *sub = openAs<TxpSchoolYearEditForm>("school_year", "xp_key", 803);
    ASSERT_TRUE(sub);
    // The panel with the numbers is hidden for a sub-year, which fits with its zet1 staying NULL
    // and being accepted.
    EXPECT_FALSE(sub->pnlNumbers->isVisible());
    // 2031-03-01 lies after the begin of term 903, 01.02.2031, and inside the dates of main year
    // 801. Neither is refused for a sub-year, while a main year that begins after its first term
    // was refused above.
    setRowDate(sub, u"begdate", QDate(2031, 3, 1));
    EXPECT_EQ(save(sub), QStringList());
    EXPECT_TRUE(sub->LastSaveOK);
    // main is read back too, to see that the save keeps the link to 801.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', begdate, main) from school_year where xp_key = 803")),
              QStringLiteral("2031-03-01|801"));
}

TEST_F(CalendarBooks, YearGradeKindsComeFromTheCheckedItemsAndAreNullWithoutAny)
{
    // The kinds are stored in the year as a text of ids separated by commas; the year starts with
    // '2', so one item of three must come up ticked.
    sql(QStringLiteral("insert into year_grade_types (y_grtype_id, title, \"order\") values (1, 'Экзамен', 1), "
                       "(2, 'Зачет', 2), (3, 'Курсовая работа', 3);"
                       "insert into school_year (xp_key, name, begdate, enddate, zet1, year_grade_types) values "
                       "(801, '2030-2031', '2030-09-01', '2031-07-31', 36, '2');"));
    auto *f = openAs<TxpSchoolYearEditForm>("school_year", "xp_key", 801);
    ASSERT_TRUE(f);
    // The list is not visible on the form, yet the saves below take the value from its check
    // marks.
    EXPECT_FALSE(f->clbGradeTypes->isVisible());
    ASSERT_EQ(f->clbGradeTypes->count(), 3);
    QStringList shown;
    // Adds "+" for a ticked item and "-" for the others, so that one comparison covers the texts,
    // their order and the marks.
    for (int i = 0; i < 3; ++i)
        shown.append(f->clbGradeTypes->item(i)->text() + (f->clbGradeTypes->item(i)->checkState() == Qt::Checked ? "+" : "-"));
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Экзамен-"), QStringLiteral("Зачет+"), QStringLiteral("Курсовая работа-")}));
    // Moves the ticks from the second kind to the first and third; the save must then write "1,3"
    // in place of "2", not add to it.
    f->clbGradeTypes->item(0)->setCheckState(Qt::Checked);
    f->clbGradeTypes->item(1)->setCheckState(Qt::Unchecked);
    f->clbGradeTypes->item(2)->setCheckState(Qt::Checked);
    f->MarkModified();
    EXPECT_EQ(save(f), QStringList());
    EXPECT_EQ(scalar(QStringLiteral("select year_grade_types from school_year where xp_key = 801")), QStringLiteral("1,3"));
    dropForms();

    // Opened again from the stored "1,3", so the ticks taken off below are ones the form has read
    // from the database.
    f = openAs<TxpSchoolYearEditForm>("school_year", "xp_key", 801);
    ASSERT_TRUE(f);
    for (int i = 0; i < f->clbGradeTypes->count(); ++i)
        f->clbGradeTypes->item(i)->setCheckState(Qt::Unchecked);
    f->MarkModified();
    EXPECT_EQ(save(f), QStringList());
    // With no tick left the column must become NULL; an empty text would give "f" here.
    EXPECT_EQ(scalar(QStringLiteral("select year_grade_types is null from school_year where xp_key = 801")), u"t");
}

TEST_F(CalendarBooks, GroupsPageListsTheGroupsOfTheYear)
{
    // Study year 1 belongs to 802 and study year 2 to 801, so the two groups differ in the year
    // they come from. The last history row puts group 1 in 802 under the name ВИ-31, and it must
    // not appear on the page of 801.
    sql(QStringLiteral("insert into school_year (xp_key, name, begdate, enddate, zet1) values "
                       "(801, '2030-2031', '2030-09-01', '2031-07-31', 36), (802, '2031-2032', '2031-09-01', '2032-07-31', 36);"
                       "insert into studyyears (syid, number, name, school_year) values (1, '2029', 'Набор 2029', 802), "
                       "(2, '2030', 'Набор 2030', 801);"
                       "insert into militaryprofession (mpid, shortname) values (9501, 'ВС-5');"
                       "insert into groupname (gid, name, year, syid, f_militaryprofession) values "
                       "(1, 'ВИ-21', 2, 1, 9501), (2, 'ВИ-11', 1, 2, null);"
                       "insert into group_history (gid, school_year, name, year) values (1, 801, 'ВИ-21', 2), "
                       "(2, 801, 'ВИ-11', 1), (1, 802, 'ВИ-31', 3);"));
    auto *f = openAs<TxpSchoolYearEditForm>("school_year", "xp_key", 801);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->PageControl->tabText(1), QStringLiteral("Уч. группы"));
    // The second column is the school year of the group's study year and not the year that is
    // open: ВИ-21 shows 2031-2032 on the page of 2030-2031. The last column stays empty for a
    // group without a military profession. ВИ-11 comes first although its gid is the higher one.
    EXPECT_EQ(treeRows(f->GroupsGrid, {0, 1, 2, 3}),
              (QStringList{QStringLiteral("ВИ-11|2030-2031|1|"), QStringLiteral("ВИ-21|2031-2032|2|ВС-5")}));
    // militaryprofession is not among CalendarTables, so the row added above is taken out here and
    // does not stay for later tests.
    sql(QStringLiteral("delete from militaryprofession where mpid = 9501"));
}

// --- terms

TEST_F(CalendarBooks, TermChecksRunInOrderAndPostNothing)
{
    // Term type 2 is added only if it is absent, as term_types is not in the list of emptied
    // tables. Terms 922 and 923 both cover February 2031, but one has another type and the other
    // belongs to 812. They are there for the term saved at the end, which must not count as
    // overlapping either of them. The dates of terms are texts in the form dd.MM.yyyy.
    sql(QStringLiteral("insert into school_year (xp_key, name, begdate, enddate) values "
                       "(811, '2030-2031', '2030-09-01', '2031-07-31'), (812, '2031-2032', '2031-09-01', '2032-07-31');"
                       "insert into term_types (term_type_id, term_type_name) select 2, 'Триместр' "
                       "where not exists (select 1 from term_types where term_type_id = 2);"
                       "insert into terms (trmid, title, year, term_begin, term_end, term_type_id) values "
                       "(921, 'Осенний', 811, '01.09.2030', '31.12.2030', 1), "
                       "(922, 'Зимний', 811, '01.02.2031', '31.03.2031', 2), "
                       "(923, 'Февраль', 812, '01.02.2031', '28.02.2031', 1);"));
    // A new term: title, year (0 the first, 2 the empty item) and dates.
    const auto term = [](const char *title, int year, QDate from, QDate to) {
        // The helper returns the function that fills the form later. It captures by copy, because
        // the arguments are gone by the time the loop calls it.
        return [=](TxpEditForm *form) {
            auto *f = static_cast<TxpTrimestrEditForm *>(form);
            f->edtTitle->setText(QString::fromUtf8(title));
            f->YearEdit->SetItemIndex(year);
            f->edtBegin->setDate(from);
            f->edtEnd->setDate(to);
            f->MarkModified();
        };
    };
    // Two cases end in this box: dates that run past the end of the chosen year, and dates that
    // fit a different year than the chosen one.
    const QString outside = Warn + QStringLiteral("Учебный период должен находиться в пределах выбранного учебного года.");
    // "end on the begin" shows that equal dates are refused, so a term has to end on a later day
    // than it begins. The overlap case starts on 15 December, before Осенний ends on the 31st, and
    // the box names that term with its dates. The last case picks 812 by index 1 with dates in
    // October 2030: they lie in 811, so the answer is the box about the year, not the one about
    // overlapping Осенний.
    const CalRefusal cases[] = {
        {"no title", 0, term("", 0, QDate(2031, 2, 1), QDate(2031, 2, 28)), Warn + QStringLiteral("Укажите название."),
         "edtTitle"},
        {"the empty year", 0, term("Т", 2, QDate(2031, 2, 1), QDate(2031, 2, 28)),
         Warn + QStringLiteral("Укажите учебный год."), "YearEdit"},
        {"no begin", 0, term("Т", 0, QDate(), QDate(2031, 2, 28)), Warn + QStringLiteral("Укажите начало периода."),
         "edtBegin"},
        {"no end", 0, term("Т", 0, QDate(2031, 2, 1), QDate()), Warn + QStringLiteral("Укажите окончание периода."),
         "edtEnd"},
        {"end on the begin", 0, term("Т", 0, QDate(2031, 2, 1), QDate(2031, 2, 1)),
         Warn + QStringLiteral("Дата окончания должна быть больше даты начала."), "edtEnd"},
        {"overlapping a term of the year and type", 0, term("Т", 0, QDate(2030, 12, 15), QDate(2031, 1, 31)),
         Warn + QStringLiteral("Учебный период пересекается с другим учебным периодом Осенний (01.09.2030-31.12.2030)."),
         "edtBegin"},
        {"leaving the year", 0, term("Т", 0, QDate(2031, 7, 1), QDate(2031, 8, 15)), outside, "edtBegin"},
        {"valid dates of another year", 0, term("Т", 1, QDate(2030, 10, 1), QDate(2030, 10, 31)), outside, "edtBegin"},
    };
    for (const CalRefusal &c : cases) {
        SCOPED_TRACE(c.what);
        const QString before = rowsOf(QStringLiteral("terms"));
        auto *f = qobject_cast<TxpTrimestrEditForm *>(open(QStringLiteral("terms"), QStringLiteral("trmid"), c.id));
        ASSERT_TRUE(f);
        if (c.id == 0) {
            // The years in their order and the empty item last.
            ASSERT_EQ(f->YearEdit->count(), 3);
            EXPECT_EQ(f->YearEdit->itemText(2), QString());
            // The first year is already chosen in a new term; that is why the case without a year
            // has to pick the empty item itself.
            EXPECT_EQ(GetSelectedKey(f->YearEdit, -1), 811);
        }
        c.fill(f);
        // The same rule as for school years: one refusal, one box, and the terms unchanged
        // afterwards.
        EXPECT_EQ(save(f, 1), QStringList{c.box});
        EXPECT_FALSE(f->LastSaveOK);
        EXPECT_EQ(rowsOf(QStringLiteral("terms")), before);
        // Here each case names the editor that is at fault. For an overlap or dates outside the
        // year this is the begin date, for an end not after the begin it is the end date.
        EXPECT_EQ(focusName(f), QString::fromLatin1(c.focus));
        dropForms();
    }

    // Terms of another type (Зимний) or of another year (Февраль) are not
    // compared; the dates go in as texts and the grade kinds as NULL.
    sql(QStringLiteral("update terms set term_grade_types = '7' where trmid = 921"));
    auto *f = qobject_cast<TxpTrimestrEditForm *>(open(QStringLiteral("terms"), QStringLiteral("trmid"), 0));
    ASSERT_TRUE(f);
    // Builds the filler and calls it at once on the open form. All of February 2031 is free among
    // the terms of 811 with type 1, so no box may appear.
    term("Февральский модуль", 0, QDate(2031, 2, 1), QDate(2031, 2, 28))(f);
    EXPECT_EQ(save(f), QStringList());
    ASSERT_TRUE(f->LastSaveOK);
    // coalesce writes out 'null' for the missing values, since concat_ws would drop them and shift
    // the rest. The type 1 in the result was not set by the test; the form gave it to the new
    // term.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', title, year, term_begin, term_end, term_type_id, "
                                    "coalesce(term_grade_types, 'null'), coalesce(main::text, 'null')) from terms where trmid = %1")
                         .arg(xp::varToInt64(f->ID))),
              QStringLiteral("Февральский модуль|811|01.02.2031|28.02.2031|1|null|null"));
    dropForms();
    auto *autumn = qobject_cast<TxpTrimestrEditForm *>(open(QStringLiteral("terms"), QStringLiteral("trmid"), 921));
    ASSERT_TRUE(autumn);
    // Checks the way back: the stored text '01.09.2030' must be read as 1 September and not as 9
    // January.
    EXPECT_EQ(autumn->edtBegin->Date(), QDate(2030, 9, 1));
    // Only the title is changed. The begin date must come back in the same text form, while the
    // '7' put into term_grade_types above must be NULL after the save.
    autumn->edtTitle->setText(QStringLiteral("Осенний семестр"));
    EXPECT_EQ(save(autumn), QStringList());
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', title, term_begin, coalesce(term_grade_types, 'null')) from terms "
                                    "where trmid = 921")),
              QStringLiteral("Осенний семестр|01.09.2030|null"));
}

TEST_F(CalendarBooks, TermKeepsItsGradeKindsWhileTheJournalsHoldGradesOfThem)
{
    // One term is enough; its grade kinds and the grades are set anew for each case in the loop.
    sql(QStringLiteral("insert into school_year (xp_key, name, begdate, enddate) values "
                       "(811, '2030-2031', '2030-09-01', '2031-07-31');"
                       "insert into terms (trmid, title, year, term_begin, term_end, term_type_id) values "
                       "(931, 'Осенний', 811, '01.09.2030', '31.12.2030', 1);"));
    struct Case
    {
        // Inserts the grades of the case; it is also used as the trace text, as it tells the cases
        // apart.
        const char *grades;
        // The kind to untick in the hidden list; 0 for none.
        int untick;
        QString box;
    };
    const QString kind5 = QStringLiteral("Оценки с типом <Итоговая оценка за период>");
    // The first three put a grade of kind 5 into one journal each, and the box must name that
    // journal. Kind 5 is not offered in the list, so it cannot be ticked and its grades stop the
    // save. The fourth has a grade of kind 9 and takes the tick from that kind. In the last one
    // the grade of kind 5 belongs to term 932 and kind 9 keeps its tick, so the save goes through.
    const Case cases[] = {
        {"insert into term_grades (trmid, trmtid, grade) values (931, 5, '5')", 0,
         kind5 + QStringLiteral(" уже присутствуют в основном журнале за данный учебный период.")},
        {"insert into xp_do_term_grades (trmid, trmtid, grade) values (931, 5, '4')", 0,
         kind5 + QStringLiteral(" уже присутствуют в журнале ДО за данный учебный период.")},
        {"insert into qdm_ind_term_grades (trmid, trmtid, grade) values (931, 5, '3')", 0,
         kind5 + QStringLiteral(" уже присутствуют в журнале инд.занятий за данный учебный период.")},
        {"insert into term_grades (trmid, trmtid, grade) values (931, 9, '5')", 9,
         QStringLiteral("Оценки с типом <Экзамен> уже присутствуют в основном журнале за данный учебный период.")},
        // Grades of another term or of a kind still checked stand in no way.
        {"insert into term_grades (trmid, trmtid, grade) values (932, 5, '5'), (931, 9, '5')", 0, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.grades);
        // Puts back the same start for each case: empty journals and the kinds '5,9'. Grades left
        // by an earlier case would otherwise cause the refusal.
        sql(QStringLiteral("truncate term_grades, xp_do_term_grades, qdm_ind_term_grades;"
                           "update terms set term_grade_types = '5,9' where trmid = 931;")
            + QString::fromUtf8(c.grades));
        auto *f = qobject_cast<TxpTrimestrEditForm *>(open(QStringLiteral("terms"), QStringLiteral("trmid"), 931));
        ASSERT_TRUE(f);
        // Both the list of kinds and the term type are hidden from the user, but the check on the
        // journals still works with the ticks of the list.
        EXPECT_FALSE(f->clbGradeTypes->isVisible());
        EXPECT_FALSE(f->cbTermType->isVisible());
        // The list leaves the final grade (5) out.
        QStringList kinds;
        for (int i = 0; i < f->clbGradeTypes->count(); ++i)
            kinds.append(f->clbGradeTypes->item(i)->text());
        EXPECT_FALSE(kinds.contains(QStringLiteral("Итоговая оценка за период")));
        // The number in the case just switches the loop on; the item itself is found by its text,
        // so the place of Экзамен in the list does not matter.
        for (int i = 0; i < f->clbGradeTypes->count(); ++i)
            if (c.untick && f->clbGradeTypes->item(i)->text() == QStringLiteral("Экзамен"))
                f->clbGradeTypes->item(i)->setCheckState(Qt::Unchecked);
        // Opening the form and changing a tick from code is not relied on to mark it as changed;
        // the cases without a tick to remove need this mark to be saved at all.
        f->MarkModified();
        const QStringList seen = save(f, c.box.isEmpty() ? 0 : 1);
        if (c.box.isEmpty()) {
            EXPECT_EQ(seen, QStringList());
            // The save that goes through leaves the column NULL, even though kind 9 was still
            // ticked.
            EXPECT_EQ(scalar(QStringLiteral("select term_grade_types is null from terms where trmid = 931")), u"t");
        } else {
            EXPECT_EQ(seen, QStringList{Warn + c.box});
            // The refused save must leave the stored kinds as they were, '5,9', and the form open
            // for correction.
            EXPECT_EQ(scalar(QStringLiteral("select term_grade_types from terms where trmid = 931")), QStringLiteral("5,9"));
            EXPECT_TRUE(f->isVisible());
        }
        dropForms();
    }
}

TEST_F(CalendarBooks, SavedTermOwnsTheWeeksItOverlapsOnce)
{
    // Term 941 starts out with links to weeks 951 and 953, the first of which term 942 has too.
    // Week 952 runs from 28 October to 3 November, so it belongs to a term that ends in October as
    // well as to one that begins in November.
    sql(QStringLiteral("insert into school_year (xp_key, name, begdate, enddate) values "
                       "(811, '2030-2031', '2030-09-01', '2031-07-31');"
                       "insert into terms (trmid, title, year, term_begin, term_end, term_type_id) values "
                       "(941, 'Осенний', 811, '01.09.2030', '31.10.2030', 1);"
                       "insert into qdm_weeks (week_id, wstart_date, wend_date) values (951, '2030-09-02', '2030-09-08'), "
                       "(952, '2030-10-28', '2030-11-03'), (953, '2030-11-04', '2030-11-10'), (954, '2030-12-02', '2030-12-08');"
                       "insert into term_weeks (trmid, week_id) values (941, 951), (941, 953), (942, 951);"));
    struct Case
    {
        QDate from, to;
        const char *weeks;
    };
    // The cases build on each other, as each one opens the term the previous one saved. The first
    // adds 952 and must not double 951 and 953. The second begins on 1 November: 951 goes, 952
    // stays for its last three days, and 954 is out because it starts on 2 December. The third
    // reaches to the end of December and takes 954 in.
    const Case cases[] = {
        {QDate(2030, 9, 1), QDate(2030, 11, 15), "951,952,953"},
        {QDate(2030, 11, 1), QDate(2030, 11, 30), "952,953"},
        {QDate(2030, 11, 1), QDate(2030, 12, 31), "952,953,954"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.weeks);
        auto *f = qobject_cast<TxpTrimestrEditForm *>(open(QStringLiteral("terms"), QStringLiteral("trmid"), 941));
        ASSERT_TRUE(f);
        f->edtBegin->setDate(c.from);
        f->edtEnd->setDate(c.to);
        f->MarkModified();
        EXPECT_EQ(save(f), QStringList());
        // string_agg lists each row it finds, so a week linked twice would show as "951,951" and
        // fail the comparison.
        EXPECT_EQ(scalar(QStringLiteral("select string_agg(week_id::text, ',' order by week_id) from term_weeks where trmid = 941")),
                  QString::fromLatin1(c.weeks));
        dropForms();
    }
    // The other term keeps its link.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(week_id::text, ',') from term_weeks where trmid = 942")), u"951");
}

TEST_F(CalendarBooks, VariantsPageCountsTheGroupsAndListsThemModally)
{
    // Row 971 of term_limits is a variant of term 961 that ends earlier, on 20 December. The first
    // two groups have no trimid and so follow the term's own dates; the third points to the
    // variant.
    sql(QStringLiteral("insert into school_year (xp_key, name, begdate, enddate) values "
                       "(811, '2030-2031', '2030-09-01', '2031-07-31');"
                       "insert into terms (trmid, title, year, term_begin, term_end, term_type_id) values "
                       "(961, 'Осенний', 811, '01.09.2030', '31.12.2030', 1);"
                       "insert into term_limits (id, trmid, period_start, period_finish) values (971, 961, '2030-09-01', "
                       "'2030-12-20');"
                       "insert into groupname (gid, name, year) values (1, 'ВИ-11', 1), (2, 'ВИ-21', 2), (3, 'ВИ-31', 3);"
                       "insert into group_history (gid, school_year, name, year, trimid) values (1, 811, 'ВИ-11', 1, null), "
                       "(2, 811, 'ВИ-21', 2, null), (3, 811, 'ВИ-31', 3, 971);"));
    auto *f = qobject_cast<TxpTrimestrEditForm *>(open(QStringLiteral("terms"), QStringLiteral("trmid"), 961));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->PageControl->tabText(1), QStringLiteral("Варианты"));
    // The first row is the term itself and the second its variant. The last column is the number
    // of groups in each, 2 and 1, and must agree with the lists opened below.
    EXPECT_EQ(treeRows(f->VarGrid, {0, 1, 2}),
              (QStringList{QStringLiteral("01.09.2030|31.12.2030|2"), QStringLiteral("01.09.2030|20.12.2030|1")}));
    struct Case
    {
        int row;
        QStringList groups;
    };
    const Case cases[] = {{0, {QStringLiteral("ВИ-11"), QStringLiteral("ВИ-21")}}, {1, {QStringLiteral("ВИ-31")}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        // The button lists the groups of the current row, so the row has to be chosen before the
        // click.
        f->VarGrid->setCurrentItem(f->VarGrid->topLevelItem(c.row));
        QString title;
        QStringList names;
        {
            // The driver must exist before the click, because the click opens a modal window and
            // does not return until that window is closed. The block ends the driver before the
            // results are compared.
            ModalDriver d;
            d.passBusyWindows();
            d.then([&](QWidget *w) {
                // If some other window comes up, the cast gives null, nothing is collected and the
                // comparisons after the block fail with empty values.
                auto *list = qobject_cast<TxpLookForm *>(w);
                if (list) {
                    title = w->windowTitle();
                    xp::MemTable *t = list->DataSource()->MemTable();
                    // The column is found by its caption. With no such column columnOf records a
                    // failure and answers -1, and the loop condition then skips the rows.
                    const int name = columnOf(*t, QStringLiteral("Наименование"));
                    for (int r = 0; name >= 0 && r < t->recordCount(); ++r)
                        names.append(t->text(r, name));
                }
                // Closes whatever window was given, also when it was not the expected list;
                // otherwise the click below would wait on.
                w->close();
            });
            f->ShowGroups->click();
        }
        EXPECT_EQ(title, QStringLiteral("Учебные группы"));
        EXPECT_EQ(names, c.groups);
    }
}

// --- lesson periods

TEST_F(CalendarBooks, PeriodTimesAreMinutesAndEqualTimesAreRefused)
{
    // Times are stored as minutes since midnight: 510 is 8 * 60 + 30, that is 08:30, and 600 is
    // 10:00. The row in qdm_schedule puts period 981 into a timetable, while 982 is used nowhere.
    sql(QStringLiteral("insert into school_year (xp_key, name, begdate, enddate) values "
                       "(811, '2030-2031', '2030-09-01', '2031-07-31');"
                       "insert into periods (lid, name, short_name, s_year_id, starttime, stoptime, status) values "
                       "(981, '1 пара', '1', 811, 510, 600, 1), (982, 'Самоподготовка', 'СП', 811, 1020, 1200, 0);"
                       "insert into qdm_schedule (sh_var_id, day_of_week, period) values (1, 1, 981);"));
    // An existing period shows its minutes as times of day; the learning mark
    // of one placed in the timetable stays.
    auto *used = openAs<TxpPeriodEditForm>("periods", "lid", 981);
    ASSERT_TRUE(used);
    EXPECT_EQ(used->edtStart->time(), QTime(8, 30));
    EXPECT_EQ(used->edtStop->time(), QTime(10, 0));
    EXPECT_EQ(used->edtStart->displayFormat(), QStringLiteral("HH:mm"));
    EXPECT_EQ(used->edtName->text(), QStringLiteral("1 пара"));
    EXPECT_TRUE(used->chkStatus->isChecked());
    EXPECT_FALSE(used->chkStatus->isEnabled());
    // The school year of a stored period is shown but cannot be changed.
    EXPECT_FALSE(used->lcbSchoolYear->isEnabled());
    EXPECT_EQ(used->lcbSchoolYear->DisplayText(), QStringLiteral("2030-2031"));
    dropForms();
    // The counterpart to the period above: as no timetable uses it, its learning mark can be
    // changed.
    auto *free = openAs<TxpPeriodEditForm>("periods", "lid", 982);
    ASSERT_TRUE(free);
    EXPECT_FALSE(free->chkStatus->isChecked());
    EXPECT_TRUE(free->chkStatus->isEnabled());
    dropForms();

    struct Case
    {
        const char *what;
        const char *name, *shortName;
        QTime start, stop;
        // Empty when the save is to succeed. The box and the stored text exclude each other: a
        // case has one or the other.
        QString box;
        const char *stored;
    };
    // A single space counts as no short name. The stop may lie before the start, for a period over
    // midnight: 22:00 is stored as 1320 and 06:00:59 as 360, so the seconds are dropped and not
    // rounded up. Only equal times are refused.
    const Case cases[] = {
        {"no name", "", "1", QTime(8, 30), QTime(10, 0), Warn + QStringLiteral("Укажите название."), nullptr},
        {"no short name", "2 пара", " ", QTime(8, 30), QTime(10, 0), Warn + QStringLiteral("Укажите сокращенное название."),
         nullptr},
        {"start equal to stop", "2 пара", "2", QTime(10, 10), QTime(10, 10),
         Warn + QStringLiteral("Время начала не может быть равно времени окончания."), nullptr},
        {"08:30 to 10:00", "2 пара", "2", QTime(8, 30), QTime(10, 0), QString(), "2 пара|2|811|510|600|1"},
        {"stop before start", "Ночное дежурство", "НД", QTime(22, 0), QTime(6, 0, 59), QString(),
         "Ночное дежурство|НД|811|1320|360|1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Created here and not through open(), because open() shows the form at once and the year
        // has to be passed in before that.
        TxpEditFormRef ref = CreateEditForm(QStringLiteral("periods"), QStringLiteral("lid"), nullptr, QString(), 0);
        auto *f = qobject_cast<TxpPeriodEditForm *>(ref.get());
        ASSERT_TRUE(f);
        // The list names the year it adds to.
        f->GetParamManager()->SetParam(QStringLiteral("s_year_id"), qint64(811));
        // The form is shown after s_year_id is set. The 811 in the stored rows comes from that
        // parameter, as the test does not choose a year in the form.
        ASSERT_TRUE(f->ShowIfUnlocked());
        f->edtName->setText(QString::fromUtf8(c.name));
        f->edtShortName->setText(QString::fromUtf8(c.shortName));
        f->edtStart->setTime(c.start);
        f->edtStop->setTime(c.stop);
        f->chkStatus->setChecked(true);
        f->MarkModified();
        const QString before = rowsOf(QStringLiteral("periods"));
        EXPECT_EQ(save(f, c.box.isEmpty() ? 0 : 1), c.box.isEmpty() ? QStringList() : QStringList{c.box});
        if (c.stored) {
            ASSERT_TRUE(f->LastSaveOK);
            EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', name, short_name, s_year_id, starttime, stoptime, status) "
                                            "from periods where lid = %1")
                                 .arg(xp::varToInt64(f->ID))),
                      QString::fromUtf8(c.stored));
        } else {
            EXPECT_FALSE(f->LastSaveOK);
            EXPECT_EQ(rowsOf(QStringLiteral("periods")), before);
        }
        // The form was not entered in the fixture's list, so it is closed here. After a refusal it
        // still holds unsaved input, and this mark keeps the close from stopping on a question.
        f->CloseWithoutQuestion = true;
        f->close();
    }
}

// --- process types

TEST_F(CalendarBooks, ProcessKindDecidesTheFlagsWhateverTheBoxShows)
{
    // The place in this list is the value stored in summary_group, so a changed order would give
    // stored rows another kind. The numbers of the cases below are these places.
    EXPECT_EQ(TxpProcessesTypesEditForm::Kinds(),
              (QStringList{QStringLiteral("Занятия по расписанию"), QStringLiteral("Практики"), QStringLiteral("Сессия"),
                           QStringLiteral("ГИА"), QStringLiteral("Самостоятельная работа"),
                           QStringLiteral("Нерабочее время"), QStringLiteral("Контроль в течение семестра")}));
    struct Case
    {
        int kind;
        // The state the out-of-schedule box is left in before the save.
        bool box;
        const char *flags; // on_sessions|is_independent|out_schedule
    };
    // The box is set against the kind each time. It is ticked for the kinds that must store
    // out_schedule as false and cleared for kind 5, which must store true. Of the other two flags,
    // on_sessions goes with kind 0 and is_independent with kind 4.
    const Case cases[] = {{0, true, "t|f|f"}, {1, true, "f|f|f"}, {2, true, "f|f|f"}, {3, true, "f|f|f"},
                          {4, true, "f|t|f"}, {5, false, "f|f|t"}, {6, true, "f|f|f"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        auto *f = openAs<TxpProcessesTypesEditForm>("processes", "pid", 0);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->cbKind->ItemIndex(), 0);
        EXPECT_FALSE(f->chkIsExam->isVisible());
        // White is the colour of a new process. It is stored as 16777215, which is 255 + 255 * 256
        // + 255 * 65536.
        EXPECT_EQ(f->PanelColour().rgb(), QColor(Qt::white).rgb());
        f->edtName->setText(QStringLiteral("Процесс %1").arg(c.kind));
        f->cbKind->SetItemIndex(c.kind);
        // Choosing the kind may already have changed the box, so it is clicked only if it is not
        // in the wanted state yet. It comes after the kind for the same reason.
        if (f->chkOutSchedule->isChecked() != c.box)
            f->chkOutSchedule->click();
        f->MarkModified();
        EXPECT_EQ(save(f), QStringList());
        // The expected text puts the kind in the fourth place, so for kind 4 it is
        // "f|t|f|4|16777215|f|f".
        EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', on_sessions, is_independent, out_schedule, summary_group, "
                                        "color, is_exam, on_calendar) from processes where pid = %1")
                             .arg(xp::varToInt64(f->ID))),
                  QString::fromLatin1(c.flags) + QStringLiteral("|%1|16777215|f|f").arg(c.kind));
        dropForms();
    }
    // An empty name is refused.
    auto *f = openAs<TxpProcessesTypesEditForm>("processes", "pid", 0);
    ASSERT_TRUE(f);
    const QString before = rowsOf(QStringLiteral("processes"));
    // Nothing was entered in this form, so the missing name is what the save has to stop on.
    EXPECT_EQ(save(f, 1), QStringList{Warn + QStringLiteral("Укажите Название.")});
    EXPECT_EQ(rowsOf(QStringLiteral("processes")), before);
}

TEST_F(CalendarBooks, ProcessColourComesFromThePaletteAndThePanelResetsIt)
{
    sql(QStringLiteral("insert into processes (pid, name, shortname, summary_group, color) values (991, 'Каникулы', 'К', 5, "
                       "255)"));
    auto *f = openAs<TxpProcessesTypesEditForm>("processes", "pid", 991);
    ASSERT_TRUE(f);
    // Red is stored as 255 (the low byte).
    EXPECT_EQ(f->PanelColour().rgb(), QColor(255, 0, 0).rgb());
    EXPECT_EQ(f->cbKind->ItemIndex(), 5);
    TColorPalette *palette = f->ColorPalette1;
    // A real click in the middle of a cell, so the palette's own mouse handling and its signal to
    // the form are part of the test.
    QTest::mouseClick(palette, Qt::LeftButton, Qt::NoModifier, palette->CellRect(2, 3).center());
    // The expected colour is asked from the palette, so the test does not depend on which colours
    // it holds.
    const QColor picked = palette->ColorAt(2, 3);
    EXPECT_EQ(f->PanelColour().rgb(), picked.rgb());
    // The form is not marked by hand here: picking a colour has to be enough for the save to write
    // it.
    EXPECT_EQ(save(f), QStringList());
    // The number is put together with red in the low byte, green above it and blue on top. A swap
    // of red and blue would go unseen with white, but not with a colour whose red and blue differ.
    EXPECT_EQ(number(QStringLiteral("select color from processes where pid = 991")),
              qint64(picked.red() + (picked.green() << 8) + (picked.blue() << 16)));
    dropForms();

    f = openAs<TxpProcessesTypesEditForm>("processes", "pid", 991);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->PanelColour().rgb(), picked.rgb());
    // A click on the panel itself puts the colour back to white, and this too must be written
    // without a mark set by the test.
    QTest::mouseClick(f->PanelColor, Qt::LeftButton);
    EXPECT_EQ(f->PanelColour().rgb(), QColor(Qt::white).rgb());
    EXPECT_EQ(save(f), QStringList());
    EXPECT_EQ(number(QStringLiteral("select color from processes where pid = 991")), 16777215);
}

// --- calendar groups

class CalendarGroups : public CalendarBooks
{
protected:
    // The base class empties the tables first; the rows below are inserted after that with fixed
    // keys, which the tests use.
    void SetUp() override
    {
        CalendarBooks::SetUp();
        // Group 901 and its four subgroups are assigned to 801 and 802 but not to 803; 921 is a
        // separate group that the saves must leave alone. The assignments have ids given by hand,
        // so the sequence is moved to 11 and the next generated id is 12. Without that an
        // assignment added by a form would collide with these rows.
        sql(QStringLiteral("insert into school_year (xp_key, name, begdate, enddate) values "
                           "(801, '2028-2029', '2028-09-01', '2029-07-31'), (802, '2029-2030', '2029-09-01', '2030-07-31'), "
                           "(803, '2030-2031', '2030-09-01', '2031-07-31');"
                           "insert into calendar_groups (id, name, fullname, is_group, owner_group, sorting) values "
                           "(901, '1 курс', '1 курс специалитета', true, null, null), "
                           "(911, 'Подгруппа 1', null, false, 901, 1), (912, 'Подгруппа 2', null, false, 901, 2), "
                           "(913, 'Подгруппа 3', null, false, 901, 3), (914, 'Подгруппа 4', null, false, 901, 4), "
                           "(921, 'Другая', 'Другая группа', false, null, null);"
                           "insert into cg_assign (id, calendar_group, school_year) values "
                           "(1, 901, 801), (2, 911, 801), (3, 912, 801), (4, 913, 801), (5, 914, 801), "
                           "(6, 901, 802), (7, 911, 802), (8, 912, 802), (9, 913, 802), (10, 914, 802), (11, 921, 802);"
                           "select setval('cg_assign_id_seq', 11);"));
    }
    // (group, year, assignment) of the group and its subgroups.
    QString assignments()
    {
        // Gives parts such as "901:801#1", sorted by group and year. The id is included so that a
        // row deleted and inserted again under a new id shows as a difference, even if group and
        // year are the same.
        return scalar(QStringLiteral("select string_agg(concat(calendar_group, ':', school_year, '#', id), ',' order by "
                                     "calendar_group, school_year) from cg_assign where calendar_group in (select 901 union "
                                     "select id from calendar_groups where owner_group = 901)"));
    }
    // Finds the row by the year's key, held as user data, because the order of the list depends on
    // which years are assigned. A year that is not in the list changes nothing.
    void tick(TxpCalendarGroupEditForm *f, qint64 year, bool on)
    {
        for (int i = 0; i < f->AssignList->topLevelItemCount(); ++i) {
            QTreeWidgetItem *row = f->AssignList->topLevelItem(i);
            if (row->data(TxpCalendarGroupEditForm::YearId, Qt::UserRole).toLongLong() == year)
                row->setCheckState(TxpCalendarGroupEditForm::YearAssigned, on ? Qt::Checked : Qt::Unchecked);
        }
    }
};

TEST_F(CalendarGroups, DeletingSubgroupTwoOfFourRenumbersAndKeepsTheYears)
{
    auto *f = openAs<TxpCalendarGroupEditForm>("calendar_groups", "id", 901);
    ASSERT_TRUE(f);
    // For a stored group that has subgroups the mark cannot be taken away, while the list itself
    // can be edited.
    EXPECT_FALSE(f->cbGroups->isEnabled());
    EXPECT_TRUE(f->GroupsList->isEnabled());
    // Assigned years first, newest first.
    EXPECT_EQ(treeRows(f->AssignList, {TxpCalendarGroupEditForm::YearName}),
              (QStringList{QStringLiteral("2029-2030"), QStringLiteral("2028-2029"), QStringLiteral("2030-2031")}));
    EXPECT_EQ(treeRows(f->GroupsList, {1, 2}),
              (QStringList{QStringLiteral("1|Подгруппа 1"), QStringLiteral("2|Подгруппа 2"), QStringLiteral("3|Подгруппа 3"),
                           QStringLiteral("4|Подгруппа 4")}));
    // Index 1 is Подгруппа 2, the row with key 912. Taking one from the middle makes the
    // renumbering visible.
    f->GroupsList->setCurrentItem(f->GroupsList->topLevelItem(1));
    f->DeleteGroup->click();
    // The numbers close up in the list as soon as the row is deleted, before anything is saved.
    EXPECT_EQ(treeRows(f->GroupsList, {1, 2}),
              (QStringList{QStringLiteral("1|Подгруппа 1"), QStringLiteral("2|Подгруппа 3"), QStringLiteral("3|Подгруппа 4")}));
    EXPECT_TRUE(f->GroupsChanged);
    EXPECT_EQ(save(f), QStringList());
    ASSERT_TRUE(f->LastSaveOK);
    // The keys show that the kept subgroups were updated in place: 913 moved from number 3 to 2
    // and 914 from 4 to 3, both under their old ids.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat(id, ':', sorting, ':', name), ',' order by sorting) from "
                                    "calendar_groups where owner_group = 901")),
              QStringLiteral("911:1:Подгруппа 1,913:2:Подгруппа 3,914:3:Подгруппа 4"));
    EXPECT_EQ(number(QStringLiteral("select count(*) from calendar_groups where id = 912")), 0);
    // The kept subgroups keep their assignments to the years still ticked,
    // the very rows (other records refer to them).
    EXPECT_EQ(assignments(), QStringLiteral("901:801#1,901:802#6,911:801#2,911:802#7,913:801#4,913:802#9,914:801#5,914:802#10"));
}

TEST_F(CalendarGroups, UntickingAYearTakesItFromTheGroupAndEverySubgroup)
{
    auto *f = openAs<TxpCalendarGroupEditForm>("calendar_groups", "id", 901);
    ASSERT_TRUE(f);
    // One year is taken away and another given in the same save, so that removing and adding are
    // checked together while 801 stays untouched.
    tick(f, 802, false);
    tick(f, 803, true);
    // The two lists have separate marks: changing the years must not make the form write the
    // subgroups too.
    EXPECT_TRUE(f->AssignChanged);
    EXPECT_FALSE(f->GroupsChanged);
    EXPECT_EQ(save(f), QStringList());
    // The ids of the new rows for 803 come from the sequence, so just the start of the text is
    // compared now, and the whole is kept for the second save below.
    const QString after = assignments();
    // 801 kept as it was, 802 gone from all, 803 added once to each.
    EXPECT_TRUE(after.startsWith(QStringLiteral("901:801#1,901:803#"))) << after.toStdString();
    EXPECT_EQ(number(QStringLiteral("select count(*) from cg_assign where school_year = 802 and calendar_group <> 921")), 0);
    // The new year must reach the group and its four subgroups, one row for each.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(calendar_group::text, ',' order by calendar_group) from cg_assign "
                                    "where school_year = 803")),
              QStringLiteral("901,911,912,913,914"));
    // The ids 1 to 5 are those inserted in SetUp, so the rows of the unchanged year were kept and
    // not written anew.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(id::text, ',' order by id) from cg_assign where school_year = 801")),
              QStringLiteral("1,2,3,4,5"));
    // Another group's assignment is not touched.
    EXPECT_EQ(number(QStringLiteral("select count(*) from cg_assign where id = 11")), 1);
    dropForms();

    // Saved again unchanged, the pairs stay once each.
    f = openAs<TxpCalendarGroupEditForm>("calendar_groups", "id", 901);
    ASSERT_TRUE(f);
    // 803 is ticked already, so this changes nothing in the list. The mark is therefore set by
    // hand on the next line to make the form write the year list once more.
    tick(f, 803, true);
    f->AssignChanged = true;
    f->MarkModified();
    EXPECT_EQ(save(f), QStringList());
    // The text includes the ids, so the second save may neither add a pair nor replace a row.
    EXPECT_EQ(assignments(), after);
}

TEST_F(CalendarGroups, OnlyAChangedListIsWrittenAfterTheGroupRow)
{
    // A stray assignment of a subgroup to a year the group lacks: a save of
    // the year list would remove it.
    sql(QStringLiteral("insert into cg_assign (id, calendar_group, school_year) values (50, 911, 803)"));
    auto *f = openAs<TxpCalendarGroupEditForm>("calendar_groups", "id", 901);
    ASSERT_TRUE(f);
    // Only the name is changed, so neither of the two lists is marked and the save should end with
    // the group's own row.
    f->edtFullName->setText(QStringLiteral("Первый курс"));
    EXPECT_EQ(save(f), QStringList());
    EXPECT_EQ(scalar(QStringLiteral("select fullname from calendar_groups where id = 901")), QStringLiteral("Первый курс"));
    // Row 50 is still there, which shows that the year list was not written.
    EXPECT_EQ(number(QStringLiteral("select count(*) from cg_assign where id = 50")), 1);
    EXPECT_EQ(number(QStringLiteral("select count(*) from calendar_groups where owner_group = 901")), 4);
    dropForms();

    // A new group with subgroups gets them under its new key.
    f = openAs<TxpCalendarGroupEditForm>("calendar_groups", "id", 0);
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->GroupsList->isEnabled());
    f->edtName->setText(QStringLiteral("2 курс"));
    f->edtFullName->setText(QStringLiteral("2 курс специалитета"));
    // The list of subgroups can be used only after this mark is set, also in a new group.
    f->cbGroups->click();
    EXPECT_TRUE(f->GroupsList->isEnabled());
    for (const char *name : {"Поток 1", "Поток 2"}) {
        f->AddGroup->click();
        // AddGroup makes the added item the current one, so the name can be entered right after
        // the click.
        f->GroupsList->currentItem()->setText(TxpCalendarGroupEditForm::SubName, QString::fromUtf8(name));
    }
    EXPECT_EQ(treeRows(f->GroupsList, {1, 2}), (QStringList{QStringLiteral("1|Поток 1"), QStringLiteral("2|Поток 2")}));
    EXPECT_EQ(save(f), QStringList());
    ASSERT_TRUE(f->LastSaveOK);
    // The key exists only after the save. The subgroups are then looked for under it, as they
    // could not know their owner when they were entered.
    const qint64 group = xp::varToInt64(f->ID);
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', name, fullname, is_group) from calendar_groups where id = %1").arg(group)),
              QStringLiteral("2 курс|2 курс специалитета|t"));
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat(sorting, ':', name), ',' order by sorting) from calendar_groups "
                                    "where owner_group = %1")
                         .arg(group)),
              QStringLiteral("1:Поток 1,2:Поток 2"));
    dropForms();

    // Both names are asked for, on the first page.
    f = openAs<TxpCalendarGroupEditForm>("calendar_groups", "id", 0);
    ASSERT_TRUE(f);
    // Starts from the page of the years, so that the return to the general page after the refusal
    // can be seen.
    f->PageControl->setCurrentWidget(f->tsYears);
    const QString before = rowsOf(QStringLiteral("calendar_groups"));
    // Unlike the other forms in these tests, this one reports both missing names in one save, so
    // two boxes are expected and two presses prepared.
    EXPECT_EQ(save(f, 2), (QStringList{Warn + QStringLiteral("Введите название"), Warn + QStringLiteral("Введите полное название")}));
    EXPECT_EQ(f->PageControl->currentWidget(), f->tsGeneral);
    EXPECT_EQ(rowsOf(QStringLiteral("calendar_groups")), before);
}

// The group row and its subgroups are one save: the subgroups refused, the
// group stays as stored and the form keeps the input and the changed list;
// the next save stores both.
TEST_F(CalendarGroups, ARefusedSubgroupListLeavesTheGroupAsStored)
{
    // The save needs both parts to be changed: the full name for the group's row and a deleted
    // subgroup for the list. The deletion is the part that will be refused.
    auto *f = openAs<TxpCalendarGroupEditForm>("calendar_groups", "id", 901);
    ASSERT_TRUE(f);
    f->edtFullName->setText(QStringLiteral("Первый курс"));
    f->GroupsList->setCurrentItem(f->GroupsList->topLevelItem(1));
    f->DeleteGroup->click();
    const QString subgroups = QStringLiteral("select string_agg(concat(sorting, ':', name), ',' order by sorting) from "
                                             "calendar_groups where owner_group = 901");
    const QString before = scalar(subgroups);
    {
        // While this object lives, a DELETE on calendar_groups fails in the database. The block
        // ends it before the second save, which has to succeed on the same form.
        xp::testing::RefusingTrigger refuse(db(), QStringLiteral("calendar_groups"), QStringLiteral("DELETE"),
                                            QStringLiteral("подгруппа не удаляется"));
        // The boxes of this save are not compared; what counts is the state that it leaves behind.
        save(f);
    }
    EXPECT_FALSE(f->LastSaveOK);
    EXPECT_TRUE(f->Modified);
    // This mark must outlive the failed save. If it were cleared, the next save would write the
    // name and leave the subgroups as they were.
    EXPECT_TRUE(f->GroupsChanged);
    EXPECT_EQ(f->edtFullName->text(), QStringLiteral("Первый курс"));
    // The group's row by itself was acceptable, so the old name here shows that its change was
    // taken back together with the refused subgroups.
    EXPECT_EQ(scalar(QStringLiteral("select fullname from calendar_groups where id = 901")), QStringLiteral("1 курс специалитета"));
    EXPECT_EQ(scalar(subgroups), before);
    // Saved again with nothing entered anew: the form still has the name and the shortened list
    // from the first attempt.
    EXPECT_EQ(save(f), QStringList());
    ASSERT_TRUE(f->LastSaveOK);
    EXPECT_EQ(scalar(QStringLiteral("select fullname from calendar_groups where id = 901")), QStringLiteral("Первый курс"));
    EXPECT_EQ(scalar(subgroups), QStringLiteral("1:Подгруппа 1,2:Подгруппа 3,3:Подгруппа 4"));
}

// --- holidays

TEST_F(CalendarBooks, HolidayChecksRunInOrder)
{
    // The graded dates follow from the start of the week and day_of_week, with 1 as the first day.
    // In week 71 the days 3, 4 and 5 give 12, 13 and 14 March, one for each kind of timetable.
    // Week 71 gets variant 70 from term_weeks, week 74 has its own variant 75, and week 76 is
    // bound with 0 and so falls back to its own 75. Day 2 of the last two weeks is 18 and 25
    // March.
    sql(QStringLiteral("insert into holidays (hid, name, date, fromdate) values "
                       "(101, 'День Победы', '2031-05-09', '2031-05-12'), (102, 'Старый перенос', '2030-01-07', '1999-12-31');"
                       // A week of each timetable with a graded lesson on Wednesday 2031-03-12.
                       "insert into qdm_weeks (week_id, wstart_date, wend_date, day_start, sh_var_id, do_sh_var_id, "
                       "pers_sh_var_id) values (71, '2031-03-10', '2031-03-16', null, null, 72, 73), "
                       "(74, '2031-03-17', '2031-03-23', null, 75, null, null), (76, '2031-03-24', '2031-03-30', null, 75, "
                       "null, null);"
                       // Week 76 bound as the weeks editor binds a year left without a variant.
                       "insert into term_weeks (week_id, trmid, sh_var_id) values (71, 1, 70), (76, 1, 0);"
                       "insert into qdm_schedule (sheid, sh_var_id, day_of_week, period) values (81, 70, 3, 1), (84, 75, 2, 1);"
                       "insert into qdm_do_schedule (sheid, sh_var_id, day_of_week, period) values (82, 72, 4, 1);"
                       "insert into qdm_schedule_students (sheid, sh_var_id, day_of_week, period) values (83, 73, 5, 1);"
                       "insert into qdm_sh_grades (sheid, week_id, grade) values (81, 71, '5'), (84, 74, '4'), (84, 76, '3');"
                       "insert into qdm_do_sh_grades (sheid, week_id, grade) values (82, 71, '5');"
                       "insert into qdm_ind_sh_grades (sheid, week_id, grade) values (83, 71, '5');"));
    // The same pattern as for terms: the values are copied into a function that the loop runs on
    // the open form. The name is typed into the editable box and not chosen from its list.
    const auto holiday = [](const char *name, QDate date, QDate from) {
        return [=](TxpEditForm *form) {
            auto *f = static_cast<TxpHolidayEditForm *>(form);
            f->cbName->setEditText(QString::fromUtf8(name));
            f->edtDate->setDate(date);
            f->edtFromDate->setDate(from);
            f->MarkModified();
        };
    };
    // A name of blanks counts as empty. The date and the transfer date are compared with those of
    // other holidays separately, and the box says which one clashed. The grade cases use a free
    // date, so they get past those comparisons and reach the check of one timetable each.
    const CalRefusal cases[] = {
        {"no date", 0, holiday("Праздник", QDate(), QDate()), Warn + QStringLiteral("Укажите дату."), "edtDate"},
        {"no name", 0, holiday("  ", QDate(2031, 6, 12), QDate()), Warn + QStringLiteral("Укажите название."), "cbName"},
        {"the date of another", 0, holiday("Праздник", QDate(2031, 5, 9), QDate()),
         Warn + QStringLiteral("Уже существуют праздники с этой датой."), "edtDate"},
        {"the transfer date of another", 0, holiday("Праздник", QDate(2031, 6, 12), QDate(2031, 5, 12)),
         Warn + QStringLiteral("Уже существуют праздники с этой датой переноса."), "edtFromDate"},
        {"grades of the timetable", 0, holiday("Праздник", QDate(2031, 3, 12), QDate()),
         Warn + QStringLiteral("На указанную дату есть выставленные оценки."), "edtDate"},
        {"grades of the week's own variant", 0, holiday("Праздник", QDate(2031, 3, 18), QDate()),
         Warn + QStringLiteral("На указанную дату есть выставленные оценки."), "edtDate"},
        {"grades of a term week bound through 0", 0, holiday("Праздник", QDate(2031, 3, 25), QDate()),
         Warn + QStringLiteral("На указанную дату есть выставленные оценки."), "edtDate"},
        {"grades of additional education", 0, holiday("Праздник", QDate(2031, 3, 13), QDate()),
         Warn + QStringLiteral("На указанную дату есть выставленные оценки в расписании дополнительного образования."),
         "edtDate"},
        {"grades of individual timetables", 0, holiday("Праздник", QDate(2031, 3, 14), QDate()),
         Warn + QStringLiteral("На указанную дату есть выставленные оценки в индивидуальном расписании."), "edtDate"},
    };
    for (const CalRefusal &c : cases) {
        SCOPED_TRACE(c.what);
        const QString before = rowsOf(QStringLiteral("holidays"));
        auto *f = qobject_cast<TxpHolidayEditForm *>(open(QStringLiteral("holidays"), QStringLiteral("hid"), c.id));
        ASSERT_TRUE(f);
        // The dates of a new holiday are entered in the form.
        EXPECT_TRUE(f->edtDate->isEnabled());
        EXPECT_TRUE(f->edtFromDate->isEnabled());
        c.fill(f);
        // The first check that fails ends the save; with no date and no name wrong at once, the
        // order of the cases is that of the checks.
        EXPECT_EQ(save(f, 1), QStringList{c.box});
        EXPECT_FALSE(f->LastSaveOK);
        EXPECT_EQ(rowsOf(QStringLiteral("holidays")), before);
        // The focus goes to the editor the message is about, so a clash of the transfer date leads
        // to edtFromDate and not to edtDate.
        EXPECT_EQ(focusName(f), QString::fromLatin1(c.focus));
        dropForms();
    }
}

TEST_F(CalendarBooks, HolidaySavesNullsForNoTransferDateAndForEveryCountry)
{
    // Россия has key 1 but comes second by name, so the index in the box differs from the key. A
    // form that stored the index would be caught. Holiday 102 already has the transfer date
    // 1999-12-31, which the last case uses again.
    sql(QStringLiteral("insert into xp_countries (idcountry, name) values (2, 'Беларусь'), (1, 'Россия');"
                       "insert into holidays (hid, name, date, fromdate) values (101, 'Новый год', '2031-01-01', null), "
                       "(102, 'Старый перенос', '2030-01-07', '1999-12-31');"));
    struct Case
    {
        const char *name;
        QDate date, from;
        int country; // the combo's index
        const char *stored;
    };
    // Index 0 is "Все" and is stored as NULL, index 1 is Беларусь with key 2, and index 2 is
    // Россия with key 1. An invalid transfer date must be stored as NULL as well.
    const Case cases[] = {
        {"День России", QDate(2031, 6, 12), QDate(), 2, "День России|2031-06-12|null|1"},
        {"День Независимости", QDate(2031, 7, 3), QDate(2031, 7, 4), 1, "День Независимости|2031-07-03|2031-07-04|2"},
        // A transfer date before 2000-01-02 is not compared with the others.
        {"Рождество", QDate(2031, 1, 7), QDate(1999, 12, 31), 0, "Рождество|2031-01-07|1999-12-31|null"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *f = openAs<TxpHolidayEditForm>("holidays", "hid", 0);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->cbCountry->count(), 3);
        EXPECT_EQ(f->cbCountry->itemText(0), QStringLiteral("Все"));
        EXPECT_EQ(f->cbCountry->itemText(1), QStringLiteral("Беларусь"));
        // A new holiday starts with "Все", so it applies to every country unless one is chosen.
        EXPECT_EQ(f->cbCountry->ItemIndex(), 0);
        f->cbName->setEditText(QString::fromUtf8(c.name));
        f->edtDate->setDate(c.date);
        f->edtFromDate->setDate(c.from);
        f->cbCountry->SetItemIndex(c.country);
        f->edtText->setText(QStringLiteral("Государственный праздник"));
        f->MarkModified();
        EXPECT_EQ(save(f), QStringList());
        ASSERT_TRUE(f->LastSaveOK);
        // coalesce keeps a visible 'null' in the text, so a missing transfer date cannot be
        // confused with a missing country.
        EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', name, date, coalesce(fromdate::text, 'null'), "
                                        "coalesce(idcountry::text, 'null')) from holidays where hid = %1")
                             .arg(xp::varToInt64(f->ID))),
                  QString::fromUtf8(c.stored));
        dropForms();
    }

    // An existing holiday shows its country and keeps its dates; its name
    // is offered among the names used.
    auto *f = openAs<TxpHolidayEditForm>("holidays", "hid", 101);
    ASSERT_TRUE(f);
    // The dates can be entered only while the holiday is new; the test above relies on them being
    // enabled for id 0.
    EXPECT_FALSE(f->edtDate->isEnabled());
    EXPECT_FALSE(f->edtFromDate->isEnabled());
    EXPECT_EQ(f->cbCountry->ItemIndex(), 0);
    // This name was stored by the first case of the loop, so the list of names is filled from the
    // table's own rows.
    EXPECT_GE(f->cbName->findText(QStringLiteral("День России")), 0);
    f->edtText->setText(QStringLiteral("Выходной"));
    // Index 2 is Россия, so key 1 is expected below, while date and transfer date must be stored
    // as they were.
    f->cbCountry->SetItemIndex(2);
    f->MarkModified();
    EXPECT_EQ(save(f), QStringList());
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', date, coalesce(fromdate::text, 'null'), text, idcountry) from "
                                    "holidays where hid = 101")),
              QStringLiteral("2031-01-01|null|Выходной|1"));
}

// --- vocabulary

TEST_F(CalendarBooks, VocabularyKeepsATermOnceWithInformationBoxes)
{
    sql(QStringLiteral("insert into xp_vocabulary (vocabulary_id, term, interpretation) values (101, 'Студент', 'Курсант')"));
    struct Case
    {
        const char *what;
        qint32 id;
        const char *term, *meaning;
        QString box;
        const char *stored;
    };
    // Blanks around a term do not count: " Студент " is refused as a second "Студент", and a term
    // or meaning of blanks counts as missing. Saving row 101 under its own term is allowed, since
    // the comparison leaves out the row that is open.
    const Case cases[] = {
        {"no term", 0, "  ", "Слушатель", Info + QStringLiteral("Укажите термин."), nullptr},
        {"no meaning", 0, "Группа", " ", Info + QStringLiteral("Укажите перевод."), nullptr},
        {"a second row of the term", 0, " Студент ", "Слушатель", Info + QStringLiteral("Такой термин уже существует."),
         nullptr},
        {"the term under its own row", 101, "Студент", "Обучающийся", QString(), "Студент|Обучающийся"},
        {"a new term", 0, "Группа", "Взвод", QString(), "Группа|Взвод"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString before = rowsOf(QStringLiteral("xp_vocabulary"));
        auto *f = openAs<TxpVocabularyEditForm>("xp_vocabulary", "vocabulary_id", c.id);
        ASSERT_TRUE(f);
        f->edtTerm->setText(QString::fromUtf8(c.term));
        f->edtInterpretation->setText(QString::fromUtf8(c.meaning));
        f->MarkModified();
        // The boxes here carry the title kept in Info, not the warning title of the other forms.
        EXPECT_EQ(save(f, c.box.isEmpty() ? 0 : 1), c.box.isEmpty() ? QStringList() : QStringList{c.box});
        if (c.stored) {
            EXPECT_TRUE(f->LastSaveOK);
            // For a new row the key is the one the form got from the save; for row 101 it is the
            // key it was opened with.
            EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', term, interpretation) from xp_vocabulary where "
                                            "vocabulary_id = %1")
                                 .arg(xp::varToInt64(f->ID))),
                      QString::fromUtf8(c.stored));
        } else {
            EXPECT_TRUE(f->isVisible());
            EXPECT_EQ(rowsOf(QStringLiteral("xp_vocabulary")), before);
        }
        dropForms();
    }
    // One row from the start and one new one. The change of 101 must not have added a row, nor may
    // the three refused cases.
    EXPECT_EQ(number(QStringLiteral("select count(*) from xp_vocabulary")), 2);
}

// --- sport tests

TEST_F(CalendarBooks, SportTestNumbersStartAtOneAndStayUnique)
{
    auto *f = qobject_cast<TSportTestEdit *>(open(QStringLiteral("sport_tests"), QStringLiteral("id"), 0));
    ASSERT_TRUE(f);
    // With an empty table the number offered is 1, which is also the lowest the editor accepts.
    EXPECT_EQ(f->edtNum->value(), 1);
    EXPECT_EQ(f->edtNum->minimum(), 1);
    f->edtName->setText(QStringLiteral("Бег на 100 м"));
    EXPECT_EQ(save(f), QStringList());
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', num, name) from sport_tests")), QStringLiteral("1|Бег на 100 м"));
    // Kept for the last part of the test, which opens this row again after its form is gone.
    const qint64 first = xp::varToInt64(f->ID);
    dropForms();

    f = qobject_cast<TSportTestEdit *>(open(QStringLiteral("sport_tests"), QStringLiteral("id"), 0));
    ASSERT_TRUE(f);
    // The number offered now follows the stored 1.
    EXPECT_EQ(f->edtNum->value(), 2);
    f->edtName->setText(QStringLiteral("Подтягивание"));
    // Goes back to the number already taken, in place of the free 2 that was offered.
    f->edtNum->setValue(1);
    const QString before = rowsOf(QStringLiteral("sport_tests"));
    EXPECT_EQ(save(f, 1), QStringList{Warn + QStringLiteral("Упражнение с таким номером уже существует")});
    EXPECT_EQ(focusName(f), QStringLiteral("edtNum"));
    EXPECT_EQ(rowsOf(QStringLiteral("sport_tests")), before);
    // The refused form stays in use. Its number is still the taken 1, yet the box is now about the
    // description, so that is checked first.
    f->edtName->setText(QString());
    EXPECT_EQ(save(f, 1), QStringList{Warn + QStringLiteral("Задайте описание")});
    dropForms();

    // Its own number does not count against a test.
    f = qobject_cast<TSportTestEdit *>(open(QStringLiteral("sport_tests"), QStringLiteral("id"), qint32(first)));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->edtNum->value(), 1);
    // The number stays 1 and only the text changes, so the check has to leave out the row being
    // edited.
    f->edtName->setText(QStringLiteral("Бег на 60 м"));
    EXPECT_EQ(save(f), QStringList());
    // Read without a condition: a second row in the table would make the test's one expected value
    // doubtful, and the refused test must not have been stored.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', num, name) from sport_tests")), QStringLiteral("1|Бег на 60 м"));
}

// --- course years and semesters

TEST_F(CalendarBooks, CourseYearNumberIsUniqueAndTheArchiveNeedsNoCurrentUse)
{
    // A group with yeargraduation 0 counts as current, so ВИ-21 and ВИ-22 hold course 2 while
    // ВИ-01, with 2020, does not. Of the curricula with hours on course 5, the first is approved
    // and open, the second has no approval date and the third is closed. The first has two rows of
    // hours, to check that it is named once.
    sql(QStringLiteral("insert into educationyears (eyid, name, number, archive) values (101, '1 курс', 1, false), "
                       "(102, '2 курс', 2, false), (105, '5 курс', 5, false);"
                       "insert into groupname (gid, name, year, yeargraduation) values (1, 'ВИ-21', 2, 0), (2, 'ВИ-22', 2, 0), "
                       "(3, 'ВИ-01', 2, 2020), (4, 'ВИ-51', 5, 2024);"
                       "insert into curriculum (idcurriculum, cname, confirm_date, close_date) values "
                       "(1, 'План 2030', '2030-06-01', null), (2, 'План черновой', null, null), (3, 'План 2020', '2020-06-01', "
                       "'2025-06-01');"
                       "insert into curriculum_detail (id_curr_detail, idcurriculum) values (11, 1), (12, 2), (13, 3);"
                       "insert into study_by_terms (id_curr_detail, eyid, trim_time) values (11, 105, 36), (12, 105, 36), "
                       "(13, 105, 36), (11, 105, 12);"));
    struct Case
    {
        const char *what;
        qint32 id;
        const char *number, *name;
        bool archive;
        QString box;
        const char *stored;
    };
    // The boxes list the names one to a line, separated by "\r\n". Course 5 has a group with a
    // graduation year, and the answer is the box about curricula, so that group did not stop it.
    // Course 1 has neither groups nor hours and can go to the archive.
    const Case cases[] = {
        {"no name", 0, "3", "", false, Warn + QStringLiteral("Укажите Название."), nullptr},
        {"no number", 0, "", "3 курс", false, Warn + QStringLiteral("Укажите Номер."), nullptr},
        {"the number of another", 0, "2", "Второй", false, Warn + QStringLiteral("Запись с данным номером уже существует."),
         nullptr},
        {"its own number", 102, "2", "Второй курс", false, QString(), "2|Второй курс|f"},
        {"archive with current groups", 102, "2", "2 курс", true,
         Warn + QStringLiteral("Нельзя добавить в архив. Существуют текущие группы: \r\nВИ-21\r\nВИ-22"), nullptr},
        {"archive with open approved curricula", 105, "5", "5 курс", true,
         Warn + QStringLiteral("Нельзя добавить в архив. Существуют утвержденных УП с распределением на выбранном курсе: "
                               "\r\nПлан 2030"),
         nullptr},
        {"archive of an unused course", 101, "1", "1 курс", true, QString(), "1|1 курс|t"},
        {"a new course", 0, "3", "3 курс", false, QString(), "3|3 курс|f"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString before = rowsOf(QStringLiteral("educationyears"));
        // The table is asked for with capitals here, while the rows are compared through its
        // lower-case name in SQL.
        auto *f = openAs<TxpEducationYearsEditForm>("EducationYears", "eyid", c.id);
        ASSERT_TRUE(f);
        f->edtEducationYearsNumber->setText(QString::fromUtf8(c.number));
        f->edtName->setText(QString::fromUtf8(c.name));
        f->chkArchive->setChecked(c.archive);
        f->MarkModified();
        EXPECT_EQ(save(f, c.box.isEmpty() ? 0 : 1), c.box.isEmpty() ? QStringList() : QStringList{c.box});
        // A case with a stored text expects the row under the form's key; the others expect the
        // table to be just as before.
        if (c.stored)
            EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', number, name, archive) from educationyears where eyid = %1")
                                 .arg(xp::varToInt64(f->ID))),
                      QString::fromUtf8(c.stored));
        else
            EXPECT_EQ(rowsOf(QStringLiteral("educationyears")), before);
        dropForms();
    }
}

TEST_F(CalendarBooks, SemesterNeedsItsCourseAndACancelledPickerClearsIt)
{
    sql(QStringLiteral("insert into educationyears (eyid, name, number) values (1, '1 курс', 1), (2, '2 курс', 2);"
                       "insert into termslist (tlid, eyid, name, sorting, \"number\") values (11, 1, '1 семестр', 1, '1');"));
    auto *f = openAs<TxpTermsListEditForm>("TermsList", "tlid", 11);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->EducationYearsEdit->Text(), QStringLiteral("1 курс"));
    // The form keeps the course's key apart from the text in the box; 0 means that no course is
    // chosen, as seen below.
    EXPECT_EQ(f->EducationYear, 1);
    EXPECT_EQ(f->edtName->text(), QStringLiteral("1 семестр"));
    // The course picker: cancelled, nothing is chosen.
    QString caption;
    {
        // Set up before the button is pressed, since the picker is modal and holds the call until
        // the window is closed.
        ModalDriver d;
        d.passBusyWindows();
        d.then([&caption](QWidget *w) {
            caption = w->windowTitle();
            w->close();
        });
        f->EducationYearsEdit->ButtonClick();
    }
    EXPECT_EQ(caption, QStringLiteral("Курс"));
    // Closing the picker without a choice does not keep the old course: both the key and the text
    // are cleared.
    EXPECT_EQ(f->EducationYear, 0);
    EXPECT_EQ(f->EducationYearsEdit->Text(), QString());
    const QString before = rowsOf(QStringLiteral("termslist"));
    // The cleared course must stop the save, so the semester in the table keeps its course 1.
    EXPECT_EQ(save(f, 1), QStringList{Warn + QStringLiteral("Укажите курс.")});
    EXPECT_EQ(rowsOf(QStringLiteral("termslist")), before);
    // Chosen again, the semester moves to that course.
    {
        ModalDriver d;
        d.passBusyWindows();
        d.then([](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            ASSERT_TRUE(picker);
            // Moves the picker to the course with key 2 and then chooses it as its button would,
            // which also ends the modal window.
            picker->DataSource()->LocateID(2);
            picker->SelectButtonClick();
        });
        f->EducationYearsEdit->ButtonClick();
    }
    EXPECT_EQ(f->EducationYearsEdit->Text(), QStringLiteral("2 курс"));
    f->edtName->setText(QStringLiteral("3 семестр"));
    f->edtNumber->setText(QStringLiteral("3"));
    EXPECT_EQ(save(f), QStringList());
    // sorting was not touched and must still be 1, while course, name and number take the new
    // values.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', eyid, name, sorting, \"number\") from termslist where tlid = 11")),
              QStringLiteral("2|3 семестр|1|3"));
    dropForms();

    f = openAs<TxpTermsListEditForm>("TermsList", "tlid", 0);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->EducationYear, 0);
    // Name and course are both missing in this new form. The box asks for the name, so that check
    // comes before the one for the course.
    EXPECT_EQ(save(f, 1), QStringList{Warn + QStringLiteral("Укажите название.")});
}

// --- study years

TEST_F(CalendarBooks, StudyYearWritesEachLevelOnceAndDropsTheEmptiedOnes)
{
    // Study year 5 has a number for one of three levels. The pair of study year 6 has the same
    // level, to show that saves of 5 do not reach it.
    sql(QStringLiteral("insert into school_year (xp_key, name, begdate, enddate) values "
                       "(801, '2030-2031', '2030-09-01', '2031-07-31');"
                       "insert into preparation_structure (ps_id, name) values (1, 'Магистратура'), (2, 'СПО'), "
                       "(3, 'Специалитет');"
                       "insert into studyyears (syid, number, name, school_year) values (5, '2030', 'Набор 2030 года', 801);"
                       "insert into studyyears2ps (syid, ps_id, maxcol) values (5, 2, 30), (6, 2, 11);"));
    auto *f = openAs<TxpStudyYearsEditForm>("StudyYears", "syid", 5);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->PageControl->tabText(0), QStringLiteral("Главная"));
    EXPECT_EQ(f->PageControl->tabText(1), QStringLiteral("Образовательные программы"));
    EXPECT_EQ(f->lcbSchoolYear->DisplayText(), QStringLiteral("2030-2031"));
    // The grid has a row for each level, with 0 where no pair is stored, and is sorted by name and
    // not by key: the rows 0, 1 and 2 are the levels 1, 3 and 2.
    EXPECT_EQ(treeRows(f->Grid, {TxpStudyYearsEditForm::eduprogramcolumn, TxpStudyYearsEditForm::MaxColumn}),
              (QStringList{QStringLiteral("Магистратура|0"), QStringLiteral("Специалитет|0"), QStringLiteral("СПО|30")}));
    // Takes f by value, so it stays bound to the form that is open now. f is set to a new form in
    // the loop below, so the helper is good only before it; the later changes go to the grid
    // directly.
    const auto setMax = [f](int row, const QString &value) {
        f->Grid->topLevelItem(row)->setText(TxpStudyYearsEditForm::MaxColumn, value);
    };
    // Row 0 is level 1 and row 1 is level 3, hence "1:12" and "3:25" in the expected pairs; level
    // 2 keeps its 30.
    setMax(0, QStringLiteral("12"));
    setMax(1, QStringLiteral("25"));
    const QString pairs = QStringLiteral("select string_agg(concat(ps_id, ':', maxcol), ',' order by ps_id) from studyyears2ps "
                                         "where syid = 5");
    // The second round saves the reopened form with the same values. Pairs added anew and not
    // replaced would appear twice in the text.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        f->MarkModified();
        EXPECT_EQ(save(f), QStringList());
        ASSERT_TRUE(f->LastSaveOK);
        EXPECT_EQ(scalar(pairs), QStringLiteral("1:12,2:30,3:25"));
        dropForms();
        // Opened again so that the next save starts from the stored pairs and not from what the
        // first form remembers.
        f = openAs<TxpStudyYearsEditForm>("StudyYears", "syid", 5);
        ASSERT_TRUE(f);
    }
    // An emptied value takes its pair away; the other study year keeps its own.
    f->Grid->topLevelItem(2)->setText(TxpStudyYearsEditForm::MaxColumn, QString());
    f->MarkModified();
    EXPECT_EQ(save(f), QStringList());
    // An empty text removes the pair, which is not the same as 0: the new study year below stores
    // its zeros as pairs.
    EXPECT_EQ(scalar(pairs), QStringLiteral("1:12,3:25"));
    EXPECT_EQ(scalar(QStringLiteral("select maxcol from studyyears2ps where syid = 6")), u"11");
    dropForms();

    // A new study year needs a number, a name and a year.
    f = openAs<TxpStudyYearsEditForm>("StudyYears", "syid", 0);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Grid->topLevelItemCount(), 3);
    // Number, name and year are all missing, and one box comes, for the number. After number and
    // name are filled in, the next save asks for the year.
    EXPECT_EQ(save(f, 1), QStringList{Warn + QStringLiteral("Укажите номер.")});
    f->edtNumber->setText(QStringLiteral("2031"));
    f->edtName->setText(QStringLiteral("Набор 2031 года"));
    EXPECT_EQ(save(f, 1), QStringList{Warn + QStringLiteral("Укажите учебный год.")});
    f->lcbSchoolYear->SetKeyValue(801);
    // Row 1 is Специалитет, which has key 3; the other two rows are left at the 0 they show.
    f->Grid->topLevelItem(1)->setText(TxpStudyYearsEditForm::MaxColumn, QStringLiteral("20"));
    EXPECT_EQ(save(f), QStringList());
    ASSERT_TRUE(f->LastSaveOK);
    // The join brings the pairs into the same text: "1:0,2:0,3:20". The levels left at 0 are
    // written too, so a new study year gets a pair for each of the three levels.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', s.number, s.name, s.school_year, string_agg(concat(p.ps_id, ':', "
                                    "p.maxcol), ',' order by p.ps_id)) from studyyears s join studyyears2ps p on p.syid = "
                                    "s.syid where s.syid = %1 group by s.syid")
                         .arg(xp::varToInt64(f->ID))),
              QStringLiteral("2031|Набор 2031 года|801|1:0,2:0,3:20"));
}

} // namespace calendar_tests
