// The attestation sheets: the per-connection sheet table, the grade writer
// and the attestation form's rights, filter cascade and local settings, on
// one fixture of a term with sheets, retakes and an early sheet.

#include "JournalCertFixture.h"

#include "Streams.h"
#include "TestDataService.h"
#include "qdmDBClient.h"
#include "xpFilesFrameUnit.h"

#include <QListWidget>
#include <QTest>

namespace {

// Calls the filling procedure without a form. The main sheet gives five learners and three summary
// rows, the other three sheets one learner and three summary rows each, 20 rows in all.
TEST_F(JournalCert, FillerListsEveryLearnerPerShownSheetWithSummaries)
{
    // The arguments are term, date, discipline, group and the list of lesson kinds, where 0 or an
    // empty list means no restriction.
    const QStringList rows =
        journalRows(QStringLiteral("CALL qdm_fill_journalcert (9711, '2026-12-09', 9751, 9741, '9771,9772')"));
    // The main sheet: the members and the one who left in the term; the early
    // sheet and the retakes: only their listed learners; each sheet with its
    // three summary rows, all under the main sheet's lesson.
    EXPECT_EQ(rows, (QStringList{
                        "9805:9601:9901:0:1:", "9804:9601:9901:0:0:", "9803:9601:9901:0:1:", "9802:9601:9901:0:1:2",
                        "9801:9601:9901:0:1:5", "-99999:9601:9901:0:0:2", "-999999:9601:9901:0:0:3.50",
                        "-9999999:9601:9901:0:0:",
                        "9803:9602:9901:-1:1:5", "-99999:9602:9901:-1:0:1", "-999999:9602:9901:-1:0:5.00",
                        "-9999999:9602:9901:-1:0:",
                        "9802:9603:9901:1:1:2", "-99999:9603:9901:1:0:1", "-999999:9603:9901:1:0:2.00",
                        "-9999999:9603:9901:1:0:",
                        "9802:9604:9901:2:1:4", "-99999:9604:9901:2:0:1", "-999999:9604:9901:2:0:4.00",
                        "-9999999:9604:9901:2:0:"}));
    // The learner who left keeps his period end.
    QString period;
    dm().GetStringFromSQL(period, QStringLiteral("select concat(period_begin, '|', period_end) from journal "
                                                 "where mid = 9805 and jcid = 9601"));
    EXPECT_EQ(period, QStringLiteral("2026-09-01|2026-11-02"));
}

// Shows which arguments narrow the sheets. With term 9711 given, the date is ignored: asked for 9
// December, the procedure also returns the sheets of 7 and 11 December. With term 0 the date
// decides. The spring term 9712 has no weeks with lessons, so it gives nothing.
TEST_F(JournalCert, FillerByDateKindAndDiscipline)
{
    const struct {
        const char *call;
        const char *sheets;
    } cases[] = {
        // The date of the two retakes; by date the term is not needed.
        {"CALL qdm_fill_journalcert (0, '2026-12-11', 9751, 9741, '')", "9603,9604"},
        // A kind of no sheet of the group: no learner and no summary row.
        {"CALL qdm_fill_journalcert (9711, '2026-12-09', 0, 9741, '9772')", ""},
        {"CALL qdm_fill_journalcert (9711, '2026-12-09', 0, 9741, '9771')", "9601,9602,9603,9604"},
        {"CALL qdm_fill_journalcert (9712, '2026-12-09', 0, 9741, '')", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.call);
        dm().ExecuteSQL(QString::fromUtf8(c.call));
        QString sheets;
        // The distinct sheet numbers come back in ascending order as one text. Over an empty table
        // the aggregate is null, which arrives as an empty text and so equals the "" of the cases
        // without sheets.
        dm().GetStringFromSQL(sheets, QStringLiteral("select string_agg(distinct jcid::text, ',') from journal"));
        EXPECT_EQ(sheets, QString::fromUtf8(c.sheets));
    }
    // The class journal's filler made the table with its own columns before:
    // the sheet filler makes it anew.
    dm().ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS journal; CREATE TEMPORARY TABLE journal (mid integer, sheids integer[]);"));
    // Sheet 9606 has this date, discipline and group, but the fixture gives group 9742 no
    // learners, so neither learner nor summary rows come out.
    EXPECT_EQ(journalRows(QStringLiteral("CALL qdm_fill_journalcert (0, '2026-12-08', 9752, 9742, '')")).size(), 0);
    QString columns;
    // The query names LessonID, a column the table made two steps earlier does not have. It can
    // answer "0" only if the filler has replaced that table.
    dm().GetStringFromSQL(columns, QStringLiteral("select count(*) from journal where LessonID > 0"));
    EXPECT_EQ(columns, QStringLiteral("0"));
}

// Runs the grade writer directly. The cases build on one another: the second overwrites the row
// the first one made, and the fourth clears it, so their order must be kept.
TEST_F(JournalCert, GradeWriterKeepsOneRowPerSheetAndRefusesClosedSheets)
{
    // Condenses the stored rows to count, grade and retake. A null retake leaves the last part
    // empty, as in "1:5:" for a row the fixture inserted, and no row at all gives "0::".
    const auto grade = [this](int jcid, int mid, int kind) {
        return scalar(QStringLiteral("select concat(count(*), ':', max(coalesce(grade, '')), ':', max(retake)) from term_grades "
                                     "where jcid = %1 and mid = %2 and trmtid = %3 and trmid = 9711")
                          .arg(jcid)
                          .arg(mid)
                          .arg(kind));
    };
    // The arguments in a call are term, kind, discipline, grade, learner, teacher, a null, the
    // comment, sheet and retake. Sheet 0 stands for a grade that belongs to no sheet.
    const struct {
        const char *call;
        int jcid, mid, kind;
        const char *stored;
        bool refused;
    } cases[] = {
        {"call xp_upsave_term_grades (9711, 9, 9751, '4', 9803, 9811, null, '', 9601, 0)", 9601, 9803, 9, "1:4:0", false},
        {"call xp_upsave_term_grades (9711, 9, 9751, '3', 9803, 9811, null, '', 9601, 0)", 9601, 9803, 9, "1:3:0", false},
        // A retake grade is a row of its own: the main sheet's stays.
        {"call xp_upsave_term_grades (9711, 9, 9751, '5', 9803, 9811, null, '', 9603, 1)", 9603, 9803, 9, "1:5:1", false},
        // A cleared grade reads back empty.
        {"call xp_upsave_term_grades (9711, 9, 9751, '', 9803, 9811, null, '', 9601, 0)", 9601, 9803, 9, "1::0", false},
        // The credit kind of a sheet column.
        {"call xp_upsave_term_grades (9711, 12, 9752, '5', 9801, 9811, null, '', 9605, 0)", 9605, 9801, 12, "1:5:0", false},
        // The closed early sheet keeps its grade.
        {"call xp_upsave_term_grades (9711, 9, 9751, '2', 9803, 9811, null, '', 9602, -1)", 9602, 9803, 9, "1:5:", true},
        {"call xp_upsave_term_grades (9711, 777, 9751, '2', 9803, 9811, null, '', 9601, 0)", 9601, 9803, 777, "0::", true},
        // The class journal's term grade without a sheet.
        {"CALL xp_upsave_term_grades(9711,7,9751,'4',9804,9811,null,'',0,0); ", 0, 9804, 7, "1:4:0", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.call);
        dm().ExecuteSQL(QString::fromUtf8(c.call));
        // Both directions are checked: a refused call must leave a text, and an accepted one must
        // leave none, also when the call before it was refused.
        EXPECT_EQ(errMsg().isEmpty(), !c.refused) << errMsg().toStdString();
        EXPECT_EQ(grade(c.jcid, c.mid, c.kind), QString::fromUtf8(c.stored));
    }
    // After all the calls another learner's grade on the same sheet is untouched; his retake is
    // still null, so the row was not rewritten either.
    EXPECT_EQ(grade(9601, 9801, 9), QStringLiteral("1:5:"));
}

// The mode alone decides title, rights section and lesson kinds. Kinds of summary groups 2 and 6
// belong to mode 2 and those of group 3 to mode 3; "Практика", of group 1, is in neither list.
TEST_F(JournalCert, ModesGiveCaptionRightsAndLessonKinds)
{
    const struct {
        int mode;
        // The administrator sections are spelled differently: mode 2 has no blank after the full
        // stop, mode 3 has one. The rights are looked up by this exact text, so the two must not
        // be made alike.
        const char *section, *admin;
        QStringList kinds;
    } cases[] = {
        {2, "Промежуточная аттестация", "Промежуточная аттестация.Администратор", {"Все", "Зачёт", "Экзамен"}},
        {3, "Итоговая аттестация", "Итоговая аттестация. Администратор", {"Все", "Государственный экзамен"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        // Without clearing, the sections asked for by the first form would still be in the list
        // when the second form is checked.
        m_access.Asked.clear();
        TxpqdmJournalCertForm *f = open(c.mode);
        EXPECT_EQ(f->windowTitle(), f->FCaptionBase);
        EXPECT_EQ(f->GetAccessGroup(), QStringLiteral("Режимы"));
        EXPECT_EQ(f->GetAccessSection(), QString::fromUtf8(c.section));
        EXPECT_TRUE(m_access.Asked.contains(QStringLiteral("Режимы/") + QString::fromUtf8(c.section)));
        EXPECT_TRUE(m_access.Asked.contains(QStringLiteral("Режимы/") + QString::fromUtf8(c.admin)));
        EXPECT_EQ(texts(f->ExamTypeEdit), c.kinds);
        EXPECT_EQ(f->ExamTypeEdit->currentIndex(), 0);
        // isVisibleTo() asks whether the button would show if the form did, so the result does not
        // hang on the state of the window itself.
        EXPECT_FALSE(f->OkButton->isVisibleTo(f));
        EXPECT_FALSE(f->AddStudentsButton->isVisibleTo(f));
        EXPECT_TRUE(f->cbSeparateRetakes->isChecked());
        EXPECT_TRUE(f->JournalRadioButton2->isChecked());
    }
}

// Two separate questions are checked. The form is read-only unless the section or its
// administrator section is "Полный". All groups are offered to a security administrator, to the
// administrators' group and to a user with at least "Чтение" on the administrator section; others
// get the groups they teach and the one they are class teacher of.
TEST_F(JournalCert, RightsDecideReadOnlyAndTheGroupsOffered)
{
    const struct {
        const char *section, *admin;
        bool security, adminGroup;
        // 9811 teaches group 9741, 9812 is class teacher of 9742, and 9801 is a learner, who gets
        // an empty list unless some administrator right applies.
        qint32 user;
        bool readOnly;
        QStringList groups;
    } cases[] = {
        // A teacher sees his own lessons; a class teacher his group.
        {"Полный", "Нет", false, false, 9811, false, {"Т-11(1-й курс)"}},
        {"Полный", "Нет", false, false, 9812, false, {"Г-21(2-й курс)"}},
        {"Полный", "Нет", false, false, 9801, false, {}},
        {"Полный", "Нет", true, false, 9801, false, {"Г-21(2-й курс)", "Т-11(1-й курс)"}},
        {"Полный", "Нет", false, true, 9801, false, {"Г-21(2-й курс)", "Т-11(1-й курс)"}},
        {"Чтение", "Нет", true, false, 9801, true, {"Г-21(2-й курс)", "Т-11(1-й курс)"}},
        {"Полный", "Чтение", false, false, 9801, false, {"Г-21(2-й курс)", "Т-11(1-й курс)"}},
        {"Нет", "Чтение", false, false, 9801, true, {"Г-21(2-й курс)", "Т-11(1-й курс)"}},
        {"Чтение", "Полный", false, false, 9801, false, {"Г-21(2-й курс)", "Т-11(1-й курс)"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.admin + "/" + std::to_string(c.user));
        // The levels have to be in the fake service before open(), because the form takes its
        // rights while opening.
        m_access.Levels.insert(QStringLiteral("Промежуточная аттестация"), QString::fromUtf8(c.section));
        m_access.Levels.insert(QStringLiteral("Промежуточная аттестация.Администратор"), QString::fromUtf8(c.admin));
        xpApp().SecurityAdmin = c.security;
        xpApp().AdminGroup = c.adminGroup;
        xpApp().GetUserInfo()->Mid = c.user;
        TxpqdmJournalCertForm *f = open();
        // All cathedras of the faculty, so that both groups can come.
        f->cxCbxCath->setCurrentIndex(-1);
        // Called directly, so that the group list is certain to be built for the cleared cathedra
        // before it is compared.
        f->FillGroups();
        EXPECT_EQ(f->ReadOnly, c.readOnly);
        // FIsAdmin needs "Полный" exactly: "Чтение" on the administrator section widens the groups
        // but does not set it.
        EXPECT_EQ(f->FIsAdmin, QString::fromUtf8(c.admin) == QStringLiteral("Полный"));
        EXPECT_EQ(texts(f->ClassNameEdit), c.groups);
        // The buttons are checked for the read-only cases alone. In a writable form their state
        // also depends on the sheet in focus, and no sheet is loaded here.
        for (QWidget *w : {static_cast<QWidget *>(f->AdvGlowButton2), static_cast<QWidget *>(f->MembersButton),
                           static_cast<QWidget *>(f->CloseJournalButton), static_cast<QWidget *>(f->PECButton),
                           static_cast<QWidget *>(f->XLSImport), static_cast<QWidget *>(f->AddStudentsButton),
                           static_cast<QWidget *>(f->OkButton)})
            if (c.readOnly)
                EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    }
}

// Walks the filters from top to bottom: year, term, course, faculty, cathedra, group, discipline.
// A choice refills the lists below it, so the steps depend on the selections made before them, and
// several set a filter back before the next one is tried.
TEST_F(JournalCert, TermModeCascadeFromYearToDisciplines)
{
    TxpqdmJournalCertForm *f = open();
    ASSERT_GT(f->YearEdit->count(), 0);
    EXPECT_EQ(f->YearEdit->itemText(f->YearEdit->count() - 1), QString());
    // The blank last entry carries key 0, while the selected year is the one that holds the pinned
    // date.
    EXPECT_EQ(keys(f->YearEdit).last(), 0);
    EXPECT_EQ(GetSelectedKey(f->YearEdit, 0), 9701);
    // By type, then by start; the autumn term holds today.
    EXPECT_EQ(keys(f->TrimestrEdit), (QList<qint64>{9711, 9712, 9713}));
    EXPECT_EQ(f->TrimestrEdit->currentText(), QStringLiteral("Осенний семестр (01.09.2026 - 31.01.2027)"));
    EXPECT_EQ(texts(f->cbKurs).first(), QStringLiteral("Все"));
    // The first faculty and its first cathedra are preselected, which leaves group 9741 as the
    // sole entry and its one discipline after "Все".
    EXPECT_EQ(GetSelectedKey(f->cxCbxFacult, 0), 9721);
    EXPECT_EQ(GetSelectedKey(f->cxCbxCath, 0), 9731);
    EXPECT_EQ(texts(f->ClassNameEdit), QStringList{QStringLiteral("Т-11(1-й курс)")});
    EXPECT_EQ(texts(f->PredmetEdit), (QStringList{QStringLiteral("Все"), QStringLiteral("Тактика")}));
    EXPECT_EQ(f->PredmetEdit->currentIndex(), 0);
    // A course chosen: the name alone.
    SelectComboByKey(f->cbKurs, 1);
    EXPECT_EQ(texts(f->ClassNameEdit), QStringList{QStringLiteral("Т-11")});
    SelectComboByKey(f->cbKurs, 2);
    // Group 9741 is in its first year and the other group belongs to cathedra 9732, so course 2
    // leaves nothing under the cathedra selected here.
    EXPECT_EQ(f->ClassNameEdit->count(), 0);
    SelectComboByKey(f->cbKurs, 0);
    // The spring term has no sheet.
    SelectComboByKey(f->TrimestrEdit, 9712);
    EXPECT_EQ(f->ClassNameEdit->count(), 0);
    SelectComboByKey(f->TrimestrEdit, 9711);
    // The other cathedra has the final exam only: none in mode 2's lists
    // but its credit sheet.
    SelectComboByKey(f->cxCbxCath, 9732);
    EXPECT_EQ(texts(f->ClassNameEdit), QStringList{QStringLiteral("Г-21(2-й курс)")});
    EXPECT_EQ(texts(f->PredmetEdit), (QStringList{QStringLiteral("Все"), QStringLiteral("Топография")}));
    // One lesson kind narrows the disciplines.
    SelectComboByKey(f->ExamTypeEdit, 9771);
    SelectComboByKey(f->cxCbxCath, 9732);
    // Group 9742 has a credit and a state exam but no sheet of kind 9771, so its discipline drops
    // out and "Все" remains.
    EXPECT_EQ(texts(f->PredmetEdit), QStringList{QStringLiteral("Все")});
    EXPECT_EQ(f->ExamTypesList(), QStringLiteral("9771"));
    SelectComboByKey(f->ExamTypeEdit, 0);
    // "Все" does not mean an empty filter: the kinds in the box are joined in the order shown,
    // "Зачёт" before "Экзамен", hence 9772 before 9771. This keeps the other mode's kinds out of
    // the queries.
    EXPECT_EQ(f->ExamTypesList(), QStringLiteral("9772,9771"));
}

// Guards against filling the groups twice on one change of faculty, once when the cathedra list
// gets its selection and once by the faculty change itself.
TEST_F(JournalCert, FacultyChangeFillsCathedrasAndGroupsOnce)
{
    TxpqdmJournalCertForm *f = open();
    // The counter goes up with each filling of the group list. Opening the form has already raised
    // it, so the test compares differences and not absolute numbers.
    const int before = f->FGroupFillCount;
    f->cxCbxFacult->setCurrentIndex(-1);
    f->FillCathedras();
    EXPECT_EQ(f->cxCbxCath->count(), 0);
    // Without a faculty the cathedra list is emptied and the cascade stops there; the groups are
    // not queried.
    EXPECT_EQ(f->FGroupFillCount, before);
    SelectComboByKey(f->cxCbxFacult, 9721);
    EXPECT_EQ(keys(f->cxCbxCath), (QList<qint64>{9731, 9732}));
    EXPECT_EQ(f->cxCbxCath->currentIndex(), 0);
    EXPECT_EQ(f->FGroupFillCount, before + 1);
}

// The option acts on the two lists in opposite directions. Off, the disbanded faculty 9722 is
// listed and the disbanded cathedra 9733 is not; on, it is the other way round. Both halves are
// fixed here, so the two queries must not be brought into line with each other.
TEST_F(JournalCert, HiddenDivisionsOptionWorksBothWaysRound)
{
    const struct {
        bool option;
        QList<qint64> faculties, cathedras;
    } cases[] = {
        {false, {9721, 9722}, {9731, 9732}},
        {true, {9721}, {9731, 9732, 9733}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.option);
        // Set before the form is made, because the faculty list is filled while it opens.
        xpApp().ShowHidenDivisions = c.option;
        TxpqdmJournalCertForm *f = open();
        EXPECT_EQ(keys(f->cxCbxFacult), c.faculties);
        SelectComboByKey(f->cxCbxFacult, 9721);
        EXPECT_EQ(keys(f->cxCbxCath), c.cathedras);
    }
}

// In date mode the group list follows the sheets of the chosen day. 8 December has the credit
// sheet of group 9742 and 9 December the main sheet of 9741. On 10 December there is just the
// state exam, whose kind mode 2 does not list, and on 12 December there is no sheet.
TEST_F(JournalCert, DateModeListsOnlyTheGroupsOfThatDatesSheets)
{
    TxpqdmJournalCertForm *f = open();
    f->cxCbxCath->setCurrentIndex(-1);
    // click() and not setChecked(): a click also sends the button's clicked signal, as a user's
    // choice does.
    f->JournalRadioButton1->click();
    const struct {
        QDate date;
        QStringList groups;
    } cases[] = {
        {QDate(2026, 12, 8), {"Г-21(2-й курс)"}},
        {QDate(2026, 12, 9), {"Т-11(1-й курс)"}},
        {QDate(2026, 12, 10), {}},
        {QDate(2026, 12, 12), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.date.toString().toStdString());
        // Setting the date is enough to refill the groups; no load is needed.
        f->BegDateEdit->setDate(c.date);
        EXPECT_EQ(texts(f->ClassNameEdit), c.groups);
    }
}

// Covers reading and writing of the two stored keys. "-1" stands for "nothing selected". In the
// second case the cathedra 9732 is stored but its faculty is "-1", so the cathedra is dropped too
// and both boxes fall back to their first entries, 9721 and 9731.
TEST_F(JournalCert, LocalSettingsChooseFacultyAndCathedra)
{
    const struct {
        const char *faculty, *cathedra;
        qint64 selectedFaculty, selectedCathedra;
    } cases[] = {
        {"9721", "9732", 9721, 9732},
        {"-1", "9732", 9721, 9731},
        {"9721", "-1", 9721, 9731},
        {nullptr, nullptr, 9721, 9731},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.faculty ? c.faculty : "absent");
        {
            // Both values are removed before each case, otherwise the last case, which writes
            // nothing, would find those of the case before. The inner block closes the key and
            // ends the registry object before the form reads the settings.
            TRegistry reg;
            if (reg.OpenKey(JournalCertLocalSettingsKey(), true)) {
                reg.DeleteValue(QStringLiteral("JFaculty"));
                reg.DeleteValue(QStringLiteral("JCath"));
                reg.CloseKey();
            }
        }
        // A null faculty marks the case in which neither value exists.
        if (c.faculty)
            writeSettings(QString::fromLatin1(c.faculty), QString::fromLatin1(c.cathedra));
        TxpqdmJournalCertForm *f = open();
        EXPECT_EQ(GetSelectedKey(f->cxCbxFacult, 0), c.selectedFaculty);
        EXPECT_EQ(GetSelectedKey(f->cxCbxCath, 0), c.selectedCathedra);
    }
    // Closing writes the selection as texts.
    TxpqdmJournalCertForm *f = open();
    SelectComboByKey(f->cxCbxCath, 9732);
    // The settings are written on close. The object survives it because open() turned deletion on
    // close off.
    f->close();
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(JournalCertLocalSettingsKey()));
    EXPECT_EQ(reg.ReadString(QStringLiteral("JFaculty")), QStringLiteral("9721"));
    EXPECT_EQ(reg.ReadString(QStringLiteral("JCath")), QStringLiteral("9732"));
    TxpqdmJournalCertForm *g = open();
    // A new form reads back what the closed one wrote: 9732 and not the default 9731.
    EXPECT_EQ(GetSelectedKey(g->cxCbxCath, 0), 9732);
}

// The right-button menu, the block days and the grade scale are read from tables when the form
// opens, so changing a row affects a form opened later and not the one already open.
TEST_F(JournalCert, GradeMenuAndBlockDaysComeFromTheDatabase)
{
    TxpqdmJournalCertForm *f = open();
    QStringList captions, hints;
    for (QAction *a : f->PopupMenu1->actions()) {
        captions << a->text();
        hints << a->toolTip();
    }
    // By IsGrade, then value: the grades (-1) first.
    EXPECT_EQ(captions, (QStringList{"2", "3", "4", "5", "\"-\"", "н"}));
    // The tool tip holds the plain value and the caption may differ from it: "-" is shown in
    // quotation marks. Code that needs the grade has to take it from the tool tip.
    EXPECT_EQ(hints, (QStringList{"2", "3", "4", "5", "-", "н"}));
    EXPECT_EQ(f->FBlockDays, 3);
    // Just the length of the server's date is checked, as in "10.12.2026". Tests whose result
    // depends on that date assign their own.
    EXPECT_EQ(f->FServerDate.size(), 10);
    EXPECT_EQ(f->FGradeValues.size(), 6);
    // Unlike the server's date, this one comes from the pinned clock.
    EXPECT_EQ(f->FCurrentDate, QDate(2026, 12, 10));
    dm().ExecuteSQL(QStringLiteral("DELETE FROM options WHERE name = 'CertGradeBlockDays'"));
    // A missing option row counts as 0 days. That is not the same as no blocking, since 0 still
    // blocks lessons after the server's date.
    EXPECT_EQ(open()->FBlockDays, 0);
    // Puts back the row the fixture had inserted, so the option is as it was before the test.
    dm().ExecuteSQL(QStringLiteral("INSERT INTO options (name, value) VALUES ('CertGradeBlockDays', convert_to('3', 'UTF8'))"));
}

// Goes the way the main window takes: the module registers its forms, the registry finds one by
// class name, and its Create function passes mode and title on from the request.
TEST_F(JournalCert, TheMainWindowCommandOpensTheForm)
{
    xp::TModuleRegistry registry;
    registerAttestationModule(registry);
    const xp::TFormEntry *entry = registry.FindForm(QStringLiteral("TxpqdmJournalCertForm"));
    ASSERT_NE(entry, nullptr);
    xp::TFormRequest r;
    r.Name = QStringLiteral("TxpqdmJournalCertForm");
    r.Title = QStringLiteral("Итоговая аттестация");
    r.Mode = 3;
    // This form is made outside open(), so it is not in m_forms and the unique_ptr has to delete
    // it. It is also not shown here.
    std::unique_ptr<QWidget> w(entry->Create(r));
    auto *f = qobject_cast<TxpqdmJournalCertForm *>(w.get());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->FMode, 3);
    EXPECT_EQ(f->FCaptionBase, QStringLiteral("Итоговая аттестация"));
    // The section already follows from the mode, before the form is shown.
    EXPECT_EQ(f->GetAccessSection(), QStringLiteral("Итоговая аттестация"));
}

// Each case spoils exactly one choice on a fresh form and expects the message for it alone. After
// a refusal the grid must have neither rows nor sheet columns.
TEST_F(JournalCert, LoadRefusesIncompleteChoicesInOrder)
{
    const struct {
        bool dateMode, clearTerm, clearDiscipline, clearGroup;
        const char *message;
    } cases[] = {
        {true, false, false, false, "Укажите дату."},
        {false, true, false, false, "Укажите учебный период."},
        {false, false, true, false, "Укажите дисциплину"},
        {false, false, false, true, "Укажите группу."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        TxpqdmJournalCertForm *f = open();
        if (c.dateMode) {
            // Date mode needs no term but does need a date, so the date is blanked after
            // switching.
            f->JournalRadioButton1->setChecked(true);
            f->BegDateEdit->setDate(QDate());
        }
        if (c.clearTerm)
            f->TrimestrEdit->setCurrentIndex(-1);
        if (c.clearGroup)
            f->ClassNameEdit->setCurrentIndex(-1);
        if (c.clearDiscipline)
            f->PredmetEdit->setCurrentIndex(-1);
        // The answer is queued before the click: the message box is modal, and click() does not
        // return until something has pressed its button.
        xp::testing::ModalDriver boxes;
        boxes.press(QStringLiteral("Ок"));
        f->RefreshButton->click();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen().first().text, QString::fromUtf8(c.message));
        EXPECT_EQ(f->Grid->GetFirstNode(), nullptr);
        EXPECT_TRUE(f->SheetColumns().isEmpty());
    }
}

// Loads the four sheets of lesson 9901 as four columns and checks what the loader derives from
// them: captions, chain, row order, marks, summaries and averages. The end covers a repeated load
// and the emptying of the grid.
TEST_F(JournalCert, SeparateModeShowsOneColumnPerSheetWithRowsSummariesAndAverages)
{
    const QChar separator = xp::formatSettings().decimalSeparator;
    xp::formatSettings().decimalSeparator = u',';
    // The decimal separator is global to the process. The guard puts it back when the test ends,
    // also when an assertion leaves the function early.
    const auto restore = qScopeGuard([separator] { xp::formatSettings().decimalSeparator = separator; });
    TxpqdmJournalCertForm *f = loaded();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Промежуточная аттестация. Группа: Т-11(1-й курс), Тактика, 2026/2027г."));
    // The columns stand in the order of the sheets' dates, so the early sheet of 7 December comes
    // before the main one of 9 December.
    EXPECT_EQ(sheetCaptions(f), (QStringList{"c9901c9751c9602=Экз  Э-7д (07.12.2026)", "c9901c9751c9601=Экз  Э-7 (09.12.2026)",
                                             "c9901c9751c9603=Экз  Э-7/1 (11.12.2026)",
                                             "c9901c9751c9604=Экз  Э-7/2 (11.12.2026)"}));
    // The first retake follows the early sheet, the early sheet the main one.
    auto info = [f](const char *name) { return f->ColumnInfo(f->Grid->ColumnByName(QString::fromLatin1(name))); };
    // Predecessor runs from the first retake 9603 to the early sheet 9602 and on to the main sheet
    // 9601, which has none. This order differs from that of the columns, where the early sheet is
    // first.
    EXPECT_EQ(info("c9901c9751c9603")->Predecessor, f->Grid->ColumnByName(QStringLiteral("c9901c9751c9602")));
    EXPECT_EQ(info("c9901c9751c9602")->Predecessor, f->Grid->ColumnByName(QStringLiteral("c9901c9751c9601")));
    EXPECT_EQ(info("c9901c9751c9601")->Predecessor, nullptr);
    EXPECT_TRUE(info("c9901c9751c9602")->Closed);
    EXPECT_FALSE(info("c9901c9751c9601")->Closed);
    QStringList order;
    for (TcxTreeListNode *n = f->Grid->GetFirstNode(); n; n = n->GetNextSibling())
        order << n->getValue(f->Grid->ColumnByName(QStringLiteral("NumColumn"))->GetItemIndex()).toString() + u' '
                     + n->getValue(f->Grid->ColumnByName(QStringLiteral("StudentColumn"))->GetItemIndex()).toString();
    // The learners are numbered and sorted by name, among them Дмитриев, who left in November. The
    // summary rows have no number, which leaves the blank in front of their labels.
    EXPECT_EQ(order, (QStringList{"1 Андреев П.И.", "2 Борисов И.П.", "3 Васильев О.Ю.", "4 Григорьев С.Л.",
                                  "5 Дмитриев А.И.", " Кол-во оценок", " Ср. балл", " Кол-во отсутствующих"}));
    // "н/д" marks a learner who is not admitted and has no grade; it is a display text and counts
    // neither for the number of grades nor for the mean.
    EXPECT_EQ(cell(f, 9804, "c9901c9751c9601"), QStringLiteral("н/д"));
    EXPECT_EQ(cell(f, 9802, "c9901c9751c9604"), QStringLiteral("4"));
    // Count and mean: "5", "2" and "н/д" give 2 and 3,50.
    EXPECT_EQ(cell(f, -99999, "c9901c9751c9601"), QStringLiteral("2"));
    EXPECT_EQ(cell(f, -999999, "c9901c9751c9601"), QStringLiteral("3,50"));
    // The server's summary rows find their sheet's column.
    EXPECT_EQ(cell(f, -99999, "c9901c9751c9604"), QStringLiteral("1"));
    // Averages by chain: the latest graded sheet counts.
    EXPECT_EQ(cell(f, 9802, "AVGColumn"), QStringLiteral("4,00"));
    EXPECT_EQ(cell(f, 9803, "AVGColumn"), QStringLiteral("5,00"));
    EXPECT_EQ(cell(f, 9801, "AVGColumn"), QStringLiteral("5,00"));
    EXPECT_EQ(cell(f, 9804, "AVGColumn"), QString());
    // Takes the main sheet's number and looks the learner up on its early sheets: 9803 is listed
    // on 9602, the early sheet of 9601.
    EXPECT_TRUE(f->IsEarlySheetLearner(9601, 9803));
    EXPECT_FALSE(f->IsEarlySheetLearner(9601, 9802));
    EXPECT_TRUE(f->PrintButton->isEnabled());
    EXPECT_TRUE(f->PrintJournalButton->isEnabled());
    EXPECT_TRUE(f->AdvGlowButton2->isEnabled());
    EXPECT_TRUE(f->XLSImport->isEnabled());
    // A second load replaces the columns.
    f->RefreshButton->click();
    // Four columns and not eight: the load removes the columns of the one before.
    EXPECT_EQ(f->SheetColumns().size(), 4);
    // A discipline change empties grid, bands and caption.
    SelectComboByKey(f->PredmetEdit, 0);
    EXPECT_EQ(f->Grid->GetFirstNode(), nullptr);
    EXPECT_TRUE(f->SheetColumns().isEmpty());
    // The three bands that do not belong to sheets stay when the grid is emptied.
    EXPECT_EQ(f->Grid->Bands().Count(), 3);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Промежуточная аттестация"));
    EXPECT_FALSE(f->PrintButton->isEnabled());
    EXPECT_FALSE(f->PrintJournalButton->isEnabled());
}

// With the box for separate retakes off, the sheets of one lesson share a column, so its name ends
// with the discipline and has no sheet number. The caption takes the first sheet's number and adds
// the retake number of each following sheet: /0 for the main one, /1 and /2.
TEST_F(JournalCert, SharedModeJoinsTheSheetsOfALesson)
{
    const QChar separator = xp::formatSettings().decimalSeparator;
    xp::formatSettings().decimalSeparator = u',';
    const auto restore = qScopeGuard([separator] { xp::formatSettings().decimalSeparator = separator; });
    TxpqdmJournalCertForm *f = loaded(false);
    EXPECT_EQ(sheetCaptions(f), QStringList{QStringLiteral("c9901c9751=Экз  Э-7д /0 /1 /2")});
    // The retakes are appended to the main grade; an early grade before the
    // main row is replaced by it.
    EXPECT_EQ(cell(f, 9802, "c9901c9751"), QStringLiteral("2 / 2 / 4"));
    EXPECT_EQ(cell(f, 9803, "c9901c9751"), QString());
    // The joined grades are counted one by one: 5 from 9801 and 2, 2, 4 from 9802 make 4 grades
    // with a mean of 13 / 4 = 3,25.
    EXPECT_EQ(cell(f, -99999, "c9901c9751"), QStringLiteral("4"));
    EXPECT_EQ(cell(f, -999999, "c9901c9751"), QStringLiteral("3,25"));
    // Here the grades of a cell are averaged, (2 + 2 + 4) / 3 = 2,67, while the separate mode
    // gives 4,00 for the same learner.
    EXPECT_EQ(cell(f, 9802, "AVGColumn"), QStringLiteral("2,67"));
    // Open while one of its sheets is.
    EXPECT_FALSE(f->ColumnInfo(f->Grid->ColumnByName(QStringLiteral("c9901c9751")))->Closed);
    // Editing and the prints need the separate mode.
    EXPECT_FALSE(f->AdvGlowButton2->isEnabled());
    EXPECT_FALSE(f->PrintButton->isEnabled());
}

TEST_F(JournalCert, TeacherFilterOfTheLoadAndTheAddedSummaryRows)
{
    // Without the server's summary rows (no learner on the sheets of the
    // other group) the form adds its two; a teacher of none of the lessons
    // sees no column.
    m_access.Levels.insert(QStringLiteral("Промежуточная аттестация.Администратор"), QStringLiteral("Нет"));
    // SecurityAdmin offers this user every group but does not lift the teacher filter on the
    // columns. 9813 teaches lessons 9904 and 9905, so group 9741 loads with its learners and
    // without a sheet column.
    xpApp().SecurityAdmin = true;
    xpApp().GetUserInfo()->Mid = 9813;
    TxpqdmJournalCertForm *f = open();
    f->cxCbxCath->setCurrentIndex(-1);
    f->FillGroups();
    SelectComboByKey(f->ClassNameEdit, 9741);
    SelectComboByKey(f->PredmetEdit, 9751);
    f->RefreshButton->click();
    EXPECT_TRUE(f->SheetColumns().isEmpty());
    QStringList labels;
    // Summary rows are told from learners by their negative Kind. These three came from the
    // server, with the row for the absent among them.
    for (TcxTreeListNode *n = f->Grid->GetFirstNode(); n; n = n->GetNextSibling())
        if (TxpqdmJournalCertForm::NodeInfo(n)->Kind < 0)
            labels << n->getValue(f->Grid->ColumnByName(QStringLiteral("StudentColumn"))->GetItemIndex()).toString();
    EXPECT_EQ(labels, (QStringList{"Кол-во оценок", "Ср. балл", "Кол-во отсутствующих"}));
    SelectComboByKey(f->ClassNameEdit, 9742);
    SelectComboByKey(f->PredmetEdit, 9752);
    f->RefreshButton->click();
    labels.clear();
    // Group 9742 has no learners, so the server returns no rows at all and the form adds its own
    // two, count and mean. Those carry the Summary flag that the styles look at, and there is none
    // for the absent.
    for (TcxTreeListNode *n = f->Grid->GetFirstNode(); n; n = n->GetNextSibling()) {
        EXPECT_TRUE(TxpqdmJournalCertForm::NodeInfo(n)->Summary);
        labels << n->getValue(f->Grid->ColumnByName(QStringLiteral("StudentColumn"))->GetItemIndex()).toString();
    }
    EXPECT_EQ(labels, (QStringList{"Кол-во оценок", "Ср. балл"}));
}

// The typed text is matched to the scale without regard to case or outer blanks, and the scale's
// spelling replaces it: "Н" becomes "н". An empty text passes, since that is how a grade is
// cleared. "7" and "5+" are not in the scale and set the error flag.
TEST_F(JournalCert, GradesAreValidatedAgainstTheScaleInItsSpelling)
{
    TxpqdmJournalCertForm *f = open();
    const struct {
        const char *typed, *stored;
        bool error;
    } cases[] = {{"5", "5", false}, {"Н", "н", false}, {" 4 ", "4", false}, {"", "", false}, {"7", "7", true}, {"5+", "5+", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // The value is passed in and changed in place, so it has to be a variable of its own and
        // not a temporary.
        QVariant v = QString::fromUtf8(c.typed);
        QString text;
        bool error = false;
        f->ValidateGradeValue(v, text, error);
        EXPECT_EQ(error, c.error);
        // After an error the message is checked and the value is not; what the variable then holds
        // is left open.
        if (c.error)
            EXPECT_EQ(text, QStringLiteral("Итоговое значение оценки должно быть допустимым значением из справочника оценок."));
        else
            EXPECT_EQ(v.toString().trimmed(), QString::fromUtf8(c.stored));
    }
}

// Checks which rule answers first. Read-only and summary rows refuse silently, then come the
// closed sheet, the missing admission, the early sheet (silent again), membership on the lesson
// date and last the blocked date. A cell that breaks several rules gives one message at most.
TEST_F(JournalCert, EditRulesInTheirOrder)
{
    TxpqdmJournalCertForm *f = loaded();
    // The lesson date is compared with the server's date, so that is fixed here; the pinned clock
    // does not reach it.
    f->FServerDate = QStringLiteral("10.12.2026");
    const struct {
        qint32 mid;
        const char *column;
        bool readOnly;
        // A cell is blocked when its lesson lies more than this number of days after the server's
        // date. From 10 to 11 December is one day: 0 blocks it and 1 allows it. A negative number
        // switches the rule off.
        int blockDays;
        const char *message;
        bool allowed;
    } cases[] = {
        {9801, "c9901c9751c9601", true, 3, nullptr, false},
        {-99999, "c9901c9751c9601", false, 3, nullptr, false},
        {9803, "c9901c9751c9602", false, 3, "Ведомость закрыта. Редактирование недопустимо.", false},
        {9804, "c9901c9751c9601", false, 3, "Обучающийся не допущен к экзамену", false},
        // On the early sheet: not on the main one.
        {9803, "c9901c9751c9601", false, 3, nullptr, false},
        {9805, "c9901c9751c9601", false, 3, "Обучающийся не входил в состав группы на дату занятия", false},
        {9801, "c9901c9751c9601", false, 3, nullptr, true},
        // The retake on the day after the server date.
        {9802, "c9901c9751c9603", false, 0, "Изменение оценки на дату занятия заблокировано", false},
        // Once per lesson date.
        {9802, "c9901c9751c9604", false, 0, nullptr, false},
        {9802, "c9901c9751c9603", false, -1, nullptr, true},
        {9802, "c9901c9751c9603", false, 1, nullptr, true},
    };
    // The cases share one form and depend on their order: the second blocked cell of 11 December
    // stays silent because the case before it has already shown the notice for that date.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.mid) + c.column);
        f->ReadOnly = c.readOnly;
        f->FBlockDays = c.blockDays;
        xp::testing::ModalDriver boxes;
        if (c.message)
            boxes.press(QStringLiteral("Ок"));
        EXPECT_EQ(f->MayEditCell(row(f, c.mid), f->Grid->ColumnByName(QString::fromLatin1(c.column))), c.allowed);
        // Boxes are counted in the silent cases as well, so a message that should not appear fails
        // the test.
        ASSERT_EQ(boxes.seen().size(), c.message ? 1 : 0);
        if (c.message)
            EXPECT_EQ(boxes.seen().first().text, QString::fromUtf8(c.message));
    }
    // A lesson four days ahead with three days of grace is blocked.
    f->FServerDate = QStringLiteral("07.12.2026");
    f->FBlockDays = 3;
    // Marks 11 December as already warned about. No driver is waiting here to press a button, so
    // the refusal below has to come without a box.
    f->FLastWarnedLessonDate = QDate(2026, 12, 11);
    EXPECT_FALSE(f->MayEditCell(row(f, 9802), f->Grid->ColumnByName(QStringLiteral("c9901c9751c9603"))));
    f->FBlockDays = 4;
    // 7 December plus 4 days reaches 11 December exactly, and the last day of the span still
    // counts as allowed.
    EXPECT_TRUE(f->MayEditCell(row(f, 9802), f->Grid->ColumnByName(QStringLiteral("c9901c9751c9603"))));
}

// Follows one typed grade from the cell to the database and back, then a refusal by the server
// that the form could not foresee.
TEST_F(JournalCert, ATypedGradeIsSavedForItsSheetAndCounted)
{
    const QChar separator = xp::formatSettings().decimalSeparator;
    xp::formatSettings().decimalSeparator = u',';
    const auto restore = qScopeGuard([separator] { xp::formatSettings().decimalSeparator = separator; });
    TxpqdmJournalCertForm *f = loaded();
    TcxTreeListColumn *main = f->Grid->ColumnByName(QStringLiteral("c9901c9751c9601"));
    f->Grid->SetFocusedNode(row(f, 9801));
    // The value is put into the node first and the two grid handlers are then called by hand, in
    // place of an open editor. They read the focused row, which is why the focus is set before.
    row(f, 9801)->setValue(main->GetItemIndex(), QStringLiteral("4"));
    f->GridEditValueChanged(main);
    f->GridEdited(main);
    // Still one row: the 5 became 4, the user was entered as teacher and the retake, null before,
    // is now 0.
    EXPECT_EQ(scalar(QStringLiteral("select concat(count(*), ':', max(grade), ':', max(mid_teacher), ':', max(retake)) from "
                                    "term_grades where jcid = 9601 and mid = 9801 and trmtid = 9 and trmid = 9711")),
              QStringLiteral("1:4:9811:0"));
    EXPECT_EQ(cell(f, 9801, "AVGColumn"), QStringLiteral("4,00"));
    // The column's mean is worked out again without a reload: (4 + 2) / 2 = 3,00.
    EXPECT_EQ(cell(f, -999999, "c9901c9751c9601"), QStringLiteral("3,00"));
    f->RefreshButton->click();
    // After the reload the value comes from the database, so this no longer reads what the test
    // put into the cell.
    EXPECT_EQ(cell(f, 9801, "c9901c9751c9601"), QStringLiteral("4"));
    // A refusal of the server is shown with its text; the form goes on.
    dm().ExecuteSQL(QStringLiteral("update journalcertification set closed = 1 where jcid = 9603"));
    xp::testing::ModalDriver boxes;
    boxes.press(QStringLiteral("Ок"));
    // The sheet was closed in the database after the form had loaded it, so the form still takes
    // it for open. SaveGrade is called past the edit rules to reach the server's own check, and
    // the box joins the form's text with the server's.
    f->SaveGrade(f->Grid->ColumnByName(QStringLiteral("c9901c9751c9603")), QStringLiteral("5"), QStringLiteral("9802"), QString());
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_TRUE(boxes.seen().first().text.contains(
        QStringLiteral("Ошибка при сохранении итоговой оценки.Ведомость закрыта. Изменение оценки недопустимо.")))
        << boxes.seen().first().text.toStdString();
    // Reopens sheet 9603, as the fixture had it.
    dm().ExecuteSQL(QStringLiteral("update journalcertification set closed = 0 where jcid = 9603"));
}

// Compares the statement sent to the server character by character, to pin down the term, the
// arguments and the treatment of apostrophes and long comments.
TEST_F(JournalCert, TheGradeStatementCarriesTheLessonsTermAndCleanTexts)
{
    logGradeWrites();
    // The trigger and its table are in the database and would log writes of other tests too, so
    // the guard removes them however this test ends.
    const auto stop = qScopeGuard([this] { stopLoggingGradeWrites(); });
    // Types a grade for 9801 on the main sheet of the form given. A failed ASSERT leaves just the
    // lambda and not the test, so the comparison after the call fails as well.
    const auto type = [](TxpqdmJournalCertForm *f, const char *Grade) {
        TcxTreeListColumn *main = f->Grid->ColumnByName(QStringLiteral("c9901c9751c9601"));
        ASSERT_NE(main, nullptr) << f->windowTitle().toStdString();
        ASSERT_NE(row(f, 9801), nullptr);
        f->Grid->SetFocusedColumn(main);
        f->Grid->SetFocusedNode(row(f, 9801));
        row(f, 9801)->setValue(main->GetItemIndex(), QString::fromUtf8(Grade));
        f->GridEditValueChanged(main);
        f->GridEdited(main);
    };
    // Term mode: the term box's term; the client sends CALL as SELECT.
    TxpqdmJournalCertForm *f = loaded();
    type(f, "4");
    EXPECT_EQ(gradeWrites(), QStringLiteral("SELECT xp_upsave_term_grades (9711,9,9751,'4',9801,9811,null,'',9601,0)"));
    // Apostrophes leave grade and comment, and the comment is cut to 1000 characters.
    db().errorOf(QStringLiteral("DELETE FROM cert_grade_writes"));
    f->SaveGrade(f->Grid->ColumnByName(QStringLiteral("c9901c9751c9601")), QStringLiteral("5'"), QStringLiteral("9801"),
                 QStringLiteral("д'") + QString(1200, u'ж'));
    // The apostrophe is removed before the cut: one "д" and 999 of the 1200 "ж" make 1000
    // characters. Cutting first would have left 999.
    EXPECT_EQ(gradeWrites(), QStringLiteral("SELECT xp_upsave_term_grades (9711,9,9751,'5',9801,9811,null,'д")
                                 + QString(999, u'ж') + QStringLiteral("',9601,0)"));
    // The server stores the full 1000 characters and does not shorten them further.
    EXPECT_EQ(scalar(QStringLiteral("select concat(grade, ':', length(gradecomment)) from term_grades where jcid = 9601 and mid = 9801")),
              QStringLiteral("5:1000"));
    // Date mode: the group's term that holds the lesson date, whatever the term box says.
    TxpqdmJournalCertForm *d = open();
    // The spring term is chosen on purpose before switching to date mode. If the save used the
    // term box, the grade would go to 9712 instead of 9711, the term that holds 9 December.
    SelectComboByKey(d->TrimestrEdit, 9712);
    d->JournalRadioButton1->click();
    d->BegDateEdit->setDate(QDate(2026, 12, 9));
    // The group comes after the date and the discipline after the group, because each of these
    // choices refills the list below it.
    SelectComboByKey(d->ClassNameEdit, 9741);
    SelectComboByKey(d->PredmetEdit, 9751);
    d->cbSeparateRetakes->setChecked(true);
    d->RefreshButton->click();
    // Empties the log, so that the next comparison sees only what the second form sends.
    db().errorOf(QStringLiteral("DELETE FROM cert_grade_writes"));
    type(d, "3");
    EXPECT_EQ(gradeWrites(), QStringLiteral("SELECT xp_upsave_term_grades (9711,9,9751,'3',9801,9811,null,'',9601,0)"));
    // A grade saved under a wrong term would not replace the old one but add a second row; this
    // count would show it.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from term_grades where mid = 9801 and cid = 9751 and trmtid = 9 and trmid <> 9711")),
              QStringLiteral("0"));
}

// A lesson may have a column before it has a sheet. The first grade then creates the sheet and the
// column keeps its number; without that, the next grade would create another one.
TEST_F(JournalCert, AColumnWithoutASheetGetsExactlyOneOnItsFirstGrade)
{
    TxpqdmJournalCertForm *f = loaded();
    const QString before = scalar(QStringLiteral("select count(*) from journalcertification"));
    // The loader shows sheets only; a lesson column whose sheet is not made yet.
    TcxTreeListColumn *main = f->Grid->ColumnByName(QStringLiteral("c9901c9751c9601"));
    // Jcid 0 means "no sheet yet". Only the form's own note is changed; sheet 9601 stays in the
    // database, so the new one is counted on top of it.
    f->ColumnInfo(main)->Jcid = 0;
    f->SaveGrade(main, QStringLiteral("5"), QStringLiteral("9801"), QString());
    const qint32 sheet = f->ColumnInfo(main)->Jcid;
    ASSERT_GT(sheet, 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from journalcertification")), QString::number(before.toInt() + 1));
    // The sheet is made from the column's lesson. The date follows from the week that starts on 7
    // December and the lesson's day 3, which is 9 December; the creator is the user 9811, and the
    // sheet starts open.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws(':', cid, certdate, gid, whocreate, closed, f_qdm_schedule, f_qdm_weeks) "
                                    "from journalcertification where jcid = %1")
                         .arg(sheet)),
              QStringLiteral("9751:2026-12-09:9741:9811:0:9901:9791"));
    // The second grade goes to the same new sheet.
    f->SaveGrade(main, QStringLiteral("4"), QStringLiteral("9802"), QString());
    // The number is unchanged and the table has not grown, so both grades hang on the same sheet.
    EXPECT_EQ(f->ColumnInfo(main)->Jcid, sheet);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from journalcertification")), QString::number(before.toInt() + 1));
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat(mid, '=', grade), ',' order by mid) from term_grades where jcid = %1")
                         .arg(sheet)),
              QStringLiteral("9801=5,9802=4"));
}

// On closing, the form asks if a learner has no grade, but leaves out those listed on an early
// sheet. In the third case Григорьев still shows "н/д", yet being put on sheet 9602 takes him out
// of the check and no question comes.
TEST_F(JournalCert, ClosingAsksOnlyWhenALearnerOffTheEarlySheetsIsUngraded)
{
    // Left ungraded on the main sheet: Григорьев (not admitted, "н/д") and
    // Дмитриев (left the group); Васильев is on the early sheet.
    const struct {
        const char *setup;
        // With a stored grade a learner who is not admitted shows that grade, "3", and not "н/д".
        const char *shown;
        bool asked;
    } cases[] = {
        {"INSERT INTO term_grades (jcid, mid, cid, trmid, trmtid, grade) VALUES "
         "(9601, 9804, 9751, 9711, 9, '3'), (9601, 9805, 9751, 9711, 9, '4')",
         "3", false},
        {"INSERT INTO term_grades (jcid, mid, cid, trmid, trmtid, grade) VALUES (9601, 9805, 9751, 9711, 9, '4')", "н/д", true},
        {"INSERT INTO term_grades (jcid, mid, cid, trmid, trmtid, grade) VALUES (9601, 9805, 9751, 9711, 9, '4');"
         "INSERT INTO jc_retake_students (jcid, mid) VALUES (9602, 9804)",
         "н/д", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.setup);
        // The rows go in before the form is loaded, because the grid it checks is filled by that
        // load.
        ASSERT_EQ(db().errorOf(QString::fromUtf8(c.setup)), QString());
        // The cases insert the same keys and close the same sheet. Without this undo the next
        // insert would meet old rows and the sheet would be reported as already closed.
        const auto undo = qScopeGuard([] {
            db().errorOf(QStringLiteral("DELETE FROM term_grades WHERE jcid = 9601 AND mid IN (9804, 9805);"
                                        "DELETE FROM jc_retake_students WHERE jcid = 9602 AND mid = 9804;"
                                        "UPDATE journalcertification SET closed = 0 WHERE jcid = 9601"));
        });
        TxpqdmJournalCertForm *f = loaded();
        EXPECT_EQ(cell(f, 9804, "c9901c9751c9601"), QString::fromUtf8(c.shown));
        // The focused column tells the close command which sheet is meant.
        f->Grid->SetFocusedColumn(f->Grid->ColumnByName(QStringLiteral("c9901c9751c9601")));
        xp::testing::ModalDriver boxes;
        // Answers are pressed in the order queued, so "Да" for the question has to come before
        // "Ок" for the final notice.
        if (c.asked)
            boxes.press(QStringLiteral("Да"));
        boxes.press(QStringLiteral("Ок"));
        f->CloseJournalButtonClick();
        QStringList seen;
        for (const auto &b : boxes.seen())
            seen << b.text;
        const QStringList expected = c.asked ? QStringList{"В ведомости отсутствуют оценки. Закрыть ведомость", "Ведомость закрыта."}
                                             : QStringList{"Ведомость закрыта."};
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(scalar(QStringLiteral("select closed from journalcertification where jcid = 9601")), QStringLiteral("1"));
    }
}

// Picks a grade from the menu while the cell editor is open. The editor holds a value of its own,
// so the choice has to reach editor, cell and database, and after an invalid one the editor has to
// go back to the stored grade.
TEST_F(JournalCert, TheGradeMenuInsideTheOpenEditor)
{
    TxpqdmJournalCertForm *f = loaded();
    TcxTreeListColumn *main = f->Grid->ColumnByName(QStringLiteral("c9901c9751c9601"));
    const auto stored = [this] {
        return scalar(QStringLiteral("select grade from term_grades where jcid = 9601 and mid = 9801 and trmtid = 9"));
    };
    // Column and row have to be in focus first, because the editor opens on the focused cell.
    f->Grid->SetFocusedColumn(main);
    f->Grid->SetFocusedNode(row(f, 9801));
    f->Grid->setEditorMode(true);
    ASSERT_TRUE(f->Grid->EditorVisible());
    auto *editor = dynamic_cast<TCellEditorBase *>(cellEditorOf(f->Grid->Editor()));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->PopupMenu(), f->PopupMenu1);
    // Opening the editor notes the cell the menu belongs to. The menu handler works on this pair
    // and is not given a cell.
    EXPECT_EQ(f->FPopupNode, row(f, 9801));
    EXPECT_EQ(f->FPopupColumn, main);
    QAction *three = nullptr;
    for (QAction *a : f->PopupMenu1->actions())
        if (a->toolTip() == QLatin1String("3"))
            three = a;
    ASSERT_NE(three, nullptr);
    // No answer is queued for the rest of the test; the check at the end requires that no box was
    // shown, not even for the invalid value.
    xp::testing::ModalDriver boxes;
    // A valid choice closes the editor and saves at once, with no further key press.
    f->GradeMenuItemClick(three);
    EXPECT_FALSE(f->Grid->EditorVisible());
    EXPECT_EQ(cell(f, 9801, "c9901c9751c9601"), QStringLiteral("3"));
    EXPECT_EQ(stored(), QStringLiteral("3"));
    // A value the scale does not hold: the editor shows the stored grade again.
    f->Grid->setEditorMode(true);
    ASSERT_TRUE(f->Grid->EditorVisible());
    // The menu holds only values of the scale, so an action with "7" is made by hand. The value is
    // set as tool tip because the handler takes it from there.
    QAction seven(QStringLiteral("7"));
    seven.setToolTip(QStringLiteral("7"));
    f->GradeMenuItemClick(&seven);
    QVariant shown;
    // Asks the open editor itself and not the cell, to see that the text in it was put back to
    // "3".
    cellEditorOf(f->Grid->Editor())->GetValue(shown);
    EXPECT_EQ(shown.toString(), QStringLiteral("3"));
    EXPECT_EQ(cell(f, 9801, "c9901c9751c9601"), QStringLiteral("3"));
    EXPECT_EQ(stored(), QStringLiteral("3"));
    EXPECT_TRUE(boxes.seen().isEmpty());
    f->Grid->setEditorMode(false);
}

// The four steps use one form and one sheet and have to run in this order: refused because of an
// open early sheet, declined by the user, closed, and refused because it is already closed.
TEST_F(JournalCert, ClosingAMainSheet)
{
    TxpqdmJournalCertForm *f = loaded();
    TcxTreeListColumn *main = f->Grid->ColumnByName(QStringLiteral("c9901c9751c9601"));
    f->Grid->SetFocusedColumn(main);
    const auto closedOf = [this] { return scalar(QStringLiteral("select closed from journalcertification where jcid = 9601")); };
    {
        // Its early sheet open.
        dm().ExecuteSQL(QStringLiteral("update journalcertification set closed = 0 where jcid = 9602"));
        xp::testing::ModalDriver boxes;
        boxes.press(QStringLiteral("Ок"));
        f->CloseJournalButtonClick();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen().first().text, QStringLiteral("Все досрочные ведомости должны быть закрыты"));
        // Closes it again, otherwise the next step would end at the same refusal and never come to
        // the question.
        dm().ExecuteSQL(QStringLiteral("update journalcertification set closed = 1 where jcid = 9602"));
    }
    {
        // "н/д" and ungraded learners off the early sheet: asked, Нет keeps it open.
        xp::testing::ModalDriver boxes;
        boxes.press(QStringLiteral("Нет"));
        f->CloseJournalButtonClick();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen().first().text, QStringLiteral("В ведомости отсутствуют оценки. Закрыть ведомость"));
        // "Нет" is an answer without consequences: nothing is written, and the next step can ask
        // again.
        EXPECT_EQ(closedOf(), QStringLiteral("0"));
    }
    {
        xp::testing::ModalDriver boxes;
        boxes.press(QStringLiteral("Да"));
        boxes.press(QStringLiteral("Ок"));
        f->CloseJournalButtonClick();
        ASSERT_EQ(boxes.seen().size(), 2);
        EXPECT_EQ(boxes.seen().last().text, QStringLiteral("Ведомость закрыта."));
        EXPECT_EQ(closedOf(), QStringLiteral("1"));
        // The column's own mark is updated without a reload; the edit rules and styles depend on
        // it.
        EXPECT_TRUE(f->ColumnInfo(main)->Closed);
    }
    {
        xp::testing::ModalDriver boxes;
        boxes.press(QStringLiteral("Ок"));
        f->CloseJournalButtonClick();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen().first().text, QStringLiteral("Ведомость уже закрыта."));
    }
    // Puts the closed marks of both sheets back to the fixture's 0.
    dm().ExecuteSQL(QStringLiteral("update journalcertification set closed = 0 where jcid in (9601, 9604)"));
}

// Delete key and menu are other ways to change a grade, and both pass the same edit rules as
// typing. The blocks share the form, and the later ones rely on the loaded grades of their own
// learners.
TEST_F(JournalCert, DeleteAndTheGradeMenuSaveThroughTheEditRules)
{
    TxpqdmJournalCertForm *f = loaded();
    TcxTreeListColumn *main = f->Grid->ColumnByName(QStringLiteral("c9901c9751c9601"));
    const auto stored = [this](int mid) {
        return scalar(QStringLiteral("select coalesce(max(coalesce(grade, '<empty>')), '<none>') from term_grades "
                                     "where jcid = 9601 and mid = %1 and trmtid = 9")
                          .arg(mid));
    };
    f->Grid->SetFocusedColumn(main);
    {
        // Delete asks, then saves an empty grade and lowers the count.
        f->Grid->SetFocusedNode(row(f, 9802));
        xp::testing::ModalDriver boxes;
        boxes.press(QStringLiteral("Да"));
        f->ClearFocusedGrade();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen().first().text, QStringLiteral("Очистить ячейку?"));
        EXPECT_EQ(stored(9802), QStringLiteral("<empty>"));
        // The count goes from 2 to 1 at once, without a reload.
        EXPECT_EQ(cell(f, -99999, "c9901c9751c9601"), QStringLiteral("1"));
    }
    {
        // Not admitted: the rule's message, nothing asked, nothing saved.
        f->Grid->SetFocusedNode(row(f, 9804));
        // One answer is queued, for the rule's message. A question about clearing would be a
        // second box and fail the count.
        xp::testing::ModalDriver boxes;
        boxes.press(QStringLiteral("Ок"));
        f->ClearFocusedGrade();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen().first().text, QStringLiteral("Обучающийся не допущен к экзамену"));
        EXPECT_EQ(stored(9804), QStringLiteral("<none>"));
    }
    {
        // On the early sheet: silently refused on the main one.
        f->Grid->SetFocusedNode(row(f, 9803));
        xp::testing::ModalDriver boxes;
        f->ClearFocusedGrade();
        EXPECT_TRUE(boxes.seen().isEmpty());
        EXPECT_EQ(stored(9803), QStringLiteral("<none>"));
    }
    // The grade menu's item of "3" for Андреев.
    f->FPopupNode = row(f, 9801);
    f->FPopupColumn = main;
    QAction *three = nullptr;
    for (QAction *a : f->PopupMenu1->actions())
        if (a->toolTip() == QLatin1String("3"))
            three = a;
    ASSERT_NE(three, nullptr);
    f->GradeMenuItemClick(three);
    EXPECT_EQ(stored(9801), QStringLiteral("3"));
    EXPECT_EQ(cell(f, 9801, "c9901c9751c9601"), QStringLiteral("3"));
    // On a closed sheet the menu warns.
    f->FPopupColumn = f->Grid->ColumnByName(QStringLiteral("c9901c9751c9602"));
    f->FPopupNode = row(f, 9803);
    xp::testing::ModalDriver boxes;
    boxes.press(QStringLiteral("Ок"));
    f->GradeMenuItemClick(three);
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen().first().text, QStringLiteral("Ведомость закрыта. Редактирование недопустимо."));
    // The early sheet still has its 5, so the refusal came before anything was saved.
    EXPECT_EQ(scalar(QStringLiteral("select grade from term_grades where jcid = 9602 and mid = 9803")), QStringLiteral("5"));
}

// Tab runs down a sheet column through all rows, the summary rows included, and goes on at the top
// of the next sheet column. Shift+Tab goes the same way back.
TEST_F(JournalCert, TabMovesDownTheColumnAndWraps)
{
    TxpqdmJournalCertForm *f = loaded();
    TcxTreeListColumn *main = f->Grid->ColumnByName(QStringLiteral("c9901c9751c9601"));
    TcxTreeListColumn *retake = f->Grid->ColumnByName(QStringLiteral("c9901c9751c9603"));
    TcxTreeListNode *last = f->Grid->GetFirstNode();
    // The last row is a summary row and not a learner; the wrap happens after it.
    while (last->GetNextSibling())
        last = last->GetNextSibling();
    f->Grid->SetFocusedColumn(main);
    f->Grid->SetFocusedNode(f->Grid->GetFirstNode());
    EXPECT_TRUE(f->GridKeyDown(Qt::Key_Tab, Qt::NoModifier));
    EXPECT_EQ(f->Grid->GetFocusedNode(), f->Grid->GetFirstNode()->GetNextSibling());
    f->Grid->SetFocusedNode(last);
    EXPECT_TRUE(f->GridKeyDown(Qt::Key_Tab, Qt::NoModifier));
    EXPECT_EQ(f->Grid->GetFocusedNode(), f->Grid->GetFirstNode());
    // The next column is 9603, the first retake. From its first row, Backtab returns to the last
    // row of the main sheet.
    EXPECT_EQ(f->Grid->GetFocusedColumn(), retake);
    EXPECT_TRUE(f->GridKeyDown(Qt::Key_Backtab, Qt::ShiftModifier));
    EXPECT_EQ(f->Grid->GetFocusedNode(), last);
    EXPECT_EQ(f->Grid->GetFocusedColumn(), main);
    // False leaves the key to the grid's normal handling.
    EXPECT_FALSE(f->GridKeyDown(Qt::Key_A, Qt::NoModifier));
}

// Styles are checked by name and without painting. A header shows whether its sheet is closed,
// open or not a sheet at all; a cell shows whether this learner may be graded on it.
TEST_F(JournalCert, StylesOfHeadersAndCells)
{
    TxpqdmJournalCertForm *f = loaded();
    const struct {
        const char *column;
        const char *header;
    } headers[] = {{"c9901c9751c9602", "ClosedStyle"}, {"c9901c9751c9601", "FixedStyle"}, {"StudentColumn", "GrayHeader"}};
    for (const auto &h : headers)
        EXPECT_EQ(f->HeaderStyleName(f->Grid->ColumnByName(QString::fromLatin1(h.column))), QString::fromLatin1(h.header))
            << h.column;
    const struct {
        qint32 mid;
        // Both "Blocked" learners are members of the loaded list for different reasons: 9803 is on
        // the early sheet, and 9805 left the group before the lesson date. 9804, who is not
        // admitted, has a style of his own.
        const char *style;
    } cells[] = {{9801, "EditableStyle"}, {9804, "StyleNoAccess"}, {9803, "Blocked"}, {9805, "Blocked"}};
    TcxTreeListColumn *main = f->Grid->ColumnByName(QStringLiteral("c9901c9751c9601"));
    for (const auto &c : cells)
        EXPECT_EQ(f->CellStyleName(main, row(f, c.mid)), QString::fromLatin1(c.style)) << c.mid;
    EXPECT_EQ(f->CellStyleName(f->Grid->ColumnByName(QStringLiteral("StudentColumn")), row(f, 9801)), QString());
    // The server's summary rows are not marked: only the rows the form adds get "FixedStyle".
    EXPECT_EQ(f->CellStyleName(main, row(f, -99999)), QStringLiteral("EditableStyle"));
}

// The menu's check is close to MayEditCell but not the same: a learner who is not admitted gets a
// message there and a silent refusal here, and the mouse button matters as well.
TEST_F(JournalCert, GradeMenuOpensOnTheRightButtonOverAnEditableCell)
{
    TxpqdmJournalCertForm *f = loaded();
    // With 10 December and three days of grace no lesson of the fixture is blocked, so the cases
    // below test the other conditions.
    f->FServerDate = QStringLiteral("10.12.2026");
    f->FBlockDays = 3;
    const struct {
        qint32 mid;
        const char *column;
        Qt::MouseButton button;
        const char *message;
        bool opens;
    } cases[] = {
        {9801, "c9901c9751c9601", Qt::RightButton, nullptr, true},
        {9801, "c9901c9751c9601", Qt::LeftButton, nullptr, false},
        // A closed sheet warns for any button.
        {9803, "c9901c9751c9602", Qt::LeftButton, "Ведомость закрыта. Редактирование недопустимо.", false},
        {9803, "c9901c9751c9601", Qt::RightButton, nullptr, false},
        {9804, "c9901c9751c9601", Qt::RightButton, nullptr, false},
        {-99999, "c9901c9751c9601", Qt::RightButton, nullptr, false},
        {9801, "StudentColumn", Qt::RightButton, nullptr, false},
    };
    f->Grid->SetFocusedColumn(f->Grid->ColumnByName(QStringLiteral("c9901c9751c9601")));
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.mid) + c.column);
        xp::testing::ModalDriver boxes;
        if (c.message)
            boxes.press(QStringLiteral("Ок"));
        EXPECT_EQ(f->GradeMenuAllowed(row(f, c.mid), f->Grid->ColumnByName(QString::fromLatin1(c.column)), c.button), c.opens);
        ASSERT_EQ(boxes.seen().size(), c.message ? 1 : 0);
        if (c.message)
            EXPECT_EQ(boxes.seen().first().text, QString::fromUtf8(c.message));
    }
    // A blocked lesson date stops it for any button, with the notice once.
    f->FBlockDays = 0;
    xp::testing::ModalDriver boxes;
    boxes.press(QStringLiteral("Ок"));
    // 11 December lies after the server's date plus 0 days. The first call shows the notice and
    // notes the date, so the second is refused silently; one queued answer is enough for both.
    EXPECT_FALSE(f->GradeMenuAllowed(row(f, 9802), f->Grid->ColumnByName(QStringLiteral("c9901c9751c9603")), Qt::RightButton));
    EXPECT_FALSE(f->GradeMenuAllowed(row(f, 9802), f->Grid->ColumnByName(QStringLiteral("c9901c9751c9603")), Qt::LeftButton));
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen().first().text, QStringLiteral("Изменение оценки на дату занятия заблокировано"));
}

// The commands follow the cell clicked, also another sheet of the same
// learner's row: the open main sheet allows them, the closed early sheet not.
TEST_F(JournalCert, TheCommandsFollowTheSheetColumnClickedInTheSameRow)
{
    // Three clicks in one learner's row, on the main, the early and again the main sheet. The row
    // stays the same throughout, so the buttons must react to the change of column alone, and the
    // last click shows that they are enabled again.
    TxpqdmJournalCertForm *f = loaded();
    // Real mouse clicks need cells that lie inside the visible area, so the form is made wide and
    // the layout is brought up to date before positions are asked for.
    f->resize(1600, 900);
    QApplication::processEvents();
    TcxTreeListNode *learner = row(f, 9801);
    ASSERT_TRUE(learner);
    // The click; a cell of a closed sheet also says so when it would be edited.
    const auto click = [f, learner](const char *Column, bool Closed) {
        TcxTreeListColumn *c = f->Grid->ColumnByName(QString::fromLatin1(Column));
        ASSERT_TRUE(c);
        xp::testing::ModalDriver d;
        if (Closed)
            d.press(QStringLiteral("Ок"));
        QTest::mouseClick(f->Grid->viewport(), Qt::LeftButton, {}, f->Grid->CellRect(c->GridCol(), learner->Row()).center());
        // No answer may be left over, which proves that the closed sheet did show its warning.
        EXPECT_EQ(d.pending(), 0);
        ASSERT_EQ(f->Grid->GetFocusedColumn(), c);
        ASSERT_EQ(f->Grid->GetFocusedNode(), learner);
    };
    const struct {
        const char *column;
        bool enabled;
    } cases[] = {{"c9901c9751c9601", true}, {"c9901c9751c9602", false}, {"c9901c9751c9601", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.column);
        click(c.column, !c.enabled);
        for (QWidget *w : {static_cast<QWidget *>(f->PECButton), static_cast<QWidget *>(f->MembersButton),
                           static_cast<QWidget *>(f->CloseJournalButton), static_cast<QWidget *>(f->xpFilesFrame1->btnAddFile),
                           static_cast<QWidget *>(f->xpFilesFrame1->btnScan)})
            EXPECT_EQ(w->isEnabled(), c.enabled) << w->objectName().toStdString();
    }
    // Deletes the form here; its entry in m_forms turns null, and TearDown passes over it.
    delete f;
}

// The scans of a sheet: added and deleted only while the sheet is open, and
// never by a user who may only read the sheets.
TEST_F(JournalCert, ScansChangeOnlyOnAnOpenSheetOfAWritableForm)
{
    // The scans of a sheet lie in a store folder named after its number, 9601 for the open and
    // 9602 for the closed sheet.
    const QStringList folders{QStringLiteral("journalcertification\\9601\\"), QStringLiteral("journalcertification\\9602\\")};
    const auto clear = [folders] {
        for (const QString &folder : folders)
            xp::testing::TestDataService::emptyStoreFolder(folder);
    };
    // The store is emptied before and after. A file left by a broken run would spoil the count of
    // one file per sheet.
    clear();
    const auto cleanup = qScopeGuard(clear);
    for (const QString &folder : folders) {
        TMemoryStream scan(QByteArray("%PDF-1.4"));
        dm().qdmConnection()->UploadStream(scan, folder + QStringLiteral("ведомость.pdf"), false);
    }
    // Full rights on the administrator section would make the form writable even where the section
    // itself is "Чтение", and the read-only cases would test nothing.
    m_access.Levels.insert(QStringLiteral("Промежуточная аттестация.Администратор"), QStringLiteral("Нет"));
    const struct {
        const char *section, *column;
        bool changes;
    } cases[] = {
        {"Полный", "c9901c9751c9601", true},
        {"Полный", "c9901c9751c9602", false},
        {"Чтение", "c9901c9751c9601", false},
        {"Чтение", "c9901c9751c9602", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.section) + " " + c.column);
        m_access.Levels.insert(QStringLiteral("Промежуточная аттестация"), QString::fromUtf8(c.section));
        TxpqdmJournalCertForm *f = loaded();
        // qstrcmp gives 0 for equal texts, so the negation is true exactly for the "Чтение" cases.
        ASSERT_EQ(f->ReadOnly, !qstrcmp(c.section, "Чтение"));
        // Moving the focus to a sheet column is what makes the files frame show that sheet's
        // folder.
        f->Grid->SetFocusedColumn(f->Grid->ColumnByName(QString::fromLatin1(c.column)));
        TxpFilesFrame *files = f->xpFilesFrame1;
        // The scan is shown either way, chosen.
        ASSERT_EQ(files->lbFiles->count(), 1);
        ASSERT_TRUE(files->lbFiles->item(0)->isSelected());
        // Both conditions are needed: a writable form and an open sheet. Of the four combinations
        // only the first allows changes.
        EXPECT_EQ(files->Editable(), c.changes);
        EXPECT_EQ(files->btnAddFile->isEnabled(), c.changes);
        EXPECT_EQ(files->btnDeleteFile->isEnabled(), c.changes);
        EXPECT_EQ(files->btnScan->isEnabled(), c.changes);
        delete f;
    }
}

} // namespace
