// The section selector of multi-section reports: the refusal without a
// section, the variable of each section, "Все" following the section boxes,
// the optional text and a cancelled run.
#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "ModalDriver.h"
#include "xpMemParamManagerUnit.h"
#include "xpReportSectionSelectorFormUnit.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QPlainTextEdit>

#include <memory>

namespace {

// Runs the section selector without a user. Sections are added with a caption, a variable name and
// an initial tick, and a parameter manager receives one value for each. That value is 1 from the
// moment of adding; only a print that goes through replaces it with 1 or 0 according to the box.
// The tests therefore compare the manager's values after printing, a refusal and a cancel, with
// modal windows answered by a driver prepared beforehand.
class ReportSectionSelector : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        m_form = std::make_unique<TxpReportSectionSelectorForm>();
        // Has to be set before the first AddSection, because adding a section already writes its
        // variable.
        m_form->Variables = &m_variables;
        m_form->AddSection(QStringLiteral("Титульный лист"), QStringLiteral("Title"), true);
        // The one section that starts unticked, so the 1 written on adding can be told from the
        // value a print takes from the box.
        m_form->AddSection(QStringLiteral("Перечень научно-исследовательских работ"), QStringLiteral("Works"), false);
        m_form->AddSection(QStringLiteral("Подписи"), QStringLiteral("Signs"), true);
    }
    void TearDown() override
    {
        // The form holds a pointer to m_variables, so it goes first.
        m_form.reset();
        ModuleTest::TearDown();
    }
    // Reads the variables in the order the sections were added, so {1, 0, 1} means that only the
    // second was left out.
    QList<int> values() const
    {
        QList<int> out;
        for (const char *name : {"Title", "Works", "Signs"})
            out << m_variables.GetParam(QString::fromLatin1(name)).toInt();
        return out;
    }
    TxpMemParamManager m_variables;
    std::unique_ptr<TxpReportSectionSelectorForm> m_form;
};

TEST_F(ReportSectionSelector, SectionsAreAddedInOrderAndSetTheirVariables)
{
    EXPECT_EQ(m_form->windowTitle(), QStringLiteral("Выбор разделов"));
    EXPECT_EQ(m_form->cxAll->text(), QStringLiteral("Все"));
    EXPECT_EQ(m_form->SaveButton->text(), QStringLiteral("Печать"));
    EXPECT_EQ(m_form->CancelButton->text(), QStringLiteral("Отмена"));
    ASSERT_EQ(m_form->Sections.size(), 3u);
    EXPECT_EQ(m_form->Sections[1]->Caption, QStringLiteral("Перечень научно-исследовательских работ"));
    EXPECT_EQ(m_form->Sections[1]->Name, QStringLiteral("Works"));
    const QList<QCheckBox *> boxes = m_form->SectionBoxes();
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_EQ(boxes[1]->text(), QStringLiteral("Перечень научно-исследовательских работ"));
    EXPECT_FALSE(boxes[1]->isChecked());
    // The tag is the section's index counted from 0, so the third box carries 2.
    EXPECT_EQ(boxes[2]->property("tag").toInt(), 2);
    // Every added section writes 1 until the user decides.
    EXPECT_EQ(values(), QList<int>({1, 1, 1}));
}

TEST_F(ReportSectionSelector, EachSectionGrowsTheFormAndStandsBelowThePrevious)
{
    TxpMemParamManager variables;
    // An empty form of its own, because the growth is measured from the height without sections.
    TxpReportSectionSelectorForm form;
    form.Variables = &variables;
    const int height = form.height();
    for (int n = 1; n <= 3; ++n) {
        form.AddSection(QStringLiteral("Раздел %1").arg(n), QStringLiteral("Part%1").arg(n), n != 2);
        // Written at once, whatever the box shows.
        EXPECT_EQ(variables.GetParam(QStringLiteral("Part%1").arg(n)).toInt(), 1) << n;
        // Three sections make the form 25, 50 and 75 higher than it was when empty.
        EXPECT_EQ(form.height(), height + 25 * n) << n;
        QCheckBox *box = form.SectionBoxes().at(n - 1);
        EXPECT_EQ(box->x(), 12) << n;
        // The boxes stand at 15, 40 and 65, one step of 25 apart.
        EXPECT_EQ(box->y(), n * 25 - 10) << n;
        EXPECT_EQ(box->isChecked(), n != 2) << n;
    }
    // A caption wider than the form widens it.
    const QString wide(120, QChar(u'Ш'));
    form.AddSection(wide, QStringLiteral("Wide"), true);
    // Only a lower limit: the text width depends on the font, and 48 is the least room left beside
    // it.
    EXPECT_GE(form.width(), QFontMetrics(form.SectionBoxes().at(3)->font()).horizontalAdvance(wide) + 48);
}

TEST_F(ReportSectionSelector, PrintWritesOneOrZeroPerSection)
{
    xp::testing::ModalDriver driver;
    // ShowModal blocks until the dialog closes, so the click has to be registered before it.
    driver.then([](QWidget *Modal) {
        auto *form = qobject_cast<TxpReportSectionSelectorForm *>(Modal);
        ASSERT_TRUE(form);
        form->SaveButton->click();
    });
    EXPECT_EQ(m_form->ShowModal(), mrOk);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_TRUE(m_form->Printed);
    // The middle value drops from 1 to 0, which shows that the print wrote it from the box.
    EXPECT_EQ(values(), QList<int>({1, 0, 1}));
}

TEST_F(ReportSectionSelector, NoSectionTickedRefusesAndStays)
{
    for (QCheckBox *b : m_form->SectionBoxes())
        b->setChecked(false);
    xp::testing::ModalDriver driver;
    driver.closeWindow();
    // The handler is called without showing the dialog, so the warning is the only modal window
    // for the driver to close.
    m_form->SaveButtonClick();
    EXPECT_EQ(driver.pending(), 0);
    ASSERT_EQ(driver.seen().size(), 1);
    EXPECT_EQ(driver.seen()[0].text, QStringLiteral("Выберите разделы для печати"));
    EXPECT_FALSE(m_form->Printed);
    // With all boxes cleared a written result would be three zeros; the ones show that a refusal
    // writes nothing.
    EXPECT_EQ(values(), QList<int>({1, 1, 1}));
}

TEST_F(ReportSectionSelector, CancelLeavesPrintedFalseAndTheVariablesAtOne)
{
    // This box would turn its variable to 0 if a cancel wrote anything.
    m_form->SectionBoxes()[0]->setChecked(false);
    xp::testing::ModalDriver driver;
    driver.press(QStringLiteral("Отмена"));
    EXPECT_EQ(m_form->ShowModal(), mrCancel);
    EXPECT_FALSE(m_form->Printed);
    EXPECT_EQ(values(), QList<int>({1, 1, 1}));
}

TEST_F(ReportSectionSelector, AllFollowsTheSectionBoxes)
{
    // The boxes are clicked rather than set, since click() also emits the clicked signal, as a
    // user's click does.
    const QList<QCheckBox *> boxes = m_form->SectionBoxes();
    // Ticking the last unticked box ticks "Все"; unticking one clears it only.
    boxes[1]->click();
    EXPECT_TRUE(m_form->cxAll->isChecked());
    boxes[0]->click();
    EXPECT_FALSE(m_form->cxAll->isChecked());
    EXPECT_TRUE(boxes[1]->isChecked());
    EXPECT_TRUE(boxes[2]->isChecked());
    // "Все" is clear here while two boxes are ticked, so this click ticks it and has to bring the
    // first box back.
    m_form->cxAll->click();
    for (QCheckBox *b : boxes)
        EXPECT_TRUE(b->isChecked());
    m_form->cxAll->click();
    for (QCheckBox *b : boxes)
        EXPECT_FALSE(b->isChecked());
}

TEST_F(ReportSectionSelector, TextComesFromTheMemo)
{
    // Without a text section there is no memo, and the text is empty.
    EXPECT_EQ(m_form->GetText(), QString());
    EXPECT_EQ(m_form->TextMemo, nullptr);
    const int before = m_form->height();
    m_form->AddTextSection(QStringLiteral("Примечание"), QStringLiteral("Утверждено учёным советом"));
    ASSERT_TRUE(m_form->TextMemo);
    EXPECT_EQ(m_form->GetText(), QStringLiteral("Утверждено учёным советом"));
    m_form->TextMemo->setPlainText(QStringLiteral("Другой текст"));
    EXPECT_EQ(m_form->GetText(), QStringLiteral("Другой текст"));
    // The text section adds at least 130 to the height; the exact amount is left open.
    EXPECT_GE(m_form->height(), before + 130);
}

} // namespace
