// The attestation form's grade import from the spreadsheets of tests/data
// (learners from row 3 in column 2, disciplines from column 3), on the
// sheets' fixture with a credit test of a second discipline.

#include "JournalCertFixture.h"

#include "TCSVTable.h"
#include "TZexApplication.h"
#include "data_exchange/office/xpCertGradesImportFormUnit.h"
#include "office_auto.h"
#include "xpFileDialogs.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>

namespace {

// Огневая подготовка: a credit test of group Т-11 on Thursday, Андреев,
// Борисов and Васильев admitted; the scale also holds "зач".
const char *const kImportFixture = R"SQL(
INSERT INTO courses (cid, title, alias) VALUES (9753, 'Огневая подготовка', 'ОП');
INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid, pair_type_id) VALUES
  (9906, 9781, 4, 2, 9741, 9753, '{9811}', 9772);
INSERT INTO journalcertification (jcid, jnumber, cid, certdate, gid, closed, f_qdm_schedule, f_qdm_weeks) VALUES
  (9607, 'З-5', 9753, '2026-12-10', 9741, 0, 9906, 9791);
INSERT INTO term_grades (jcid, mid, cid, trmid, trmtid, grade) VALUES
  (0, 9801, 9753, 9711, 11, 'True'), (0, 9802, 9753, 9711, 11, 'True'), (0, 9803, 9753, 9711, 11, 'True');
INSERT INTO schedule_grades_values (value, text, isgrade, absent_sign) VALUES ('зач', 'Зачтено', 1, 0);
)SQL";

// Puts back what the cases change. The rows of sheet 9607 can simply be deleted, since
// kImportFixture stores the admissions under jcid 0 and an import is what creates them; the
// changed grades, the closed flag and the weeks are set back to fixed values. A new case that
// touches other rows needs its own statement here, or its changes leak into the next case.
const char *const kImportUndo = "DELETE FROM term_grades WHERE jcid = 9607;"
                                "UPDATE term_grades SET grade = '4' WHERE jcid = 9604 AND mid = 9802;"
                                "UPDATE term_grades SET grade = '2' WHERE jcid = 9601 AND mid = 9802 AND trmtid = 9;"
                                "UPDATE journalcertification SET closed = 0 WHERE jcid = 9607;"
                                "UPDATE journalcertification SET f_qdm_weeks = 9791 WHERE jcid IN (9603, 9604);";

class JournalCertImport : public JournalCert
{
protected:
    static void SetUpTestSuite()
    {
        JournalCert::SetUpTestSuite();
        if (fixtureError().isEmpty())
            fixtureError() = db().errorOf(QString::fromUtf8(kImportFixture));
    }
    void SetUp() override
    {
        JournalCert::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so the failure has
        // to be asked for here before going on.
        if (HasFatalFailure())
            return;
        AppSelector().Clear();
        TCSVTable::Register();
        TZexApplication::Register();
    }
    void TearDown() override
    {
        // A runner set by a test may hold references to that test's locals, such as filters in the
        // button test, so it is removed before the next test can call it.
        xp::setFileDialogRunner(nullptr);
        JournalCert::TearDown();
    }
    // Every discipline of group Т-11 in the autumn term, retakes apart.
    TxpqdmJournalCertForm *loadedAll()
    {
        TxpqdmJournalCertForm *f = open();
        f->cbSeparateRetakes->setChecked(true);
        f->PredmetEdit->setCurrentIndex(0);
        f->RefreshButton->click();
        return f;
    }
    static QString sample(const QString &Extension)
    {
        // The macro has to expand to a string literal, as it is joined to the next one at compile
        // time; sample("ods") gives the data directory followed by /grades.ods.
        return QStringLiteral(QOVA_ATTESTATION_TEST_DATA "/grades.") + Extension;
    }
    QString stored()
    {
        // One text such as 9601:9801=5,9601:9802=2 stands for the state of the three sheets, so a
        // row too many shows as well as a wrong grade. The ordering makes it comparable, and
        // concat turns a NULL grade into nothing after the equals sign.
        return scalar(QStringLiteral("select string_agg(concat(jcid, ':', mid, '=', grade), ',' order by jcid, mid) "
                                     "from term_grades where jcid in (9601, 9604, 9607)"));
    }
};

TEST_F(JournalCertImport, GradesGoToTheLatestSheetOfTheirDisciplineWithTheProblemsListed)
{
    const QString notAdmittedFirst = QStringLiteral("Григорьев С.Л. не имеет допуска к Огневая подготовка\r\nПетров А.А. не найден\r\n");
    const struct {
        const char *extension, *sheet, *setup;
        const char *serverDate;
        // A null message means the text of the first row; an empty setup runs no SQL, and a null
        // serverDate leaves the form's date alone.
        QString message;
        const char *stored;
    } cases[] = {
        // Upper-case "ЗАЧ" in the scale's spelling, "3/5" as 5, "/" nothing; the
        // form of control by its first word; "тактика" alone: its band's last
        // sheet, the retake that lists Борисов only.
        {"xlsx", "", "", nullptr,
         notAdmittedFirst
             + QStringLiteral("Андреев П.И. не имеет допуска к тактика\r\nВасильев О.Ю. не имеет допуска к тактика\r\n"
                              "Григорьев С.Л. не имеет допуска к тактика\r\nДисциплина Химия не найдена\r\n3 оценок загружено"),
         "9601:9801=5,9601:9802=2,9604:9802=3,9607:9801=зач,9607:9802=5"},
        {"ods", "1", "", nullptr, QString(), "9601:9801=5,9601:9802=2,9604:9802=3,9607:9801=зач,9607:9802=5"},
        {"xls", "Оценки", "", nullptr, QString(), "9601:9801=5,9601:9802=2,9604:9802=3,9607:9801=зач,9607:9802=5"},
        // One problem is a warning too, with the count.
        {"xlsx", "2", "", nullptr,
         QStringLiteral("Оценка \"отл\" не найдена в справочнике \"Варианты оценок\".\r\n0 оценок загружено"),
         "9601:9801=5,9601:9802=2,9604:9802=4"},
        {"ods", "Пересдача", "", nullptr,
         QStringLiteral("Оценка \"отл\" не найдена в справочнике \"Варианты оценок\".\r\n0 оценок загружено"),
         "9601:9801=5,9601:9802=2,9604:9802=4"},
        {"xlsx", "Итоги", "", nullptr, QStringLiteral("Лист Итоги не найден"), "9601:9801=5,9601:9802=2,9604:9802=4"},
        // Without the retakes the main sheet is the latest: not for the early-sheet learner.
        {"xlsx", "", "UPDATE journalcertification SET f_qdm_weeks = NULL WHERE jcid IN (9603, 9604)", nullptr,
         notAdmittedFirst
             + QStringLiteral("Васильев О.Ю. сдает тактика по досрочной ведомости, оценка основной ведомости не загружена.\r\n"
                              "Григорьев С.Л. не имеет допуска к тактика\r\nДисциплина Химия не найдена\r\n3 оценок загружено"),
         "9601:9801=5,9601:9802=3,9604:9802=4,9607:9801=зач,9607:9802=5"},
        // A closed sheet and one dated beyond the block take nothing.
        {"xls", "", "UPDATE journalcertification SET closed = 1 WHERE jcid = 9607", "05.12.2026",
         QStringLiteral("Дисциплина Огневая подготовка. Ведомость закрыта. Редактирование недопустимо.\r\n"
                        "Дисциплина тактика. Изменение оценки на дату занятия заблокировано, оценки не загружены.\r\n"
                        "Дисциплина Химия не найдена\r\n0 оценок загружено"),
         "9601:9801=5,9601:9802=2,9604:9802=4"},
    };
    // The row with the full text has to stay first, because the ods and xls rows borrow it to show
    // that the three formats give the same result.
    const QString allFormats = cases[0].message;
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.extension) + " " + c.sheet + " " + c.setup);
        // Made inside the loop and before the setup runs, so the data is put back at the end of
        // each case, also when an ASSERT leaves the test early.
        const auto undo = qScopeGuard([] { db().errorOf(QString::fromUtf8(kImportUndo)); });
        if (*c.setup)
            ASSERT_EQ(db().errorOf(QString::fromUtf8(c.setup)), QString());
        TxpqdmJournalCertForm *f = loadedAll();
        if (c.serverDate) {
            f->FServerDate = QString::fromLatin1(c.serverDate);
            f->FBlockDays = 3;
        }
        xp::testing::ModalDriver boxes;
        boxes.passBusyWindows();
        // The answer is queued before the import, because the import shows its message in a modal
        // window and does not return until that is closed.
        boxes.press(QStringLiteral("Ок"));
        f->ImportGrades(sample(QString::fromLatin1(c.extension)), QString::fromUtf8(c.sheet), 3, 3);
        QStringList texts;
        for (const auto &b : boxes.seen())
            if (b.className != QLatin1String("TxpFindIndicatorForm"))
                texts << b.text;
        EXPECT_EQ(texts, QStringList{c.message.isNull() ? allFormats : c.message});
        // In the first row the count of 3 is visible here: 9604:9802 goes from 4 to 3, and 9607
        // gains зач and 5. The grades 9601:9801=5 and 9601:9802=2 belong to the main sheet and
        // stay.
        EXPECT_EQ(stored(), QString::fromUtf8(c.stored));
        if (QString::fromUtf8(c.stored).contains(QStringLiteral("9607:9801"))) {
            // The grid shows what was saved and counts it.
            EXPECT_EQ(cell(f, 9801, "c9906c9753c9607"), QStringLiteral("зач"));
            EXPECT_EQ(cell(f, 9802, "c9906c9753c9607"), QStringLiteral("5"));
            // The column name is built of the lesson 9906, the course 9753 and the sheet 9607; the
            // row -99999 is no learner but the line with the count.
            EXPECT_EQ(cell(f, -99999, "c9906c9753c9607"), QStringLiteral("1"));
        }
    }
}

TEST_F(JournalCertImport, AFileThatCannotBeOpenedIsTriedTwice)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString broken = dir.filePath(QStringLiteral("broken.xlsx"));
    {
        // The inner block closes the file, so its text is on disk before the import opens it.
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a workbook");
    }
    TxpqdmJournalCertForm *f = loadedAll();
    {
        xp::testing::ModalDriver boxes;
        boxes.passBusyWindows();
        boxes.press(QStringLiteral("Ок"));
        QString error;
        try {
            f->ImportGrades(broken, QString(), 3, 3);
        } catch (const std::exception &e) {
            // Without an exception error stays empty, and the check for the file name below fails.
            error = QString::fromUtf8(e.what());
        }
        // The reader's own error of the second attempt.
        EXPECT_TRUE(error.contains(QStringLiteral("broken.xlsx"))) << error.toStdString();
        QStringList texts;
        for (const auto &b : boxes.seen())
            if (b.className != QLatin1String("TxpFindIndicatorForm"))
                texts << b.text;
        EXPECT_EQ(texts, QStringList{QStringLiteral("Повторное открытие файла")});
        EXPECT_EQ(stored(), QStringLiteral("9601:9801=5,9601:9802=2,9604:9802=4"));
        // The exception must not leave the grid between the begin and the end of an update.
        EXPECT_FALSE(f->Grid->IsUpdating());
    }
    // The form goes on: a good file imports.
    xp::testing::ModalDriver again;
    again.passBusyWindows();
    again.press(QStringLiteral("Ок"));
    // Sheet 2 loads 0 grades, so this test stores nothing and needs no undo.
    f->ImportGrades(sample(QStringLiteral("xlsx")), QStringLiteral("2"), 3, 3);
    ASSERT_FALSE(again.seen().isEmpty());
    EXPECT_EQ(again.seen().last().text,
              QStringLiteral("Оценка \"отл\" не найдена в справочнике \"Варианты оценок\".\r\n0 оценок загружено"));
}

TEST_F(JournalCertImport, TheButtonAsksForTheFileSheetRowAndColumn)
{
    TxpqdmJournalCertForm *f = loadedAll();
    const auto undo = qScopeGuard([] { db().errorOf(QString::fromUtf8(kImportUndo)); });
    QStringList filters;
    // Stands in for the file window: it notes the offered filters and returns a path at once. An
    // empty filters list afterwards would also show that the runner was not called.
    xp::setFileDialogRunner([&filters](QFileDialog &d) {
        filters = d.nameFilters();
        return sample(QStringLiteral("ods"));
    });
    xp::testing::ModalDriver boxes;
    boxes.passBusyWindows();
    // Handles the next window that is not a busy one. The ASSERT returns from the lambda alone, so
    // the test itself goes on; the click comes last because it accepts the values typed before it.
    boxes.then([](QWidget *w) {
        auto *dialog = qobject_cast<TxpCertGradesImportForm *>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Импорт"));
        EXPECT_EQ(dialog->SheetName->text(), QStringLiteral("1"));
        EXPECT_EQ(dialog->SkipRows->value(), 3);
        EXPECT_EQ(dialog->SkipCols->value(), 3);
        dialog->SheetName->setText(QStringLiteral("Пересдача"));
        dialog->XLSImport->click();
    });
    boxes.press(QStringLiteral("Ок"));
    f->XLSImport->click();
    ASSERT_FALSE(filters.isEmpty());
    EXPECT_TRUE(filters.join(u' ').contains(QStringLiteral("*.xlsx")));
    EXPECT_TRUE(filters.join(u' ').contains(QStringLiteral("*.ods")));
    // This text is what the sheet Пересдача gives in the table of cases, so it shows that the
    // typed name, not the default 1, reached the import.
    EXPECT_EQ(boxes.seen().last().text,
              QStringLiteral("Оценка \"отл\" не найдена в справочнике \"Варианты оценок\".\r\n0 оценок загружено"));
}

} // namespace
