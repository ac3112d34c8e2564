#pragma once

// The shared ground of the person import writers' tests: a real form of one
// kind against the test database, the modal boxes driven, and a workbook
// written here chosen and read as the user would.

#include "ModalDriver.h"
#include "ModuleTest.h"
#include "person_import/xpTeachersImportFormUnit.h"

#include "Workbook.h"
#include "WorkbookIO.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"

#include <QComboBox>
#include <QFileDialog>
#include <QTemporaryDir>

namespace person_import_test {

class WriterTest : public xp::testing::ModuleTest
{
protected:
    // The fixture rows, then the form of the kind.
    void open(const char *Fixture, int Kind, const QString &Years = QString(), qint64 Year = 0)
    {
        const QString error = db().errorOf(QString::fromUtf8(Fixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        ASSERT_TRUE(dir.isValid());
        boxes = std::make_unique<xp::testing::ModalDriver>();
        form = std::make_unique<TxpTeachersImportForm>();
        form->Prepare(Kind, Years, Year);
        form->show();
    }
    void TearDown() override
    {
        if (boxes)
            EXPECT_EQ(boxes->pending(), 0) << "a box that was expected did not come";
        boxes.reset();
        xp::setFileDialogRunner(nullptr);
        SetStatementObserver({});
        form.reset();
        ModuleTest::TearDown();
    }
    QString path(const char *Name) const { return dir.filePath(QString::fromUtf8(Name)); }
    // Writes the header and the rows (an invalid value leaves the cell out)
    // into the workbook's one sheet, chooses the file and reads the sheet.
    void readRows(const char *File, const QStringList &Header, const QList<QVariantList> &Rows)
    {
        const QString file = path(File);
        xp::Workbook book;
        xp::Worksheet &sheet = book.addSheet(QStringLiteral("Данные"));
        for (int c = 0; c < Header.size(); ++c)
            sheet.setCell(0, c, Header[c], 0);
        for (int r = 0; r < Rows.size(); ++r)
            for (int c = 0; c < Rows[r].size(); ++c)
                if (Rows[r][c].isValid())
                    sheet.setCell(r + 1, c, Rows[r][c], 0);
        xp::writeWorkbook(book, file);
        xp::setFileDialogRunner([file](QFileDialog &) { return file; });
        form->FileButtonClick();
        ASSERT_GT(form->Sheets->count(), 0);
        form->Sheets->setCurrentIndex(0);
        emit form->Sheets->activated(0);
    }
    // The rows given as caption and value, in the header's order.
    void readNamed(const char *File, const QStringList &Header, const QList<QMap<QString, QVariant>> &Rows)
    {
        QList<QVariantList> rows;
        for (const auto &named : Rows) {
            QVariantList r(Header.size());
            for (auto it = named.begin(); it != named.end(); ++it) {
                EXPECT_GE(Header.indexOf(it.key()), 0) << it.key().toStdString();
                if (Header.indexOf(it.key()) >= 0)
                    r[Header.indexOf(it.key())] = it.value();
            }
            rows << r;
        }
        readRows(File, Header, rows);
    }
    // The texts of the boxes met so far, in order.
    QStringList texts() const
    {
        QStringList out;
        for (const xp::testing::ModalSeen &seen : boxes->seen())
            out << seen.text;
        return out;
    }

    QTemporaryDir dir;
    std::unique_ptr<TxpTeachersImportForm> form;
    std::unique_ptr<xp::testing::ModalDriver> boxes;
};

} // namespace person_import_test
