/*
 * Prepares a known set of applicants and a controllable clock, then opens the list through the
 * module registry as a request by form name. Tests derive from the fixture, call openList() and
 * read the grid's in-memory table through the helpers instead of the widgets. The form belongs to
 * m_list, so the pointer handed to a test lasts only until the next openList() or TearDown(). The
 * clock is global state: SetUp() installs it before a list exists, and TearDown() removes it after
 * the list is gone.
 */
#pragma once

// The list of applicants' tests: five applicants of two intake years and
// faculties, a fixed clock, and helpers to open the list and mark its rows.
#include "AdmissionFixture.h"

#include "Clock.h"
#include "DateUtils.h"
#include "MemTable.h"
#include "xpApplicantFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpUtilUnit.h"

#include <QComboBox>

#include <memory>

// A global, since setClock() is given a plain function that cannot carry state. A test may move
// it; SetUp() puts it back to noon on 10 July 2025.
inline QDateTime listTestNow = QDateTime(QDate(2025, 7, 10), QTime(12, 0), Qt::UTC);
inline QDateTime listTestClock()
{
    return listTestNow;
}

inline QString range(const QDate &From, const QDate &To)
{
    // The last argument is 86399/86400 of a day, so the period runs from midnight of the first day
    // to 23:59:59 of the last.
    return SqlDateTimeRange(xp::dateTimeToDays(xp::naiveDateTime(From)), xp::dateTimeToDays(xp::naiveDateTime(To)), 0,
                            (86400.0 - 1) / 86400.0);
}

// Five applicants: 9101-9103 of year 901 and faculty 901, 9104 of year 902,
// 9105 registered before the default period.
class ApplicantList : public AdmissionTest
{
protected:
    void SetUp() override
    {
        AdmissionTest::SetUp();
        listTestNow = QDateTime(QDate(2025, 7, 10), QTime(12, 0), Qt::UTC);
        xp::setClock(&listTestClock);
        // These are complete SQL literals with their quotes, so the %1 and %2 in the statement
        // below stand without quotes.
        const QString cat0 = SqlStringLiteral(ApplicantCategories().at(0));
        const QString cat2 = SqlStringLiteral(ApplicantCategories().at(2));
        // The dates sit on the edges of the period: 9102 at midnight on 10 July 2024, 9105 one
        // second before it, and 9101 in the last second of 11 July 2025. The lower-case surname of
        // 9102 would sort last if case counted.
        run(QStringLiteral(
                "DELETE FROM xp_applicant; DELETE FROM xp_applicant_file_lang; DELETE FROM xp_applicant_file_privilege; "
                "DELETE FROM xp_applicant_antro; DELETE FROM xp_applicant_need_docs; DELETE FROM xp_antro; "
                "DELETE FROM faculty WHERE idfaculty >= 900; "
                "INSERT INTO faculty (idfaculty, faculty, \"ShortName\", state) VALUES (901, 'Факультет управления', 'ФУ', "
                "'Действующий'), (902, 'Радиотехнический факультет', 'РТФ', 'Действующий'); "
                "INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (902, '2026-2027', '2026-09-01', '2027-07-31'); "
                "INSERT INTO studyyears (syid, number, name, school_year) VALUES (902, '2026', 'Набор 2026 года', 902); "
                "INSERT INTO xp_applicant (xp_key, child_lastname, child_firstname, child_midname, date, studyyear, faculty, "
                "training_direct, \"MilitaryProfession\", state, isstudent, category_aplicant, edu_program, lawyer, medic, "
                "psychologist, secretarypc, pers_file_nr, number_in, group_nr) VALUES "
                "(9101, 'Яковлев', 'Пётр', 'Ильич', '2025-07-11 23:59:59', 901, 901, 901, 901, 1, 0, %1, 901, '1', '1', '1', "
                "'1', '00001', 'вх-1', 1), "
                "(9102, 'абрамов', 'Олег', NULL, '2024-07-10 00:00:00', 901, 901, 901, NULL, 2, 1, %2, 902, '1', '0', '1', "
                "'1', '00002', 'вх-2', 2), "
                "(9103, 'Борисов', 'Иван', 'Петрович', '2025-01-15 10:00', 901, 901, NULL, NULL, 3, 0, %1, 901, NULL, NULL, "
                "NULL, NULL, '00003', NULL, NULL), "
                "(9104, 'Власов', 'Глеб', 'Олегович', '2025-03-01 09:00', 902, 902, 902, NULL, 0, 0, %1, 901, NULL, NULL, NULL, "
                "NULL, '00004', NULL, NULL), "
                "(9105, 'Гусев', 'Лев', 'Ильич', '2024-07-09 23:59:59', 901, 901, 901, NULL, 0, 0, %1, 901, NULL, NULL, NULL, "
                "NULL, '00005', NULL, NULL);")
                .arg(cat0, cat2));
    }
    void TearDown() override
    {
        // The list goes first, while the clock and the base fixture it was opened under are still
        // in place.
        m_list.reset();
        xp::setClock(nullptr);
        AdmissionTest::TearDown();
    }
    TxpApplicantForm *openList()
    {
        xp::TFormRequest r;
        r.Name = QStringLiteral("TxpApplicantForm");
        r.Caption = QStringLiteral("Кандидаты");
        r.TableName = QStringLiteral("xp_applicant");
        r.KeyField = QStringLiteral("xp_key");
        r.AccessGroup = QStringLiteral("Справочники");
        m_list.reset(m_modules.CreateForm(r));
        auto *f = qobject_cast<TxpApplicantForm *>(m_list.get());
        // ASSERT_TRUE cannot be used in a function that returns a value, so a failure is recorded
        // here and the caller receives a null pointer to check.
        EXPECT_TRUE(f);
        if (!f)
            return nullptr;
        f->show();
        m_modules.FindForm(r.Name)->Refresh(f);
        return f;
    }
    static QStringList column(TxpLookForm *List, const QString &Caption)
    {
        // Finds the column by its visible caption; if two columns share one, the last wins. An
        // unknown caption fails the check below and gives an empty list rather than reading column
        // -1.
        xp::MemTable *t = List->DataSource()->MemTable();
        int col = -1;
        for (int i = 0; i < t->fieldCount(); ++i)
            if (t->column(i).Caption() == Caption)
                col = i;
        EXPECT_GE(col, 0) << Caption.toStdString();
        QStringList out;
        for (int r = 0; col >= 0 && r < t->recordCount(); ++r)
            out << t->text(r, col);
        return out;
    }
    static QStringList items(const QComboBox *Box)
    {
        QStringList r;
        for (int i = 0; i < Box->count(); ++i)
            r << Box->itemText(i);
        return r;
    }
    // Marks the rows of the keys (in the grid's order).
    static void mark(TxpApplicantForm *F, const QList<int> &Keys)
    {
        // The key is read from column 0. Marks are only added, so earlier ones remain, and a key
        // that is not in the list is passed over silently.
        xp::MemTable *t = F->DataSource()->MemTable();
        for (int r = 0; r < t->recordCount(); ++r)
            if (Keys.contains(t->text(r, 0).toInt()))
                F->DataGrid->setMarked(r, true);
    }
    std::unique_ptr<QWidget> m_list;
};

