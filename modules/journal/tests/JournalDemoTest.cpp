// The journals' editors on the demo institution of the run command (db/demo),
// as a newcomer meets them.
#include "ModuleTest.h"
#include "QStringPrintTo.h"

#include "LessonPartsPlan.h"
#include "xpqdmTemaPlannerEditFormUnit.h"

#include <QApplication>
#include <QTreeWidgetItem>

#include <memory>

namespace {

class JournalDemo : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        static bool loaded = false;
        if (!loaded) {
            const QString error = db().loadDemo();
            ASSERT_TRUE(error.isEmpty()) << error.toStdString();
            loaded = true;
        }
    }
};

TEST_F(JournalDemo, TheStreamLecturesFactPartsShowUnderTheirHeadings)
{
    const QString lesson = scalar(QStringLiteral(
        "SELECT sheid || ',' || week_id FROM qdm_sh_module_fact WHERE tema = 'Характер и способы ведения боя "
        "(поточная лекция)'"));
    ASSERT_FALSE(lesson.isEmpty());
    std::unique_ptr<TxpqdmTemaPlannerEditForm> f(TxpqdmTemaPlannerEditForm::CreatePlanOrFact(nullptr, false));
    f->Sheid = lesson.section(u',', 0, 0).toInt();
    f->WeekId = lesson.section(u',', 1, 1).toInt();
    f->HideHomeworkPage();
    f->show();
    QApplication::processEvents();
    ASSERT_EQ(f->Parts->Tag, 1);
    const struct {
        const char *name, *content;
        int time;
    } parts[] = {{"Вводная часть", "Объявление темы и целей занятия", 5},
                 {"Основная часть", "Характер современного боя, способы его ведения", 75},
                 {"Заключительная часть", "Подведение итогов, задание на самоподготовку", 10},
                 {"ИТОГО", "", 90}};
    for (int p = 0; p < 4; ++p) {
        SCOPED_TRACE(p);
        TLessonPartsPlan::PNode top = f->Parts->TopRow(p);
        ASSERT_NE(top, nullptr);
        const TLessonPartRow *row = TLessonPartsPlan::Row(top);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->name, QString::fromUtf8(parts[p].name));
        EXPECT_EQ(row->content, QString::fromUtf8(parts[p].content));
        EXPECT_EQ(row->time, parts[p].time);
        // The parts have no study questions of their own.
        EXPECT_EQ(top->childCount(), 0);
    }
    f->close();
}

} // namespace
