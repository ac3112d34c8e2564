// Layout 2, pair rows with dated weekday columns, staged and written as the
// week-column layout through the window and the real data service.
#include "fixtures/ImportInstitutionTest.h"
#include "fixtures/ImportLayoutWorkbooks.h"

#include "ImportFixtures.h"
#include "ModuleSql.h"
#include "Workbook.h"
#include "cxComboBox.h"
#include "xpDataModuleUnit.h"
#include "xpScheduleImportFormUnit.h"

#include <QDate>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace {

using namespace import_fixtures;

class ImportLayout2 : public ImportInstitutionTest
{
protected:
    void SetUp() override
    {
        ImportInstitutionTest::SetUp();
        openWindow(2, kGroup);
    }
    QStringList lessons()
    {
        return column(QStringLiteral("select concat_ws('|', sh_var_id, day_of_week, period, cid, pair_type_id, coalesce(rid::text, '-'), "
                                     "coalesce(teacher_mid::text, '-'), title) from qdm_schedule where gid = 9501 order by sh_var_id, "
                                     "day_of_week, period"));
    }
};

QString insert(const char *Date, int Pair, const char *Kind, const char *Title, const char *Teacher, const char *Room)
{
    return QStringLiteral("insert into HTML_Schedule(sh_cell_date, pair_num, pair_type,title,course,teacher,room) values ('%1',%2, '%3', "
                          "'%4','ОВП','%5','%6'); ")
        .arg(QString::fromUtf8(Date), QString::number(Pair), QString::fromUtf8(Kind), QString::fromUtf8(Title), QString::fromUtf8(Teacher),
             QString::fromUtf8(Room));
}

TEST_F(ImportLayout2, TheBlocksBecomeOneInsertPerFilledDayInEveryFormat)
{
    // Monday's first lesson precedes the week's first date; Wednesday's
    // date gives Monday and Tuesday theirs for the later pairs; the second
    // week moves every day by seven.
    const QStringList expected{insert("1900-01-01", 1, "ПЗ", "Разбор", "Петров П.П.", "102"),
                               insert("2026-09-09", 1, "Л", "Введение в курс", "Иванов И.И.", "101"),
                               insert("2026-09-07", 2, "Л", "Тема два", "Иванов И.И.", "101"),
                               insert("2026-09-08", 2, "Л", "Без даты", "Иванов И.И.", "08.09"),
                               insert("2026-09-14", 1, "ПЗ", "Разбор", "Петров П.П.", "102"),
                               insert("2026-09-16", 1, "Л", "Введение в курс", "Иванов И.И.", "101")};
    for (const char *format : {"xlsx", "xls", "xlsm"}) {
        const QString path = file(QStringLiteral("pairs.") + QString::fromLatin1(format));
        writePairRows(path);
        m_form->FFiles = {path};
        m_form->FScript.clear();
        ASSERT_TRUE(m_form->ParseLayout2(nullptr)) << format;
        EXPECT_EQ(m_form->FScript, expected) << format;
    }
}

TEST_F(ImportLayout2, LeadingDatesAndCleanedLines)
{
    const struct
    {
        const char *text;
        bool taken;
        const char *date;
        const char *rest;
    } cases[] = {
        {"5.9 101", true, "2026-09-05", "101"},
        {"  12. 1  Ауд. 7", true, "2027-01-12", "Ауд. 7"},
        {"29.2 x", true, "2027-02-28", "x"},
        {"03.09", false, "", "03.09"},
        {"03.09\n101", false, "", "03.09\n101"},
        {"32.9 x", false, "", "32.9 x"},
        {"3.13 x", false, "", "3.13 x"},
        {"31.9 x", false, "", "31.9 x"},
        {"a5.9 x", false, "", "a5.9 x"},
    };
    for (const auto &c : cases) {
        QString text = QString::fromUtf8(c.text);
        QDate date;
        EXPECT_EQ(TScheduleImportForm::TakeLeadingDate(text, 2026, date), c.taken) << c.text;
        EXPECT_EQ(date.toString(QStringLiteral("yyyy-MM-dd")), QString::fromUtf8(c.date)) << c.text;
        EXPECT_EQ(text, QString::fromUtf8(c.rest)) << c.text;
    }
    EXPECT_EQ(TScheduleImportForm::CleanLayout2Line(QStringLiteral("|_ что угодно")), QString());
    EXPECT_EQ(TScheduleImportForm::CleanLayout2Line(QStringLiteral("|  101 ")), QStringLiteral("101"));
    EXPECT_EQ(TScheduleImportForm::CleanLayout2Line(QStringLiteral(" 101 |")), QStringLiteral(" 101 |"));
}

TEST_F(ImportLayout2, WithoutThePairHeaderOrTheYearNothingIsParsed)
{
    const QString path = file(QStringLiteral("pairs.xlsx"));
    writeSheet(path, [](xp::Worksheet &S) { S.setValue(3, 1, QStringLiteral("№")); });
    m_form->FFiles = {path};
    EXPECT_FALSE(m_form->ParseLayout2(nullptr));
    EXPECT_TRUE(m_form->FScript.isEmpty());
    writePairRows(path);
    m_form->cxcbxSchoolYears->setCurrentIndex(-1);
    EXPECT_FALSE(m_form->ParseLayout2(nullptr));
    EXPECT_TRUE(m_form->FScript.isEmpty());
}

TEST_F(ImportLayout2, TheLessonsAreWrittenWithTheTeachersOfTheFile)
{
    const QString path = file(QStringLiteral("pairs.xlsx"));
    writePairRows(path);
    QStringList calls, order;
    SetStatementObserver([&](const QString &Sql) {
        if (Sql.startsWith(QStringLiteral("select qdm_import_HTML_Schedule")))
            calls << Sql;
        for (const char *start : {"update HTML_Schedule s SET teacherMid", "DELETE FROM HTML_Schedule WHERE course = ''"})
            if (Sql.contains(QString::fromUtf8(start)))
                order << QString::fromUtf8(start);
    });
    importFile(path);
    SetStatementObserver({});
    EXPECT_EQ(calls, QStringList{QStringLiteral("select qdm_import_HTML_Schedule(9001, 9501); \r\n")});
    // Both run in one batch: the teacher's statement first.
    ASSERT_FALSE(order.isEmpty());
    EXPECT_EQ(firstOf(order), QStringLiteral("update HTML_Schedule s SET teacherMid"));
    const QStringList log = m_form->LogLines();
    EXPECT_EQ(log.count(QStringLiteral("Ожидание ответа от базы данных.")), 2) << log.join(u'\n').toStdString();
    EXPECT_EQ(lastOf(log), QStringLiteral("Импорт завершен."));
    // The undated Monday lesson matches no week; the room "08.09" none.
    EXPECT_EQ(lessons(), (QStringList{QStringLiteral("9201|1|9402|9901|9001|{9801}|{9951}|Л Тема два"),
                                      QStringLiteral("9201|2|9402|9901|9001|-|{9951}|Л Без даты"),
                                      QStringLiteral("9201|3|9401|9901|9001|{9801}|{9951}|Л Введение в курс"),
                                      QStringLiteral("9202|1|9401|9901|9002|{9802}|{9952}|ПЗ Разбор"),
                                      QStringLiteral("9202|3|9401|9901|9001|{9801}|{9951}|Л Введение в курс")}));
}

} // namespace
