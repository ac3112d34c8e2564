// The applicant's privileges: the grid of the page "Льготы" and the privilege
// dialog in its applicant mode, against the real database.
#include "ApplicantFixture.h"

#include "AdvGlowButton.h"
#include "ModalDriver.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "personnel/xpPrivilegeEditFormUnit.h"

namespace {

// Gives the tests a known privilege dictionary and one applicant without privileges. The helpers
// look at the same data from three sides: rows() reads the grid of the record, tick() works the
// dialog, and stored() asks the database, so a test can tell a saved privilege from one that is
// merely displayed.
class ApplicantPrivileges : public ApplicantEdit
{
protected:
    void SetUp() override
    {
        // Must come first: the statements below need what the base fixture sets up.
        ApplicantEdit::SetUp();
        // Three codes are inserted; the tests also expect a row "-" in the dialog, which is not
        // among them.
        run(QStringLiteral("DELETE FROM c_privilege; INSERT INTO c_privilege (code, name) VALUES ('01', 'Дети военнослужащих'), "
                           "('02', 'Дети-сироты'), ('03', 'Ветераны боевых действий')"));
        m_key = applicant(QStringLiteral("Романов"), 18);
    }
    // Walks the top-level nodes in display order and joins name and relative, for instance
    // "Дети-сироты/Кандидат".
    static QStringList rows(TxpApplicantEditForm *F)
    {
        QStringList r;
        for (TcxTreeListNode *n = F->PrivilegeGrid->GetFirstNode(); n; n = n->GetNextSibling())
            r << n->getValue(F->PrivilegeNameColumn->ItemIndex()).toString() + QLatin1Char('/') +
                     n->getValue(F->PrivilegeWhoColumn->ItemIndex()).toString();
        return r;
    }
    // Returns nullptr for a code the dialog lacks, so callers that use the row directly rely on
    // the code being there.
    static TcxTreeListNode *categoryRow(TxpPrivilegeEditForm *D, const QString &Code)
    {
        for (TcxTreeListNode *n = D->PrivGrid->GetFirstNode(); n; n = n->GetNextSibling())
            if (n->getValue(D->codecolumn->ItemIndex()).toString() == Code)
                return n;
        return nullptr;
    }
    // Returns void because gtest's ASSERT macros need it. A failed ASSERT leaves only this helper;
    // the calling step goes on.
    static void tick(TxpPrivilegeEditForm *D, const QString &Code)
    {
        TcxTreeListNode *n = categoryRow(D, Code);
        ASSERT_TRUE(n);
        // The handler below takes no node, so the row is focused before it runs.
        n->SetFocused();
        n->setValue(D->selcolumn->ItemIndex(), true);
        // Called directly after the value is set. This is where the other ticks are removed: with
        // 01 and then 03 ticked, only 03 remains.
        D->selcolumnPropertiesEditValueChanged();
    }
    // One string for the applicant, in the order of xp_pf_pp: "code|name|relative", separated by
    // commas. concat_ws leaves out a NULL together with its separator, and without rows string_agg
    // gives NULL, not an empty list.
    QString stored() const
    {
        return db().scalar(QStringLiteral("SELECT string_agg(concat_ws('|', privilegecode, privilegename, privilege_family), "
                                          "',' ORDER BY xp_pf_pp) FROM xp_applicant_file_privilege WHERE mid = %1")
                               .arg(m_key));
    }
    int m_key = 0;
};

TEST_F(ApplicantPrivileges, TheDialogStoresOneTickedCategoryForARelative)
{
    run(QStringLiteral("INSERT INTO xp_applicant_file_privilege (mid, PrivilegeCode, PrivilegeName, Privilege_family) "
                       "VALUES (%1, '02', 'Дети-сироты', 'Кандидат')")
            .arg(m_key));
    TxpApplicantEditForm *f = record(m_key);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->PageControl->isTabVisible(f->PageControl->indexOf(f->tsPrivileges)));
    EXPECT_EQ(rows(f), QStringList{QStringLiteral("Дети-сироты/Кандидат")});
    EXPECT_TRUE(f->PrivilegeAddButton->isEnabled());
    EXPECT_TRUE(f->PrivilegeGrid->OnCallAddForm() != nullptr);

    // The steps are queued before the dialog opens, because the add call further down returns only
    // after the dialog has closed.
    xp::testing::ModalDriver d;
    QStringList warnings;
    d.then([&](QWidget *w) {
        auto *dialog = qobject_cast<TxpPrivilegeEditForm *>(w);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Новая запись"));
        EXPECT_TRUE(dialog->IsApplicant);
        EXPECT_FALSE(dialog->cxTextWhoApplicant->isHidden());
        EXPECT_TRUE(dialog->PrivilegeWhoEdit->isHidden());
        // "-" "нет" stands among the codes.
        EXPECT_TRUE(categoryRow(dialog, QStringLiteral("-")));
        tick(dialog, QStringLiteral("01"));
        // The second tick replaces the first: one record holds one category, so 01 must be off
        // again.
        tick(dialog, QStringLiteral("03"));
        EXPECT_FALSE(categoryRow(dialog, QStringLiteral("01"))->getValue(dialog->selcolumn->ItemIndex()).toBool());
        // Typed with spaces around it; the database must receive "Мать" without them.
        dialog->cxTextWhoApplicant->setEditText(QStringLiteral("  Мать "));
        dialog->SaveButton->click();
    });
    f->PrivilegeAddButtonClick();
    // The privilege that was there before is unchanged, and the new one has been added after it,
    // not in its place.
    EXPECT_EQ(stored(), QStringLiteral("02|Дети-сироты|Кандидат,03|Ветераны боевых действий|Мать"));
    EXPECT_EQ(rows(f), (QStringList{QStringLiteral("Дети-сироты/Кандидат"), QStringLiteral("Ветераны боевых действий/Мать")}));
}

TEST_F(ApplicantPrivileges, TheDialogRefusesNoCategoryAndNoRelative)
{
    TxpApplicantEditForm *f = record(m_key);
    ASSERT_TRUE(f);
    xp::testing::ModalDriver d;
    // Three attempts in one dialog: nothing chosen, then a category with a blank relative, then
    // both. After each message the same dialog must still be open for the next step.
    d.then([](QWidget *w) {
        auto *dialog = qobject_cast<TxpPrivilegeEditForm *>(w);
        dialog->SaveButton->click();
    });
    d.press(QStringLiteral("Ок"));
    d.then([](QWidget *w) {
        auto *dialog = qobject_cast<TxpPrivilegeEditForm *>(w);
        tick(dialog, QStringLiteral("-"));
        // Spaces alone count as no relative.
        dialog->cxTextWhoApplicant->setEditText(QStringLiteral("   "));
        dialog->SaveButton->click();
    });
    d.press(QStringLiteral("Ок"));
    d.then([](QWidget *w) {
        auto *dialog = qobject_cast<TxpPrivilegeEditForm *>(w);
        // A relative typed by hand that the list lacks is accepted.
        dialog->cxTextWhoApplicant->setEditText(QStringLiteral("Тётя"));
        dialog->SaveButton->click();
    });
    f->PrivilegeAddButtonClick();
    // The dialog is entry 0 and the two messages are entries 1 and 2; coming back to the dialog
    // does not count again.
    ASSERT_EQ(d.seen().size(), 3);
    EXPECT_EQ(d.seen().at(1).text, QStringLiteral("Укажите льготу."));
    EXPECT_EQ(d.seen().at(2).text, QStringLiteral("Укажите на кого льгота."));
    // "-" is a category like the others and is stored with its name, and the two refused attempts
    // have left no rows.
    EXPECT_EQ(stored(), QStringLiteral("-|нет|Тётя"));
}

TEST_F(ApplicantPrivileges, EditingReloadsTheGridAndDeletingActsAtOnce)
{
    run(QStringLiteral("INSERT INTO xp_applicant_file_privilege (mid, PrivilegeCode, PrivilegeName, Privilege_family) "
                       "VALUES (%1, '01', 'Дети военнослужащих', 'Отец')")
            .arg(m_key));
    TxpApplicantEditForm *f = record(m_key);
    ASSERT_TRUE(f);
    // The edit command works on the focused row, so the dialog must open with code 01 ticked and
    // "Отец" filled in.
    f->PrivilegeGrid->GetFirstNode()->SetFocused();
    {
        // Cancelled: the grid shows what is stored, here a row added meanwhile.
        xp::testing::ModalDriver d;
        d.then([this](QWidget *w) {
            auto *dialog = qobject_cast<TxpPrivilegeEditForm *>(w);
            ASSERT_TRUE(dialog);
            EXPECT_TRUE(categoryRow(dialog, QStringLiteral("01"))->getValue(dialog->selcolumn->ItemIndex()).toBool());
            EXPECT_EQ(dialog->cxTextWhoApplicant->currentText(), QStringLiteral("Отец"));
            // Written straight to the table while the dialog is open. The record can show this row
            // only if it reloads the grid even after Cancel.
            run(QStringLiteral("INSERT INTO xp_applicant_file_privilege (mid, PrivilegeCode, PrivilegeName, "
                               "Privilege_family) VALUES (%1, '02', 'Дети-сироты', 'Кандидат')")
                    .arg(m_key));
            dialog->CancelButton->click();
        });
        f->PrivilegeEditButtonClick();
    }
    EXPECT_EQ(rows(f), (QStringList{QStringLiteral("Дети военнослужащих/Отец"), QStringLiteral("Дети-сироты/Кандидат")}));
    // Deleted at once; closing the applicant unsaved keeps it deleted.
    f->PrivilegeGrid->GetFirstNode()->SetFocused();
    // The answer "Нет" must leave both rows; the same question with "Да" then removes the focused
    // first one.
    EXPECT_EQ(boxes([&] { f->PrivilegeDeleteButtonClick(); }, {QStringLiteral("Нет")}),
              QStringList{QStringLiteral("Удалить запись?")});
    EXPECT_EQ(rows(f).size(), 2);
    EXPECT_EQ(boxes([&] { f->PrivilegeDeleteButtonClick(); }, {QStringLiteral("Да")}),
              QStringList{QStringLiteral("Удалить запись?")});
    EXPECT_EQ(rows(f), QStringList{QStringLiteral("Дети-сироты/Кандидат")});
    // Keeps the close from asking about unsaved changes.
    f->CloseWithoutQuestion = true;
    f->close();
    // Releases the record, so "f" must not be used below. The last check then reads the database
    // alone: the delete did not wait for the applicant to be saved.
    m_ref.reset();
    EXPECT_EQ(stored(), QStringLiteral("02|Дети-сироты|Кандидат"));
}

TEST_F(ApplicantPrivileges, AReadOnlyRecordOffersNoPrivilegeCommands)
{
    // Ties the section "Кандидаты" to the applicant table, so that the levels set below apply to
    // the record.
    run(QStringLiteral("UPDATE xp_access_rasdel SET tablename = 'xp_applicant' WHERE parent = 2 AND name = 'Кандидаты'"));
    m_access.Levels.insert(QStringLiteral("Кандидаты"), QStringLiteral("Чтение"));
    // Denied as well, so that the administrator section cannot give back what the reading level
    // takes away.
    m_access.Levels.insert(QStringLiteral("Кандидаты. Администратор"), QStringLiteral("Нет"));
    TxpApplicantEditForm *f = record(m_key);
    ASSERT_TRUE(f);
    for (TAdvGlowButton *b : {f->PrivilegeAddButton, f->PrivilegeEditButton, f->PrivilegeDeleteButton})
        EXPECT_FALSE(b->isEnabled());
    // The grid has its own callbacks for adding and editing, set in a writable record. Disabling
    // the buttons alone would leave that way open, so both must be empty here.
    EXPECT_FALSE(f->PrivilegeGrid->OnCallAddForm());
    EXPECT_FALSE(f->PrivilegeGrid->OnCallEditForm());
    EXPECT_FALSE(f->LangAddButton->isEnabled());
}

} // namespace
