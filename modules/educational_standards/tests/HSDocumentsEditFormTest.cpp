// The record form of an institution document: the reserved key and scan
// folder of a new one, the captions by type, the validation order and texts,
// the null dates, and a licence's training directions.
#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "FakeAccess.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "PgTestDatabase.h"
#include "LookupChoice.h"
#include "QStringPrintTo.h"
#include "TreeListCells.h"
#include "TypeText.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "qdm_data_components.h"
#include "xpEditFormUnit.h"
#include "xpHSDocsAndTrainDirLinkEditFormUnit.h"
#include "xpHSDocumentsEditFormUnit.h"
#include "xpRoleAccessUnit.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTest>

#include <functional>

// Declared here by hand, so the signature has to stay in step with the definition in the module.
void registerEducationalStandardsModule(xp::TModuleRegistry &Registry);

namespace {

// A stored licence with one training direction, and a charter.
const char *const kDocumentsSql = R"SQL(
INSERT INTO preparation_structure (ps_id, education_level, name) VALUES (14701, 1, 'Специалитет');
INSERT INTO training_directions (training_direct_id, training_index, training_direct) VALUES
  (14701, '11.05.01', 'Радиоэлектронные системы');
INSERT INTO f_doc_hs (f_doc_hs, name, c_type_doc, num, date, num_seria, num_ser_n, stat, date_end) VALUES
  (14701, 'Лицензия', 1, '2417', '2016-11-01', '90Л01', '0009451', 1, NULL),
  (14702, 'Устав', 2, '112', '2015-03-15', NULL, NULL, 1, '2030-01-01');
INSERT INTO l_doc_hs_train_dir (l_doc_hs_train_dir, f_doc_hs, f_training_directions, f_preparation_structure, period) VALUES
  (14701, 14701, 14701, 14701, 5);
SELECT setval('f_doc_hs_f_doc_hs_seq', 14710);
)SQL";

} // namespace

// Each test opens the form through the registry as the program would, works its controls with
// mouse and keys, and then compares the stored row with what was entered. open() keeps hold of the
// form until TearDown; typeInto(), press() and save() stand for the user and return or check what
// appeared on the way.
class HSDocumentsEditForm : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        // The tests count on finding these rows as inserted: one of them leaves document 14702
        // without an end date, and another starts from its 2030-01-01. The sequence is set to
        // 14710, so the next key handed out is 14711.
        const QString error = db().errorOf(QString::fromUtf8(kDocumentsSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        // Cleared first so that only the forms of this module are registered when open() asks for
        // one by name.
        EditFormRegistry().Clear();
        registerEducationalStandardsModule(m_modules);
        // Only the address of a member is handed over, which is why TearDown takes it back before
        // the fixture is destroyed.
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        // The pointers turn null when a form has already been destroyed, so only the living ones
        // are closed.
        for (TxpEditForm *f : m_open)
            if (f) {
                // A form with unsaved changes would ask before closing, and no driver is left here
                // to answer.
                f->CloseWithoutQuestion = true;
                f->close();
            }
        m_refs.clear();
        // Carries out the pending deletions now, while the access service is still set, instead of
        // leaving the forms to a later event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        ModuleTest::TearDown();
    }
    // An Id of 0 opens a new record, any other the stored document with that key.
    TxpHSDocumentsEditForm *open(qint32 Id)
    {
        TxpEditFormRef ref = CreateEditForm(QStringLiteral("f_doc_hs"), QStringLiteral("f_doc_hs"), nullptr, QString(), Id);
        auto *f = qobject_cast<TxpHSDocumentsEditForm *>(ref.get());
        // EXPECT and an explicit return are used because the ASSERT macros need a function
        // returning void. The callers check for null themselves.
        EXPECT_TRUE(f);
        if (!f)
            return nullptr;
        // m_open only watches the form, m_refs holds it. Both are needed: the first to close it in
        // TearDown, the second to keep it alive until then.
        m_open.append(f);
        m_refs.push_back(std::move(ref));
        EXPECT_TRUE(f->ShowIfUnlocked());
        return f;
    }
    // The form's window active, as the user finds it: the keys and the
    // focus reach its controls.
    static void activate(QWidget *w)
    {
        w->activateWindow();
        // A failed ASSERT in a helper leaves only the helper; the test itself runs on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    // Text typed over an edit's content (an empty text clears it); Tab
    // leaves the edit, as the user does, and takes the value.
    static void typeInto(QLineEdit *Edit, const QString &Text)
    {
        ASSERT_TRUE(Edit->isVisible()) << Edit->objectName().toStdString();
        // A box answered a moment ago hands the activation back to the form.
        activate(Edit->window());
        QTest::mouseClick(Edit, Qt::LeftButton);
        // Keys sent before the edit has the focus would be lost or go elsewhere, so the wait is
        // long enough for a slow machine: up to 60 seconds.
        ASSERT_TRUE(QTest::qWaitFor([Edit] { return Edit->hasFocus(); }, 60000)) << Edit->objectName().toStdString();
        // With everything selected the typed text replaces the old one. An empty text types
        // nothing, so the selection has to be deleted by a key of its own.
        QTest::keyClick(Edit, Qt::Key_A, Qt::ControlModifier);
        if (Text.isEmpty())
            QTest::keyClick(Edit, Qt::Key_Backspace);
        else
            xp::testing::typeText(Edit, Text);
        QTest::keyClick(Edit, Qt::Key_Tab);
    }
    // The day goes in as the user types it, for example 04.05.2022 for the fourth of May.
    static void typeDate(QLineEdit *Edit, const QDate &Day) { typeInto(Edit, Day.toString(QStringLiteral("dd.MM.yyyy"))); }
    // Presses the button Caption of the form; the boxes on the way answered
    // with Presses. The texts they showed come back.
    static QStringList press(QAbstractButton *Button, const QStringList &Presses)
    {
        // The answers are queued before the click, because a modal box holds the click until it is
        // closed; after it there would be nothing left to answer.
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        for (const QString &p : Presses)
            driver.press(p);
        EXPECT_TRUE(Button->isVisible() && Button->isEnabled()) << Button->objectName().toStdString();
        QTest::mouseClick(Button, Qt::LeftButton);
        // An answer left over means that a box the test expected never came.
        EXPECT_EQ(driver.pending(), 0);
        QStringList texts;
        // Busy windows come and go on their own and are no question to the user. An entry without
        // a widget cannot be tested for that, and its text is kept.
        for (const xp::testing::ModalSeen &s : driver.seen())
            if (!s.widget || !xp::testing::ModalDriver::isBusyWindow(s.widget))
                texts << s.text;
        return texts;
    }
    // Presses "Сохранить"; the boxes on the way answered with Presses.
    static QStringList save(TxpHSDocumentsEditForm *f, const QStringList &Presses)
    {
        // Comparing the result with an empty list therefore proves that the form saved without
        // asking anything.
        return press(f->SaveButton, Presses);
    }
    // The number of direction rows the grid shows.
    static int directionRows(TxpHSDocumentsEditForm *f)
    {
        // Counts the top level only, following the siblings of the first node; an empty grid gives
        // 0.
        int rows = 0;
        for (TcxTreeListNode *n = f->DirGrid->GetFirstNode(); n; n = n->GetNextSibling())
            ++rows;
        return rows;
    }

    xp::TModuleRegistry m_modules;
    // Declared before m_refs, so it is destroyed after the forms that may ask it for rights.
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::vector<TxpEditFormRef> m_refs;
    QList<QPointer<TxpEditForm>> m_open;
};

TEST_F(HSDocumentsEditForm, ScanFoldersLeadBackToTheirDocument)
{
    // Only the folder of a document with its closing backslash gives the key. Without the
    // backslash, with a key that is no number or with another root folder the answer is 0, meaning
    // no document.
    const std::pair<const char *, int> paths[] = {
        {"HSDocuments\\5\\", 5}, {"HSDocuments\\5", 0}, {"HSDocuments\\x\\", 0}, {"edu_direct\\5\\", 0}};
    for (const auto &[path, id] : paths)
        EXPECT_EQ(TxpHSDocumentsEditForm::MatchRecordPath(QString::fromLatin1(path)), id) << path;
}

TEST_F(HSDocumentsEditForm, ANewDocumentTakesItsKeyAtOnceAndIsCheckedInOrder)
{
    TxpHSDocumentsEditForm *f = open(0);
    ASSERT_TRUE(f);
    activate(f);
    // The key is reserved: the scans uploaded now go to the saved record's folder.
    EXPECT_EQ(f->DocumentKey, 14711);
    // The form's own key and the record's field must agree, as the row is later stored under the
    // field and the scans under the key.
    EXPECT_EQ(f->Table->FieldByName(QStringLiteral("f_doc_hs"))->AsInteger(), 14711);
    // The defaults of a new document: in force and without an end, so the edit for the end date is
    // not shown.
    EXPECT_EQ(f->StatusCombo->currentText(), QStringLiteral("Действует"));
    EXPECT_TRUE(f->EndlessRadioButton->isChecked());
    EXPECT_TRUE(f->DateEndEdit->isHidden());
    // One required field: the warning while it is empty and the action that fills it.
    struct Step
    {
        const char *Field;
        std::function<void()> Enter;
        QString Warning;
    };
    // The array follows the order in which the form checks. The first step chooses a licence, and
    // that choice is what makes the series and its number required at the end.
    const Step steps[] = {
        {"c_type_doc", [f] { xp::testing::chooseInLookup(f->TypeDocName_cxDBComboBox, QStringLiteral("Лицензии")); },
         QStringLiteral("Укажите тип документа.")},
        {"name", [f] { typeInto(f->NameEdit, QStringLiteral("Лицензия на образовательную деятельность")); },
         QStringLiteral("Заполните поле \"Название\".")},
        {"num", [f] { typeInto(f->NumEdit, QStringLiteral("3001")); }, QStringLiteral("Заполните поле \"Регистрационный номер\".")},
        {"date", [f] { typeDate(f->DateEdit, QDate(2022, 5, 4)); }, QStringLiteral("Заполните поле \"Дата регистрации\".")},
        {"num_seria", [f] { typeInto(f->SeriaEdit, QStringLiteral("90Л01")); },
         QStringLiteral("Заполните поле \"Серия\".\nОно обязательно для лицензии.")},
        {"num_ser_n", [f] { typeInto(f->SerNEdit, QStringLiteral("0012345")); },
         QStringLiteral("Заполните поле \"Номер серии\".\nОно обязательно для лицензии.")},
    };
    for (const Step &s : steps) {
        // Saving comes before entering: each round shows that the fields filled so far are
        // accepted and that the next empty one is named.
        EXPECT_EQ(save(f, {QStringLiteral("Ок")}), QStringList{s.Warning}) << s.Field;
        s.Enter();
    }
    // Nothing stored while the checks refuse.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from f_doc_hs where f_doc_hs = 14711")), QStringLiteral("0"));
    // A new licence offers its directions only after a save and a reopening.
    EXPECT_FALSE(f->DirHint->isHidden());
    EXPECT_TRUE(f->DirGrid->isHidden());
    EXPECT_EQ(save(f, {}), QStringList());
    // concat_ws skips nulls, so the missing end date is turned into "~" to be visible. The 1
    // before it is the status "Действует".
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', c_type_doc, name, num, date, num_seria, num_ser_n, stat, "
                                    "coalesce(date_end::text, '~')) from f_doc_hs where f_doc_hs = 14711")),
              QStringLiteral("1|Лицензия на образовательную деятельность|3001|2022-05-04|90Л01|0012345|1|~"));
}

TEST_F(HSDocumentsEditForm, CaptionsAndRequiredFieldsFollowTheType)
{
    TxpHSDocumentsEditForm *f = open(0);
    ASSERT_TRUE(f);
    activate(f);
    // Choosing the type renames the labels at once. The warnings further down quote the new
    // captions, "Номер (регистрационный)" where a licence has "Регистрационный номер".
    xp::testing::chooseInLookup(f->TypeDocName_cxDBComboBox, QStringLiteral("Уставы"));
    EXPECT_EQ(f->NumLabel->text(), QStringLiteral("Номер (регистрационный)"));
    EXPECT_EQ(f->DateLabel->text(), QStringLiteral("Дата (регистрации)"));
    EXPECT_EQ(f->EndLabel->text(), QStringLiteral("Срок действия документа"));
    EXPECT_TRUE(f->ReasonMemo->isHidden());
    EXPECT_TRUE(f->DirHint->isHidden());
    typeInto(f->NameEdit, QStringLiteral("Устав"));
    EXPECT_EQ(save(f, {QStringLiteral("Ок")}), QStringList{QStringLiteral("Заполните поле \"Номер (регистрационный)\".")});
    typeInto(f->NumEdit, QStringLiteral("7"));
    EXPECT_EQ(save(f, {QStringLiteral("Ок")}), QStringList{QStringLiteral("Заполните поле \"Дата (регистрации)\".")});
    typeDate(f->DateEdit, QDate(2020, 1, 10));
    // Without series: accepted for a type other than the licence. An end
    // before the registration asks once; "Нет" stores nothing, "Да" saves.
    QTest::mouseClick(f->UntilRadioButton, Qt::LeftButton);
    // The edit for the end date appears only with this button chosen, and typeInto() refuses a
    // hidden edit.
    ASSERT_TRUE(f->UntilRadioButton->isChecked());
    ASSERT_TRUE(f->DateEndEdit->isVisible());
    typeDate(f->DateEndEdit, QDate(2019, 1, 1));
    // The end in 2019 is past, and a document in force would bring up the question about expiry as
    // well. A closed one leaves only the question about the order of the dates.
    xp::testing::chooseInList(f->StatusCombo, QStringLiteral("Закрыт"));
    const QString question = QStringLiteral("Дата (регистрации) документа позднее срока окончания\nдействия документа. Сохранить в "
                                            "таком виде?");
    // The aggregate always gives one row, so "-" means that nothing was stored, and a document
    // stored twice would show up as two entries.
    const QString stored = QStringLiteral("select coalesce(string_agg(concat_ws('|', c_type_doc, stat, date, date_end), ','), '-') "
                                          "from f_doc_hs where name = 'Устав' and num = '7'");
    EXPECT_EQ(save(f, {QStringLiteral("Нет")}), QStringList{question});
    EXPECT_EQ(scalar(stored), QStringLiteral("-"));
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(save(f, {QStringLiteral("Да")}), QStringList{question});
    // Type 2 is the charter, status 0 the closed one; the end before the registration is stored as
    // entered.
    EXPECT_EQ(scalar(stored), QStringLiteral("2|0|2020-01-10|2019-01-01"));
}

TEST_F(HSDocumentsEditForm, AnExpiredDocumentInForceAsksAndEndlessStoresNoEnd)
{
    TxpHSDocumentsEditForm *f = open(14702);
    ASSERT_TRUE(f);
    activate(f);
    // The stored end date 2030-01-01 is what selects this button on opening.
    EXPECT_TRUE(f->UntilRadioButton->isChecked());
    typeDate(f->DateEndEdit, QDate(2020, 1, 1));
    const QString expired =
        QStringLiteral("Статус у документа \"Действует\", хотя срок окончания\nдействия документа истек. Сохранить в таком виде?");
    const QString stored = QStringLiteral("select concat_ws('|', stat, coalesce(date_end::text, '~')) from f_doc_hs where f_doc_hs = 14702");
    EXPECT_EQ(save(f, {QStringLiteral("Нет")}), QStringList{expired});
    // After "Нет" the form has no result and stays open, so the same form can be corrected and
    // saved below.
    EXPECT_EQ(f->ModalResult(), 0);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(scalar(stored), QStringLiteral("1|2030-01-01"));
    // With the status closed the same past date is no contradiction, and the save goes through
    // without a question.
    xp::testing::chooseInList(f->StatusCombo, QStringLiteral("Закрыт"));
    EXPECT_EQ(save(f, {}), QStringList());
    EXPECT_EQ(scalar(stored), QStringLiteral("0|2020-01-01"));
    // "бессрочно" after a typed end date stores none.
    f = open(14702);
    ASSERT_TRUE(f);
    activate(f);
    // The date is typed first on purpose: the value left in the hidden edit must not reach the
    // record.
    typeDate(f->DateEndEdit, QDate(2031, 1, 1));
    QTest::mouseClick(f->EndlessRadioButton, Qt::LeftButton);
    ASSERT_TRUE(f->EndlessRadioButton->isChecked());
    EXPECT_TRUE(f->DateEndEdit->isHidden());
    EXPECT_EQ(save(f, {}), QStringList());
    EXPECT_EQ(scalar(stored), QStringLiteral("0|~"));
}

TEST_F(HSDocumentsEditForm, AClearedEndDateThatFailsStoresNothingAndTheNextSaveStoresBoth)
{
    TxpHSDocumentsEditForm *f = open(14702);
    ASSERT_TRUE(f);
    activate(f);
    // Two changes, because they are stored by different statements: the name goes with the post of
    // the record, the end date is cleared by an update after it.
    typeInto(f->NameEdit, QStringLiteral("Устав института"));
    QTest::mouseClick(f->EndlessRadioButton, Qt::LeftButton);
    ASSERT_TRUE(f->EndlessRadioButton->isChecked());
    const QString stored = QStringLiteral("select concat_ws('|', name, coalesce(date_end::text, '~')) from f_doc_hs "
                                          "where f_doc_hs = 14702");
    {
        // The post goes through; the statement that clears the end refuses.
        xp::testing::RefusingTrigger refuse(db(), QStringLiteral("f_doc_hs"), QStringLiteral("UPDATE"),
                                            QStringLiteral("срок не снят"), xp::testing::RefusingTrigger::AtStatement, 2);
        // Clicked directly and not through save(), since the error is looked up in the recorded
        // dialogs and not among the answered boxes.
        QTest::mouseClick(f->SaveButton, Qt::LeftButton);
    }
    QStringList errors;
    for (const auto &c : m_dialogs.calls())
        errors << c.texts.join(u'|');
    EXPECT_TRUE(errors.join(u'\n').contains(QStringLiteral("срок не снят"))) << errors.join(u'\n').toStdString();
    // The name had already been updated when the second statement failed. Finding the old one
    // shows that both belong to one transaction.
    EXPECT_EQ(scalar(stored), QStringLiteral("Устав|2030-01-01"));
    // The form stays unsaved with what was entered.
    EXPECT_TRUE(f->isVisible());
    // Were the form marked as saved here, the next click would have nothing to store and the
    // entered name would be lost.
    EXPECT_TRUE(f->Modified);
    EXPECT_EQ(f->Table->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("Устав института"));
    EXPECT_TRUE(f->EndlessRadioButton->isChecked());

    // The trigger went with the block above, so the same click now stores the name and the cleared
    // date together.
    QTest::mouseClick(f->SaveButton, Qt::LeftButton);
    EXPECT_EQ(scalar(stored), QStringLiteral("Устав института|~"));
}

TEST_F(HSDocumentsEditForm, AStoredLicenceListsItsDirectionsAndLocksItsTypeWhileAnyIsLinked)
{
    TxpHSDocumentsEditForm *f = open(14701);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Изменение"));
    EXPECT_FALSE(f->DirGrid->isHidden());
    EXPECT_TRUE(f->DirHint->isHidden());
    TcxTreeListNode *n = f->DirGrid->GetFirstNode();
    ASSERT_TRUE(n);
    EXPECT_EQ(n->getValue(f->EducProgLevColumn->ItemIndex()).toString(), QStringLiteral("Специалитет"));
    // The column joins the index and the name of the direction with a blank.
    EXPECT_EQ(n->getValue(f->PrepDirectColumn->ItemIndex()).toString(), QStringLiteral("11.05.01 Радиоэлектронные системы"));
    EXPECT_EQ(n->getValue(f->UsingPeriodColumn->ItemIndex()).toString(), QStringLiteral("5"));
    // Directions belong to a licence only, so the type is locked while a link exists; deleting the
    // last one below unlocks it.
    EXPECT_TRUE(f->TypeDocName_cxDBComboBox->ReadOnly());
    EXPECT_EQ(f->TypeDocName_cxDBComboBox->toolTip(), QStringLiteral("Тип документа нельзя поменять, пока задано хотя бы "));
    activate(f);
    // A row has to be focused before it can be deleted. The click also chooses the cell whose
    // background is checked next.
    ASSERT_TRUE(xp::testing::clickCell(f->DirGrid, f->PrepDirectColumn, n));
    EXPECT_TRUE(f->DirDeleteButton->isEnabled());
    // The focused cell has its own background on the screen; the other cells
    // of the row keep the grid's. It follows the focus.
    const auto background = [f, n](TcxTreeListColumn *Column) {
        // The grid is painted into an image, so the check sees the drawn colour and not a
        // property. Cell coordinates are logical and the image has device pixels: with a ratio of
        // 2, a point at 50 lies at 100.
        const QImage shot = f->DirGrid->viewport()->grab().toImage();
        const QRect r = f->DirGrid->CellRect(Column->GridCol(), n->Row());
        const qreal dpr = shot.devicePixelRatio();
        // A corner of the cell, away from its text.
        return shot.pixelColor(QPoint(int((r.right() - 3) * dpr), int((r.bottom() - 3) * dpr))).name();
    };
    // name() gives both sides the form "#rrggbb", here "#abcaef", so they compare as plain texts.
    const QString focused = QColor(171, 202, 239).name();
    EXPECT_EQ(background(f->PrepDirectColumn), focused);
    EXPECT_NE(background(f->EducProgLevColumn), focused);
    EXPECT_NE(background(f->UsingPeriodColumn), focused);
    // Moving inside the same row has to repaint both cells, the one that gains the focus and the
    // one that loses it.
    ASSERT_TRUE(xp::testing::clickCell(f->DirGrid, f->UsingPeriodColumn, n));
    EXPECT_EQ(background(f->UsingPeriodColumn), focused);
    EXPECT_NE(background(f->PrepDirectColumn), focused);
    const QString links = QStringLiteral("select count(*) from l_doc_hs_train_dir where f_doc_hs = 14701");
    // Refusing leaves the link both in the table and in the grid.
    EXPECT_EQ(press(f->DirDeleteButton, {QStringLiteral("Нет")}), QStringList{QStringLiteral("Удалить запись?")});
    EXPECT_EQ(scalar(links), QStringLiteral("1"));
    EXPECT_EQ(directionRows(f), 1);
    // The first node is fetched again here, so the step does not depend on the earlier pointer
    // still being valid.
    ASSERT_TRUE(xp::testing::clickCell(f->DirGrid, f->PrepDirectColumn, f->DirGrid->GetFirstNode()));
    EXPECT_EQ(press(f->DirDeleteButton, {QStringLiteral("Да")}), QStringList{QStringLiteral("Удалить запись?")});
    EXPECT_EQ(scalar(links), QStringLiteral("0"));
    EXPECT_EQ(f->DirGrid->GetFirstNode(), nullptr);
    EXPECT_FALSE(f->TypeDocName_cxDBComboBox->ReadOnly());
    // With the grid empty there is no row left to delete.
    EXPECT_FALSE(f->DirDeleteButton->isEnabled());
    // Without links the type may change: the directions block goes.
    xp::testing::chooseInLookup(f->TypeDocName_cxDBComboBox, QStringLiteral("Инструкции"));
    EXPECT_TRUE(f->DirGrid->isHidden());
    EXPECT_TRUE(f->DirLabel->isHidden());
}

// The link form as the user fills it: the level and the direction chosen in
// their lists, the period typed.
static void fillLink(TxpHSDocsAndTrainDirLinkEditForm *link, int Fields, const QString &Period)
{
    // Fields counts how many are filled from the top: 1 the level, 2 also the direction, 3 also
    // the period. Period is used only with 3.
    if (Fields > 0)
        xp::testing::chooseInLookup(link->FPrepStru, QStringLiteral("Специалитет"));
    if (Fields > 1)
        xp::testing::chooseInLookup(link->FTrainDir, QStringLiteral("11.05.01 Радиоэлектронные системы"));
    if (Fields > 2) {
        // The text is added to whatever the edit holds, without selecting it first, so this suits
        // a period that is still empty. Tab makes the edit take the value.
        QTest::mouseClick(link->PeriodEdit, Qt::LeftButton);
        xp::testing::typeText(link->PeriodEdit, Period);
        QTest::keyClick(link->PeriodEdit, Qt::Key_Tab);
    }
}

TEST_F(HSDocumentsEditForm, TheLinkFormChecksItsFieldsAndTheNewLinkJoinsTheGrid)
{
    // The link form on its own: each missing field in turn.
    {
        // Created directly and owned by this block, so the key and the document it belongs to have
        // to be set before it is shown; the document form does this itself further down.
        auto link = std::make_unique<TxpHSDocsAndTrainDirLinkEditForm>();
        link->ID = QVariant(qint32(0));
        link->DocumentId = 14701;
        ASSERT_TRUE(link->ShowIfUnlocked());
        activate(link.get());
        EXPECT_EQ(link->windowTitle(), QStringLiteral("Новая запись"));
        const QString warnings[] = {QStringLiteral("Укажите уровень образовательной программы."),
                                    QStringLiteral("Укажите направление подготовки (специальность)."),
                                    QStringLiteral("Укажите срок освоения.")};
        // Each round saves with i fields filled and expects the warning for the next one. The
        // count stays at 1, the link inserted with the test data.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(press(link->SaveButton, {QStringLiteral("Ок")}), QStringList{warnings[i]}) << i;
            EXPECT_EQ(scalar(QStringLiteral("select count(*) from l_doc_hs_train_dir where f_doc_hs = 14701")), QStringLiteral("1"));
            fillLink(link.get(), i + 1, QStringLiteral("3"));
        }
        EXPECT_EQ(press(link->SaveButton, {}), QStringList());
        // Set so that the form's destruction at the end of the block cannot stop at a question.
        link->CloseWithoutQuestion = true;
    }
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', f_preparation_structure, f_training_directions) from l_doc_hs_train_dir "
                                    "where f_doc_hs = 14701 and period = 3")),
              QStringLiteral("14701|14701"));
    // Through "Добавить": the stored link is read back into a new focused row.
    TxpHSDocumentsEditForm *f = open(14701);
    ASSERT_TRUE(f);
    activate(f);
    {
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        // The button opens the link form modally and its click returns only after that form is
        // closed, so the filling is queued beforehand. The ASSERT inside leaves just this handler.
        driver.then([](QWidget *w) {
            auto *link = qobject_cast<TxpHSDocsAndTrainDirLinkEditForm *>(w);
            ASSERT_TRUE(link) << w->metaObject()->className();
            // The document's key has to be passed on by the form, or the new link would belong to
            // no licence.
            EXPECT_EQ(link->DocumentId, 14701);
            fillLink(link, 3, QStringLiteral("4,5"));
            QTest::mouseClick(link->SaveButton, Qt::LeftButton);
        });
        QTest::mouseClick(f->DirAddButton, Qt::LeftButton);
        EXPECT_EQ(driver.pending(), 0);
    }
    // 5 came with the test data, 3 from the first part and 4.5 from the box. The period typed with
    // a decimal comma is stored as a number and shown with the comma again.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(period::text, ',' order by period) from l_doc_hs_train_dir "
                                    "where f_doc_hs = 14701")),
              QStringLiteral("3,4.5,5"));
    // The link with period 3 was stored before this form was opened, so it was loaded with the
    // first one, and only the third row was added by the button.
    EXPECT_EQ(directionRows(f), 3);
    ASSERT_TRUE(f->DirGrid->GetFocusedNode());
    EXPECT_EQ(f->DirGrid->GetFocusedNode()->getValue(f->UsingPeriodColumn->ItemIndex()).toString(), QStringLiteral("4,5"));
}
