// The rights of the staff personal file against the real data service: the
// form-wide level with the administrator's division rule, the tab rights,
// the record labels, the password and card buttons, and the view of one's
// own file that the main window asks for.
#include "Kadry2FormFixture.h"
#include "ModalDriver.h"
#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "FakeAccess.h"
#include "Field.h"
#include "ModuleContract.h"
#include "TestModuleShell.h"
#include "cxDBControls.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpEditFormUnit.h"
#include "xpFilesFrameUnit.h"
#include "xpKadry2EditFormUnit.h"
#include "xpRoleAccessUnit.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>

#include <functional>
#include <memory>
#include <vector>


namespace {

// 9341 works in division 9991 beside the user 9349; 9342 in division 9992.
// 9341's file was made by 9349 and last changed by 9342 (whose patronymic
// is padded); 9343's file was changed by nobody known.
const char *const AccessFixture =
    "insert into people (mid, lastname, firstname, patronymic, login, password, haspatronymic) values"
    " (9341, 'Волков', 'Артём', 'Сергеевич', 'volkov', 'old', 1),"
    " (9342, 'Жукова', 'Ирина', 'Олеговна  ', 'zhukova', 'old', 1),"
    " (9343, 'Зуев', 'Олег', 'Петрович', 'zuev', 'old', 1),"
    " (9349, 'Сидоров', 'Олег', 'Ильич', 'sidorov', 'old', 1);"
    "insert into teachers (mid, cid) values (9341, -1), (9342, -1), (9343, -1), (9349, -1);"
    "insert into xp_personal_file (xp_pf_id, mid, workstatus, sex, birthday, category_stat, whocreate_mid,"
    " whencreate, whochange_mid, whenchange) values"
    " (9441, 9341, 'Работает', 'мужской', '1980-04-12', 'Преподавательский состав', 9349, '2024-02-03 10:20:30',"
    " 9342, '2025-03-04 11:22:33'),"
    " (9442, 9342, 'Работает', 'женский', '1985-01-01', 'Иной персонал', null, null, null, null),"
    " (9443, 9343, 'Работает', 'мужской', '1975-05-05', 'Иной персонал', null, null, null, '2025-06-07 08:09:10'),"
    " (9449, 9349, 'Работает', 'мужской', '1970-07-07', 'Руководящий состав', null, null, null, null);"
    "insert into positions (pid, name) values (9541, 'Преподаватель');"
    "insert into division_personnel (sdid, positionid, mid, rate) values (9991, 9541, 9341, 100),"
    " (9991, 9541, 9349, 100), (9992, 9541, 9342, 100);";

// Base of the three parameterised suites and the plain tests here. It hands the fixture's SQL and
// person 9349, the user whose rights are tested, to Kadry2FormTest. A test that sets rights does
// so before it opens a file, because the expectations describe the form as it stands right after
// opening.
class Kadry2Access : public Kadry2FormTest
{
protected:
    Kadry2Access() : Kadry2FormTest(AccessFixture, 9349) {}
    // Replaces the whole map, so levels set earlier in the same test are gone and a name left out
    // has no entry at all.
    void rights(const QHash<QString, QString> &Levels) { m_access.Levels = Levels; }
    // Asks the tab bar and not the page, because a page that is not the current one is hidden
    // anyway. A page that is not in the control gets index -1, which counts as not shown.
    static bool tabShown(TxpKadry2EditForm *f, QWidget *Tab)
    {
        return f->PageControl->isTabVisible(f->PageControl->indexOf(Tab));
    }
    // The editors on Page that can still be used.
    static QStringList enabledEditors(QWidget *Page)
    {
        QStringList out;
        // The search goes through all depths, and isEnabled is false as soon as one ancestor is
        // disabled, so a disabled page yields an empty list. Editors without an object name are
        // left out, since a failed check prints the names.
        for (QWidget *w : Page->findChildren<QWidget *>())
            if ((qobject_cast<QLineEdit *>(w) || w->inherits("TRxDBLookupCombo")) && w->isEnabled()
                && !w->objectName().isEmpty())
                out << w->objectName();
        return out;
    }

};

// One opening of a file under two levels, with the expected outcome. The label becomes the end of
// the test's name, so it must be unique and made of letters, digits or underscores.
struct LevelCase
{
    const char *label;
    const char *admin;
    const char *section;
    qint32 file;
    // Stands for three things at once: the form's flag, the table's flag and a hidden save button.
    bool readOnly;
};

class Kadry2Levels : public Kadry2Access, public ::testing::WithParamInterface<LevelCase>
{
};

// Sets the administrator's level and the section's level together, then opens the file, so each
// case shows which of the two wins.
TEST_P(Kadry2Levels, TheAdministratorLevelAndTheDivisionDecideTheFormWideLevel)
{
    const LevelCase &c = GetParam();
    rights({{QStringLiteral("Постоянный состав"), QString::fromUtf8(c.section)},
            {QStringLiteral("Постоянный состав. Администратор"), QString::fromUtf8(c.admin)}});
    TxpKadry2EditForm *f = open(c.file);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->ReadOnly, c.readOnly);
    EXPECT_EQ(f->Table->ReadOnly, c.readOnly);
    // The button is hidden and not just disabled, so a read-only form offers no save at all.
    EXPECT_EQ(f->SaveButton->isVisible(), !c.readOnly);
    // A read-only form must not have begun an edit or insert while loading. For an editable form
    // the state is left open.
    if (c.readOnly)
        EXPECT_EQ(f->Table->State(), dsBrowse);
}

// The first two cases differ only in the file. File 9442 belongs to 9342 in division 9992, so the
// user from 9991 only reads it despite a full section right; 9441 belongs to 9341 in 9991 and can
// be edited. A full administrator can edit even with a reading section. With "Нет", or a text that
// is no known level, the section right decides.
INSTANTIATE_TEST_SUITE_P(
    Cases, Kadry2Levels,
    ::testing::Values(LevelCase{"readingAdminOtherDivision", "Чтение", "Полный", 9442, true},
                      LevelCase{"readingAdminSameDivision", "Чтение", "Полный", 9441, false},
                      LevelCase{"lettersOfAnyCase", "чТЕНИЕ", "ПОЛНЫЙ", 9441, false},
                      LevelCase{"readingAdminReadingSection", "Чтение", "Чтение", 9441, true},
                      LevelCase{"noAdminFullSection", "Нет", "Полный", 9442, false},
                      LevelCase{"fullAdminReadingSection", "Полный", "Чтение", 9442, false},
                      LevelCase{"noAdminReadingSection", "Нет", "Чтение", 9442, true},
                      LevelCase{"unknownTexts", "Администратор", "Полный", 9442, false}),
    [](const auto &info) { return std::string(info.param.label); });

// The form-wide right is not in the map and the form stays editable, so whatever is hidden or
// disabled here comes from the tab rights.
TEST_F(Kadry2Access, TabRightsHideDisableOrLeaveTheirTabs)
{
    rights({{QStringLiteral("Постоянный состав. Документы"), QStringLiteral("Чтение")},
            {QStringLiteral("Постоянный состав. Главная"), QStringLiteral("чтение")},
            {QStringLiteral("Постоянный состав. Награды"), QStringLiteral("Нет")},
            {QStringLiteral("Постоянный состав. Биография"), QStringLiteral("Запрещено")},
            {QStringLiteral("Постоянный состав. Сканы документов"), QStringLiteral("Чтение")},
            {QStringLiteral("Постоянный состав. Общий стаж"), QStringLiteral("Чтение")}});
    TxpKadry2EditForm *f = open(9441);
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->ReadOnly);
    EXPECT_FALSE(tabShown(f, f->CertificationPage));
    EXPECT_FALSE(tabShown(f, f->AwardsPage));
    // "Запрещено" hides its tab just as "Нет" does, while "Чтение" in either letter case leaves
    // the tab in place.
    EXPECT_FALSE(tabShown(f, f->BiographyPage));
    EXPECT_TRUE(tabShown(f, f->DocPage));
    EXPECT_TRUE(tabShown(f, f->EduOsnPage));
    // Reading: the editors go, the main tab's scroll box stays usable.
    EXPECT_TRUE(enabledEditors(f->DocPage).isEmpty()) << enabledEditors(f->DocPage).join(u',').toStdString();
    EXPECT_TRUE(enabledEditors(f->MainPage).isEmpty()) << enabledEditors(f->MainPage).join(u',').toStdString();
    // A disabled scroll box would disable its scroll bars and all its children, and the lower part
    // of the tab could not be reached. The editors inside therefore have to be disabled without
    // touching the box.
    EXPECT_TRUE(f->ScrollBox1->isEnabled());
    EXPECT_TRUE(f->ScrollBox1->verticalScrollBar()->isEnabled());
    // No right names this tab. It also proves that enabledEditors finds something on an untouched
    // page, so the empty lists above mean disabled editors.
    EXPECT_FALSE(enabledEditors(f->tbAdditional).isEmpty());
    // The scans: only the files frame turns read-only.
    EXPECT_TRUE(f->FilesFrame->ReadOnly());
    // The frame itself must stay enabled, since disabling it would also take away the viewing that
    // a reading right leaves.
    EXPECT_TRUE(f->FilesFrame->isEnabled());
}

// Opens three files in turn: one with both people known, one with only a time of change, and one
// under key 0.
TEST_F(Kadry2Access, TheLabelsNameWhoMadeAndChangedTheRecord)
{
    TxpKadry2EditForm *f = open(9441);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->WhoCreateLabel->text(), QStringLiteral("Создал: Сидоров Олег Ильич, 03.02.2024 10:20:30"));
    // The patronymic is stored with two trailing spaces, yet the comma follows it directly, so the
    // name parts are trimmed before they are joined. The date is turned round to day first:
    // 2025-03-04 becomes 04.03.2025.
    EXPECT_EQ(f->WhoChangeLabel->text(), QStringLiteral("Изменил: Жукова Ирина Олеговна, 04.03.2025 11:22:33"));
    TxpKadry2EditForm *g = open(9443);
    ASSERT_TRUE(g);
    // With no person known, the word "Изменил" and the name drop out together, and the separator
    // and the time remain.
    EXPECT_EQ(g->WhoChangeLabel->text(), QStringLiteral(", 07.06.2025 08:09:10"));
    // Neither a creator nor a creation time is stored for this file, so the text is empty.
    EXPECT_EQ(g->WhoCreateLabel->text(), QString());
    // No file of the fixture has key 0. The form still opens, and it hides both labels where file
    // 9443 only had an empty text.
    TxpKadry2EditForm *n = open(0);
    ASSERT_TRUE(n);
    EXPECT_FALSE(n->WhoChangeLabel->isVisible());
    EXPECT_FALSE(n->WhoCreateLabel->isVisible());
}

// Levels for three rights and the file to open. The label ends the test's name, as in LevelCase.
struct ButtonCase
{
    const char *label;
    const char *anyPassword;
    const char *ownPassword;
    const char *cards;
    qint32 file;
    // Expected for both visibility and the enabled state, so a button that is shown but disabled
    // fails the case.
    bool passwordShown;
    // One value for the card number, the read button and the two PEK editors, which must switch
    // together.
    bool cardsEnabled;
};

class Kadry2Buttons : public Kadry2Access, public ::testing::WithParamInterface<ButtonCase>
{
};

// Only these three rights are in the map, so the differences between the cases come from them and
// from whose file is opened.
TEST_P(Kadry2Buttons, ThePasswordAndCardControlsFollowTheirRights)
{
    const ButtonCase &c = GetParam();
    rights({{QStringLiteral("Изменение паролей преподавателей"), QString::fromUtf8(c.anyPassword)},
            {QStringLiteral("Изменить пароль"), QString::fromUtf8(c.ownPassword)},
            {QStringLiteral("Привязка RFID-меток"), QString::fromUtf8(c.cards)}});
    TxpKadry2EditForm *f = open(c.file);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->ChangePasswordButton->isVisible(), c.passwordShown);
    EXPECT_EQ(f->ChangePasswordButton->isEnabled(), c.passwordShown);
    EXPECT_EQ(f->RFIDIDEdit->isEnabled(), c.cardsEnabled);
    EXPECT_EQ(f->btGetDataFromCard->isEnabled(), c.cardsEnabled);
    EXPECT_EQ(f->PEKOffEdit->isEnabled(), c.cardsEnabled);
    EXPECT_EQ(f->PEKBlockEdit->isEnabled(), c.cardsEnabled);
}

// File 9449 is the user's own (9349), so a full "Изменить пароль" is enough there; the same level
// on 9441, the file of 9341, shows nothing. For another's file the right to change teachers'
// passwords is needed. "Чтение" grants neither the password nor the cards, and a lower-case
// "полный" counts as full.
INSTANTIATE_TEST_SUITE_P(
    Cases, Kadry2Buttons,
    ::testing::Values(ButtonCase{"ownFileOwnRight", "Нет", "Полный", "Полный", 9449, true, true},
                      ButtonCase{"otherFileOwnRight", "Нет", "Полный", "Чтение", 9441, false, false},
                      ButtonCase{"otherFileAnyRight", "Полный", "Нет", "Нет", 9441, true, false},
                      ButtonCase{"ownFileReadingOnly", "Чтение", "Чтение", "полный", 9449, false, true}),
    [](const auto &info) { return std::string(info.param.label); });

// Levels for the portfolio, its report and the whole section, with the expected state of the list
// and its two buttons.
struct PortfolioCase
{
    const char *label;
    const char *portfolio;
    const char *report;
    const char *section;
    bool grid;
    bool edit;
    bool print;
    // Checked apart from the enabled state, because a reading right keeps the button usable and
    // only changes its caption.
    const char *editCaption;
};

class Kadry2Portfolio : public Kadry2Access, public ::testing::WithParamInterface<PortfolioCase>
{
};

// The administrator's level is fixed at "Нет" so that the section right alone decides whether the
// form is read-only.
TEST_P(Kadry2Portfolio, ThePortfolioRightsDecideItsListAndButtons)
{
    const PortfolioCase &c = GetParam();
    rights({{QStringLiteral("Постоянный состав"), QString::fromUtf8(c.section)},
            {QStringLiteral("Постоянный состав. Администратор"), QStringLiteral("Нет")},
            {QStringLiteral("Переменный состав. Портфолио"), QString::fromUtf8(c.portfolio)},
            {QStringLiteral("Портфолио"), QString::fromUtf8(c.report)}});
    TxpKadry2EditForm *f = open(9441);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->GridPortfolio->isEnabled(), c.grid);
    EXPECT_EQ(f->btnPortfolioEdit->isEnabled(), c.edit);
    EXPECT_EQ(f->btnPortfolioPrint->isEnabled(), c.print);
    EXPECT_EQ(f->btnPortfolioEdit->text(), QString::fromUtf8(c.editCaption));
}

// Without the portfolio right all three controls are off, even with a full report right. A missing
// report right costs only printing. A read-only form keeps the list but loses both buttons, and
// the caption stays "Изменить", since only the portfolio right at "Чтение" turns it into
// "Просмотр".
INSTANTIATE_TEST_SUITE_P(
    Cases, Kadry2Portfolio,
    ::testing::Values(PortfolioCase{"full", "Полный", "Полный", "Полный", true, true, true, "Изменить"},
                      PortfolioCase{"noPortfolio", "Нет", "Полный", "Полный", false, false, false, "Изменить"},
                      PortfolioCase{"reading", "Чтение", "Полный", "Полный", true, true, true, "Просмотр"},
                      PortfolioCase{"noReport", "Полный", "Нет", "Полный", true, true, false, "Изменить"},
                      PortfolioCase{"readOnlyForm", "Полный", "Полный", "Чтение", true, false, false, "Изменить"}),
    [](const auto &info) { return std::string(info.param.label); });

// Runs the same handler twice, first with a registry that lacks the dialog and then with one that
// has it.
TEST_F(Kadry2Access, ThePasswordButtonAsksTheRegistryForTheAdministrationDialog)
{
    TxpKadry2EditForm *f = open(9441);
    ASSERT_TRUE(f);
    {
        // Without user administration: the module-missing warning only.
        xp::testing::TestModuleShell shell(&m_modules);
        // Called directly and not through a click, so the outcome does not depend on whether the
        // rights enable the button. The handler gets no argument and has to find the shell itself;
        // the block ends the first shell before the second one is made.
        f->ChangePasswordButtonClick();
        EXPECT_TRUE(shell.Opened.isEmpty());
        // The warning may come as a message box or through the dialog service, so the texts of
        // both are gathered and searched for the form's name.
        QStringList seen;
        for (const auto &b : boxes->seen())
            seen << b.text;
        for (const auto &c : m_dialogs.calls())
            seen << c.texts.join(u'|');
        EXPECT_TRUE(seen.join(u'\n').contains(QStringLiteral("TxpChangePasswordForm"))) << seen.join(u'\n').toStdString();
    }
    xp::TModuleRegistry withDialog;
    qint32 asked = 0;
    xp::TFormEntry dialog;
    // Returning null keeps a real dialog from being built. The checks rest on what the shell
    // recorded.
    dialog.Create = [&asked](const xp::TFormRequest &r) -> QWidget * {
        asked = r.PersonId;
        return nullptr;
    };
    withDialog.RegisterForm(QStringLiteral("TxpChangePasswordForm"), dialog);
    xp::testing::TestModuleShell shell(&withDialog);
    f->ChangePasswordButtonClick();
    ASSERT_EQ(shell.Opened.size(), 1);
    EXPECT_EQ(shell.Opened.first().Name, QStringLiteral("TxpChangePasswordForm"));
    // The request carries the person's mid, 9341, and not the key of the file, 9441.
    EXPECT_EQ(shell.Opened.first().PersonId, 9341);
}

// Builds the form from a request, as a caller outside the module would, because the own-file view
// is asked for by a flag that open() does not take.
TEST_F(Kadry2Access, TheOwnFileFromTheMainWindowShowsEveryTabAndChangesNothing)
{
    // Rights that would hide and disable tabs do not apply here.
    rights({{QStringLiteral("Постоянный состав. Награды"), QStringLiteral("Нет")}});
    xp::TFormRequest request;
    request.Name = QStringLiteral("TxpKadry2EditForm");
    // The key of the user's own file: 9449 belongs to 9349.
    request.KeyValue = 9449;
    request.SelfView = true;
    boxes = std::make_unique<xp::testing::ModalDriver>();
    // The pointer owns the form until the end of the test; f below only borrows it.
    std::unique_ptr<QWidget> w(m_modules.CreateForm(request));
    auto *f = qobject_cast<TxpKadry2EditForm *>(w.get());
    ASSERT_TRUE(f);
    // Read before the form is shown: the record is already loaded when CreateForm returns.
    EXPECT_EQ(f->LastNameEdit->text(), QStringLiteral("Сидоров"));
    f->show();
    QCoreApplication::processEvents();
    // The awards tab is among these, although its right is "Нет".
    for (int i = 0; i < f->PageControl->count(); ++i)
        EXPECT_TRUE(f->PageControl->isTabVisible(i)) << i;
    EXPECT_TRUE(f->ReadOnly);
    EXPECT_TRUE(f->Table->ReadOnly);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Просмотр"));
    // Searches the whole form, so an enabled editor on any page, current or not, fails the check
    // and is named.
    EXPECT_TRUE(enabledEditors(f).isEmpty()) << enabledEditors(f).join(u',').toStdString();
    EXPECT_FALSE(f->ChangePasswordButton->isEnabled());
    EXPECT_FALSE(f->CopyDataToOldBtn->isEnabled());
    // Unlike a reading right on the scans, which leaves the frame enabled, this view disables it
    // as a whole.
    EXPECT_FALSE(f->FilesFrame->isEnabled());
    // The one control that has to work, as it is how the user leaves the view.
    EXPECT_TRUE(f->CancelButton->isEnabled());
    f->CancelButton->click();
    QCoreApplication::processEvents();
    // Still a valid read after the form has closed, because w holds the object.
    EXPECT_FALSE(f->isVisible());
}

} // namespace
