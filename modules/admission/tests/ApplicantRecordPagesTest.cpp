// The applicant record's scans, handed-in marks, course of admission, social
// profile, commissariats and wheel, against the data service and its store.
#include "ApplicantFixture.h"
#include "QStringPrintTo.h"

#include "AdvGlowButton.h"
#include "Streams.h"
#include "cxDBImage.h"
#include "cxImage.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "qdmDBClient.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"

#include <QApplication>
#include <QFormLayout>
#include <QBuffer>
#include <QFileDialog>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QWheelEvent>

namespace {

// Encodes a plain picture in memory for upload as a scan. JPEG is lossy, so the tests tell scans
// apart by their width and height and not by their pixels.
QByteArray jpeg(int Width, int Height, Qt::GlobalColor Colour)
{
    QImage image(Width, Height, QImage::Format_RGB32);
    // A QImage made from a size holds undefined pixels until it is filled.
    image.fill(Colour);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return buffer.data();
}

// Sends one wheel turn straight to the target and returns sendEvent's answer, which the tests read
// as "the wheel was taken". Delivery is synchronous, so a scroll bar can be read right after the
// call.
bool wheel(QObject *Target, int Delta)
{
    // The pixel delta stays null and the turn is given as an angle: 120 is one notch, positive
    // away from the user (up), negative towards the user (down).
    QWheelEvent e(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, Delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    return QApplication::sendEvent(Target, &e);
}

// Adds helpers for the scan folder to the record fixture. Scans are files reached through the data
// service's connection, apart from the applicant's row, so the tests fill and empty the folders
// themselves.
class ApplicantRecordPages : public ApplicantEdit
{
protected:
    // Scan folders of keys no other suite's applicants reach.
    int scanApplicant(const QString &LastName)
    {
        // Moves the sequence to the larger of the highest key and 93000. With a highest key of 17
        // the next value is 93001, with 93005 it is 93006. GREATEST skips NULL, so an empty table
        // gives 93001 too.
        run(QStringLiteral("SELECT setval('xp_applicant_xp_key_seq', GREATEST((SELECT max(xp_key) FROM xp_applicant), "
                           "93000))"));
        const int key = applicant(LastName, 19);
        // The folder is named by the key, so files left by an earlier run under the same key would
        // show up as scans of the new applicant.
        clearFolder(key);
        return key;
    }
    // Takes the listing first and removes by name afterwards. The names come without the folder,
    // hence the prefix, which ends in a slash. An empty folder makes the loop do nothing.
    void clearFolder(int Key)
    {
        TStringList files;
        dm().qdmConnection()->GetDirectoryListing(TxpApplicantEditForm::ScanFolder(Key), files);
        for (int i = 0; i < files.Count(); ++i)
            dm().qdmConnection()->RemoveFile(TxpApplicantEditForm::ScanFolder(Key) + files.Strings(i));
    }
    // Puts one file into the applicant's folder. It is called before record(), since the tests
    // read the form's scan list straight after opening.
    void upload(int Key, const QString &Name, const QByteArray &Bytes)
    {
        TMemoryStream stream(Bytes);
        dm().qdmConnection()->UploadStream(stream, TxpApplicantEditForm::ScanFolder(Key) + Name, false);
    }
    // The order is previous, next, delete, download. With several scans, {true, false, true, true}
    // means the last one is shown; four times false means there is none.
    static QList<bool> scanButtons(const TxpApplicantEditForm *F)
    {
        return {F->btnScanPrev->isEnabled(), F->btnScanNext->isEnabled(), F->btnScanDelete->isEnabled(),
                F->btnScanDownload->isEnabled()};
    }
};

TEST_F(ApplicantRecordPages, TheScanViewerWalksDeletesAndSavesTheFolder)
{
    EXPECT_EQ(TxpApplicantEditForm::ScanFolder(17), QStringLiteral("xp_applicant/17/"));
    // An applicant without files comes first: the index is -1, not 0, and no scan button may be
    // pressed.
    const int empty = scanApplicant(QStringLiteral("Белов"));
    TxpApplicantEditForm *f = record(empty);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->ScanIndex(), -1);
    EXPECT_EQ(scanButtons(f), (QList<bool>{false, false, false, false}));
    // Drops the record before the next one is opened. The old f must not be used from here until
    // record() assigns it again.
    m_ref.reset();

    const int key = scanApplicant(QStringLiteral("Орлов"));
    // Three different sizes, so that Picture().size() alone says which scan is shown.
    upload(key, QStringLiteral("1 лист.jpg"), jpeg(400, 300, Qt::red));
    upload(key, QStringLiteral("2 лист.jpg"), jpeg(200, 100, Qt::green));
    upload(key, QStringLiteral("3 лист.jpg"), jpeg(900, 1200, Qt::blue));
    f = record(key);
    ASSERT_TRUE(f);
    EXPECT_EQ(*f->ScanFileList, (QStringList{QStringLiteral("1 лист.jpg"), QStringLiteral("2 лист.jpg"),
                                             QStringLiteral("3 лист.jpg")}));
    EXPECT_EQ(f->ScanIndex(), 0);
    EXPECT_EQ(f->imgScan->Picture().size(), QSize(400, 300));
    EXPECT_EQ(scanButtons(f), (QList<bool>{false, true, true, true}));

    // Zoom: the picture's size by the percentage, never below the visible area.
    f->ScanScrollBox->resize(300, 250);
    // Read after the resize. Frame and scroll bars take their share of the 300 by 250, so the
    // expected sizes are built from the viewport and not from these numbers.
    const QSize area = f->ScanScrollBox->viewport()->size();
    SelectComboByKey(f->cbScanSize, 50);
    // Half of 400 by 300 is 200 by 150. On each axis the larger of that and the viewport wins, so
    // a viewport of 298 by 248 would give 298 by 248.
    EXPECT_EQ(f->imgScan->size(), QSize(std::max(200, area.width()), std::max(150, area.height())));
    f->btnScanNextClick();
    f->btnScanNextClick();
    EXPECT_EQ(f->ScanIndex(), 2);
    // Half of 900 by 1200. Both sides exceed the box, so the exact product shows, and the chosen
    // 50 percent has carried over from the first scan.
    EXPECT_EQ(f->imgScan->size(), QSize(450, 600));
    EXPECT_EQ(scanButtons(f), (QList<bool>{true, false, true, true}));
    // Key 0 fits the picture to the visible area instead of taking a percentage.
    SelectComboByKey(f->cbScanSize, 0);
    EXPECT_EQ(f->imgScan->size(), area);
    // Calls the handler past the last scan, which a user could not do with the button disabled:
    // the index must stay at 2.
    f->btnScanNextClick();
    EXPECT_EQ(f->ScanIndex(), 2);

    // The shown scan saved through the dialog; an unwritable name in the error box.
    QTemporaryDir dir;
    QString offered;
    // Takes the place of the modal file dialog: it notes what the dialog would offer and returns
    // the chosen path.
    xp::setFileDialogRunner([&](QFileDialog &D) {
        offered = D.defaultSuffix() + QLatin1Char('|') + D.nameFilters().join(QLatin1Char('|'));
        // With this option off the dialog asks before it replaces an existing file.
        EXPECT_FALSE(D.testOption(QFileDialog::DontConfirmOverwrite));
        return dir.filePath(QStringLiteral("скан.jpg"));
    });
    // The runner refers to locals of this test, and a failed ASSERT leaves the function early. The
    // guard, declared after those locals, is destroyed before them and takes the runner away in
    // either case.
    const auto restore = qScopeGuard([] { xp::setFileDialogRunner(nullptr); });
    EXPECT_EQ(boxes([&] { f->btnScanDownloadClick(); }), QStringList());
    EXPECT_EQ(offered, QStringLiteral("jpg|") + xp::filterToNameFilters(QStringLiteral("JPEG image|*.jpg;*.jpeg|All files|*.*"))
                                                    .join(QLatin1Char('|')));
    // Read back from the disk: 900 by 1200 is the full size of the third scan, although the screen
    // shows it fitted to the viewport.
    QImageReader written(dir.filePath(QStringLiteral("скан.jpg")));
    EXPECT_EQ(written.format(), QByteArray("jpeg"));
    EXPECT_EQ(written.size(), QSize(900, 1200));
    // The folder in this path does not exist, so the file cannot be created.
    const QString bad = dir.filePath(QStringLiteral("нет/скан.jpg"));
    xp::setFileDialogRunner([&](QFileDialog &) { return bad; });
    const QStringList error = boxes([&] { f->btnScanDownloadClick(); }, {QStringLiteral("Ок")});
    ASSERT_EQ(error.size(), 1);
    const QString prefix = QStringLiteral("Невозможно сохранить файл \"") + bad + QStringLiteral("\".\r\n");
    // The report frames the text; it ends with the writer's message.
    const qsizetype at = error.first().indexOf(prefix);
    // Must hold before the position is used below: with -1 the remaining text would be cut from a
    // wrong place.
    ASSERT_GE(at, 0) << error.first().toStdString();
    EXPECT_FALSE(error.first().mid(at + prefix.size()).trimmed().isEmpty());

    // Deleting the third after the question shows the second; "Нет" keeps it.
    EXPECT_EQ(boxes([&] { f->btnScanDeleteClick(); }, {QStringLiteral("Нет")}),
              QStringList{QStringLiteral("Удалить скан ведомости?")});
    // The answer "Нет" leaves the list at three, so the second click still deals with the same
    // scan.
    EXPECT_EQ(f->ScanFileList->size(), 3);
    EXPECT_EQ(boxes([&] { f->btnScanDeleteClick(); }, {QStringLiteral("Да")}),
              QStringList{QStringLiteral("Удалить скан ведомости?")});
    // The deleted scan had index 2 and nothing follows it, so the view steps back to index 1, the
    // new last one.
    EXPECT_EQ(f->ScanIndex(), 1);
    EXPECT_EQ(f->imgScan->Picture().size(), QSize(200, 100));
    EXPECT_EQ(scanButtons(f), (QList<bool>{true, false, true, true}));
    // Lists the folder anew: the file must be gone from the store and not just from the form's own
    // list.
    TStringList stored;
    dm().qdmConnection()->GetDirectoryListing(TxpApplicantEditForm::ScanFolder(key), stored);
    EXPECT_EQ(stored.Count(), 2);
    EXPECT_EQ(stored.IndexOf(QStringLiteral("3 лист.jpg")), -1);
    f->btnScanPrevClick();
    EXPECT_EQ(f->ScanIndex(), 0);
    // The record is closed before its remaining two files are removed.
    m_ref.reset();
    clearFolder(key);
}

TEST_F(ApplicantRecordPages, TheHandedInMarksAndTheDocumentTypesKeepTheirListsIndexes)
{
    // Extra columns and values are appended to the helper's insert, so both texts begin with a
    // comma and must match in number and order.
    const int key = applicant(QStringLiteral("Зайцев"), 20,
                              QStringLiteral(", doc_privbuss, valuePrivBuss, doc_ssgt, documenttype, olddocumenttype"),
                              QStringLiteral(", '1', 1, '0', 2, 1"));
    TxpApplicantEditForm *f = record(key);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->cbPrivBuss->isChecked());
    // The stored number is the item's index counted from 0: valuePrivBuss 1 is the second item.
    EXPECT_EQ(f->comboPrivBuss->currentText(), QStringLiteral("электронное"));
    EXPECT_TRUE(f->comboPrivBuss->isEnabled());
    EXPECT_FALSE(f->cbSSGT->isChecked());
    EXPECT_FALSE(f->comboSSGT->isEnabled());
    EXPECT_EQ(itemsOf(f->comboSSGT), (QStringList{QStringLiteral("нет допуска"), QStringLiteral("третья форма"),
                                                  QStringLiteral("вторая форма"), QStringLiteral("первая форма")}));
    EXPECT_EQ(f->DocumentTypeEdit->currentText(),
              QStringLiteral("Временное удостоверение личности гражданина Российской Федерации"));
    EXPECT_EQ(f->oldDocumentTypeEdit->currentText(),
              QStringLiteral("Паспорт гражданина Союза Советских Социалистических Республик"));
    // A typed key does not choose a document list's value.
    QKeyEvent key1(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("б"));
    // A plain combo box would take the letter as a search for an item. Here the event is consumed
    // and index 1 stays.
    EXPECT_TRUE(QApplication::sendEvent(f->comboPrivBuss, &key1));
    EXPECT_EQ(f->comboPrivBuss->currentIndex(), 1);
    // Unticking empties the list and disables it; ticking enables the other.
    f->cbPrivBuss->click();
    // An empty text means no item is chosen; the save below writes that as NULL instead of keeping
    // the old 1.
    EXPECT_EQ(f->comboPrivBuss->currentText(), QString());
    EXPECT_FALSE(f->comboPrivBuss->isEnabled());
    f->cbSSGT->click();
    EXPECT_TRUE(f->comboSSGT->isEnabled());
    // Index 3 is the fourth item, "первая форма", and is stored as 3.
    f->comboSSGT->setCurrentIndex(3);
    f->DocumentTypeEdit->setCurrentIndex(3);
    f->cbMVD->click();
    EXPECT_EQ(save(f), QStringList());
    ASSERT_TRUE(f->LastSaveOK);
    // In order: the first mark unticked and its value NULL, the second ticked with index 3, the
    // third ticked, the document type changed from 2 to 3, the old document type still 1.
    EXPECT_EQ(stored(key, QStringLiteral("doc_privbuss, coalesce(valuePrivBuss::text, 'NULL'), doc_ssgt, valueSSGT, "
                                         "doc_mvd, documenttype, olddocumenttype")),
              QStringLiteral("0|NULL|1|3|1|3|1"));
    EXPECT_TRUE(f->Photo->VisibleButtons().contains(TVisibleButtonsKind::btnCut));
    for (TVisibleButtonsKind k : {TVisibleButtonsKind::btnCopy, TVisibleButtonsKind::btnPast, TVisibleButtonsKind::btnDel,
                                  TVisibleButtonsKind::btnLoad, TVisibleButtonsKind::btnSave})
        EXPECT_TRUE(f->Photo->VisibleButtons().contains(k));
}

TEST_F(ApplicantRecordPages, TheAdmissionControlsFollowTheTestsAndTheState)
{
    // Starts with the tests allowed and state 0, so that both dependent fields can be seen to
    // change.
    const int key = applicant(QStringLiteral("Титов"), 18, QStringLiteral(", state, allowed_to_surrender"),
                              QStringLiteral(", 0, 1"));
    TxpApplicantEditForm *f = record(key);
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->edtGroundsRefusal->isEnabled());
    EXPECT_TRUE(f->edtReasonNotArrived->isEnabled());
    // The click takes the tick away: grounds for refusal can be entered once the tests are not
    // allowed.
    f->cbAllowedToSurrend->click();
    EXPECT_TRUE(f->edtGroundsRefusal->isEnabled());
    f->stateEdit->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the test emits it for the form's handler.
    emit f->stateEdit->activated(1);
    EXPECT_FALSE(f->edtReasonNotArrived->isEnabled());
    // isHidden looks at the field's own flag. isVisible would also be false when the field lies on
    // a page that is not in front.
    EXPECT_FALSE(f->edWhenArrived->isHidden());
    f->cbIncCompList->click();
    EXPECT_EQ(save(f), QStringList());
    ASSERT_TRUE(f->LastSaveOK);
    EXPECT_EQ(stored(key, QStringLiteral("state, allowed_to_surrender, included_in_competition_list")),
              QStringLiteral("1|0|1"));
}

// The refusal cause is captioned as the cause of refusing admission and
// shows its short name; the readiness for admission is bound and saved.
TEST_F(ApplicantRecordPages, TheRefusalShowsItsShortNameAndTheReadinessIsSaved)
{
    // The columns given here hold the cause and the readiness but no state; the state list is
    // still expected to read "Отказано".
    const int key = applicant(QStringLiteral("Шубин"), 18, QStringLiteral(", CauseFailureID, testready"),
                              QStringLiteral(", 801, 0"));
    TxpApplicantEditForm *f = record(key);
    ASSERT_TRUE(f);
    auto *form = qobject_cast<QFormLayout *>(f->tsEnter->layout());
    ASSERT_TRUE(form);
    // Asks the layout for the label paired with the field, so the caption is checked where the
    // user sees it and not by a label's name.
    auto *caption = qobject_cast<QLabel *>(form->labelForField(f->edtCauseFailure));
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->text(), QStringLiteral("Причина отказа в приеме"));
    EXPECT_EQ(f->edtCauseFailure->DisplayText(), QStringLiteral("ВВК"));
    EXPECT_EQ(f->stateEdit->currentText(), QStringLiteral("Отказано"));
    ASSERT_TRUE(f->cbTestReady);
    EXPECT_EQ(f->cbTestReady->text(), QStringLiteral("Готов к поступлению"));
    EXPECT_FALSE(f->cbTestReady->isChecked());
    f->cbTestReady->click();
    EXPECT_EQ(save(f), QStringList());
    ASSERT_TRUE(f->LastSaveOK);
    EXPECT_EQ(stored(key, QStringLiteral("testready, CauseFailureID")), QStringLiteral("1|801"));
    m_ref.reset();

    // Reopened from the store: the tick must come from the saved 1, and unticking must write 0,
    // not NULL.
    f = record(key);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->cbTestReady->isChecked());
    f->cbTestReady->click();
    EXPECT_EQ(save(f), QStringList());
    EXPECT_EQ(stored(key, QStringLiteral("testready")), QStringLiteral("0"));
}

// Code 0 means no choice and code n is item n - 1: religion 3 is the item at index 2. Each case
// loads such codes, compares the shown texts and saves them again.
TEST_F(ApplicantRecordPages, TheSocialProfileStoresOneBasedCodes)
{
    // The table's size is also its last code, which the case with religion 60 falls back to.
    EXPECT_EQ(ApplicantReligionTable().size(), 46);
    EXPECT_EQ(ApplicantReligionItems().at(2), QStringLiteral("  Православие"));
    EXPECT_EQ(ApplicantSocialItems(QStringLiteral("i_did_before")).last(), QStringLiteral("не работали и не учились "));
    EXPECT_EQ(ApplicantSocialItems(QStringLiteral("i_wanttoserve")).last(),
              QStringLiteral("высказывает нежелание служить "));
    // The values in stored and saved and the texts in shown follow one order, that of the columns
    // text below.
    struct Case
    {
        const char *what;
        QString stored;
        QStringList shown; // school level, family, believer, religion, want to serve
        bool religionVisible;
        // Equals the stored codes except for religion 60, which comes back as 46.
        QString saved;
    } cases[] = {
        {"nothing chosen", QStringLiteral("0, 0, 0, 0, 0"), {QString(), QString(), QString(), QString(), QString()},
         false, QStringLiteral("0|0|0|0|0")},
        {"the third religion", QStringLiteral("2, 4, 1, 3, 3"),
         {QStringLiteral("Среднее (полное) общее образование"), QStringLiteral("воспитывались без родителей"),
          QStringLiteral("считает себя верующим"), QStringLiteral("  Православие"),
          QStringLiteral("высказывает нежелание служить ")},
         true, QStringLiteral("2|4|1|3|3")},
        {"a religion code past the table shows and stores \"другое\"", QStringLiteral("7, 1, 1, 60, 1"),
         {QStringLiteral("Дополнительное профессиональное"), QStringLiteral("воспитывались в полных семьях"),
          QStringLiteral("считает себя верующим"), QStringLiteral("другое"), QStringLiteral("высказывает желание служить")},
         true, QStringLiteral("7|1|1|46|1")},
        {"an atheist", QStringLiteral("1, 2, 3, 0, 2"),
         {QStringLiteral("Основной общее образование"), QStringLiteral("воспитывались без отца"), QStringLiteral("атеист"),
          QString(), QStringLiteral("будет служить, подчиняясь законодательству")},
         false, QStringLiteral("1|2|3|0|2")},
    };
    // One text serves the insert and the later select, so the two cannot differ in order.
    const QString columns = QStringLiteral("i_school_level, i_family_ext, i_believer, i_religion, i_wanttoserve");
    for (const Case &c : cases) {
        const int key = applicant(QStringLiteral("Гришин"), 18, QStringLiteral(", ") + columns, QStringLiteral(", ") + c.stored);
        TxpApplicantEditForm *f = record(key);
        ASSERT_TRUE(f);
        EXPECT_EQ((QStringList{f->cbSchoolLevel->currentText(), f->cbFamilyExt->currentText(), f->cbBeliever->currentText(),
                               f->cbReligion->currentText(), f->cbWantToServe->currentText()}),
                  c.shown)
            << c.what;
        // The religion and its label go together: shown for believer code 1, hidden for 0 and 3.
        EXPECT_EQ(!f->cbReligion->isHidden(), c.religionVisible) << c.what;
        EXPECT_EQ(!f->lblReligion->isHidden(), c.religionVisible) << c.what;
        set(f, "Child_FirstName", QStringLiteral("Савва"));
        // The first name changed above goes into the same save. The religion list was not touched,
        // yet code 60 must be written as the 46 it was shown as.
        EXPECT_EQ(save(f), QStringList()) << c.what;
        EXPECT_EQ(stored(key, columns), c.saved) << c.what;
        m_ref.reset();
    }
    // Choosing a believer shows the religions; another answer hides them.
    const int key = applicant(QStringLiteral("Фомин"), 18);
    TxpApplicantEditForm *f = record(key);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->cbReligion->isHidden());
    f->cbBeliever->setCurrentIndex(0);
    EXPECT_FALSE(f->cbReligion->isHidden());
    // Searched by its text, indent included. It has index 5 and is stored as 6.
    f->cbReligion->setCurrentIndex(int(ApplicantReligionItems().indexOf(QStringLiteral("    Баптизм"))));
    f->cbFamilyStatus->setCurrentIndex(5);
    f->cbDidBefore->setCurrentIndex(2);
    f->cbAsocial->setCurrentIndex(4);
    // Hiding the list does not clear it: after the answer returns to the first one, the earlier
    // religion is saved.
    f->cbBeliever->setCurrentIndex(1);
    EXPECT_TRUE(f->cbReligion->isHidden());
    f->cbBeliever->setCurrentIndex(0);
    EXPECT_EQ(save(f), QStringList());
    // Indexes 5, 5, 2, 4 and 0 plus one.
    EXPECT_EQ(stored(key, QStringLiteral("i_religion, i_familystatus, i_did_before, i_asocial, i_believer")),
              QStringLiteral("6|6|3|5|1"));
}

TEST_F(ApplicantRecordPages, TheCommissariatsNarrowToTheSubject)
{
    // Commissariats refer to subjects by region, so they are deleted before them and inserted
    // after them.
    run(QStringLiteral("DELETE FROM militarycommissariat WHERE mcid >= 900; DELETE FROM xp_subjects WHERE idsubject >= 900; "
                       "INSERT INTO xp_subjects (idsubject, subject) VALUES (901, 'Тверская область'), (902, 'Курская "
                       "область'); "
                       "INSERT INTO militarycommissariat (mcid, name, region) VALUES (901, 'Военный комиссариат "
                       "Тверской области', 901), (902, 'Военный комиссариат Курской области', 902), (903, 'Военный "
                       "комиссариат без региона', NULL);"));
    // Counted after the inserts, because the table may hold rows below 900 as well.
    const int all = scalar(QStringLiteral("SELECT count(*) FROM militarycommissariat")).toInt();
    struct Case
    {
        const char *what;
        QString subject;
        // A count to compare, or -1 where the names themselves are compared.
        int rows;
        bool narrowed;
    } cases[] = {
        {"a subject: its own and those without a region", QStringLiteral("901"), -1, true},
        {"subject 0: all", QStringLiteral("0"), all, true},
        {"no subject: the list stays as created", QStringLiteral("NULL"), all, false},
    };
    for (const Case &c : cases) {
        // The subject goes into the SQL as text, so that NULL can be given as well as a number.
        const int key = applicant(QStringLiteral("Рябов"), 18, QStringLiteral(", subject"), QStringLiteral(", ") + c.subject);
        TxpApplicantEditForm *f = record(key);
        ASSERT_TRUE(f);
        QStringList names;
        for (f->qryCommissariat->First(); !f->qryCommissariat->Eof(); f->qryCommissariat->Next())
            names << f->qryCommissariat->Fields()[1]->AsString();
        // The one of region 902 must be missing, and the one without a region must be kept.
        if (c.rows < 0) {
            EXPECT_EQ(names, (QStringList{QStringLiteral("Военный комиссариат без региона"),
                                          QStringLiteral("Военный комиссариат Тверской области")}))
                << c.what;
        } else {
            EXPECT_EQ(names.size(), c.rows) << c.what;
        }
        // The narrowed query lists key and name only.
        EXPECT_EQ(f->qryCommissariat->FieldCount(), c.narrowed ? 2 : 3) << c.what;
        m_ref.reset();
    }
}

TEST_F(ApplicantRecordPages, TheWheelIsConsumedByListsAndScrollsTheBoxesBy20)
{
    const int key = applicant(QStringLiteral("Антонов"), 18);
    TxpApplicantEditForm *f = record(key);
    ASSERT_TRUE(f);
    f->resize(820, 500);
    // Lets pending layout events run, so that the scroll ranges fit the new size.
    QApplication::processEvents();
    // Over the page control and a list: consumed, nothing changes.
    const int page = f->PageControl->currentIndex();
    EXPECT_TRUE(wheel(f->PageControl->tabBar(), -120));
    EXPECT_TRUE(wheel(f->PageControl, -120));
    EXPECT_EQ(f->PageControl->currentIndex(), page);
    const int sex = f->SexEdit->currentIndex();
    EXPECT_TRUE(wheel(f->SexEdit, -120));
    EXPECT_TRUE(wheel(f->cbSchoolLevel, 120));
    EXPECT_EQ(f->SexEdit->currentIndex(), sex);
    EXPECT_EQ(f->cbSchoolLevel->currentIndex(), -1);
    // The main box: down by 20, up by 20; at the top the wheel is not taken.
    for (QScrollArea *box : {f->MainScrollBox, f->ParentsScrollBox}) {
        // The page is brought to the front and laid out before its scroll range is read.
        f->PageControl->setCurrentWidget(box == f->MainScrollBox ? f->tsMain : f->tsParents);
        QApplication::processEvents();
        QScrollBar *bar = box->verticalScrollBar();
        // More than two steps of 20 are needed, or a step would be cut short at the end of the
        // range.
        ASSERT_GT(bar->maximum(), 40) << box->objectName().toStdString();
        bar->setValue(0);
        EXPECT_TRUE(wheel(box->viewport(), -120));
        EXPECT_EQ(bar->value(), 20);
        EXPECT_TRUE(wheel(box->viewport(), 120));
        EXPECT_EQ(bar->value(), 0);
        // Called directly with the box: false says that the bar could not move and the wheel is
        // left to others.
        EXPECT_FALSE(f->ScrollBoxMouseWheelUp(box));
        bar->setValue(bar->maximum());
        // The same at the lower end, where the value must stay at the maximum.
        EXPECT_FALSE(f->ScrollBoxMouseWheelDown(box));
        EXPECT_EQ(bar->value(), bar->maximum());
    }
}

} // namespace
