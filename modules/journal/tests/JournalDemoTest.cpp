// The journals' editors on the demo institution of the run command (db/demo),
// as a newcomer meets them.
#include "ModuleTest.h"
#include "QStringPrintTo.h"

#include "AdvGlowButton.h"
#include "FakeAccess.h"
#include "FakePcsc.h"
#include "LessonPartsPlan.h"
#include "PEC.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "xpAppUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpqdmJournalFormUnit.h"
#include "xpqdmTemaPlannerEditFormUnit.h"

#include <QApplication>
#include <QTreeWidgetItem>

#include <QScopeGuard>

#include <memory>

namespace {

// Drives the journal's own forms against the demo database and checks what a user would see in
// them. One test opens the lesson editor for a single lecture and reads its tree of parts. The
// other marks an absence through a simulated card reader, then reads it back twice, from the
// grades table and from the grid of a newly opened journal. Lessons and learners are looked up by
// content instead of by fixed ids. The absence test replaces process-wide state (current user,
// access service, card reader factory, sleeper), and a scope guard puts it back.
class JournalDemo : public xp::testing::DemoModuleTest
{
protected:
    void SetUp() override
    {
        DemoModuleTest::SetUp();
    }
};

TEST_F(JournalDemo, TheStreamLecturesFactPartsShowUnderTheirHeadings)
{
    // One scalar returns both keys as text, so they are joined with a comma and split again below:
    // "12,3" gives Sheid 12 and WeekId 3.
    const QString lesson = scalar(QStringLiteral(
        "SELECT sheid || ',' || week_id FROM qdm_sh_module_fact WHERE tema = 'Характер и способы ведения боя "
        "(поточная лекция)'"));
    // Without this stop an empty result would go on as 0 and 0, because toInt() of an empty
    // section is 0.
    ASSERT_FALSE(lesson.isEmpty());
    std::unique_ptr<TxpqdmTemaPlannerEditForm> f(TxpqdmTemaPlannerEditForm::CreatePlanOrFact(nullptr, false));
    f->Sheid = lesson.section(u',', 0, 0).toInt();
    f->WeekId = lesson.section(u',', 1, 1).toInt();
    f->HideHomeworkPage();
    f->show();
    QApplication::processEvents();
    ASSERT_EQ(f->Parts->Tag, 1);
    // The rows in the order the tree must show them. The last one is the total, and its time is
    // the sum of the others: 5 + 75 + 10 = 90.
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
        // Fatal checks here and on the row below, since both pointers are dereferenced right
        // after.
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

TEST_F(JournalDemo, AnAbsenceMarkedByCardCountsInTheJournalOfADemoGroup)
{
    // Group 111 in general tactics: the first lesson of the demo week on a working day without marks yet (an
    // exam's lesson is the attestation sheet's, not the journal's) from the day Белов is in the group on (a
    // demo week that begins before the school year has lessons before it); its teacher.
    const QString lesson = scalar(QStringLiteral(
        "SELECT s.sheid || ',' || s.teacher_mid[1] FROM qdm_schedule s JOIN vw_schedule w ON w.sheid = s.sheid "
        "AND w.week_id = 3 WHERE s.gid = 4 AND s.cid = 1 AND NOT EXISTS (SELECT 1 FROM holidays h WHERE h.date = "
        "w.lesson_date) AND NOT EXISTS (SELECT 1 FROM qdm_sh_grades g WHERE g.sheid = s.sheid AND g.week_id = 3) "
        "AND NOT EXISTS (SELECT 1 FROM journalcertification j WHERE j.f_qdm_schedule = s.sheid) "
        "AND w.lesson_date >= (SELECT max(t.xp_date) FROM groupuser_transfer t JOIN people p ON p.mid = t.mid "
        "WHERE p.login = 'belov' AND t.group_to = 4) "
        "ORDER BY w.lesson_date, s.period LIMIT 1"));
    ASSERT_FALSE(lesson.isEmpty());
    // Grade columns are named by week and lesson: for week 3 and sheid 1058 the name is c3c1058.
    // The week is the one the query above asks for.
    const QString column = QStringLiteral("c3c") + lesson.section(u',', 0, 0);
    const qint32 belov = scalar(QStringLiteral("SELECT mid FROM people WHERE login = 'belov'")).toInt();
    const qint32 orlova = scalar(QStringLiteral("SELECT mid FROM people WHERE login = 'orlova'")).toInt();
    const qint32 mid = xpApp().GetUserInfo()->Mid;
    // The journal is opened as the lesson's first teacher; PostgreSQL arrays count from 1.
    xpApp().GetUserInfo()->Mid = lesson.section(u',', 1, 1).toInt();
    xp::testing::FakeAccess access{QStringLiteral("Полный")};
    SetAccessService(&access);
    xp::testing::FakePcsc pcsc;
    pcsc.SetReaders({QStringLiteral("Reader A")});
    TxpqdmJournalForm::SetCardReaderFactory([&pcsc] { return pcsc.QuickReader(); });
    TxpqdmJournalForm::SetCardSleeper([](int) {});
    // Declared after the fakes and before the forms, so on leaving the test the forms go first,
    // then this guard clears the factory, and only then does the reader that the factory captures
    // by reference go.
    const auto restore = qScopeGuard([mid] {
        TxpqdmJournalForm::SetCardReaderFactory(nullptr);
        TxpqdmJournalForm::SetCardSleeper(nullptr);
        SetAccessService(nullptr);
        xpApp().GetUserInfo()->Mid = mid;
    });
    auto journal = [] {
        auto f = std::make_unique<TxpqdmJournalForm>(nullptr);
        // The unique_ptr owns the form; deletion on close would free it a second time.
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        f->show();
        QApplication::processEvents();
        // Group 4 and discipline 1 are those of the query above. EXPECT is used because ASSERT
        // cannot stand in a lambda that returns a value.
        EXPECT_TRUE(SelectComboByKey(f->ClassNameEdit, 4));
        EXPECT_TRUE(SelectComboByKey(f->PredmetEdit, 1));
        f->RefreshButton->click();
        return f;
    };

    auto f = journal();
    TcxTreeListColumn *c = f->Grid->ColumnByName(column);
    ASSERT_NE(c, nullptr);
    f->Grid->SetFocusedNode(f->FindRowByKey(belov));
    f->Grid->SetFocusedColumn(c);
    ASSERT_EQ(f->Grid->GetFocusedColumn(), c);
    ASSERT_NE(f->Grid->GetFocusedNode(), nullptr);
    f->PECButton->click();
    // Built only on failure: the recorded dialogs show what the journal said when the button did
    // not stay down.
    ASSERT_TRUE(f->PECButton->Down()) << [this] {
        QStringList out;
        for (const auto &d : m_dialogs.calls())
            out << d.operation + u':' + d.texts.join(u'|');
        return out.join(u'\n').toStdString();
    }();
    // Белов holds his card to the reader; Орлова is not there.
    f->CardNotified(scalar(QStringLiteral("SELECT rfidid FROM xp_personal_file WHERE mid = %1").arg(belov)));
    f->PECSetAbsentClick();
    // One row is expected, so string_agg needs no order. A row for Белов would lengthen the text
    // and fail the check.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(student_mid || ':' || grade, ',') FROM qdm_sh_grades WHERE sheid = %1 "
                                    "AND week_id = 3 AND grade_type = 0")
                         .arg(lesson.section(u',', 0, 0))),
              QString::number(orlova) + QStringLiteral(":Н"));
    // Assigning alone would build the second journal while the first still exists and may hold its
    // lessons.
    f.reset();

    f = journal();
    c = f->Grid->ColumnByName(column);
    ASSERT_NE(c, nullptr);
    QString absentees;
    // The service row with this key holds the column's number of absentees. If it is missing, the
    // text stays empty and the check below fails.
    for (TcxTreeListNode *n = f->Grid->GetFirstNode(); n; n = n->GetNextSibling())
        if (TxpqdmJournalForm::NodeInfo(n) && TxpqdmJournalForm::NodeInfo(n)->Key == -9999999)
            absentees = n->getValue(c->GetItemIndex()).toString();
    EXPECT_EQ(absentees, QStringLiteral("1"));
}

} // namespace
