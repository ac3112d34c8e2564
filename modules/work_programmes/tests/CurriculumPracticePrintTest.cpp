// The practice programme's printout against the real data service: the two
// temporary tables of the session and the two variable lists the stored
// report "6625 Рабочая программа практики" gets.
#include "CurriculumPracticeFixture.h"
#include "QStringPrintTo.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "DMReportUnit.h"
#include "ModalDriver.h"
#include "PreviewWindow.h"
#include "ReportBridge.h"
#include "TestModuleShell.h"
#include "VirtualStringTree.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QScopeGuard>

using practice_test::PracticeTest;

namespace {

// Presses the form's print button and looks at the result at two depths. One helper stops at the
// request and records the variables; the other lets the real report run and reads the texts off
// the preview's pages. What the form puts into the temporary tables is read back through the
// form's own data module.
class CurriculumPracticePrint : public PracticeTest
{
protected:
    // Temporary tables in PostgreSQL are visible just to the session that created them, so the
    // query has to go through the data module the form uses.
    static QString onForm(const QString &Sql)
    {
        QString text;
        dataModule().GetStringFromSQL(text, Sql);
        return text;
    }
    // Holds copies of what the request carried, so the tests need nothing of the request after the
    // print has ended.
    struct Printed
    {
        QString Name;
        // Starts at -1, so a part of 0 in a check must have come from the request.
        int Part = -1;
        // The names are kept in a list besides the hash, because a hash has no order and would
        // hide a name passed twice.
        QStringList Names;
        QHash<QString, QVariant> Values;
        QStringList TextNames;
        QHash<QString, QVariant> Texts;
    };
    // Runs the print button and keeps what reached the report.
    QList<Printed> print(TxpCurriculumPracticeEditForm *f)
    {
        QList<Printed> shown;
        // The shell passes each report request to this callback instead of a preview. It lives
        // until the helper returns and so covers the click.
        xp::testing::TestModuleShell shell(nullptr, [&](const xp::TReportRequest &r) {
            Printed p;
            p.Name = r.Name;
            p.Part = r.Part;
            // Either list may be absent from a request; its copies then stay empty.
            if (r.Params)
                for (int i = 0; i < r.Params->Count(); ++i) {
                    p.Names << r.Params->Name(i);
                    p.Values.insert(r.Params->Name(i), r.Params->Value(i));
                }
            if (r.TextParams)
                for (int i = 0; i < r.TextParams->Count(); ++i) {
                    p.TextNames << r.TextParams->Name(i);
                    p.Texts.insert(r.TextParams->Name(i), r.TextParams->Value(i));
                }
            shown << p;
        });
        f->PrintButton->click();
        // Empty when the button led to no report, which is why the tests check for a size of one
        // before they read the first entry.
        return shown;
    }
    // Prints through the report centre and gives the texts of the preview's
    // pages; no message box may come up.
    QStringList preview(TxpCurriculumPracticeEditForm *f)
    {
        // Wherever the report would sleep, it handles pending events instead, so that waiting does
        // not hold up the work it waits for.
        setReportSleeper([](int) { QCoreApplication::processEvents(); });
        // Runs after the texts are collected, also when a check failed. The windows are closed
        // before the prepared pages are cleared, and the sleeper is reset for the next test.
        const auto restore = qScopeGuard([] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (qobject_cast<xp::report::PreviewWindow *>(w))
                    w->close();
            if (TDMReport *dm = DMReportIfExists()) {
                dm->frxReport.prepared().clear();
                dm->Preview = nullptr;
            }
            setReportSleeper(nullptr);
        });
        {
            // This shell hands the request to the real report handler. The inner block ends the
            // shell and the driver before the pages are read.
            xp::testing::TestModuleShell shell(nullptr, &ShowReportRequest);
            xp::testing::ModalDriver none; // any box fails the test
            f->PrintButton->click();
            EXPECT_TRUE(none.seen().isEmpty()) << none.seen().value(0).text.toStdString();
        }
        // Each text object gives one entry. simplified() turns line breaks and runs of spaces into
        // one space, so "Семестр 3, \nЭкзамен" becomes "Семестр 3, Экзамен".
        QStringList lines;
        TDMReport *dm = DMReportIfExists();
        EXPECT_TRUE(dm && dm->Preview);
        // ASSERT cannot be used in a function that returns a value, so the pointers are tested
        // again before use.
        if (dm && dm->Preview)
            for (int i = 0; i < dm->Preview->pages().pageCount(); ++i)
                for (const auto &o : dm->Preview->pages().page(i).objects)
                    lines << o.text.simplified();
        return lines;
    }
};

// The table must mirror the tree on the form, including a row that has not been saved, and not the
// stored programme.
TEST_F(CurriculumPracticePrint, TheContentTreeAsShownGoesToTheSessionTable)
{
    TxpCurriculumPracticeEditForm *f = open(5850);
    ASSERT_TRUE(f);
    // An unsaved row with an apostrophe in its texts.
    f->PlanGrid->SetFocusedNode(f->PlanGrid->topLevelItem(1));
    f->AddThemes({5846});
    // The added theme becomes the focused row, which is how the test gets hold of it.
    QTreeWidgetItem *row = f->PlanGrid->FocusedNode();
    // Column 2 ends up in work_desc and column 4 in hours. The quotes and the apostrophe have to
    // survive the way into the table.
    f->PlanGrid->SetText(row, 2, QStringLiteral("Вождение по маршруту \"Д'Арк\""));
    f->PlanGrid->SetText(row, 4, QStringLiteral("8"));
    const QList<Printed> shown = print(f);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].Name, QStringLiteral("6625 Рабочая программа практики"));
    EXPECT_EQ(shown[0].Part, 0);
    // The first table carries the programme's key, in a single row.
    EXPECT_EQ(onForm(QStringLiteral("select string_agg(id::text, ',') from tmp_practice")), QStringLiteral("5850"));
    // Stage rows have no number, shown as a tilde, and carry the sum of their themes: 10 and 20
    // give 30. Theme numbers run on across the terms, from 1 to 4. The sort order skips 1 and 6,
    // the places just before each term's first row. The unsaved theme has id 0, and its 8 hours
    // already count in its stage.
    EXPECT_EQ(onForm(QStringLiteral("select string_agg(concat_ws('|', tlid, termname, sort_order, node_level, node_type, id, oid, "
                                    "coalesce(num::text, '~'), title, hours, control_type, work_desc), E'\\n' order by sort_order) from "
                                    "tmp_practice_content")),
              QStringLiteral("5821|Семестр 3|2|2|4|0|5841|~|Подготовительный этап|30||\n"
                             "5821|Семестр 3|3|3|0|58501|5842|1|Инструктаж|10|Отчёт|Инструктаж по технике безопасности\n"
                             "5821|Семестр 3|4|3|0|58502|5843|2|Изучение техники|20||Практическая работа\n"
                             "5821|Семестр 3|5|2|0|58503|5847|3|Отчёт по практике|6|Собеседование|Оформление отчёта\n"
                             "5822|Семестр 4|7|2|4|0|5844|~|Основной этап|8||\n"
                             "5822|Семестр 4|8|3|0|0|5846|4|Вождение|8||Вождение по маршруту \"Д'Арк\""));
}

TEST_F(CurriculumPracticePrint, TermsWithoutRowsLeaveTheTableEmpty)
{
    TxpCurriculumPracticeEditForm *f = open(5860);
    ASSERT_TRUE(f);
    ASSERT_EQ(print(f).size(), 1);
    // A count of 0 also shows that the table is created when there is nothing to put into it, and
    // that terms alone give no rows.
    EXPECT_EQ(onForm(QStringLiteral("select count(*) from tmp_practice_content")), QStringLiteral("0"));
}

TEST_F(CurriculumPracticePrint, TheVariablesFollowTheBoxesAndTheLevel)
{
    // Both programmes get the same people and date. The difference between the two lists below
    // then comes from the boxes on the form, not from missing data.
    ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE curriculum_practice SET confirm_mid = 5891, sign_mid = 5891, confirm_date = '2024-08-30' "
                                            "WHERE id_curriculum_practice IN (5850, 5860)"))
                    .isEmpty());
    TxpCurriculumPracticeEditForm *f = open(5850);
    ASSERT_TRUE(f);
    QList<Printed> shown = print(f);
    ASSERT_EQ(shown.size(), 1);
    // The whole list is compared, so order counts as well. With the boxes ticked there are
    // fourteen names, six of them about the approval and the signer.
    EXPECT_EQ(shown[0].Names, QStringList({"UserName", "GOU_Name", "Dep_Name", "Year", "Approved", "Signed", "Approval_FIO", "Approval_Post",
                                           "Approval_Rank", "Approval_Date", "Signer_FIO", "Signer_Post", "RepeatHeaderTableIII2",
                                           "time_measuring_unit"}));
    // Taken from the same clock as the form's, so the check does not depend on the year in which
    // it runs.
    EXPECT_EQ(shown[0].Values.value(QStringLiteral("Year")), QVariant(xp::today().year()));
    EXPECT_EQ(shown[0].Values.value(QStringLiteral("Approved")), QVariant(true));
    EXPECT_EQ(shown[0].Values.value(QStringLiteral("RepeatHeaderTableIII2")), QVariant(0));
    EXPECT_EQ(shown[0].Values.value(QStringLiteral("time_measuring_unit")), QVariant(QStringLiteral("часов")));
    EXPECT_EQ(shown[0].TextNames, QStringList{QStringLiteral("practice_control")});
    // The text of the form's field with one CRLF added at its end.
    EXPECT_EQ(shown[0].Texts.value(QStringLiteral("practice_control")),
              QVariant(QStringLiteral("Зачет с оценкой - Семестр 3, \nЭкзамен - Семестр 4\r\n")));

    // Neither box ticked, credit units, no attestation forms.
    TxpCurriculumPracticeEditForm *g = open(5860);
    ASSERT_TRUE(g);
    // The stored approval data would allow a tick, so the test first makes sure that the box is
    // empty.
    ASSERT_FALSE(g->cbConfirm->isChecked());
    shown = print(g);
    ASSERT_EQ(shown.size(), 1);
    // The six names of the approval and the signer are gone, which leaves eight. Approved and
    // Signed stay in the list as false.
    EXPECT_EQ(shown[0].Names, QStringList({"UserName", "GOU_Name", "Dep_Name", "Year", "Approved", "Signed", "RepeatHeaderTableIII2",
                                           "time_measuring_unit"}));
    EXPECT_EQ(shown[0].Values.value(QStringLiteral("Approved")), QVariant(false));
    EXPECT_EQ(shown[0].Values.value(QStringLiteral("Signed")), QVariant(false));
    EXPECT_EQ(shown[0].Values.value(QStringLiteral("time_measuring_unit")), QVariant(QStringLiteral("зачетных единиц")));
    // With no forms of attestation the variable is still passed and holds just the closing line
    // break.
    EXPECT_EQ(shown[0].Texts.value(QStringLiteral("practice_control")), QVariant(QStringLiteral("\r\n")));
}

TEST_F(CurriculumPracticePrint, AReadOnlyProgrammePrintsToo)
{
    // The levels are set before the form is opened, so that opening it finds them.
    m_access.Levels.insert(QStringLiteral("Рабочие программы дисциплин (модулей)"), QStringLiteral("Полный"));
    m_access.Levels.insert(QStringLiteral("Рабочие программы дисциплин (модулей). Администратор"), QStringLiteral("Чтение"));
    TxpCurriculumPracticeEditForm *f = open(5853);
    ASSERT_TRUE(f);
    // Without this the test would prove nothing about a read-only programme.
    ASSERT_TRUE(f->ReadOnly);
    EXPECT_EQ(print(f).size(), 1);
}

// The stored report lays the programme out: title, content as shown, the
// attestation form, questions and tasks, literature and the material base.
TEST_F(CurriculumPracticePrint, TheStoredReportEndsInADocument)
{
    // The name belongs to the application object shared by the tests, so the old one is kept and
    // put back even if the test ends early.
    const QString gou = xpApp().GOUName;
    xpApp().GOUName = QStringLiteral("Военная академия связи");
    const auto restore = qScopeGuard([gou] { xpApp().GOUName = gou; });
    TxpCurriculumPracticeEditForm *f = open(5850);
    ASSERT_TRUE(f);
    const QStringList lines = preview(f);
    const QString shown = lines.join(u'\n');
    // contains() on a string list compares whole entries, so each text must fill a text object of
    // its own, not just occur inside a longer one.
    const QStringList expected{QStringLiteral("Военная академия связи"), QStringLiteral("РАБОЧАЯ ПРОГРАММА ПРАКТИКИ"),
                               QStringLiteral("«РПП Учебная практика»"), QStringLiteral("Подготовительный этап"),
                               QStringLiteral("1. Инструктаж"), QStringLiteral("Инструктаж по технике безопасности; Отчёт"),
                               QStringLiteral("Объём, часов"), QStringLiteral("Зачет с оценкой - Семестр 3, Экзамен - Семестр 4"),
                               QStringLiteral("Теоретические вопросы"), QStringLiteral("Устройство двигателя"),
                               QStringLiteral("Практические задания"), QStringLiteral("Заменить колесо"),
                               QStringLiteral("Основная литература"), QStringLiteral("Ремонт автомобиля"),
                               QStringLiteral("Дополнительная литература"), QStringLiteral("Справочная правовая система")};
    for (const QString &t : expected)
        EXPECT_TRUE(lines.contains(t)) << t.toStdString() << " not in:\n" << shown.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Место практики: Автопарк"))) << shown.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Оборудование: Набор инструмента"))) << shown.toStdString();
    // The content in the tree's order, the questions by number, then the literature.
    EXPECT_LT(shown.indexOf(QStringLiteral("Подготовительный этап")), shown.indexOf(QStringLiteral("1. Инструктаж")));
    // Positions are taken in the joined text. Later on the page means a larger index, so each pair
    // fixes the order of two neighbouring parts.
    EXPECT_LT(shown.indexOf(QStringLiteral("2. Изучение техники")), shown.indexOf(QStringLiteral("3. Отчёт по практике")));
    EXPECT_LT(shown.indexOf(QStringLiteral("Устройство двигателя")), shown.indexOf(QStringLiteral("Порядок ТО-1")));
    EXPECT_LT(shown.indexOf(QStringLiteral("Порядок ТО-2")), shown.indexOf(QStringLiteral("Заменить колесо")));
    // The last link of the chain: questions come before tasks, and tasks before the literature.
    EXPECT_LT(shown.indexOf(QStringLiteral("Заменить колесо")), shown.indexOf(QStringLiteral("Ремонт автомобиля")));
}

// A programme without questions and tasks still prints its form of interim
// attestation under its heading.
TEST_F(CurriculumPracticePrint, TheAttestationFormPrintsWithoutQuestionsAndTasks)
{
    TxpCurriculumPracticeEditForm *f = open(5854);
    ASSERT_TRUE(f);
    // Neither count can be negative, so a sum of 0 means that both lists are empty.
    ASSERT_EQ(f->vtQuestions->topLevelItemCount() + f->vtTasks->topLevelItemCount(), 0);
    const QStringList lines = preview(f);
    const QString shown = lines.join(u'\n');
    EXPECT_TRUE(lines.contains(QStringLiteral("4. Форма проведения промежуточной аттестации."))) << shown.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Зачет с оценкой - Семестр 3, Экзамен - Семестр 4"))) << shown.toStdString();
    // The heading of the questions must go when there are none, while the section with the form
    // stays.
    EXPECT_FALSE(lines.contains(QStringLiteral("Теоретические вопросы"))) << shown.toStdString();
}

} // namespace
