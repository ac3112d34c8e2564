// The grade import's file chooser: its defaults, the file dialog with the
// back-ends' filter, and what the opener finds after each way of closing.

#include "ModalDriver.h"

#include "AdvGlowButton.h"
#include "TCSVTable.h"
#include "TZexApplication.h"
#include "office/xpCertGradesImportFormUnit.h"
#include "office_auto.h"
#include "xpFileDialogs.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

struct ChooserRun
{
    bool accepted = false;
    QString file;
};

// Opens the chooser modally; Script acts on it while it is shown.
ChooserRun runChooser(const std::function<void(TxpCertGradesImportForm *)> &Script)
{
    TxpCertGradesImportForm form;
    xp::testing::ModalDriver driver;
    driver.then([&Script](QWidget *w) { Script(qobject_cast<TxpCertGradesImportForm *>(w)); });
    form.ShowModal();
    return {form.Accepted, form.FileName};
}

TEST(CertGradesImportForm, ChoosingAFileAcceptsWithTheFieldsAsEntered)
{
    AppSelector().Clear();
    TCSVTable::Register();
    TZexApplication::Register();
    const auto reset = qScopeGuard([] { xp::setFileDialogRunner(nullptr); });
    QStringList filters;
    int asked = 0;
    xp::setFileDialogRunner([&](QFileDialog &d) {
        filters = d.nameFilters();
        // The first time the user cancels the file dialog, then picks a file.
        return ++asked == 1 ? QString() : QStringLiteral("/data/grades.ods");
    });
    bool openAfterCancel = false;
    QString sheet;
    const ChooserRun run = runChooser([&](TxpCertGradesImportForm *f) {
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Импорт"));
        EXPECT_EQ(f->SheetName->text(), QStringLiteral("1"));
        EXPECT_EQ(f->SkipRows->value(), 3);
        EXPECT_EQ(f->SkipCols->value(), 3);
        EXPECT_EQ(f->size(), QSize(241, 195));
        f->SheetName->setText(QStringLiteral("Оценки"));
        f->SkipRows->setValue(5);
        f->XLSImport->click();
        openAfterCancel = f->isVisible() && !f->Accepted && f->SheetName->text() == QStringLiteral("Оценки");
        f->XLSImport->click();
        sheet = f->SheetName->text();
    });
    EXPECT_TRUE(openAfterCancel);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(run.accepted);
    EXPECT_EQ(run.file, QStringLiteral("/data/grades.ods"));
    EXPECT_EQ(sheet, QStringLiteral("Оценки"));
    const QString all = filters.join(u'|');
    for (const char *ext : {"*.xlsx", "*.xls", "*.ods", "*.csv"})
        EXPECT_TRUE(all.contains(QLatin1String(ext))) << ext << " in " << all.toStdString();
    EXPECT_LT(all.indexOf(QLatin1String("*.xlsx")), all.indexOf(QLatin1String("*.ods")));
}

TEST(CertGradesImportForm, CloseButtonAndCloseBoxDoNotAccept)
{
    const ChooserRun closed = runChooser([](TxpCertGradesImportForm *f) { f->CancelButton->click(); });
    EXPECT_FALSE(closed.accepted);
    EXPECT_TRUE(closed.file.isEmpty());
    const ChooserRun boxed = runChooser([](TxpCertGradesImportForm *f) { f->close(); });
    EXPECT_FALSE(boxed.accepted);
}

} // namespace
