// The list of the institution's documents: the type filter, the validity
// column, the delete with links and scans, and the provision print.
#include "ModuleTest.h"

#include "FakeAccess.h"
#include "MemTable.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "QStringPrintTo.h"
#include "StringList.h"
#include "TestModuleShell.h"
#include "cxComboBox.h"
#include "qdmDBClient.h"
#include "xpDataModuleUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpHSDocumentsLookFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpRoleAccessUnit.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

// Drives the real document list, created through the module registry, against rows seeded once for
// the whole suite, and checks the outcome in the form's in-memory table, in the database and in
// the file store. Tests get the form from openList, which hands ownership to the fixture, and read
// its rows back with shown. Deletes go through remove, which queues the dialog answers before the
// click and returns the questions that came up. Scans are real uploads placed under a directory
// per document key, so a delete or a print meets the same paths that storeScan wrote.
void registerEducationalStandardsModule(xp::TModuleRegistry &Registry);

namespace {

// A licence with a link, a charter in force with a scan, an expired
// instruction and a closed manual with scans, a firing course without one.
const char *const kHsListSql = R"SQL(
INSERT INTO f_doc_hs (f_doc_hs, name, c_type_doc, num, date, stat, date_end) VALUES
  (14801, 'Лицензия', 1, '2417', '2016-11-01', 1, NULL),
  (14802, 'Устав', 2, '112', '2015-03-15', 1, NULL),
  (14803, 'Инструкция по делопроизводству', 6, '5', '2017-01-10', 1, '2020-01-01'),
  (14804, 'Руководство по эксплуатации', 7, '6', '2018-02-11', 0, NULL),
  (14805, 'Курс стрельб', 8, '7', '2019-03-12', 1, '2099-12-31'),
  (14811, 'Устав (редакция 2020)', 2, '113', '2020-03-15', 1, NULL),
  (14812, 'Инструкция по охране', 6, '8', '2017-01-10', 1, '2020-01-01'),
  (14813, 'Руководство по ремонту', 7, '9', '2018-02-11', 0, NULL);
INSERT INTO l_doc_hs_train_dir (f_doc_hs, f_training_directions) VALUES (14801, 1), (14802, 1);
)SQL";

} // namespace

class HSDocumentsLookForm : public xp::testing::ModuleTest
{
protected:
    // Runs once, after the base suite setup, because the insert goes through db(). errorOf gives
    // back an error text, and an empty one means that the whole script went in.
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kHsListSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        // The registry is reached through a free function and so outlives a single test. It is
        // emptied before registration and again in TearDown, so that no test starts with entries
        // of another.
        EditFormRegistry().Clear();
        registerEducationalStandardsModule(m_modules);
        // Only the address of a fixture member is handed over, so TearDown has to withdraw it
        // before the fixture is destroyed.
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        // The form goes first, while the access service and the registry it was created with are
        // still in place.
        m_list.reset();
        // Objects released with deleteLater wait for an event loop that does not run here.
        // Delivering their deferred deletes now destroys them before the service is withdrawn.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        ModuleTest::TearDown();
    }
    // Returns a borrowed pointer: m_list owns the form, and a second call destroys the form opened
    // before. The result is null when the registry gives no form of this class, so callers assert
    // it before use.
    TxpHSDocumentsLookForm *openList()
    {
        xp::TFormRequest r;
        r.Name = QStringLiteral("CreateHSDocumentsLookForm");
        r.TableName = QStringLiteral("f_doc_hs");
        r.KeyField = QStringLiteral("f_doc_hs");
        r.AutoRefresh = true;
        m_list.reset(m_modules.CreateForm(r));
        auto *list = qobject_cast<TxpHSDocumentsLookForm *>(m_list.get());
        EXPECT_TRUE(list);
        if (!list)
            return nullptr;
        list->show();
        list->DataSource()->ShowIndicator = false;
        list->Refresh();
        return list;
    }
    // Reads the keys from the loaded table, not from the database, so the result shows what the
    // current filter let through. Sorting makes it independent of the list order; it sorts as
    // text, which equals numeric order here because the keys all have five digits.
    static QString shown(TxpHSDocumentsLookForm *List)
    {
        xp::MemTable *t = List->DataSource()->MemTable();
        const int key = t->indexOfField(u"f_doc_hs");
        QStringList keys;
        for (int r = 0; r < t->recordCount(); ++r)
            keys << t->value(r, key).toString();
        keys.sort();
        return keys.join(u',');
    }
    // Writes a throwaway local file and uploads it as HSDocuments\<Id>\<Name>. The local directory
    // vanishes on return. A failed ASSERT leaves only this helper, and the calling test runs on.
    void storeScan(qint32 Id, const QString &Name)
    {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        QFile file(dir.filePath(Name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("скан");
        // Closing flushes the buffered bytes, so the upload reads a complete file.
        file.close();
        dm().qdmConnection()->UploadFile(file.fileName(), QStringLiteral("HSDocuments\\%1\\%2").arg(Id).arg(Name), false);
    }
    // Counts the entries of the directory that storeScan fills; both have to build the same path.
    int scansOf(qint32 Id)
    {
        TStringList files;
        dm().qdmConnection()->GetDirectoryListing(QStringLiteral("HSDocuments\\") + QString::number(Id), files);
        return files.Count();
    }
    QStringList remove(TxpHSDocumentsLookForm *List, qint32 Id, const QStringList &Presses)
    {
        List->DataSource()->LocateID(Id);
        // The delete button works on the current record, so the row is confirmed before the click.
        EXPECT_EQ(List->DataSource()->CurrentID(), Id);
        xp::testing::ModalDriver driver;
        // The answers have to be queued before the click, because the dialogs open and close
        // inside DeleteButtonClick.
        driver.passBusyWindows();
        for (const QString &p : Presses)
            driver.press(p);
        List->DeleteButtonClick();
        // A press left over means that the form asked fewer questions than the test had answers
        // for.
        EXPECT_EQ(driver.pending(), 0);
        QStringList texts;
        for (const xp::testing::ModalSeen &s : driver.seen())
            if (s.className != QLatin1String("TxpFindIndicatorForm"))
                texts << s.text;
        return texts;
    }

    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    // Declared after the registry and the access fake, so it would also be destroyed before them.
    std::unique_ptr<QWidget> m_list;
};

TEST_F(HSDocumentsLookForm, TheTypeFilterReloadsAndTheValidityReadsAsText)
{
    TxpHSDocumentsLookForm *list = openList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Лицензии, уставы и др.документы"));
    QStringList types;
    for (int i = 0; i < list->cxcbxTypeDoc->count(); ++i)
        types << list->cxcbxTypeDoc->itemText(i);
    EXPECT_EQ(types, (QStringList{QStringLiteral("Все"), QStringLiteral("Лицензии"), QStringLiteral("Патенты"),
                                  QStringLiteral("Свидетельства"), QStringLiteral("Уставы"), QStringLiteral("Прочие документы"),
                                  QStringLiteral("Инструкции"), QStringLiteral("Руководства"), QStringLiteral("Курсы стрельб"),
                                  QStringLiteral("Курсы вождения")}));
    EXPECT_EQ(shown(list), QStringLiteral("14801,14802,14803,14804,14805,14811,14812,14813"));
    // Chosen by text because the position is not the stored type: charters are seeded with type 2,
    // while "Уставы" stands at index 4. Changing the index alone must reload the rows; no Refresh
    // is called.
    list->cxcbxTypeDoc->setCurrentIndex(list->cxcbxTypeDoc->findText(QStringLiteral("Уставы")));
    EXPECT_EQ(shown(list), QStringLiteral("14802,14811"));
    // Back to "Все", since the statement fetched next has to cover all eight documents.
    list->cxcbxTypeDoc->setCurrentIndex(0);
    QString sql;
    list->GetSQL(sql);
    // The form's statement is wrapped as a subquery, so it must stay valid there and keep these
    // two column names. Status follows stat and not the end date: 14803 ended on 01.01.2020 and
    // still reads "Действует", while 14804 has no end date and reads "Закрыт".
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat(f_doc_hs, ':', \"Срок действия\", ':', \"Статус\"), ',' order by "
                                    "f_doc_hs) from (")
                     + sql + QStringLiteral(") t")),
              QStringLiteral("14801:бессрочно:Действует,14802:бессрочно:Действует,14803:01.01.2020:Действует,"
                             "14804:бессрочно:Закрыт,14805:31.12.2099:Действует,14811:бессрочно:Действует,14812:01.01.2020:Действует,"
                             "14813:бессрочно:Закрыт"));
}

TEST_F(HSDocumentsLookForm, TheDeleteAsksAgainForScansAndTakesTheLinksInOneGo)
{
    TxpHSDocumentsLookForm *list = openList();
    ASSERT_TRUE(list);
    const QString first = QStringLiteral("Удалить запись \"%1\"?");
    const QString scans = QStringLiteral("Будут также удалены с сервера файл(ы)\nсо сканами для этого документа. Продолжить?");
    // Without scans: one question; the links go with the document.
    EXPECT_EQ(remove(list, 14801, {QStringLiteral("Да")}), QStringList{first.arg(QStringLiteral("Лицензия"))});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from f_doc_hs where f_doc_hs = 14801")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from l_doc_hs_train_dir where f_doc_hs = 14801")), QStringLiteral("0"));
    // With scans: "Нет" at the second question removes nothing.
    storeScan(14802, QStringLiteral("устав1.pdf"));
    storeScan(14802, QStringLiteral("устав2.pdf"));
    EXPECT_EQ(remove(list, 14802, {QStringLiteral("Да"), QStringLiteral("Нет")}),
              (QStringList{first.arg(QStringLiteral("Устав")), scans}));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from f_doc_hs where f_doc_hs = 14802")), QStringLiteral("1"));
    EXPECT_EQ(scansOf(14802), 2);
    EXPECT_EQ(remove(list, 14802, {QStringLiteral("Да"), QStringLiteral("Да")}),
              (QStringList{first.arg(QStringLiteral("Устав")), scans}));
    // The same document, refused a moment ago, now loses its row, its link and both scans.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from f_doc_hs where f_doc_hs = 14802")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from l_doc_hs_train_dir where f_doc_hs = 14802")), QStringLiteral("0"));
    EXPECT_EQ(scansOf(14802), 0);
    // Read from the form that is still open, so the deletes must have taken both rows out of the
    // loaded table too.
    EXPECT_EQ(shown(list), QStringLiteral("14803,14804,14805,14811,14812,14813"));
}

TEST_F(HSDocumentsLookForm, ThePrintCountsATypeOnlyWithAScannedDocumentInForce)
{
    // Keys of their own: the file store is shared with the other tests.
    storeScan(14811, QStringLiteral("устав.pdf"));
    storeScan(14812, QStringLiteral("инструкция.pdf"));
    storeScan(14813, QStringLiteral("руководство.pdf"));
    QStringList reports;
    // -1 stands for "no report came" or "no parameter list was passed"; the later check for 0
    // therefore demands a list that exists and is empty.
    int params = -1, texts = -1;
    xp::testing::TestModuleShell shell(nullptr, [&](const xp::TReportRequest &r) {
        reports << r.Name;
        params = r.Params ? r.Params->Count() : -1;
        texts = r.TextParams ? r.TextParams->Count() : -1;
    });
    TxpHSDocumentsLookForm *list = openList();
    ASSERT_TRUE(list);
    const QStringList scanned = list->ListScannedDocuments().split(u',');
    EXPECT_EQ(scanned.first(), QStringLiteral("0"));
    // Tested by containment and not by equality, since scans of other documents may be in the
    // shared store.
    for (const char *key : {"14811", "14812", "14813"})
        EXPECT_TRUE(scanned.contains(QString::fromLatin1(key))) << key;
    EXPECT_FALSE(scanned.contains(QStringLiteral("14805")));
    list->PrintButtonClick();
    EXPECT_EQ(reports, QStringList{QStringLiteral("Оценка обеспеченности уставными руководящими документами")});
    EXPECT_EQ(params, 0);
    EXPECT_EQ(texts, 0);
    QVariant v;
    dm().GetValueFromSQL(v, QStringLiteral("select string_agg(concat(doc_type, ':', is_available), ',' order by sorting) from "
                                           "doc_hs_report"));
    // Charters count through 14811, scanned and open-ended. The others each miss one condition:
    // 14812 is scanned but ended in 2020, 14813 is scanned but has stat 0, 14805 runs until 2099
    // but has no scan, and no driving course is seeded.
    EXPECT_EQ(v.toString(), QStringLiteral("Уставы:t,Инструкции:f,Руководства:f,Курсы стрельб:f,"
                                           "Курсы вождения:f"));
}
