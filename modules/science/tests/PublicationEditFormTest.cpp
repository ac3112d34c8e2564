// The science work record against the real data service and PostgreSQL: its
// registration and record path, a new record's date and level, the citation
// counts, the authors replaced only when changed (in one text, so that a
// refused insert keeps the old ones), the author dialog's checks and the
// files acting on the server at once.
#include "ScienceFormFixture.h"

#include "Clock.h"
#include "LayoutCheck.h"
#include "PgTestDatabase.h"
#include "PublicationAuthorEditFormUnit.h"
#include "PublicationEditFormUnit.h"
#include "QStringPrintTo.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "qdmDBClient.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpFilesFrameUnit.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The deletes come first because rows of an earlier run may still be there, and they start with
// publication_mids, whose rows name both works and people. A work saved as new may get any id, so
// it is found by its name. The people cover the cases of the author list: 23801 and 23804 are
// teachers with a personal file, 23803 is a teacher without one, 23802 is a learner. A stored
// depid is the cathedra's key with bit 29 set: 23811 | 536870912 = 536894723, the number checked
// after the saves.
const char *const kPublicationSql = R"SQL(
DELETE FROM publication_mids WHERE publication BETWEEN 23821 AND 23829 OR mid BETWEEN 23801 AND 23809;
DELETE FROM publications WHERE id BETWEEN 23821 AND 23829 OR name LIKE 'Новая работа 238%';
DELETE FROM students WHERE mid BETWEEN 23801 AND 23809;
DELETE FROM teachers WHERE mid BETWEEN 23801 AND 23809;
DELETE FROM xp_personal_file WHERE mid BETWEEN 23801 AND 23809;
DELETE FROM people WHERE mid BETWEEN 23801 AND 23809;
DELETE FROM cathedras WHERE idcathedra = 23811;
INSERT INTO people (mid, lastname, firstname, patronymic, login) VALUES
  (23801, 'Авдеев', 'Олег', 'Игоревич', 'avdeev23801'), (23802, 'Бурова', 'Анна', 'Сергеевна', 'burova23802'),
  (23803, 'Веселов', 'Пётр', 'Ильич', 'veselov23803'), (23804, 'Гусев', 'Максим', 'Андреевич', 'gusev23804');
INSERT INTO xp_personal_file (mid, workstatus) VALUES (23801, 'Работает'), (23804, 'Работает');
INSERT INTO teachers (mid) VALUES (23801), (23803), (23804);
INSERT INTO students (mid) VALUES (23802);
INSERT INTO cathedras (idcathedra, cathedra) VALUES (23811, 'Кафедра 23811');
INSERT INTO publications (id, work_type, pub_type, pub_date, pub_level, name, citation_count, web_of_science_count, files) VALUES
  (23821, NULL, NULL, '2026-10-05 10:30', 5, 'Работа 23821', 17, NULL, 0),
  (23822, NULL, NULL, '2026-10-06 11:00', NULL, 'Работа 23822', NULL, NULL, 0);
INSERT INTO publication_mids (publication, mid, depid, supervisor, hours) VALUES
  (23821, 23801, 23811 | 536870912, 'Гусев Максим Андреевич', 12), (23821, 23802, NULL, NULL, NULL);
)SQL";

// Folds the authors of a work into one string ordered by mid, so that one scalar query compares
// the whole set. A NULL reads as the word NULL, which keeps it apart from an empty text or a 0: an
// author with nothing else stored gives 23802:NULL:NULL:NULL. For a work without authors
// string_agg returns NULL and the outer coalesce makes it an empty string.
QString authors(qint32 Id)
{
    return QStringLiteral("SELECT coalesce(string_agg(mid || ':' || coalesce(depid::text, 'NULL') || ':' || "
                          "coalesce(supervisor, 'NULL') || ':' || coalesce(hours::text, 'NULL'), ' ' ORDER BY mid), '') "
                          "FROM publication_mids WHERE publication = ")
           + QString::number(Id);
}

// Selects by key, so the tests do not depend on the order of the items. A key that is not in the
// box changes nothing and reports nothing, so a caller that relies on the choice has to check it
// afterwards.
void choose(QComboBox *Box, qint64 Key)
{
    for (int i = 0; i < Box->count(); ++i)
        if (GetComboKeyAt(Box, i, -1) == Key)
            Box->setCurrentIndex(i);
}

} // namespace

class PublicationRecord : public ScienceFormTest
{
protected:
    void SetUp() override { SetUpRows(kPublicationSql); }
    void TearDown() override
    {
        // The runner set by the files test refers to a local list of that test, so it must be
        // taken out before another test can open a file dialog.
        xp::setFileDialogRunner(nullptr);
        ScienceFormTest::TearDown();
    }
    // Id 0 opens a new record; the other ids used here load a row of the set-up.
    TPublicationEditForm *open(qint32 Id) { return openForm<TPublicationEditForm>("publications", "id", QString(), Id); }
    static QStringList column(TPublicationEditForm *f, TcxTreeListColumn *Column)
    {
        // Reads the grid, not the database: one text for each root node, from top to bottom. An
        // author without a division still takes a place, as an empty string, so the lists of
        // different columns line up.
        QStringList values;
        for (int i = 0; i < f->StaffGrid->Root()->GetCount(); ++i)
            values << f->StaffGrid->Root()->getItem(i)->getValue(Column->ItemIndex()).toString();
        return values;
    }
    QStringList listed(const QString &Folder)
    {
        // Asks the server through the connection, past the form's own list, so a test can tell a
        // stored file from one that is merely shown.
        TStringList l;
        dm().qdmConnection()->GetDirectoryListing(Folder, l);
        QStringList names;
        for (int i = 0; i < l.Count(); ++i)
            names << l.Strings(i);
        return names;
    }
};

TEST_F(PublicationRecord, RegisteredForItsTableAndClaimsItsFolder)
{
    TxpEditFormRef ref = CreateEditForm(QStringLiteral("publications"), QStringLiteral("id"), nullptr, QString(), 0);
    EXPECT_TRUE(qobject_cast<TPublicationEditForm *>(ref.get()));
    // An Id of 0 means that the path is not a record's folder. The number counts only between the
    // exact prefix and a closing backslash: a missing backslash, another folder name or a letter
    // before the prefix refuses the path.
    const struct
    {
        const char *Path;
        int Id;
    } cases[] = {{"Publication\\23821\\", 23821}, {"Publication\\23821", 0}, {"orders\\23821\\", 0}, {"xPublication\\5\\", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(TPublicationEditForm::MatchRecordPath(QString::fromLatin1(c.Path)), c.Id) << c.Path;
    // The names count from 0 and the stored levels from 1, so index 4 is level 5 and the eight
    // names cover levels 1 to 8.
    EXPECT_EQ(TPublicationEditForm::LevelNames().value(4), QStringLiteral("региональный"));
    EXPECT_EQ(TPublicationEditForm::LevelNames().size(), 8);
}

TEST_F(PublicationRecord, ANewWorkIsDatedNowAndStoresItsLevelCountsAndAuthor)
{
    TPublicationEditForm *f = open(0);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->pnlFiles->isHidden());
    // Equality with a second reading of xp::now() needs a clock that stands still between the two.
    EXPECT_EQ(f->Table->FieldByName(QStringLiteral("pub_date"))->AsVariant().toDateTime(), xp::now());
    setField(f, "name", QStringLiteral("Новая работа 23801"));
    f->cbLevel->setCurrentIndex(4);
    // Typed letters are dropped, pasted ones lose their non-digits, and a
    // count above the limit becomes the limit when the edit is left.
    f->edtCitationCount->setFocus();
    // Without the x seven digits remain, 5000000, which is above the limit of 3000000. Typing
    // alone does not correct that; edtCountEditingDone does, and it is called here directly.
    QTest::keyClicks(f->edtCitationCount, QStringLiteral("5x000000"));
    EXPECT_EQ(f->edtCitationCount->text(), QStringLiteral("5000000"));
    f->edtCountEditingDone(f->edtCitationCount);
    EXPECT_EQ(f->edtCitationCount->text(), QStringLiteral("3000000"));
    f->edtWosCount->setText(QStringLiteral("1a2 b3"));
    EXPECT_EQ(f->edtWosCount->text(), QStringLiteral("123"));
    // The eighth digit is not taken. The 1234567 that remains is under the limit, so it is stored
    // as it stands.
    QTest::keyClicks(f->edtScopusCount, QStringLiteral("12345678"));
    EXPECT_EQ(f->edtScopusCount->text(), QStringLiteral("1234567"));
    {
        // An author without division, supervisor and hours.
        xp::testing::ModalDriver d;
        // The steps are queued before the button's handler is called, because the handler does not
        // return until the dialog is closed. A pending() of 0 afterwards shows that the queued
        // step was used, so the dialog did open.
        d.passBusyWindows();
        d.then([](QWidget *w) {
            auto *dialog = qobject_cast<TPublicationAuthorEditForm *>(w);
            ASSERT_TRUE(dialog);
            choose(dialog->cbAuthor, 23802);
            dialog->btnOK->click();
        });
        f->AuthorAddButtonClick();
        EXPECT_EQ(d.pending(), 0);
    }
    // The author is in the grid but not yet in the table; this mark is what makes the save write
    // the authors.
    EXPECT_TRUE(f->AuthorsChanged());
    EXPECT_EQ(column(f, f->StaffFIOCol), QStringList{QStringLiteral("Бурова А.С.")});
    EXPECT_EQ(save(f), QStringList());
    const QString id = scalar(QStringLiteral("SELECT id FROM publications WHERE name = 'Новая работа 23801'"));
    ASSERT_FALSE(id.isEmpty());
    // concat_ws leaves out NULLs, so six parts also prove that none of the columns is NULL. The
    // level chosen by index 4 is stored as 5. The last part is the date compared in SQL to the
    // second, where t stands for true.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', pub_level, citation_count, web_of_science_count, scopus_count, files, "
                                    "pub_date = '") + xp::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                     + QStringLiteral("') FROM publications WHERE id = ") + id),
              QStringLiteral("5|3000000|123|1234567|0|t"));
    EXPECT_EQ(scalar(authors(id.toInt())), QStringLiteral("23802:NULL:NULL:NULL"));
}

TEST_F(PublicationRecord, ALoadedWorkShowsItsLevelCountsAndAuthors)
{
    TPublicationEditForm *f = open(23821);
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->pnlFiles->isHidden());
    EXPECT_EQ(f->cbLevel->currentText(), QStringLiteral("региональный"));
    EXPECT_EQ(f->edtCitationCount->text(), QStringLiteral("17"));
    // A NULL count shows as an empty edit, not as 0.
    EXPECT_EQ(f->edtWosCount->text(), QString());
    // Filling the grid from the database must not count as a change, or a save of the name alone
    // would rewrite the authors.
    EXPECT_FALSE(f->AuthorsChanged());
    EXPECT_EQ(column(f, f->StaffFIOCol), (QStringList{"Авдеев О.И.", "Бурова А.С."}));
    EXPECT_EQ(column(f, f->StaffDivisionCol), (QStringList{"Кафедра 23811", ""}));
    EXPECT_EQ(column(f, f->StaffSupervisorCol), (QStringList{"Гусев Максим Андреевич", ""}));
    EXPECT_EQ(column(f, f->StaffHoursCol), (QStringList{"12", ""}));
    // The author combo offers learners and teachers with a personal file,
    // never one already listed.
    QList<qint64> offered;
    {
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        // The keys are copied to a list outside the block, so they can be checked after the dialog
        // has closed.
        d.then([&offered](QWidget *w) {
            auto *dialog = qobject_cast<TPublicationAuthorEditForm *>(w);
            ASSERT_TRUE(dialog);
            EXPECT_EQ(dialog->cbAuthor->currentIndex(), -1);
            for (int i = 0; i < dialog->cbAuthor->count(); ++i)
                offered << GetComboKeyAt(dialog->cbAuthor, i, -1);
            dialog->btnCancel->click();
        });
        f->AuthorAddButtonClick();
        EXPECT_EQ(d.pending(), 0);
    }
    EXPECT_TRUE(offered.contains(23804));
    // 23801 and 23802 are already authors of this work; 23803 is a teacher with no row in
    // xp_personal_file.
    for (qint64 out : {23801, 23802, 23803})
        EXPECT_FALSE(offered.contains(out)) << out;
    // A cancelled dialog leaves both the mark and the two rows as they were.
    EXPECT_FALSE(f->AuthorsChanged());
    EXPECT_EQ(f->StaffGrid->Root()->GetCount(), 2);
    // The level alone changed is a change, and the save stores it.
    EXPECT_FALSE(f->Modified);
    // Index 7 is the last of the eight levels and is stored as 8.
    f->cbLevel->setCurrentIndex(7);
    EXPECT_TRUE(f->Modified);
    EXPECT_EQ(save(f), QStringList());
    EXPECT_EQ(scalar(QStringLiteral("SELECT pub_level FROM publications WHERE id = 23821")), QStringLiteral("8"));
}

TEST_F(PublicationRecord, AuthorsAreReplacedOnlyWhenChanged)
{
    TPublicationEditForm *f = open(23821);
    ASSERT_TRUE(f);
    // A grid value changed behind the mark's back is not written.
    f->StaffGrid->Root()->getItem(0)->setValue(f->StaffHoursCol->ItemIndex(), QStringLiteral("99"));
    // The new name gives the save something to write. The hours in the table still stay 12 while
    // the grid holds 99, because the authors are not marked as changed.
    setField(f, "name", QStringLiteral("Работа 23821 испр."));
    EXPECT_EQ(save(f), QStringList());
    EXPECT_EQ(scalar(authors(23821)), QStringLiteral("23801:536894723:Гусев Максим Андреевич:12 23802:NULL:NULL:NULL"));
    // This form still has the 99 in its grid, so it is closed and the work is loaded again from
    // the database.
    closeAll();

    // The edited author keeps the person; the division emptied is NULL.
    TPublicationEditForm *g = open(23821);
    ASSERT_TRUE(g);
    // The edit handler works on the focused node, here the first author, 23801.
    g->StaffGrid->SetFocusedNode(g->StaffGrid->Root()->getItem(0));
    {
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        d.then([](QWidget *w) {
            auto *dialog = qobject_cast<TPublicationAuthorEditForm *>(w);
            ASSERT_TRUE(dialog);
            // When an author is edited the person is a label and not a choice, so the dialog can
            // change the row's division and hours but not whose row it is.
            EXPECT_TRUE(dialog->cbAuthor->isHidden());
            EXPECT_EQ(dialog->lblAuthorName->text(), QStringLiteral("Авдеев О.И."));
            EXPECT_EQ(dialog->cbDivision->currentText(), QStringLiteral("Кафедра 23811"));
            EXPECT_EQ(dialog->edtHours->text(), QStringLiteral("12"));
            // Item 0 of the division box is the empty one. It must be stored as NULL, not as a key
            // of 0.
            dialog->cbDivision->setCurrentIndex(0);
            dialog->edtHours->setText(QStringLiteral("7"));
            dialog->btnOK->click();
        });
        g->AuthorEditButtonClick();
        EXPECT_EQ(d.pending(), 0);
    }
    EXPECT_EQ(save(g), QStringList());
    // The replacement writes the untouched author back too, so the row of 23802 must come out with
    // the same NULLs.
    EXPECT_EQ(scalar(authors(23821)), QStringLiteral("23801:NULL:Гусев Максим Андреевич:7 23802:NULL:NULL:NULL"));
    closeAll();

    // Every author removed: only the DELETE runs.
    TPublicationEditForm *h = open(23821);
    ASSERT_TRUE(h);
    // The first node is focused anew on each turn, because the deletion takes the focused node
    // away. The loop ends only if the handler really removes a row every time.
    while (h->StaffGrid->Root()->GetCount() > 0) {
        h->StaffGrid->SetFocusedNode(h->StaffGrid->Root()->getItem(0));
        h->AuthorDeleteButtonClick();
    }
    EXPECT_TRUE(h->AuthorsChanged());
    EXPECT_EQ(save(h), QStringList());
    EXPECT_EQ(scalar(authors(23821)), QString());
}

TEST_F(PublicationRecord, ARefusedInsertKeepsTheOldAuthors)
{
    TPublicationEditForm *f = open(23821);
    ASSERT_TRUE(f);
    // One author has to stay. With none left the save would run just the DELETE, and a trigger on
    // INSERT would never fire.
    f->StaffGrid->SetFocusedNode(f->StaffGrid->Root()->getItem(1));
    f->AuthorDeleteButtonClick();
    {
        xp::testing::RefusingTrigger refuse(db(), QStringLiteral("publication_mids"), QStringLiteral("INSERT"),
                                            QStringLiteral("запрещено"));
        f->SaveButton->click();
    }
    QStringList shown;
    // The save is expected to fail here, so the texts are taken from the recorded dialogs. One
    // message is allowed, and it must carry the text raised by the trigger.
    for (const xp::testing::DialogCall &c : m_dialogs.calls())
        shown << c.texts.join(QLatin1Char(' '));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("запрещено"))) << shown[0].toStdString();
    // The DELETE of the same text went back with the refused INSERT.
    EXPECT_EQ(scalar(authors(23821)), QStringLiteral("23801:536894723:Гусев Максим Андреевич:12 23802:NULL:NULL:NULL"));
}

TEST_F(PublicationRecord, TheAuthorDialogChecksItsChoiceAndHours)
{
    // The dialog is not run modally here: its handlers are called directly and the outcome is read
    // from ModalResult(), where 0 means that OK was refused and the dialog would stay open.
    TPublicationAuthorEditForm dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Автор научной работы"));
    EXPECT_EQ(dialog.cbDivision->itemText(0), QString());
    EXPECT_EQ(dialog.cbDivision->currentIndex(), 0);
    dialog.SetupForAdd(QStringLiteral("0,23801"));
    {
        xp::testing::ModalDriver d;
        d.press(QStringLiteral("Ок"));
        dialog.btnOKClick();
        EXPECT_EQ(texts(d), QStringList{QStringLiteral("Выберите автора")});
    }
    EXPECT_EQ(dialog.ModalResult(), 0);
    choose(dialog.cbAuthor, 23804);
    // choose() is silent when the key is missing. Without this stop the cases below would fail for
    // want of an author and not because of the hours.
    ASSERT_EQ(GetSelectedKey(dialog.cbAuthor, 0), 23804);
    // Left is the text after the edit is left, Hours the value the caller gets after OK. 40000 is
    // cut to 32767, an empty edit gives -1 so that it differs from a real 0, and x1 keeps only its
    // digit.
    const struct
    {
        const char *Typed;
        const char *Left;
        int Hours;
    } cases[] = {{"40000", "32767", 32767}, {"", "", -1}, {"0", "0", 0}, {"x1", "1", 1}};
    for (const auto &c : cases) {
        dialog.edtHours->clear();
        dialog.edtHours->setFocus();
        QTest::keyClicks(dialog.edtHours, QString::fromLatin1(c.Typed));
        dialog.edtHoursEditingDone();
        EXPECT_EQ(dialog.edtHours->text(), QString::fromLatin1(c.Left)) << c.Typed;
        // The turn before left mrOk behind; without the reset a refused OK would look accepted.
        dialog.SetModalResult(0);
        dialog.btnOKClick();
        EXPECT_EQ(dialog.ModalResult(), mrOk) << c.Typed;
        EXPECT_EQ(dialog.Hours, c.Hours) << c.Typed;
        EXPECT_EQ(dialog.PersonKey, 23804);
    }
    // A text set around the key filter is still checked.
    dialog.edtHours->setText(QStringLiteral("-5"));
    dialog.SetModalResult(0);
    {
        xp::testing::ModalDriver d;
        d.press(QStringLiteral("Ок"));
        dialog.btnOKClick();
        EXPECT_EQ(texts(d), QStringList{QStringLiteral("Трудоемкость должна быть целым числом от 0 до 32767")});
    }
    EXPECT_EQ(dialog.ModalResult(), 0);
}

TEST_F(PublicationRecord, FilesActOnTheServerAtOnceAndAreCountedBySave)
{
    const QString folder = QStringLiteral("Publication\\23821\\");
    const OwnStoreEntries store({folder});
    // The listings and counts below expect a folder that starts empty.
    ASSERT_TRUE(store.cleared());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString upper = dir.filePath(QStringLiteral("Отчёт.TXT"));
    // The second file has a subfolder of its own, so that two names differing in letter case alone
    // can exist together on a disk that ignores case.
    const QString lower = dir.filePath(QStringLiteral("sub/отчёт.txt"));
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    for (const QString &path : {upper, lower}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("текст");
    }
    QStringList next{upper};
    // The lambda holds next by reference, so a new value of next changes what the following file
    // dialog returns.
    xp::setFileDialogRunner([&next](QFileDialog &) { return next.join(QLatin1Char('\n')); });
    TPublicationEditForm *f = open(23821);
    ASSERT_TRUE(f);
    {
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        f->btnAddFileClick();
    }
    // Nothing has been saved yet, and the file is already on the server.
    EXPECT_EQ(listed(folder), QStringList{QStringLiteral("Отчёт.TXT")});
    EXPECT_EQ(f->Files->lbFiles->count(), 1);
    // The same name in another letter case: the question first.
    next = QStringList{lower};
    {
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        // The answer is queued before the click that asks the question. It is a no, so the list
        // keeps its one file.
        m_dialogs.addAnswer(false);
        f->btnAddFileClick();
        ASSERT_FALSE(m_dialogs.calls().isEmpty());
        EXPECT_EQ(m_dialogs.calls().last().texts,
                  QStringList{QStringLiteral("Файл \"отчёт.txt\" существует на сервере. Перезаписать?")});
    }
    EXPECT_EQ(f->Files->lbFiles->count(), 1);
    // The mark gives the save a change to store. The files column was 0 in the set-up and becomes
    // the number of files, 1.
    f->MarkChanged();
    EXPECT_EQ(save(f), QStringList());
    EXPECT_EQ(scalar(QStringLiteral("SELECT files FROM publications WHERE id = 23821")), QStringLiteral("1"));
    f->Files->lbFiles->item(0)->setSelected(true);
    {
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        m_dialogs.addAnswer(true);
        f->btnDeleteFileClick();
        EXPECT_EQ(m_dialogs.calls().last().texts, QStringList{QStringLiteral("Удалить с сервера указанный файл(ы)?")});
    }
    // No save comes between the click and this check: the file leaves the server with the
    // confirmed deletion.
    EXPECT_TRUE(listed(folder).isEmpty());
    EXPECT_EQ(f->Files->lbFiles->count(), 0);
}

TEST_F(PublicationRecord, TheRecordAndTheAuthorDialogFitTheScreenWithTheirCaptionsWhole)
{
    TPublicationEditForm *f = open(23821);
    ASSERT_TRUE(f);
    // Pending layout events are handled first, because the sizes are not final before them.
    QCoreApplication::processEvents();
    QStringList offences = xp::testing::layoutOffences(f);
    EXPECT_TRUE(offences.isEmpty()) << offences.join(QLatin1Char('\n')).toStdString();
    // The second pass edits the focused author, so a node must have the focus before the loop.
    f->StaffGrid->SetFocusedNode(f->StaffGrid->Root()->getItem(0));
    for (const bool adding : {true, false}) {
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        // The dialog can be measured only while it is open, so the step keeps its findings in
        // offences and then cancels. Before the step runs, offences may still hold an earlier
        // empty list; the check of pending() catches a dialog that never opened and would
        // otherwise seem to pass.
        d.then([&offences, f](QWidget *w) {
            QCoreApplication::processEvents();
            offences = xp::testing::layoutOffences(w, f);
            qobject_cast<TPublicationAuthorEditForm *>(w)->btnCancel->click();
        });
        if (adding)
            f->AuthorAddButtonClick();
        else
            f->AuthorEditButtonClick();
        EXPECT_EQ(d.pending(), 0);
        EXPECT_TRUE(offences.isEmpty()) << offences.join(QLatin1Char('\n')).toStdString();
    }
}
