#pragma once
// The report centre's side of a frame test: the page a frame is shown on,
// the progress window and the print button, and the suite's rows.
#include "ModuleTest.h"

#include "ModuleContract.h"
#include "rptFrameUnit.h"
#include "xpFindIndicatorFormUnit.h"

#include <QComboBox>
#include <QPushButton>

#include <memory>

void registerReportFramesModule(xp::TModuleRegistry &Registry);

namespace xp::testing {

class FramePageTest : public ModuleTest
{
protected:
    // From the suite's SetUpTestSuite: its rows, then the module's frames.
    static void LoadFixture(const char *Sql)
    {
        const QString error = db().errorOf(QString::fromUtf8(Sql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        xp::TModuleRegistry registry;
        registerReportFramesModule(registry);
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        page = std::make_unique<QWidget>();
        page->show();
    }
    void TearDown() override
    {
        ReportSystem().FreeFrame();
        page.reset();
        ModuleTest::TearDown();
    }
    // As the report centre shows it: by its caption, for a row.
    template <class T> T *ShowFrame(const QString &Caption, int Row)
    {
        EXPECT_TRUE(ReportSystem().SelectReport(Caption));
        ReportSystem().ShowFrame(Row, page.get(), &indicator, &printButton);
        return dynamic_cast<T *>(ReportSystem().CurrentFrame());
    }
    static QStringList ComboTexts(const QComboBox *Combo)
    {
        QStringList list;
        for (int i = 0; i < Combo->count(); ++i)
            list << Combo->itemText(i);
        return list;
    }

    std::unique_ptr<QWidget> page;
    TxpFindIndicatorForm indicator;
    QPushButton printButton;
};

} // namespace xp::testing
