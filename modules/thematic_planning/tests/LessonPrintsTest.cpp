// The prints of a lesson of a thematic plan through the real report bridge
// and the stored templates, on the demo database: every template of the
// two lists opens a preview with the lesson's topic and plan table.
#include "FakeAccess.h"
#include "ModalDriver.h"
#include "ModuleTest.h"
#include "QStringPrintTo.h"
#include "TestModuleShell.h"

#include "CourseTemaDetailEditFormUnit.h"
#include "DMReportUnit.h"
#include "ModuleContract.h"
#include "PreparedReport.h"
#include "PreviewWindow.h"
#include "ReportBridge.h"
#include "xpAppUnit.h"
#include "xpEditFormUnit.h"
#include "xpRoleAccessUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QRegularExpression>

// Opens one lesson of the demo database in its edit form, prints it with each template of the two
// combos and searches the text of the preview. A print goes from PrintButtonClick through the
// shell's report handler to the report module, whose Preview window printed() then reads page by
// page. The report module, the institution's name and the report sleeper outlive a test, so
// TearDown closes the previews and puts these back.
void registerThematicPlanningModule(xp::TModuleRegistry &Registry);

namespace {

class LessonPrints : public xp::testing::DemoModuleTest
{
protected:
    // Passes ShowReportRequest to the shell as the handler of report requests. As the first member
    // of the class it is built before the registry and the form reference and destroyed after
    // them.
    xp::testing::TestModuleShell m_printShell{nullptr, &ShowReportRequest};

    void SetUp() override
    {
        DemoModuleTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // checked here before the rest relies on the demo database.
        if (HasFatalFailure())
            return;
        SetAccessService(&m_access);
        registerThematicPlanningModule(m_modules);
        // Replaces waiting by handling pending events, so a report that waits neither stalls the
        // test nor starves the windows it has opened.
        setReportSleeper([](int) { QCoreApplication::processEvents(); });
        // The name belongs to the application object, so the old value is kept for TearDown. The
        // test sets its own text to be able to look for it in the prints.
        m_gou = xpApp().GOUName;
        xpApp().GOUName = QStringLiteral("Военный институт связи");
    }
    void TearDown() override
    {
        m_ref.reset();
        // topLevelWidgets() returns a list of its own, so closing windows inside the loop does not
        // disturb it.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<xp::report::PreviewWindow *>(w))
                w->close();
        // DMReportIfExists() does not create the report module, so a test that printed nothing
        // leaves it that way. An existing one still holds the prepared pages of the last print,
        // which are dropped here.
        if (TDMReport *dm = DMReportIfExists())
            dm->frxReport.prepared().clear();
        xpApp().GOUName = m_gou;
        setReportSleeper(nullptr);
        SetAccessService(nullptr);
        DemoModuleTest::TearDown();
    }

    // The preview the print opened, one text for all its pages, blanks
    // flattened; every box the print showed fails the case.
    QString printed(TCourseTemaDetailEditForm *F, int Tag, const QString &Report)
    {
        // Forgets the preview of the previous print. Without this, a print that opened nothing
        // would be judged by the old window and could pass.
        if (TDMReport *dm = DMReportIfExists())
            dm->Preview = nullptr;
        {
            // The driver must exist before the click, since a modal box would block it. The inner
            // block ends the driver before the preview is examined.
            xp::testing::ModalDriver boxes;
            F->PrintButtonClick(Tag);
            for (const xp::testing::ModalSeen &s : boxes.seen())
                ADD_FAILURE() << "shown: " << s.title.toStdString() << ": " << s.text.toStdString();
        }
        TDMReport *dm = DMReportIfExists();
        if (!dm || !dm->Preview) {
            ADD_FAILURE() << "no preview opened";
            return {};
        }
        EXPECT_TRUE(dm->Preview->windowTitle().contains(Report)) << dm->Preview->windowTitle().toStdString();
        // Runs of blanks and line breaks become one space, so a heading that the report wrapped
        // over two lines still matches the one-line text in the table.
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        QString text;
        for (int i = 0; i < dm->Preview->pages().pageCount(); ++i)
            for (const auto &o : dm->Preview->pages().page(i).objects)
                text += o.text + u' ';
        return text.replace(blanks, QStringLiteral(" "));
    }

    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    TxpEditFormRef m_ref;
    QString m_gou;
};

// Runs 18 prints, nine from each combo, on an approved lesson, then one more with the approval
// taken off.
TEST_F(LessonPrints, EveryTemplateOfBothListsPrintsTheLesson)
{
    // The first lecture of the plan of general tactics, with its plan table.
    m_ref = CreateEditForm(QStringLiteral("course_tema_detail"), QStringLiteral("id"), nullptr, QString(), 5);
    auto *f = qobject_cast<TCourseTemaDetailEditForm *>(m_ref.get());
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->ShowIfUnlocked());
    f->cxDBCheckBox1->setChecked(true);
    const QString tema = f->edtTitle->text();
    // An empty topic would make the later search worthless, because contains() is true for an
    // empty string.
    ASSERT_FALSE(tema.isEmpty());
    // Tag 1 prints the choice of cbTemplateText and tag 2 that of cbTemplatePLan; index is the
    // position in that combo. Title and heading are both needed: the two lecture templates share
    // the title "ТЕКСТ ЛЕКЦИИ" and differ by "Содержание занятия" and "План проведения занятия".
    const struct {
        int tag, index;
        const char *report, *title, *heading;
    } cases[] = {
        {1, 0, "Текст лекции", "ТЕКСТ ЛЕКЦИИ", "Содержание занятия"},
        {1, 1, "Задание на семинар", "ЗАДАНИЕ НА СЕМИНАР", "Вопросы, выносимые на обсуждение"},
        {1, 2, "Задание на лабораторную работу", "ЗАДАНИЕ НА ЛАБОРАТОРНУЮ РАБОТУ", "Порядок выполнения работы"},
        {1, 3, "Задание на практическое занятие", "ЗАДАНИЕ НА ПРАКТИЧЕСКОЕ ЗАНЯТИЕ", "Содержание и порядок выполнения задания"},
        {1, 4, "Задание на групповое упражнение", "ЗАДАНИЕ НА ГРУППОВОЕ УПРАЖНЕНИЕ", "Порядок отработки учебных вопросов"},
        {1, 5, "Задание на групповое занятие", "ЗАДАНИЕ НА ГРУППОВОЕ ЗАНЯТИЕ", "Содержание занятия"},
        {1, 6, "Задание на тактико-специальное занятие", "ЗАДАНИЕ НА ТАКТИКО-СПЕЦИАЛЬНОЕ ЗАНЯТИЕ",
         "Учебная обстановка и порядок отработки учебных вопросов"},
        {1, 7, "Задание на военную игру", "ЗАДАНИЕ НА ВОЕННУЮ ИГРУ", "Этапы игры"},
        {1, 8, "Задание на контрольную работу", "ЗАДАНИЕ НА КОНТРОЛЬНУЮ РАБОТУ", "Содержание контрольной работы"},
        {2, 0, "План проведения лекции", "ТЕКСТ ЛЕКЦИИ", "План проведения занятия"},
        {2, 1, "План проведения семинара", "ПЛАН ПРОВЕДЕНИЯ СЕМИНАРА", "Ход семинара"},
        {2, 2, "План проведения лабораторной работы", "ПЛАН ПРОВЕДЕНИЯ ЛАБОРАТОРНОЙ РАБОТЫ", "Ход лабораторной работы"},
        {2, 3, "План проведения практического занятия", "ПЛАН ПРОВЕДЕНИЯ ПРАКТИЧЕСКОГО ЗАНЯТИЯ", "Ход занятия"},
        {2, 4, "План проведения группового упражнения", "ПЛАН ПРОВЕДЕНИЯ ГРУППОВОГО УПРАЖНЕНИЯ", "Ход упражнения"},
        {2, 5, "План проведения группового занятия", "ПЛАН ПРОВЕДЕНИЯ ГРУППОВОГО ЗАНЯТИЯ", "Ход занятия"},
        {2, 6, "План проведения тактико-специального занятия", "ПЛАН ПРОВЕДЕНИЯ ТАКТИКО-СПЕЦИАЛЬНОГО ЗАНЯТИЯ", "Ход занятия"},
        {2, 7, "План проведения военной игры", "ПЛАН ПРОВЕДЕНИЯ ВОЕННОЙ ИГРЫ", "Ход игры"},
        {2, 8, "План проведения контрольной работы", "ПЛАН ПРОВЕДЕНИЯ КОНТРОЛЬНОЙ РАБОТЫ", "Ход контрольной работы"},
    };
    for (const auto &c : cases) {
        const QString report = QString::fromUtf8(c.report);
        SCOPED_TRACE(c.report);
        QComboBox *list = c.tag == 1 ? f->cbTemplateText : f->cbTemplatePLan;
        list->setCurrentIndex(c.index);
        // Ties the index to the expected name before anything is printed, so a changed order of
        // the combo stops the test here and not with a confusing text mismatch.
        ASSERT_EQ(list->currentText(), report);
        // Each prints its own template, not the lecture's in its place.
        ASSERT_EQ(f->ReportName(c.tag), report);
        const QString text = printed(f, c.tag, report);
        QStringList expected{QString::fromUtf8(c.title), QString::fromUtf8(c.heading), tema,
                             QStringLiteral("Сущность современного общевойскового боя"), QStringLiteral("УТВЕРЖДАЮ")};
        // The lecture's two templates name no institution.
        if (c.index > 0)
            expected << QStringLiteral("Военный институт связи");
        for (const QString &t : expected)
            EXPECT_TRUE(text.contains(t)) << "not printed: " << t.toStdString() << "\nin: " << text.toStdString();
    }
    // Not approved: the new templates leave the approval out.
    f->cxDBCheckBox1->setChecked(false);
    f->cbTemplateText->setCurrentIndex(1);
    const QString text = printed(f, 1, QStringLiteral("Задание на семинар"));
    // The title is checked first because printed() returns an empty text when no preview opens,
    // and an empty text would also satisfy the check that the approval is absent.
    EXPECT_TRUE(text.contains(QStringLiteral("ЗАДАНИЕ НА СЕМИНАР"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("УТВЕРЖДАЮ"))) << text.toStdString();
}

} // namespace
