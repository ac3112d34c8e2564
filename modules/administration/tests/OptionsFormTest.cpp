// The global options form and the cases dialog against the real data
// service, PostgreSQL and the service's file store.

#include "ModuleTest.h"

#include "FakeAccess.h"
#include "ModalDriver.h"
#include "QStringPrintTo.h"
#include "Registry.h"
#include "cxImage.h"
#include "cxRxDateEdit.h"
#include "qdmButtonEdit.h"
#include "qdmDBClient.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"
#include "xpOptionSecret.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"
#include "FlexEditFormUnit.h"
#include "xpOptionsFormUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace {

using xp::testing::ModalDriver;

// Follows option values from the table into the form and back, together with the messages that
// stop a save. Most tests seed rows with put, build the form with open, press buttons inside
// boxes, which answers and collects the message boxes, and read the result with stored. A save
// needs a journal style and a full name, and a changed name also needs the cases dialog opened
// afterwards, so tests that save prepare these first. The login, the settings key, the file dialog
// runner and the access service are shared by the process and restored in TearDown.
class OptionsForm : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        SetAccessService(&m_access);
        m_login = xpApp().GetUserInfo()->Login;
        // A key inherited from the environment would turn on the protection of passwords, and the
        // refusal without a key could not be tested.
        qunsetenv("QOVA_SETTINGS_KEY");
    }
    void TearDown() override
    {
        // The form goes first, while the access service and the database environment it works with
        // are still in place.
        m_form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qunsetenv("QOVA_SETTINGS_KEY");
        // The runners set by the tests capture local variables by reference, and these are gone
        // once the test body has ended.
        xp::setFileDialogRunner(nullptr);
        xpApp().GetUserInfo()->Login = m_login;
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }
    // A failed statement is recorded and the caller goes on, so later failures of the same test
    // may be mere consequences.
    void sql(const QString &Text)
    {
        const QString error = db().errorOf(Text);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void put(const QString &Key, const QString &Value)
    {
        // The value column holds bytes, hence convert_to. Quotes in the value are doubled, while
        // the key goes in as given. The two-argument arg fills both places in one pass, so a "%1"
        // inside the value would stay as it is. DELETE compares the name exactly, so a row spelled
        // in another case survives.
        sql(QStringLiteral("DELETE FROM options WHERE name = '%1'; INSERT INTO options (name, value) VALUES ('%1', "
                           "convert_to('%2', 'UTF8'))")
                .arg(Key, QString(Value).replace(u'\'', QStringLiteral("''"))));
    }
    QString stored(const QString &Key)
    {
        return scalar(QStringLiteral("SELECT coalesce(string_agg(convert_from(value, 'UTF8'), '|'), '<none>') FROM options "
                                     "WHERE name = '%1'")
                          .arg(Key));
    }
    TxpOptionsForm *open()
    {
        // The new form is complete before the old one is destroyed. A pointer from an earlier call
        // is dead after this line, so the tests take the returned one again.
        m_form = std::make_unique<TxpOptionsForm>();
        m_form->show();
        return m_form.get();
    }
    // Runs Act with the boxes answered by Presses; the texts met besides the busy windows.
    static QStringList boxes(const std::function<void()> &Act, const QStringList &Presses = {})
    {
        // The answers are queued before Act runs, because a modal box blocks inside Act until the
        // driver closes it.
        ModalDriver driver;
        driver.passBusyWindows();
        for (const QString &p : Presses)
            driver.press(p);
        Act();
        QStringList out;
        // Busy windows are seen by the driver too, but they depend on the loading and are no
        // messages to the user.
        for (const auto &seen : driver.seen())
            if (seen.className != QStringLiteral("TxpFindIndicatorForm"))
                out << seen.text;
        // An answer left over means that an expected box did not open; the collected texts then
        // show what came instead.
        EXPECT_EQ(driver.pending(), 0) << out.join(u'\n').toStdString();
        return out;
    }
    // A full name typed and the cases dialog opened after it, closed by Cancel.
    void nameAndCases(TxpOptionsForm *F, const QString &Name)
    {
        // The order matters: a name changed after the dialog was opened has to go through the
        // dialog again.
        F->GOUNameEdit->setPlainText(Name);
        ModalDriver driver;
        driver.press(QStringLiteral("Отмена"));
        F->Btn_GOU_Name_FlexClick();
        EXPECT_EQ(driver.pending(), 0);
    }

    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::unique_ptr<TxpOptionsForm> m_form;
    QString m_login;
};

TEST_F(OptionsForm, AnEmptyTableShowsTheDefaultsAndTheSaveWritesEveryKey)
{
    // With no rows left, the values below are the form's own defaults.
    sql(QStringLiteral("DELETE FROM options"));
    TxpOptionsForm *f = open();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Общие настройки"));
    QStringList tabs;
    for (int i = 0; i < f->PageControl->count(); ++i)
        tabs << f->PageControl->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"Главная", "Реквизиты", "Кандидаты", "Руководство", "Экспорт в конс. базу",
                                 "Дистанционное обучение", "Администрирование", "Другие настройки"}));
    EXPECT_TRUE(f->cbHideClosed->isChecked());
    EXPECT_EQ(f->cbAuthentificateMethod->currentText(), QStringLiteral("смешанный"));
    EXPECT_EQ(f->minPasswordLengthEdit->value(), 6);
    EXPECT_EQ(f->edtMaxFileSize->value(), 20);
    EXPECT_EQ(f->edtLanguage->currentText(), QStringLiteral("Русский"));
    // An empty date is saved as "30.12.1899", which the expected values below confirm.
    EXPECT_TRUE(f->EducEndDate->IsEmpty());
    EXPECT_FALSE(f->PhotoEdit->HasPicture());
    EXPECT_EQ(f->PhotoEdit->EmptyText(), QStringLiteral("Нажмите ПКМ для загрузки"));
    // The journal style has no default, which is why the first save is refused.
    EXPECT_EQ(f->cxcbxClassJournalStyle->currentIndex(), -1);
    EXPECT_TRUE(f->OkButton->isEnabled());
    EXPECT_EQ(f->TextOptions().size(), 56);

    // One box per attempt: the missing journal style is reported first, and the missing name only
    // after the style is chosen.
    EXPECT_EQ(boxes([&] { f->OkButton->click(); }, {QStringLiteral("Ок")}), QStringList{QStringLiteral("Укажите вид классного журнала.")});
    f->cxcbxClassJournalStyle->setCurrentIndex(1);
    EXPECT_EQ(boxes([&] { f->OkButton->click(); }, {QStringLiteral("Ок")}),
              QStringList{QStringLiteral("Введите полное наименование образовательной организации.")});
    // Both refused saves have left the table empty.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM options")), QStringLiteral("0"));

    nameAndCases(f, QStringLiteral("Военная академия связи"));
    const QStringList statements = f->SaveStatements();
    // One statement per key. The picture has not been changed and adds none.
    ASSERT_EQ(statements.size(), 90);
    const QStringList batches = TxpOptionsForm::Batches(statements);
    // A batch takes up to 50 statements, so 90 are split into 50 and 40.
    ASSERT_EQ(batches.size(), 2);
    QString first;
    // Builds the expected first batch by hand: statements 0 to 49 in their order, each closed by a
    // semicolon and a line break.
    for (int i = 0; i < 50; ++i)
        first += statements[i] + QStringLiteral(";\r\n");
    EXPECT_EQ(batches[0], first);
    EXPECT_TRUE(statements[0].contains(QStringLiteral("'Need_password_PEK'")));
    // Keys 33 and 34 mark the place where a changed picture puts its statement in between.
    EXPECT_TRUE(statements[33].contains(QStringLiteral("'check_vus'")));
    EXPECT_TRUE(statements[34].contains(QStringLiteral("'GOU_Short'")));
    EXPECT_TRUE(statements[89].contains(QStringLiteral("'AVSecurityMessage'")));
    EXPECT_TRUE(batches[1].startsWith(statements[50] + QStringLiteral(";\r\n")));
    EXPECT_TRUE(batches[1].endsWith(statements[89] + QStringLiteral(";\r\n")));

    EXPECT_EQ(boxes([&] { f->OkButton->click(); }), QStringList());
    EXPECT_FALSE(f->isVisible());
    // DISTINCT shows that the 90 statements wrote 90 different keys, not some key twice.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(DISTINCT name) FROM options")), QStringLiteral("90"));
    const std::pair<const char *, const char *> expected[] = {
        {"showhidendivisions", "0"}, {"Language", "ru"}, {"educ_periodend", "30.12.1899"}, {"LoginMethod", "2"},
        {"password_length", "6"}, {"MaxFileSize", "20"}, {"class_journal_style", "Новый"}, {"position", "0"},
        {"own_client_id", "0"}, {"Need_password_PEK", "0"}, {"GOU_Name", "Военная академия связи"}, {"statperson", "0"},
        {"FxCount", ""}, {"SchoolType", "0"},
    };
    for (const auto &[key, value] : expected)
        EXPECT_EQ(stored(QLatin1String(key)), QString::fromUtf8(value)) << key;
    EXPECT_EQ(stored(QStringLiteral("GOU_Logo")), QStringLiteral("<none>"));
}

TEST_F(OptionsForm, StoredFormsAreShownAndWrittenBack)
{
    // Values the form cannot use fall back: "abc" to 6 as the password length, "x" to 0 as the
    // login limit, "de" to Russian.
    put(QStringLiteral("password_length"), QStringLiteral("abc"));
    put(QStringLiteral("LoginLimit"), QStringLiteral("x"));
    put(QStringLiteral("Language"), QStringLiteral("de"));
    // The key is spelled in small letters and is still found as the name, so reading ignores case.
    put(QStringLiteral("gou_name"), QStringLiteral("Академия"));
    // A backquote stands for the path separator in the table: it is shown as "\\" in this path and
    // as "/" in the Linux one.
    put(QStringLiteral("HWSecurityPath"), QStringLiteral("HKEY_CURRENT_USER`Software`Qova`Guard"));
    put(QStringLiteral("HWSecurityPath_LINUX"), QStringLiteral("`opt`guard"));
    // The address is no path, so its backslashes are neither exchanged nor read as the start of an
    // escape, even before "x101".
    put(QStringLiteral("address"), QStringLiteral("C:\\Docs\\x101y, ул. Ленина"));
    put(QStringLiteral("educ_periodend"), QStringLiteral("30.12.1899"));
    put(QStringLiteral("date_foundation"), QStringLiteral("01.09.1941"));
    put(QStringLiteral("showhidendivisions"), QStringLiteral("1"));
    put(QStringLiteral("class_journal_style"), QStringLiteral("Старый"));
    TxpOptionsForm *f = open();
    EXPECT_EQ(f->minPasswordLengthEdit->value(), 6);
    EXPECT_EQ(f->edtLoginLimit->value(), 0);
    EXPECT_EQ(f->edtLanguage->currentText(), QStringLiteral("Русский"));
    EXPECT_EQ(f->GOUNameEdit->toPlainText(), QStringLiteral("Академия"));
    EXPECT_EQ(f->cbHardwareSecurityPath->text(), QStringLiteral("HKEY_CURRENT_USER\\Software\\Qova\\Guard"));
    EXPECT_EQ(f->cbHardwareSecurityPathLinux->text(), QStringLiteral("/opt/guard"));
    // The editor is disabled, but its value is still part of the save, as the check of the stored
    // path below shows.
    EXPECT_FALSE(f->cbHardwareSecurityPathLinux->isEnabled());
    EXPECT_EQ(f->cxMemoAddress->toPlainText(), QStringLiteral("C:\\Docs\\x101y, ул. Ленина"));
    EXPECT_TRUE(f->EducEndDate->IsEmpty());
    EXPECT_EQ(f->DateFoundation->Date(), QDate(1941, 9, 1));
    EXPECT_FALSE(f->cbHideClosed->isChecked());
    EXPECT_FALSE(f->cb1HourLessons->isVisible());

    // The name as found is unchanged, so the cases are not asked for.
    EXPECT_EQ(boxes([&] { f->OkButton->click(); }), QStringList());
    // The save writes what the form shows, so the unusable "de" is replaced by "ru", just as "abc"
    // becomes "6" below.
    EXPECT_EQ(stored(QStringLiteral("Language")), QStringLiteral("ru"));
    EXPECT_EQ(stored(QStringLiteral("GOU_Name")), QStringLiteral("Академия"));
    // The save writes the name under its own spelling and leaves the row in small letters beside
    // it.
    EXPECT_EQ(stored(QStringLiteral("gou_name")), QStringLiteral("Академия"));
    EXPECT_EQ(stored(QStringLiteral("HWSecurityPath")), QStringLiteral("HKEY_CURRENT_USER`Software`Qova`Guard"));
    EXPECT_EQ(stored(QStringLiteral("HWSecurityPath_LINUX")), QStringLiteral("`opt`guard"));
    EXPECT_EQ(stored(QStringLiteral("address")), QStringLiteral("C:\\Docs\\x101y, ул. Ленина"));
    EXPECT_EQ(stored(QStringLiteral("password_length")), QStringLiteral("6"));
    EXPECT_EQ(stored(QStringLiteral("date_foundation")), QStringLiteral("01.09.1941"));
    EXPECT_EQ(stored(QStringLiteral("showhidendivisions")), QStringLiteral("1"));
    // Keys the form does not know stay as they are.
    EXPECT_EQ(stored(QStringLiteral("password_special")), QStringLiteral("<none>"));

    // "0" is kept: only the password policy turns it into 6.
    put(QStringLiteral("password_length"), QStringLiteral("0"));
    f = open();
    EXPECT_EQ(f->minPasswordLengthEdit->value(), 0);
}

TEST_F(OptionsForm, TheLessonHoursBoxIsForTheLoginQdmOnlyAndWrittenAlways)
{
    for (const char *login : {"qdm", "QDM"}) {
        // Set before the form is built, since the form decides by the login whether to show the
        // box. The comparison is exact: "QDM" does not get it.
        xpApp().GetUserInfo()->Login = QLatin1String(login);
        // Seeded again in each round, because the round before has saved "0".
        put(QStringLiteral("Is_lesson_pair"), QStringLiteral("1"));
        put(QStringLiteral("class_journal_style"), QStringLiteral("Новый"));
        put(QStringLiteral("GOU_Name"), QStringLiteral("Академия"));
        TxpOptionsForm *f = open();
        EXPECT_EQ(f->cb1HourLessons->isVisible(), QLatin1String(login) == QLatin1String("qdm")) << login;
        EXPECT_TRUE(f->cb1HourLessons->isChecked());
        // Code can change the hidden box where a user could not; the stored "0" proves that the
        // save ignores its visibility.
        f->cb1HourLessons->setChecked(false);
        EXPECT_EQ(boxes([&] { f->OkButton->click(); }), QStringList());
        EXPECT_EQ(stored(QStringLiteral("Is_lesson_pair")), QStringLiteral("0")) << login;
    }
}

TEST_F(OptionsForm, AProtectionCheckIsStoredOnlyForAKeyOfThisWorkstation)
{
    TRegistry reg(xp::RootCurrentUser);
    // The second argument creates the key if it is absent, so the first path below exists for the
    // current user.
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Qova\\Guard"), true));
    reg.WriteString(QStringLiteral("Installed"), QStringLiteral("1"));
    struct Case
    {
        const char *Path;
        const char *Stored;
    };
    // Both rounds check the boxes and differ in the path alone: the existing key keeps the check
    // as "1", the absent one turns it into "0".
    const Case cases[] = {{"HKEY_CURRENT_USER\\Software\\Qova\\Guard", "1"}, {"HKEY_CURRENT_USER\\Software\\Qova\\Absent", "0"}};
    put(QStringLiteral("class_journal_style"), QStringLiteral("Новый"));
    put(QStringLiteral("GOU_Name"), QStringLiteral("Академия"));
    for (const Case &c : cases) {
        TxpOptionsForm *f = open();
        f->cbHardwareSecurity->setChecked(true);
        f->cbHardwareSecurityPath->setText(QString::fromUtf8(c.Path));
        f->cbAntiVirusSecurity->setChecked(true);
        f->cbAntiVirusSecurityPath->setText(QString::fromUtf8(c.Path));
        EXPECT_EQ(boxes([&] { f->OkButton->click(); }), QStringList());
        EXPECT_EQ(stored(QStringLiteral("HWSecurity")), QString::fromUtf8(c.Stored)) << c.Path;
        EXPECT_EQ(stored(QStringLiteral("AVSecurity")), QString::fromUtf8(c.Stored)) << c.Path;
        // The path itself is stored in both cases, with backquotes in place of the backslashes.
        EXPECT_EQ(stored(QStringLiteral("AVSecurityPath")), QString::fromUtf8(c.Path).replace(u'\\', u'`'));
    }
}

TEST_F(OptionsForm, ReadOnlyDisablesTheEditorsAndWhatWrites)
{
    // Changed before the form is opened, so that the form is built with the right to read only.
    m_access.Fallback = QStringLiteral("Чтение");
    // Without a stored file name the download button would be disabled for another reason than the
    // access right.
    put(QStringLiteral("Admission_Rules"), QStringLiteral("rules.pdf"));
    TxpOptionsForm *f = open();
    EXPECT_TRUE(f->ReadOnly);
    EXPECT_FALSE(f->EdtShortName->isEnabled());
    EXPECT_FALSE(f->GOUNameEdit->isEnabled());
    EXPECT_FALSE(f->edtMaxFileSize->isEnabled());
    EXPECT_FALSE(f->EducEndDate->isEnabled());
    EXPECT_FALSE(f->edtMilType2->isEnabled());
    EXPECT_FALSE(f->DirectorsScroll->isEnabled());
    // These two stay usable, but with OkButton disabled a change in them cannot be saved.
    EXPECT_TRUE(f->cbHideClosed->isEnabled());
    EXPECT_TRUE(f->edtLanguage->isEnabled());
    EXPECT_FALSE(f->OkButton->isEnabled());
    EXPECT_FALSE(f->Btn_GOU_Name_Flex->isEnabled());
    EXPECT_FALSE(f->btnUploadRulesPDF->isEnabled());
    EXPECT_FALSE(f->btnDeleteRulesPDF->isEnabled());
    EXPECT_TRUE(f->btnDownloadRulesPDF->isEnabled());
    EXPECT_TRUE(f->CancelButton->isEnabled());
    // value(0) gives an empty text when nothing was asked, so the check fails instead of reading
    // past the end.
    EXPECT_EQ(m_access.Asked.value(0), QStringLiteral("Настройка/Общие настройки"));
}

TEST_F(OptionsForm, TheChecksOfTheSaveComeInOrderAndNothingIsWritten)
{
    // Name and style are valid, so the changed field of a case is the sole reason for its refusal.
    put(QStringLiteral("GOU_Name"), QStringLiteral("Академия"));
    put(QStringLiteral("class_journal_style"), QStringLiteral("Новый"));
    // The row is removed so that a short name typed below can appear in the table only through a
    // save.
    sql(QStringLiteral("DELETE FROM options WHERE name = 'GOU_Short'"));
    struct Case
    {
        std::function<void(TxpOptionsForm *)> Change;
        const char *Box;
        const char *Tab;
    };
    // "11o" ends in a letter, and 31.02.2020 is no day of the calendar; both can be typed and must
    // be caught by the save.
    const Case cases[] = {
        {[](TxpOptionsForm *f) { f->edtPOP3Port->setText(QStringLiteral("11o")); }, "Неправильно задан порт почтового сервера.",
         "Экспорт в конс. базу"},
        {[](TxpOptionsForm *f) { f->edtSMTPPort->setText(QStringLiteral("x")); }, "Неправильно задан порт почтового сервера.",
         "Экспорт в конс. базу"},
        {[](TxpOptionsForm *f) { f->GOUNameEdit->setPlainText(QStringLiteral("Новая академия")); },
         "При изменении полного наименования необходимо отредактировать падежные Формы.", "Другие настройки"},
        {[](TxpOptionsForm *f) { f->EducEndDate->setText(QStringLiteral("31.02.2020")); }, "Задайте корректную дату", "Главная"},
    };
    for (const Case &c : cases) {
        TxpOptionsForm *f = open();
        f->EdtShortName->setText(QStringLiteral("НА"));
        // Starting from the last tab shows that the save turns to the tab of the wrong field. For
        // the changed name that is this same tab.
        f->PageControl->setCurrentIndex(7);
        c.Change(f);
        EXPECT_EQ(boxes([&] { f->OkButton->click(); }, {QStringLiteral("Ок")}), QStringList{QString::fromUtf8(c.Box)});
        EXPECT_EQ(f->PageControl->tabText(f->PageControl->currentIndex()), QString::fromUtf8(c.Tab)) << c.Box;
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(stored(QStringLiteral("GOU_Short")), QStringLiteral("<none>")) << c.Box;
    }
    // The cases dialog opened before the change does not count.
    TxpOptionsForm *f = open();
    {
        ModalDriver driver;
        driver.press(QStringLiteral("OK"));
        f->Btn_GOU_Name_FlexClick();
    }
    // The dialog was confirmed for the old name, so the new one needs it again, although OK was
    // pressed.
    f->GOUNameEdit->setPlainText(QStringLiteral("Новая академия"));
    EXPECT_EQ(boxes([&] { f->OkButton->click(); }, {QStringLiteral("Ок")}),
              QStringList{QStringLiteral("При изменении полного наименования необходимо отредактировать падежные Формы.")});
    // Opened after it, closed either way, it does.
    nameAndCases(f, QStringLiteral("Новая академия"));
    EXPECT_TRUE(f->CasesEdited());
    EXPECT_EQ(boxes([&] { f->OkButton->click(); }), QStringList());
    EXPECT_EQ(stored(QStringLiteral("GOU_Name")), QStringLiteral("Новая академия"));
}

TEST_F(OptionsForm, EditingDoneChecksKeepTheValueAndFocusTheEditor)
{
    struct Case
    {
        // Pointers to members let one table serve three editors, each paired with its own check.
        QLineEdit *TxpOptionsForm::*Edit;
        bool (TxpOptionsForm::*Check)();
        const char *Text;
        const char *Box;
    };
    // The editors treat an empty text differently: FxCountEdit refuses it, ScheduleMaxMoveEdit
    // takes it as not set. For edtScheduleBeforeExam 10 is the last accepted value and 11 is
    // refused.
    const Case cases[] = {
        {&TxpOptionsForm::FxCountEdit, &TxpOptionsForm::FxCountEditEditingDone, "", "Неверное значение"},
        {&TxpOptionsForm::FxCountEdit, &TxpOptionsForm::FxCountEditEditingDone, "-1", "Значение должно быть не меньше нуля"},
        {&TxpOptionsForm::FxCountEdit, &TxpOptionsForm::FxCountEditEditingDone, "100", ""},
        {&TxpOptionsForm::ScheduleMaxMoveEdit, &TxpOptionsForm::ScheduleMaxMoveEditEditingDone, "", ""},
        {&TxpOptionsForm::ScheduleMaxMoveEdit, &TxpOptionsForm::ScheduleMaxMoveEditEditingDone, "a", "Неверное значение"},
        {&TxpOptionsForm::ScheduleMaxMoveEdit, &TxpOptionsForm::ScheduleMaxMoveEditEditingDone, "-3",
         "Значение должно быть не меньше нуля или не задано"},
        {&TxpOptionsForm::edtScheduleBeforeExam, &TxpOptionsForm::edtScheduleBeforeExamEditingDone, "11",
         "Значение должно быть от 0 до 10 или не задано"},
        {&TxpOptionsForm::edtScheduleBeforeExam, &TxpOptionsForm::edtScheduleBeforeExamEditingDone, "10", ""},
    };
    TxpOptionsForm *f = open();
    for (const Case &c : cases) {
        // Starts on another tab, so that the move to tab 0 after a refusal can be seen.
        f->PageControl->setCurrentIndex(6);
        QLineEdit *edit = f->*c.Edit;
        edit->setText(QString::fromUtf8(c.Text));
        bool passed = false;
        // An empty box text means that the value passes. No answer is queued then, because an
        // unused one would fail inside boxes.
        const QStringList expected = *c.Box ? QStringList{QString::fromUtf8(c.Box)} : QStringList();
        EXPECT_EQ(boxes([&] { passed = (f->*c.Check)(); }, expected.isEmpty() ? QStringList() : QStringList{QStringLiteral("Ок")}),
                  expected)
            << c.Text;
        EXPECT_EQ(passed, expected.isEmpty()) << c.Text;
        // A refused text is left for the user to correct, not cleared or replaced.
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.Text));
        if (!passed) {
            EXPECT_EQ(f->PageControl->currentIndex(), 0);
            // The form's focusWidget names the child that was given the focus even if the window
            // is not active, which hasFocus would not.
            EXPECT_EQ(f->focusWidget(), edit);
        }
    }
}

TEST_F(OptionsForm, DirectorPanelsNameTheHolderOrSayWhy)
{
    // Changed from base64 to hexadecimal, the form that decode in the statement below expects.
    const QString photo = QString::fromLatin1(
        QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==").toHex());
    // Position 98801 has one holder with a photo, 98802 has two holders, and 98803 has a staff row
    // without a person.
    sql(QStringLiteral("INSERT INTO positions (pid, name) VALUES (98801, 'Начальник академии'), (98802, 'Заместитель по тылу'), "
                       "(98803, 'Советник');"
                       "INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (98811, 'Громов', 'Игорь', 'Петрович'), "
                       "(98812, 'Лебедев', 'Олег', 'Ильич'), (98813, 'Рыбин', 'Юрий', 'Юрьевич');"
                       "INSERT INTO xp_personal_file (mid, workstatus, photo) VALUES (98811, 'Работает', decode('%1', 'hex')), "
                       "(98812, 'Работает', NULL), (98813, 'Работает', NULL);"
                       "INSERT INTO struct_divisions (sdid, divisionname, status, f_owner) VALUES (98821, 'Тыл', 0, 0);"
                       "INSERT INTO division_personnel (sdid, positionid, mid, rate) VALUES (98821, 98801, 98811, 100), "
                       "(98821, 98802, 98812, 100), (98821, 98802, 98813, 100), (98821, 98803, NULL, 100);")
            .arg(photo));
    // The option of a panel holds the id of a position; the person is found through
    // division_personnel.
    put(QStringLiteral("position"), QStringLiteral("98801"));
    put(QStringLiteral("Zam4"), QStringLiteral("98802"));
    put(QStringLiteral("Zam1"), QStringLiteral("98803"));
    TxpOptionsForm *f = open();
    auto panel = [&](const char *Key) {
        for (const auto &d : f->Directors)
            if (d.Key == QLatin1String(Key))
                return d;
        return TxpOptionsForm::TDirectorPanel{};
    };
    EXPECT_EQ(panel("position").Name->text(), QStringLiteral("Громов Игорь Петрович"));
    EXPECT_TRUE(panel("position").Photo->HasPicture());
    // Two holders leave the panel without a single answer, so it asks for clarification and shows
    // no photo.
    EXPECT_EQ(panel("Zam4").Name->text(), QStringLiteral("Требуется уточнение"));
    EXPECT_FALSE(panel("Zam4").Photo->HasPicture());
    // A vacant position and a panel without any option read the same; the vacant one still shows
    // its position, as checked below.
    EXPECT_EQ(panel("Zam1").Name->text(), QStringLiteral("Не назначено"));
    EXPECT_EQ(panel("Zam0").Name->text(), QStringLiteral("Не назначено"));
    EXPECT_EQ(panel("Zam1").Position->currentText(), QStringLiteral("Советник"));
}

TEST_F(OptionsForm, TheCasesDialogPrefillsFromTheStoredNameAndWritesAtOnce)
{
    // Only cases 1 and 3 are stored beside the name, so the other rows of the dialog have to be
    // filled from the name.
    put(QStringLiteral("GOU_Name"), QStringLiteral("Академия связи"));
    put(QStringLiteral("GOU_Name1"), QStringLiteral("Академии связи"));
    put(QStringLiteral("GOU_Name3"), QStringLiteral("Академию связи"));
    TxpOptionsForm *f = open();
    // Typed but not saved. It must show up neither in the dialog nor in the table.
    f->GOUNameEdit->setPlainText(QStringLiteral("Несохранённое имя"));
    QStringList shown;
    ModalDriver driver;
    // The step is queued first, because the click below returns only after the dialog has closed.
    driver.then([&](QWidget *w) {
        auto *cases = qobject_cast<TFlexEditForm *>(w);
        ASSERT_TRUE(cases);
        EXPECT_EQ(cases->windowTitle(), QStringLiteral("Полное наименование образовательной организации"));
        for (int r = 0; r < 6; ++r)
            shown << cases->FlexGrid->item(r, 0)->text() + u'=' + cases->FlexGrid->item(r, 1)->text();
        // Two edits with different results: the backslash must be stored unchanged, and the blanks
        // remove the option of that case.
        cases->FlexGrid->item(2, 1)->setText(QStringLiteral("Академии\\связи"));
        cases->FlexGrid->item(3, 1)->setText(QStringLiteral("  "));
        cases->Button1->click();
    });
    f->Btn_GOU_Name_FlexClick();
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(shown, (QStringList{"Именительный=Академия связи", "Родительный=Академии связи", "Дательный=Академия связи",
                                  "Винительный=Академию связи", "Творительный=Академия связи", "Предложный=Академия связи"}));
    // The form's own OK was never pressed, so these rows were written by the dialog.
    EXPECT_EQ(stored(QStringLiteral("GOU_Name2")), QStringLiteral("Академии\\связи"));
    EXPECT_EQ(stored(QStringLiteral("GOU_Name3")), QStringLiteral("<none>"));
    // Row 5 was not edited, yet its prefilled text is stored as well.
    EXPECT_EQ(stored(QStringLiteral("GOU_Name5")), QStringLiteral("Академия связи"));
    EXPECT_EQ(stored(QStringLiteral("GOU_Name")), QStringLiteral("Академия связи"));
    EXPECT_TRUE(f->CasesEdited());
    // Enter presses "Отмена".
    TFlexEditForm cases(f, QStringLiteral("GOU_Name"));
    EXPECT_TRUE(cases.Button2->isDefault());
}

TEST_F(OptionsForm, TheAdmissionRulesGoToTheStoreAndTheirNameToTheOption)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("Правила приема 2026.PDF"));
    const QString second = dir.filePath(QStringLiteral("второй.pdf"));
    // Nothing is left of this name once the forbidden sign is removed, so the upload has to refuse
    // it.
    const QString bad = dir.filePath(QStringLiteral("#.pdf"));
    for (const QString &p : {pdf, second, bad}) {
        QFile file(p);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4 правила");
    }
    QString chosen;
    // The runner reads chosen at the moment of the click, so setting the variable before a click
    // selects the file for it.
    xp::setFileDialogRunner([&](QFileDialog &) { return chosen; });
    TxpOptionsForm *f = open();
    EXPECT_FALSE(f->btnDownloadRulesPDF->isEnabled());
    chosen = bad;
    const QStringList refusal = boxes([&] { f->btnUploadRulesPDF->click(); }, {QStringLiteral("Ок")});
    ASSERT_EQ(refusal.size(), 1);
    EXPECT_TRUE(refusal[0].startsWith(QStringLiteral("После удаления из имени файла символов #%'$!?\"* и точек")));
    EXPECT_EQ(stored(QStringLiteral("Admission_Rules")), QStringLiteral("<none>"));

    chosen = pdf;
    EXPECT_EQ(boxes([&] { f->btnUploadRulesPDF->click(); }), QStringList());
    // Taken from the editor because the store may use a changed name; the test fixes just the
    // extension with its capitals.
    const QString name = f->AdmissionRulesPDFedit->text();
    EXPECT_TRUE(name.endsWith(QStringLiteral(".PDF"))) << name.toStdString();
    EXPECT_EQ(stored(QStringLiteral("Admission_Rules")), name);
    TqdmConnection *c = dm().qdmConnection();
    EXPECT_TRUE(c->ServerFileExists(TxpOptionsForm::RulesFolder() + name));
    EXPECT_TRUE(f->btnDownloadRulesPDF->isEnabled());
    EXPECT_TRUE(f->btnDeleteRulesPDF->isEnabled());

    // A failing upload keeps the old rules and their name: a folder of the
    // store stands where the new file would go.
    const QString third = dir.filePath(QStringLiteral("третий.pdf"));
    {
        QFile file(third);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4 третий");
    }
    // The backslash separates folders, so this upload creates a folder named like the next file
    // and makes that upload fail.
    c->UploadFile(third, TxpOptionsForm::RulesFolder() + QStringLiteral("третий.pdf\\занято.txt"), false);
    chosen = third;
    {
        ModalDriver driver;
        driver.passBusyWindows();
        // The question about replacing comes before the upload, so it has to be answered for the
        // failure to be reached.
        driver.press(QStringLiteral("Да"));
        f->btnUploadRulesPDF->click();
        EXPECT_EQ(driver.pending(), 0);
    }
    EXPECT_FALSE(m_dialogs.calls().isEmpty());
    // Option, editor and stored file still agree on the old name: a failed upload must not get as
    // far as changing any of them.
    EXPECT_EQ(stored(QStringLiteral("Admission_Rules")), name);
    EXPECT_EQ(f->AdmissionRulesPDFedit->text(), name);
    EXPECT_TRUE(c->ServerFileExists(TxpOptionsForm::RulesFolder() + name));
    chosen = second;

    // A replacement removes the old file after the new one is up.
    EXPECT_EQ(boxes([&] { f->btnUploadRulesPDF->click(); }, {QStringLiteral("Да")}),
              QStringList{QStringLiteral("Заменить правила поступления новым файлом?")});
    EXPECT_EQ(stored(QStringLiteral("Admission_Rules")), QStringLiteral("второй.pdf"));
    EXPECT_FALSE(c->ServerFileExists(TxpOptionsForm::RulesFolder() + name));

    const QString local = dir.filePath(QStringLiteral("копия.pdf"));
    // Creates an empty file at the target. The download then has to ask, and the text read below
    // can only come from the store.
    QFile(local).open(QIODevice::WriteOnly);
    chosen = local;
    EXPECT_EQ(boxes([&] { f->btnDownloadRulesPDF->click(); }, {QStringLiteral("Да")}),
              QStringList{QStringLiteral("Файл существует. Перезаписать?")});
    QFile copy(local);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("%PDF-1.4 правила"));

    EXPECT_EQ(boxes([&] { f->btnDeleteRulesPDF->click(); }), QStringList());
    EXPECT_EQ(stored(QStringLiteral("Admission_Rules")), QString());
    EXPECT_FALSE(c->ServerFileExists(TxpOptionsForm::RulesFolder() + QStringLiteral("второй.pdf")));
    EXPECT_TRUE(f->AdmissionRulesPDFedit->text().isEmpty());
    EXPECT_FALSE(f->btnDownloadRulesPDF->isEnabled());
}

TEST_F(OptionsForm, MailPasswordsAreStoredOnlyProtected)
{
    put(QStringLiteral("class_journal_style"), QStringLiteral("Новый"));
    put(QStringLiteral("GOU_Name"), QStringLiteral("Академия"));
    put(QStringLiteral("ConsSMTPPassword"), QStringLiteral("старый\\пароль"));
    // Without a secret a typed password is not saved, and nothing is.
    TxpOptionsForm *f = open();
    EXPECT_EQ(f->edtPOP3Password->echoMode(), QLineEdit::Password);
    // A password stored in plain form is shown as it is, with its backslash.
    EXPECT_EQ(f->edtSMTPPassword->text(), QStringLiteral("старый\\пароль"));
    f->edtPOP3Password->setText(QStringLiteral("Секрет-1"));
    // The short name is valid by itself. Its absence from the table shows that the refused
    // password stops the whole save.
    f->EdtShortName->setText(QStringLiteral("А"));
    const QStringList refused = boxes([&] { f->OkButton->click(); }, {QStringLiteral("Ок")});
    EXPECT_EQ(refused.size(), 1);
    EXPECT_EQ(stored(QStringLiteral("GOU_Short")), QStringLiteral("<none>"));

    // The form is opened again after the key is set, and the same password can now be saved.
    qputenv("QOVA_SETTINGS_KEY", "первый ключ");
    f = open();
    f->edtPOP3Password->setText(QStringLiteral("Секрет-1"));
    EXPECT_EQ(boxes([&] { f->OkButton->click(); }), QStringList());
    const QString pop3 = stored(QStringLiteral("ConsPOP3Password"));
    const QString smtp = stored(QStringLiteral("ConsSMTPPassword"));
    EXPECT_TRUE(pop3.startsWith(QStringLiteral("enc1:")));
    // The SMTP password was not touched in the form; saving alone turned its plain form into a
    // protected one.
    EXPECT_TRUE(smtp.startsWith(QStringLiteral("enc1:")));
    EXPECT_FALSE(pop3.contains(QStringLiteral("Секрет")));
    // Searches every option, so a plain copy left under another key would be found too.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM options WHERE position('Секрет' in convert_from(value, 'UTF8')) > 0 "
                                    "OR position('пароль' in convert_from(value, 'UTF8')) > 0")),
              QStringLiteral("0"));
    f = open();
    EXPECT_EQ(f->edtPOP3Password->text(), QStringLiteral("Секрет-1"));
    EXPECT_EQ(f->edtSMTPPassword->text(), QStringLiteral("старый\\пароль"));

    // Another workstation's key: the editors stay empty and the stored forms are written back.
    qputenv("QOVA_SETTINGS_KEY", "второй ключ");
    f = open();
    EXPECT_TRUE(f->edtPOP3Password->text().isEmpty());
    // The editors are empty because the key does not fit, not because the user cleared them.
    // Saving that emptiness would destroy both passwords.
    EXPECT_EQ(boxes([&] { f->OkButton->click(); }), QStringList());
    // Equal to the earlier text character for character, so the protected form was carried over
    // and not made anew.
    EXPECT_EQ(stored(QStringLiteral("ConsPOP3Password")), pop3);
    EXPECT_EQ(stored(QStringLiteral("ConsSMTPPassword")), smtp);
}

TEST_F(OptionsForm, SmallHandlersOfTheForm)
{
    TxpOptionsForm *f = open();
    // A single word in Cyrillic letters turns the text red; the purely Latin name below brings the
    // colour back to black.
    f->EnglishName->setPlainText(QStringLiteral("Military Академия"));
    EXPECT_EQ(f->EnglishName->palette().color(QPalette::Text), QColor(Qt::red));
    f->EnglishName->setPlainText(QStringLiteral("Military Academy"));
    EXPECT_EQ(f->EnglishName->palette().color(QPalette::Text), QColor(Qt::black));

    {
        ModalDriver driver;
        driver.press(QStringLiteral("OK"));
        f->cxLabel6Click();
        ASSERT_EQ(driver.seen().size(), 1);
        EXPECT_EQ(driver.seen()[0].title, QStringLiteral("Описание полей рассылки"));
        EXPECT_EQ(driver.seen()[0].text.split(u'\n').size(), 8);
        EXPECT_TRUE(
            driver.seen()[0].text.startsWith(QStringLiteral("{LastName} - Фамилия\n{FirstName} - Имя\n{Patronimyc} - Отчество")));
    }

    sql(QStringLiteral("INSERT INTO svo_codes (id, name, shortname, razdel_code, code) VALUES "
                       "(98901, 'Войска связи', 'ВС', '300110', '1')"));
    ModalDriver picker;
    picker.passBusyWindows();
    // Stands in for the user: goes to the inserted row by its id and confirms it. It is queued
    // before the click, which waits for the picker to close.
    picker.then([](QWidget *w) {
        auto *l = qobject_cast<TxpLookupForm *>(w);
        ASSERT_TRUE(l);
        l->DataSource()->LocateID(98901);
        l->ConfirmSelection();
    });
    f->edtMilType2ButtonClick();
    // The editor shows the full name of the chosen row, not its short name or code.
    EXPECT_EQ(f->edtMilType2->Text(), QStringLiteral("Войска связи"));
}

} // namespace

namespace {

TEST_F(OptionsForm, APictureIsWrittenOnlyWhenChangedWithTheBytesOfItsFile)
{
    put(QStringLiteral("class_journal_style"), QStringLiteral("Новый"));
    put(QStringLiteral("GOU_Name"), QStringLiteral("Академия"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("герб.png"));
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    ASSERT_TRUE(image.save(file, "PNG"));
    QFile read(file);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    // Read back from the disk, so the comparison is with the bytes of the file and not with the
    // picture in memory.
    const QByteArray bytes = read.readAll();
    xp::setFileDialogRunner([&](QFileDialog &) { return file; });

    TxpOptionsForm *f = open();
    // The count without a changed picture, against which the 91 below are measured.
    EXPECT_EQ(f->SaveStatements().size(), 90);
    f->PhotoEdit->LoadFromFile();
    ASSERT_TRUE(f->PhotoEdit->Modified());
    const QStringList statements = f->SaveStatements();
    ASSERT_EQ(statements.size(), 91);
    // The picture's statement takes index 34, right after 'check_vus' at 33, and moves the later
    // ones by one. 91 statements still fit in two batches, 50 and 41.
    EXPECT_TRUE(statements[34].startsWith(QStringLiteral("UPDATE options SET value=")));
    EXPECT_EQ(TxpOptionsForm::Batches(statements).size(), 2);
    EXPECT_EQ(boxes([&] { f->OkButton->click(); }), QStringList());
    // Equal bytes show that the file is stored as chosen; a picture encoded again could look the
    // same and differ here.
    EXPECT_EQ(scalar(QStringLiteral("SELECT encode(value, 'hex') FROM options WHERE name = 'GOU_Logo'")),
              QString::fromLatin1(bytes.toHex()));

    f = open();
    EXPECT_TRUE(f->PhotoEdit->HasPicture());
    // A picture that came from the table is not a change, so opening and saving does not write it
    // again.
    EXPECT_EQ(f->SaveStatements().size(), 90);
    f->PhotoEdit->DeletePicture();
    const QStringList cleared = f->SaveStatements();
    ASSERT_EQ(cleared.size(), 91);
    EXPECT_EQ(cleared[34], QStringLiteral("DELETE FROM Options WHERE name = 'GOU_Logo';"));
    EXPECT_EQ(boxes([&] { f->OkButton->click(); }), QStringList());
    EXPECT_EQ(stored(QStringLiteral("GOU_Logo")), QStringLiteral("<none>"));
}

} // namespace
