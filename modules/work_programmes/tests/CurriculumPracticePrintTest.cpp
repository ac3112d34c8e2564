// The practice programme's printout against the real data service: the two
// temporary tables of the session and the two variable lists the stored
// report "6625 Рабочая программа практики" gets.
#include "CurriculumPracticeFixture.h"
#include "QStringPrintTo.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "TestModuleShell.h"
#include "VirtualStringTree.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"

#include <QCheckBox>
#include <QPlainTextEdit>

using practice_test::PracticeTest;

namespace {

class CurriculumPracticePrint : public PracticeTest
{
protected:
    static QString onForm(const QString &Sql)
    {
        QString text;
        dataModule().GetStringFromSQL(text, Sql);
        return text;
    }
    struct Printed
    {
        QString Name;
        int Part = -1;
        QStringList Names;
        QHash<QString, QVariant> Values;
        QStringList TextNames;
        QHash<QString, QVariant> Texts;
    };
    // Runs the print button and keeps what reached the report.
    QList<Printed> print(TxpCurriculumPracticeEditForm *f)
    {
        QList<Printed> shown;
        xp::testing::TestModuleShell shell(nullptr, [&](const xp::TReportRequest &r) {
            Printed p;
            p.Name = r.Name;
            p.Part = r.Part;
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
        return shown;
    }
};

TEST_F(CurriculumPracticePrint, TheContentTreeAsShownGoesToTheSessionTable)
{
    TxpCurriculumPracticeEditForm *f = open(5850);
    ASSERT_TRUE(f);
    // An unsaved row with an apostrophe in its texts.
    f->PlanGrid->SetFocusedNode(f->PlanGrid->topLevelItem(1));
    f->AddThemes({5846});
    QTreeWidgetItem *row = f->PlanGrid->FocusedNode();
    f->PlanGrid->SetText(row, 2, QStringLiteral("Вождение по маршруту \"Д'Арк\""));
    f->PlanGrid->SetText(row, 4, QStringLiteral("8"));
    const QList<Printed> shown = print(f);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].Name, QStringLiteral("6625 Рабочая программа практики"));
    EXPECT_EQ(shown[0].Part, 0);
    EXPECT_EQ(onForm(QStringLiteral("select string_agg(id::text, ',') from tmp_practice")), QStringLiteral("5850"));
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
    EXPECT_EQ(onForm(QStringLiteral("select count(*) from tmp_practice_content")), QStringLiteral("0"));
}

TEST_F(CurriculumPracticePrint, TheVariablesFollowTheBoxesAndTheLevel)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE curriculum_practice SET confirm_mid = 5891, sign_mid = 5891, confirm_date = '2024-08-30' "
                                            "WHERE id_curriculum_practice IN (5850, 5860)"))
                    .isEmpty());
    TxpCurriculumPracticeEditForm *f = open(5850);
    ASSERT_TRUE(f);
    QList<Printed> shown = print(f);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].Names, QStringList({"UserName", "GOU_Name", "Dep_Name", "Year", "Approved", "Signed", "Approval_FIO", "Approval_Post",
                                           "Approval_Rank", "Approval_Date", "Signer_FIO", "Signer_Post", "RepeatHeaderTableIII2",
                                           "time_measuring_unit"}));
    EXPECT_EQ(shown[0].Values.value(QStringLiteral("Year")), QVariant(xp::today().year()));
    EXPECT_EQ(shown[0].Values.value(QStringLiteral("Approved")), QVariant(true));
    EXPECT_EQ(shown[0].Values.value(QStringLiteral("RepeatHeaderTableIII2")), QVariant(0));
    EXPECT_EQ(shown[0].Values.value(QStringLiteral("time_measuring_unit")), QVariant(QStringLiteral("часов")));
    EXPECT_EQ(shown[0].TextNames, QStringList{QStringLiteral("practice_control")});
    EXPECT_EQ(shown[0].Texts.value(QStringLiteral("practice_control")),
              QVariant(QStringLiteral("Зачет с оценкой - Семестр 3, \nЭкзамен - Семестр 4\r\n")));

    // Neither box ticked, credit units, no attestation forms.
    TxpCurriculumPracticeEditForm *g = open(5860);
    ASSERT_TRUE(g);
    ASSERT_FALSE(g->cbConfirm->isChecked());
    shown = print(g);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].Names, QStringList({"UserName", "GOU_Name", "Dep_Name", "Year", "Approved", "Signed", "RepeatHeaderTableIII2",
                                           "time_measuring_unit"}));
    EXPECT_EQ(shown[0].Values.value(QStringLiteral("Approved")), QVariant(false));
    EXPECT_EQ(shown[0].Values.value(QStringLiteral("Signed")), QVariant(false));
    EXPECT_EQ(shown[0].Values.value(QStringLiteral("time_measuring_unit")), QVariant(QStringLiteral("зачетных единиц")));
    EXPECT_EQ(shown[0].Texts.value(QStringLiteral("practice_control")), QVariant(QStringLiteral("\r\n")));
}

TEST_F(CurriculumPracticePrint, AReadOnlyProgrammePrintsToo)
{
    m_access.Levels.insert(QStringLiteral("Рабочие программы дисциплин (модулей)"), QStringLiteral("Полный"));
    m_access.Levels.insert(QStringLiteral("Рабочие программы дисциплин (модулей). Администратор"), QStringLiteral("Чтение"));
    TxpCurriculumPracticeEditForm *f = open(5853);
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->ReadOnly);
    EXPECT_EQ(print(f).size(), 1);
}

} // namespace
