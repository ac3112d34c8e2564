// The option dialogs against the real data service: the spreadsheet file
// remembered per caller with its refusals, and the target of a structure
// copy with its lists and refusals.
#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "ModalDriver.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "messagesGUIunit.h"
#include "xpSaveXLSDialogForm.h"
#include "xpSelectYearAndTeacherFormUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

// Fixture for the tests of the export dialog. The file dialog runner is set through a free
// function and outlives a test body, so the fixture is responsible for removing it.
class SaveToXLSDialog : public xp::testing::ModuleTest
{
protected:
    void TearDown() override
    {
        // The runner installed in a test captures that test's locals by reference. Left in place,
        // the next browse click in another test would write into variables that no longer exist.
        xp::setFileDialogRunner(nullptr);
        ModuleTest::TearDown();
    }
};

// The browse button opens the save dialog at the typed file and takes the
// chosen one; a cancelled dialog keeps the name. The save dialog asks no
// overwrite question of its own: an existing file picked there is asked
// about once, by the export button.
TEST_F(SaveToXLSDialog, TheBrowseButtonTakesTheChosenFileAndTheOverwriteIsAskedOnce)
{
    // Two names in one temporary folder: the typed file is never created, while the other is
    // opened and closed to make an empty file on disk, which is what brings up the overwrite
    // question later.
    QTemporaryDir dir;
    const QString typed = dir.filePath(QStringLiteral("начало.xls"));
    const QString existing = dir.filePath(QStringLiteral("есть.xlsx"));
    QFile e(existing);
    ASSERT_TRUE(e.open(QIODevice::WriteOnly));
    e.close();
    TSaveToXLSDialogForm d;
    d.SetRegistryKey(QStringLiteral("browse"));
    d.FieldNameEdit->setText(typed);
    // The runner returns this string as the chosen file. It starts out null, which stands for a
    // cancelled dialog. It is captured by reference, so assigning it later changes what the next
    // click gets.
    QString answer;
    QString folder, selected;
    // Both values start as the opposite of what is expected, so the checks below cannot pass
    // unless the runner really ran.
    bool asksOverwrite = true;
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    int runs = 0;
    // The runner takes the place of showing the dialog. It records how the dialog was set up,
    // because the dialog object is only reachable here.
    xp::setFileDialogRunner([&](QFileDialog &f) {
        ++runs;
        folder = f.directory().absolutePath();
        selected = f.selectedFiles().value(0);
        mode = f.acceptMode();
        // The option is a negative one: set means Qt does not ask about overwriting, so the flag
        // is inverted.
        asksOverwrite = !f.testOption(QFileDialog::DontConfirmOverwrite);
        return answer;
    });
    // First click: the answer is still null, so the name in the edit must stay as typed.
    d.FieldNameEditButton->click();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(folder, QDir(dir.path()).absolutePath());
    // Only the file name is compared here; the folder has its own check above.
    EXPECT_EQ(QFileInfo(selected).fileName(), QStringLiteral("начало.xls"));
    EXPECT_EQ(mode, QFileDialog::AcceptSave);
    EXPECT_FALSE(asksOverwrite);
    EXPECT_EQ(d.FieldNameEdit->text(), typed);
    // Second click: the runner now hands back the existing file, which replaces the typed name
    // without any question at this point.
    answer = existing;
    d.FieldNameEditButton->click();
    EXPECT_EQ(d.FieldNameEdit->text(), existing);
    xp::testing::ModalDriver driver;
    // The press is queued before the click, since the question window runs modally inside the
    // click and has to be answered from there.
    driver.press(QStringLiteral("Да"));
    d.SaveButton->click();
    // One window in total proves the overwrite is asked about once. This is an ASSERT because the
    // next line indexes the first entry.
    ASSERT_EQ(driver.seen().size(), 1);
    EXPECT_EQ(driver.seen()[0].text, QStringLiteral("Файл уже существует.\n\rПерезаписать существующий файл?"));
    EXPECT_EQ(d.ModalResult(), mrOk);
    EXPECT_EQ(d.DefaultFileName, existing);
}

// The name is stored under the key given to SetRegistryKey and read back by another dialog with
// that key. A key without a stored name yields the root of drive C.
TEST_F(SaveToXLSDialog, RemembersTheFilePerCallerAndStartsAtTheRootOtherwise)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Отчёт.xlsx"));
    {
        // The block destroys the first dialog before the second one is created, so the name can
        // only come from storage and not from a live object.
        TSaveToXLSDialogForm d;
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Экспорт в эл. таблицу"));
        // Setting the key also fills the edit, so it has to come before the test writes its own
        // name; in the other order the stored or default name would replace it.
        d.SetRegistryKey(QStringLiteral("caller1"));
        EXPECT_EQ(d.FieldNameEdit->text(), QStringLiteral("C:\\"));
        EXPECT_TRUE(d.ShowExcelCheckBox->isChecked());
        EXPECT_TRUE(d.HeaderExportCheckBox->isHidden());
        d.FieldNameEdit->setText(file);
        xp::testing::ModalDriver none; // no question for a new file
        d.SaveButtonClick();
        EXPECT_EQ(d.ModalResult(), mrOk);
        EXPECT_EQ(d.DefaultFileName, file);
    }
    TSaveToXLSDialogForm again;
    // Same key, new object: the accepted file is back. The other key below still starts at the
    // root, so one caller's file does not show up for another.
    again.SetRegistryKey(QStringLiteral("caller1"));
    EXPECT_EQ(again.FieldNameEdit->text(), file);
    TSaveToXLSDialogForm other;
    other.SetRegistryKey(QStringLiteral("caller2"));
    EXPECT_EQ(other.FieldNameEdit->text(), QStringLiteral("C:\\"));
}

// Each refusal keeps the dialog open and writes nothing to the registry.
TEST_F(SaveToXLSDialog, RefusesAnEmptyNameAMissingFolderAndAnUnconfirmedOverwrite)
{
    QTemporaryDir dir;
    // A plain file named like a folder. A directory cannot be made beneath a file, so the path
    // "файл/папка/x.xls" stays impossible even for a dialog that creates missing folders.
    QFile plain(dir.filePath(QStringLiteral("файл")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString existing = dir.filePath(QStringLiteral("есть.xls"));
    QFile e(existing);
    ASSERT_TRUE(e.open(QIODevice::WriteOnly));
    e.close();
    // One save attempt per row. A name of blanks counts as empty, and both "Нет" and "Отмена"
    // refuse the overwrite, while "Да" on the same file accepts it. The last row expects no window
    // at all.
    struct Case
    {
        QString name;
        QStringList answers; // buttons pressed, one per window
        QString text;        // what the first window said
        bool accepted;
    } cases[] = {
        {QStringLiteral("   "), {QStringLiteral("Ок")}, QStringLiteral("Необходимо ввести имя файла!"), false},
        {dir.filePath(QStringLiteral("файл/папка/x.xls")), {QStringLiteral("Ок")},
         QStringLiteral("Указанный путь не существует"), false},
        {existing, {QStringLiteral("Нет")}, QStringLiteral("Файл уже существует.\n\rПерезаписать существующий файл?"), false},
        {existing, {QStringLiteral("Отмена")}, QStringLiteral("Файл уже существует.\n\rПерезаписать существующий файл?"),
         false},
        {existing, {QStringLiteral("Да")}, QStringLiteral("Файл уже существует.\n\rПерезаписать существующий файл?"), true},
        // A missing folder that can be made is made.
        {dir.filePath(QStringLiteral("новая/y.xls")), {}, QString(), true},
    };
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString() + " " + c.answers.join(u',').toStdString());
        // Each case gets a key of its own, refusals1 to refusals6. With a shared key, a name
        // accepted in one case would show up in the check that a later refusal stored nothing.
        const QString key = QStringLiteral("refusals%1").arg(++index);
        TSaveToXLSDialogForm d;
        d.SetRegistryKey(key);
        d.FieldNameEdit->setText(c.name);
        {
            xp::testing::ModalDriver driver;
            // All answers are queued first, because SaveButtonClick returns only after its windows
            // have been closed.
            for (const QString &a : c.answers)
                driver.press(a);
            d.SaveButtonClick();
            // The number of windows must match the number of answers, so an extra question fails
            // the case as surely as a missing one. For the new folder both are zero.
            ASSERT_EQ(driver.seen().size(), c.answers.size());
            if (!c.text.isEmpty()) {
                EXPECT_EQ(driver.seen()[0].text, c.text);
            }
        }
        EXPECT_EQ(d.ModalResult() == mrOk, c.accepted);
        // A second dialog with the same key reads back what the first one stored, which shows the
        // effect on the registry without reading it directly.
        TSaveToXLSDialogForm next;
        next.SetRegistryKey(key);
        if (c.accepted) {
            EXPECT_EQ(next.FieldNameEdit->text(), c.name);
            // For "новая/y.xls" this proves the folder was created by the save, as the test itself
            // never makes it.
            EXPECT_TRUE(QFileInfo(c.name).absoluteDir().exists());
        } else {
            // A refusal leaves the result name empty too, so a caller cannot pick up a rejected
            // file from it.
            EXPECT_EQ(d.DefaultFileName, QString());
            EXPECT_EQ(next.FieldNameEdit->text(), QStringLiteral("C:\\"));
        }
    }
}

// Curricula 51 and 52 of one qualification demand; discipline 202 with two
// modules of which 12 shares its name with module 13 of discipline 203, and
// rows in module 12 and outside modules of 201.
const char *const kTargetsSql = R"SQL(
INSERT INTO courses (cid, title, course_index) VALUES (201, 'Тактика', 'Б1.О.01'), (202, 'Связь', 'Б1.О.02'),
  (203, 'Разведка', 'Б1.О.03');
INSERT INTO courses_modules (id, cid, name) VALUES (11, 202, 'Модуль А'), (12, 202, 'Модуль Б'), (13, 203, 'Модуль Б');
INSERT INTO organizations (oid, cid, module, level, prev_ref, position, title) VALUES
  (1001, 201, 0, 0, -1, 0, 'Раздел'), (1002, 202, 12, 0, -1, 0, 'Раздел Б');
INSERT INTO edu_direction (edu_direct_id, name) VALUES (31, 'Управление подразделениями');
INSERT INTO militaryprofession (mpid, shortname, edu_direct_id) VALUES (21, 'ВУС-1', 31);
INSERT INTO qualif_demands (q_demand_id, mpid) VALUES (41, 21);
INSERT INTO curriculum (idcurriculum, cname, q_demand_id) VALUES (51, 'План 2024', 41), (52, 'План 2023', 41),
  (53, 'План без года', 41);
INSERT INTO curriculum_detail (idcurriculum, cid) VALUES (51, 201), (51, 202), (51, 203), (52, 203), (53, 201);
INSERT INTO studyyears (syid, school_year) VALUES (61, 2024);
INSERT INTO studyyears2curriculum (idcurriculum, syid) VALUES (51, 61), (52, 61);
)SQL";

// Fixture for the target dialog. Its rows are inserted once and shared by the tests, which all
// start from curricula 51 to 53 and disciplines 201 to 203.
class SelectTargetDialog : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        // The base set-up goes first, since the insert below already uses the database.
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kTargetsSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // Renders each entry as key and text, so one comparison covers keys, captions and order: key
    // 52 with "План 2023" becomes "52:План 2023".
    static QStringList texts(const QComboBox *c)
    {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << QStringLiteral("%1:%2").arg(GetItemKeyOf(c, i)).arg(c->itemText(i));
        return out;
    }
    static qint64 GetItemKeyOf(const QComboBox *c, int i) { return c->itemData(i).toLongLong(); }
    // Builds a dialog as a caller would, for a source given by its three keys. Module -1 means a
    // source without module and 0 one outside any module; the dialog treats the two differently.
    std::unique_ptr<TxpSelectYearAndTeacherForm> make(int Curriculum, int Discipline, int Module)
    {
        auto d = std::make_unique<TxpSelectYearAndTeacherForm>();
        d->TableName = QStringLiteral("organizations");
        d->SavedCurriculum = Curriculum;
        d->SavedDiscipline = Discipline;
        d->SavedModule = Module;
        // The lists are built from the saved keys, so these must be set before this call.
        d->RestoreSelection();
        return d;
    }
};

TEST_F(SelectTargetDialog, TheListsFollowTheSourceAndTheOriginalModuleBox)
{
    auto d = make(51, 202, 12);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Укажите курс и семестр"));
    // Curricula with a study year, by name; the disciplines of the curriculum.
    EXPECT_EQ(texts(d->cbCurriculum), (QStringList{"52:План 2023", "51:План 2024"}));
    // Curriculum 53 is absent from the list above because it has no row in studyyears2curriculum,
    // although it shares the demand of the other two.
    EXPECT_EQ(GetSelectedKey(d->cbCurriculum, 0), 51);
    EXPECT_EQ(texts(d->cbPredmet), (QStringList{"203:Разведка (Б1.О.03)", "202:Связь (Б1.О.02)", "201:Тактика (Б1.О.01)"}));
    // The disciplines are ordered by title, not by key or index, so the source's 202 sits in the
    // middle and has to be selected by key.
    EXPECT_EQ(GetSelectedKey(d->cbPredmet, 0), 202);
    // The source lies in a module: the same-named module, the box on.
    EXPECT_FALSE(d->pnlModule->isHidden());
    EXPECT_TRUE(d->cbPredmet->isEnabled());
    EXPECT_TRUE(d->cbOriginalModule->isChecked());
    EXPECT_EQ(texts(d->cbModules), (QStringList{"12:Модуль Б"}));
    // With the box on, the list holds just the matching module and is locked; there is nothing to
    // choose.
    EXPECT_FALSE(d->cbModules->isEnabled());
    // Another discipline: its module of that name.
    SelectComboByKey(d->cbPredmet, 203);
    // The match goes by name: the source's module 12 is called "Модуль Б", and in discipline 203
    // that name belongs to module 13.
    EXPECT_EQ(texts(d->cbModules), (QStringList{"13:Модуль Б"}));
    EXPECT_EQ(d->Module, 13);
    // The box off: all modules after "Без модуля", which is chosen.
    d->cbOriginalModule->setChecked(false);
    EXPECT_EQ(texts(d->cbModules), (QStringList{"-1:Без модуля", "13:Модуль Б"}));
    EXPECT_EQ(d->Module, -1);
    EXPECT_TRUE(d->cbModules->isEnabled());
    EXPECT_FALSE(d->cbOriginalModule->isChecked());
    // No module of that name in 201: the box turns itself off.
    d->cbOriginalModule->setChecked(true);
    // Discipline 201 has no modules in the data, so no name can match and the list falls back to
    // the entry with key -1.
    SelectComboByKey(d->cbPredmet, 201);
    EXPECT_FALSE(d->cbOriginalModule->isChecked());
    EXPECT_EQ(texts(d->cbModules), (QStringList{"-1:Без модуля"}));
    // Another curriculum refills the disciplines.
    SelectComboByKey(d->cbCurriculum, 52);
    EXPECT_EQ(texts(d->cbPredmet), (QStringList{"203:Разведка (Б1.О.03)"}));

    // A source without module: "Без модуля" offered first.
    auto none = make(51, 201, -1);
    // value(0) gives an empty string for an empty list, so a missing entry shows as a failed
    // comparison and not as a crash.
    EXPECT_EQ(texts(none->cbModules).value(0), QStringLiteral("-1:Без модуля"));
    // A source outside any module (0): no module panel, the discipline fixed.
    auto outside = make(51, 201, 0);
    EXPECT_TRUE(outside->pnlModule->isHidden());
    EXPECT_FALSE(outside->cbPredmet->isEnabled());
}

// A refusal must leave the saved keys at the source's values; an acceptance replaces them with the
// chosen target. Both are checked for each row.
TEST_F(SelectTargetDialog, SaveRefusesNoDisciplineNoModuleAndAModuleWithRows)
{
    struct Case
    {
        const char *what;
        int curriculum, discipline, module;
        // Plays the user's choice on a dialog whose lists are already restored. An empty lambda
        // saves the restored selection as it is.
        std::function<void(TxpSelectYearAndTeacherForm &)> choose;
        const char *warning; // empty: accepted
        int savedDiscipline, savedModule;
    } cases[] = {
        {"no discipline", 0, 202, 12, [](TxpSelectYearAndTeacherForm &) {}, "Укажите дисциплину", 202, 12},
        {"no module", 51, 202, 12, [](TxpSelectYearAndTeacherForm &d) { d.cbModules->setCurrentIndex(-1); },
         "Укажите модуль", 202, 12},
        {"module with rows", 51, 202, 11,
         [](TxpSelectYearAndTeacherForm &d) {
             // With the box on, only the module named like source module 11 would be listed.
             // Clearing it makes module 12 selectable, and that one already holds row 1002.
             d.cbOriginalModule->setChecked(false);
             SelectComboByKey(d.cbModules, 12);
         },
         "В структуре уч. предмета уже есть данные на указанный  модуль", 202, 11},
        {"rows outside modules", 51, 202, 12,
         [](TxpSelectYearAndTeacherForm &d) {
             // Discipline 201 has no "Модуль Б", so the selection drops to "Без модуля". Row 1001
             // of 201 is stored with module 0, and it still blocks the target with key -1.
             SelectComboByKey(d.cbPredmet, 201);
         },
         "В структуре уч. предмета уже есть данные на указанный  модуль", 202, 12},
        {"free module", 51, 202, 12,
         [](TxpSelectYearAndTeacherForm &d) { SelectComboByKey(d.cbPredmet, 203); }, "", 203, 13},
        {"free, without module", 51, 202, 12,
         [](TxpSelectYearAndTeacherForm &d) {
             // Clearing the box selects "Без модуля" in discipline 202. Its single row lies in
             // module 12, so the place outside modules is free and -1 is saved.
             d.cbOriginalModule->setChecked(false);
         },
         "", 202, -1},
        {"outside any module", 51, 203, 0, [](TxpSelectYearAndTeacherForm &) {}, "", 203, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto d = make(c.curriculum, c.discipline, c.module);
        c.choose(*d);
        xp::testing::ModalDriver driver;
        // The first character of an empty literal is the terminating zero, so no press is queued
        // for accepted rows, where no window may appear.
        if (*c.warning)
            driver.press(QStringLiteral("Ок"));
        d->SaveButtonClick();
        if (*c.warning) {
            ASSERT_EQ(driver.seen().size(), 1);
            EXPECT_EQ(driver.seen()[0].text, QString::fromUtf8(c.warning));
            EXPECT_NE(d->ModalResult(), mrOk);
        } else {
            EXPECT_TRUE(driver.seen().isEmpty());
            EXPECT_EQ(d->ModalResult(), mrOk);
        }
        EXPECT_EQ(d->SavedDiscipline, c.savedDiscipline);
        // Accepted rows show all three kinds of module key: 13 found by name from source module
        // 12, -1 for no module, and 0 kept as it was given.
        EXPECT_EQ(d->SavedModule, c.savedModule);
    }
}

// Shown modally, the dialog restores its lists from the caller's keys.
TEST_F(SelectTargetDialog, ShowingRestoresTheSelection)
{
    // RestoreSelection is not called here on purpose of the check: the lists must be filled by
    // showing the dialog itself.
    TxpSelectYearAndTeacherForm d;
    d.TableName = QStringLiteral("organizations");
    d.SavedCurriculum = 51;
    d.SavedDiscipline = 203;
    d.SavedModule = -1;
    xp::testing::ModalDriver driver;
    QString shown;
    // The step runs while ShowModal is still waiting. The texts are read before the click on the
    // button, as that click ends the dialog.
    driver.then([&](QWidget *w) {
        shown = d.cbPredmet->currentText() + u'|' + d.cbModules->currentText();
        xp::testing::clickButton(w, QStringLiteral("Сохранить"));
    });
    EXPECT_EQ(d.ShowModal(), mrOk);
    EXPECT_EQ(shown, QStringLiteral("Разведка (Б1.О.03)|Без модуля"));
    EXPECT_EQ(d.SavedDiscipline, 203);
    // Discipline 203 has no rows in organizations, so the target without module is free and the
    // save passes with the caller's keys unchanged.
    EXPECT_EQ(d.SavedModule, -1);
}

} // namespace
