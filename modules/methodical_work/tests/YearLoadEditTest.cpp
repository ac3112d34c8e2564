// The year load order's record form on the demo institution: its checks in
// their order, and the year fixed on a stored record.
#include "ModuleTest.h"

#include "FakeAccess.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "YearLoadEditFormUnit.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "messagesGUIunit.h"

#include <QApplication>

void registerMethodicalWorkModule(xp::TModuleRegistry &Registry);

namespace {

class YearLoadEdit : public xp::testing::DemoModuleTest
{
protected:
    void SetUp() override
    {
        DemoModuleTest::SetUp();
        EditFormRegistry().Clear();
        registerMethodicalWorkModule(m_registry);
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        m_ref.reset();
        EditFormRegistry().Clear();
        SetAccessService(nullptr);
        DemoModuleTest::TearDown();
    }
    TYearLoadEditForm *open(qint32 Id)
    {
        m_ref.reset();
        m_ref = CreateEditForm(QStringLiteral("year_load"), QStringLiteral("id"), nullptr, QString(), Id);
        auto *f = qobject_cast<TYearLoadEditForm *>(m_ref.get());
        EXPECT_TRUE(f);
        if (!f)
            return nullptr;
        EXPECT_TRUE(f->ShowIfUnlocked());
        QApplication::processEvents();
        return f;
    }
    static void type(TcxDBTextEdit *Edit, const QString &Text)
    {
        Edit->setText(Text);
    }

    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    xp::TModuleRegistry m_registry;
    TxpEditFormRef m_ref;
};

TEST_F(YearLoadEdit, TheChecksRunInTheirOrderAndStopTheSave)
{
    // The demo has loads of years 2 and 3; year 1 has none.
    struct Case
    {
        qint32 Year;
        QString Total, Lesson, TotalCivil, LessonCivil;
        QString Warning;
        const char *Focus;
    };
    const Case cases[] = {
        {0, {}, {}, {}, {}, QStringLiteral("Укажите учебный год"), nullptr},
        {3, {}, {}, {}, {}, QStringLiteral("Нагрузка на этот год уже задана"), nullptr},
        {1, QStringLiteral("-1"), QStringLiteral("-1"), {}, {}, QStringLiteral("Неверно задан годовой бюджет для в/сл"), "edtTotal"},
        {1, {}, QStringLiteral("-5"), QStringLiteral("-1"), {},
         QStringLiteral("Неверно задан объем годовой учебной нагрузки для в/сл"), "edtLesson"},
        {1, QStringLiteral("1500"), QStringLiteral("850"), QStringLiteral("-1"), QStringLiteral("-1"),
         QStringLiteral("Неверно задан годовой бюджет для гражд."), "edtTotalCivil"},
        {1, QStringLiteral("1500"), QStringLiteral("850"), QStringLiteral("1440"), QStringLiteral("-2"),
         QStringLiteral("Неверно задан объем годовой учебной нагрузки для гражд."), "edtLessonCivil"},
        {1, QStringLiteral("850"), QStringLiteral("851"), QStringLiteral("800"), QStringLiteral("900"),
         QStringLiteral("Превышение годовой учебной нагрузки для в/сл"), nullptr},
        {1, {}, {}, QStringLiteral("800"), QStringLiteral("801"), QStringLiteral("Превышение годовой учебной нагрузки для гражд."),
         nullptr},
        // Equal figures and empty ones pass.
        {1, QStringLiteral("850"), QStringLiteral("850"), {}, {}, QString(), nullptr},
        {1, {}, {}, {}, {}, QString(), nullptr},
    };
    for (const Case &c : cases) {
        TYearLoadEditForm *f = open(0);
        ASSERT_TRUE(f);
        if (c.Year > 0)
            ASSERT_TRUE(SelectComboByKey(f->edtYear, c.Year));
        type(f->edtTotal, c.Total);
        type(f->edtLesson, c.Lesson);
        type(f->edtTotalCivil, c.TotalCivil);
        type(f->edtLessonCivil, c.LessonCivil);
        xp::testing::ModalDriver d;
        if (!c.Warning.isEmpty())
            d.closeWindow();
        const bool ok = f->ValidateData();
        EXPECT_EQ(ok, c.Warning.isEmpty()) << qPrintable(c.Warning);
        EXPECT_EQ(f->Accepted, ok) << qPrintable(c.Warning);
        EXPECT_EQ(d.pending(), 0) << qPrintable(c.Warning);
        if (c.Warning.isEmpty()) {
            EXPECT_TRUE(d.seen().isEmpty());
            continue;
        }
        ASSERT_EQ(d.seen().size(), 1) << qPrintable(c.Warning);
        EXPECT_EQ(d.seen().first().text, c.Warning);
        if (c.Focus) {
            EXPECT_EQ(f->focusWidget(), f->findChild<QWidget *>(QString::fromLatin1(c.Focus))) << c.Focus;
        }
    }
}

TEST_F(YearLoadEdit, ANewLoadIsSavedAndAStoredOneKeepsItsYear)
{
    TYearLoadEditForm *f = open(0);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->edtYear->isEnabled());
    EXPECT_FALSE(f->edtOrderDate->isEnabled());
    ASSERT_TRUE(SelectComboByKey(f->edtYear, 1));
    f->edtPrikaz->setText(QStringLiteral("№ 301"));
    type(f->edtTotal, QStringLiteral("1480"));
    type(f->edtLesson, QStringLiteral("840"));
    f->MarkModified();
    f->SaveButton->click();
    QApplication::processEvents();
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws(':', prikaz, total, lesson, total_civil) from year_load where school_year=1")),
              QStringLiteral("№ 301:1480:840"));

    const qint32 id = scalar(QStringLiteral("select id from year_load where school_year=3")).toInt();
    f = open(id);
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->edtYear->isEnabled());
    EXPECT_EQ(GetSelectedKey(f->edtYear, 0), 3);
    // Editing the stored year is no duplicate.
    type(f->edtLesson, QStringLiteral("870"));
    EXPECT_TRUE(f->ValidateData());
}

} // namespace
