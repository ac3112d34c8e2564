// The signed document, the attached files and the kit description of the
// practice editor against the real data service and its file store. The
// cases keep to the store folders of programme 5851.
#include "CurriculumPracticeFixture.h"
#include "QStringPrintTo.h"

#include "AdvGlowButton.h"
#include "StringList.h"
#include "qdmDBClient.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpFilesFrameUnit.h"

#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTemporaryDir>

using practice_test::PracticeTest;

namespace {

// The cases go to the real file store through the data module's connection. The fixture's SQL puts
// rows back, not files, so a case that uploads empties its own folders before it starts and again
// through a scope guard. Folder names here end with a backslash, because file names are appended
// to them directly.
class CurriculumPracticeFiles : public PracticeTest
{
protected:
    // Sorted because the cases compare whole lists and do not rely on the order in which the store
    // returns names. Expected lists therefore have to be written in QString order, with "задание"
    // before "отчёт". An empty folder gives an empty list.
    QStringList listing(const QString &Folder)
    {
        TStringList l;
        dm().qdmConnection()->GetDirectoryListing(Folder, l);
        QStringList r;
        for (int i = 0; i < l.Count(); ++i)
            r << l.Strings(i);
        r.sort();
        return r;
    }
    // The names are collected by listing() before the first removal, so deleting does not disturb
    // the loop. Folder must carry its trailing backslash, since Folder + n is taken as the full
    // store path.
    void emptyFolder(const QString &Folder)
    {
        for (const QString &n : listing(Folder))
            dm().qdmConnection()->RemoveFile(Folder + n);
    }
    // WriteOnly truncates, so a second call with the same name replaces the earlier content. The
    // QFile closes when the function returns, which flushes the data before the caller uploads the
    // path. The files live in m_dir and vanish with the fixture object.
    QString localFile(const QString &Name, const QByteArray &Data)
    {
        const QString path = m_dir.filePath(Name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Data);
        return path;
    }
    // Deletes before inserting, so one row remains however often it is called. The value is stored
    // as bytes, hence convert_to. The cases use "0", a limit that even the tiny test files exceed,
    // and delete the row to lift it again.
    void setMaxFileSize(const char *Value)
    {
        db().errorOf(QStringLiteral("DELETE FROM options WHERE name = 'MaxFileSize'; INSERT INTO options (name, value) VALUES ('MaxFileSize', "
                                    "convert_to('%1', 'UTF8'))")
                         .arg(QString::fromLatin1(Value)));
    }
    // Used by the case on programme 5851; the cases on 5852 and 5853 build their own path with the
    // same layout.
    const QString m_scan = QStringLiteral("curriculum-practice\\5851\\scan\\");
    QTemporaryDir m_dir;
};

// The caption of the grid row that holds the editor (directly or in a row widget).
QString practiceFilesRowCaption(QWidget *Editor)
{
    // Climbs from the editor until it reaches a widget that sits in its parent's grid. For an
    // editor inside a row widget with a box layout, the first pass finds no index and the second
    // finds the row widget's cell. Running out of parents, or a row without a label in column 0,
    // gives an empty string.
    for (QWidget *w = Editor; w && w->parentWidget(); w = w->parentWidget()) {
        auto *grid = qobject_cast<QGridLayout *>(w->parentWidget()->layout());
        // indexOf returns -1 for a widget outside the grid, and a parent without a grid layout is
        // given the same value, so one test covers both.
        const int index = grid ? grid->indexOf(w) : -1;
        if (index < 0)
            continue;
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(index, &row, &column, &rows, &columns);
        QLayoutItem *item = grid->itemAtPosition(row, 0);
        auto *label = item ? qobject_cast<QLabel *>(item->widget()) : nullptr;
        return label ? label->text() : QString();
    }
    return QString();
}

TEST_F(CurriculumPracticeFiles, TheSignedDocumentIsCaptionedSoInBothEditors)
{
    // The forms are created with id 0 and never shown; the caption is read from the built layout.
    // Looking the editor up by object name lets one loop serve both forms, and the streamed table
    // name tells which one failed.
    for (const auto &[table, key] : {std::pair{"curriculum_practice", "id_curriculum_practice"},
                                     std::pair{"curriculum_course", "id_curriculum_course"}}) {
        TxpEditFormRef ref = CreateEditForm(QString::fromLatin1(table), QString::fromLatin1(key), nullptr, QString(), 0);
        ASSERT_TRUE(ref) << table;
        auto *scan = ref->findChild<QLineEdit *>(QStringLiteral("cxScan"));
        ASSERT_TRUE(scan) << table;
        EXPECT_EQ(practiceFilesRowCaption(scan), QStringLiteral("Подписанный документ")) << table;
    }
}

TEST_F(CurriculumPracticeFiles, AScanIsSentBeforeTheStoredOneGoesAndARefusedOneKeepsIt)
{
    emptyFolder(m_scan);
    // Runs also when an ASSERT leaves the case early. The options row has to go too, because
    // kProgrammesSql does not touch that table and a limit of 0 left behind would refuse files in
    // later cases.
    auto clean = qScopeGuard([&] {
        emptyFolder(m_scan);
        db().errorOf(QStringLiteral("DELETE FROM options WHERE name = 'MaxFileSize'"));
    });
    // Stored before the form is opened, since the name expected in cxScan right after opening
    // comes from this file.
    dm().qdmConnection()->UploadFile(localFile(QStringLiteral("старый.pdf"), "%PDF old"), m_scan + QStringLiteral("старый.pdf"), false, nullptr);
    TxpCurriculumPracticeEditForm *f = open(5851);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->cxScan->text(), QStringLiteral("старый.pdf"));

    // Chosen and not saved: no download.
    f->ScanLocalFile = localFile(QStringLiteral("новый.pdf"), "%PDF new");
    f->ScanFileName = QStringLiteral("новый.pdf");
    f->ScanChanged = true;
    EXPECT_EQ(answering({QStringLiteral("Ок")}, [f] { f->sbScanDownloadClick(); }),
              QStringList{QStringLiteral("Для скачивания файла с сервера сохраните изменения")});

    // The size check refuses it: the stored scan and the flag stay.
    setMaxFileSize("0");
    EXPECT_EQ(answering({QStringLiteral("Ок")}, [f] { f->SaveData(); }),
              QStringList{QStringLiteral("Невозможно загрузить файл, файл слишком велик")});
    EXPECT_EQ(listing(m_scan), QStringList{QStringLiteral("старый.pdf")});
    // With the flag still set the replacement stays pending, so the SaveData below sends the same
    // file without a new choice once the limit is gone.
    EXPECT_TRUE(f->ScanChanged);

    db().errorOf(QStringLiteral("DELETE FROM options WHERE name = 'MaxFileSize'"));
    f->SaveData();
    // A single name shows both halves of the replacement: the new file has arrived and the old one
    // has been removed.
    EXPECT_EQ(listing(m_scan), QStringList{QStringLiteral("новый.pdf")});
    EXPECT_FALSE(f->ScanChanged);

    // Cleared and saved: the folder is empty.
    f->SetupScanAndFiles();
    EXPECT_EQ(answering({QStringLiteral("Да")}, [f] { f->sbScanDeleteClick(); }), QStringList{QStringLiteral("Удалить файл с сервера?")});
    EXPECT_TRUE(f->cxScan->text().isEmpty());
    f->SaveData();
    EXPECT_EQ(listing(m_scan), QStringList());
    // Clearing without a scan asks nothing.
    answering({}, [f] { f->sbScanDeleteClick(); });
    EXPECT_FALSE(f->ScanChanged);
}

// Choosing a scan: the dialog first, then the question when one is stored,
// then the size check; only an accepted choice marks the scan changed.
TEST_F(CurriculumPracticeFiles, ChoosingAScanAsksBeforeReplacingAndChecksTheSize)
{
    const QString scan = QStringLiteral("curriculum-practice\\5852\\scan\\");
    emptyFolder(scan);
    auto clean = qScopeGuard([&] {
        emptyFolder(scan);
        db().errorOf(QStringLiteral("DELETE FROM options WHERE name = 'MaxFileSize'"));
    });
    dm().qdmConnection()->UploadFile(localFile(QStringLiteral("подписан.pdf"), "%PDF signed"), scan + QStringLiteral("подписан.pdf"), false,
                                     nullptr);
    // The dialog runner captures this by reference, so each assignment below decides what the next
    // click receives. The empty string it starts with stands for a cancelled dialog.
    QString chosen;
    xp::setFileDialogRunner([&chosen](QFileDialog &) { return chosen; });
    // Declared after chosen and therefore run before chosen is destroyed; a runner left installed
    // would hold a reference to a dead local.
    const auto runner = qScopeGuard([] { xp::setFileDialogRunner(nullptr); });
    TxpCurriculumPracticeEditForm *f = open(5852);
    ASSERT_TRUE(f);
    ASSERT_EQ(f->cxScan->text(), QStringLiteral("подписан.pdf"));

    // The dialog cancelled: nothing asked.
    answering({}, [f] { f->sbScanUpload->click(); });
    EXPECT_FALSE(f->ScanChanged);
    // An apostrophe ends a quoted literal when it is not escaped, so this name checks that the
    // field and the store carry it through unchanged.
    chosen = localFile(QStringLiteral("скан д'Арк.pdf"), "%PDF new");
    EXPECT_EQ(answering({QStringLiteral("Нет")}, [f] { f->sbScanUpload->click(); }), QStringList{QStringLiteral("Заменить файл на сервере?")});
    EXPECT_FALSE(f->ScanChanged);
    EXPECT_EQ(f->cxScan->text(), QStringLiteral("подписан.pdf"));

    setMaxFileSize("0");
    EXPECT_EQ(answering({QStringLiteral("Да"), QStringLiteral("Ок")}, [f] { f->sbScanUpload->click(); }),
              QStringList({QStringLiteral("Заменить файл на сервере?"), QStringLiteral("Невозможно загрузить файл, файл слишком велик")}));
    // A refusal during SaveData leaves ScanChanged true, but a refusal at choosing time leaves it
    // false, because the new file was never accepted.
    EXPECT_FALSE(f->ScanChanged);

    db().errorOf(QStringLiteral("DELETE FROM options WHERE name = 'MaxFileSize'"));
    answering({QStringLiteral("Да")}, [f] { f->sbScanUpload->click(); });
    EXPECT_TRUE(f->ScanChanged);
    EXPECT_EQ(f->cxScan->text(), QStringLiteral("скан д'Арк.pdf"));
    f->SaveData();
    EXPECT_EQ(listing(scan), QStringList{QStringLiteral("скан д'Арк.pdf")});
}

// Downloading the stored scan: the save dialog offers its name without the
// extension, the extension is put back, an existing file is overwritten only
// after the question.
TEST_F(CurriculumPracticeFiles, TheStoredScanIsDownloadedUnderTheChosenName)
{
    const QString scan = QStringLiteral("curriculum-practice\\5853\\scan\\");
    emptyFolder(scan);
    auto clean = qScopeGuard([&] { emptyFolder(scan); });
    dm().qdmConnection()->UploadFile(localFile(QStringLiteral("приказ.pdf"), "%PDF order"), scan + QStringLiteral("приказ.pdf"), false, nullptr);
    QStringList offered;
    const QString target = m_dir.filePath(QStringLiteral("копия"));
    // Records the name the dialog was opened with, cut to the part after the last slash, then
    // answers with target. The second click gets the same answer, which is how it meets an
    // existing file.
    xp::setFileDialogRunner([&](QFileDialog &d) {
        offered << d.selectedFiles().value(0).section(u'/', -1);
        return target;
    });
    const auto runner = qScopeGuard([] { xp::setFileDialogRunner(nullptr); });
    TxpCurriculumPracticeEditForm *f = open(5853);
    ASSERT_TRUE(f);
    ASSERT_EQ(f->cxScan->text(), QStringLiteral("приказ.pdf"));
    answering({}, [f] { f->sbScanDownload->click(); });
    // Checked before the second click, whose dialog would append another name to offered.
    EXPECT_EQ(offered, QStringList{QStringLiteral("приказ")});
    QFile copy(target + QStringLiteral(".pdf"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("%PDF order"));
    // The same QFile is opened again below, and open() fails on a file that is already open.
    copy.close();

    // Puts other content where the first download was written, so reading "mine" back proves that
    // the answer "Нет" left the file alone.
    localFile(QStringLiteral("копия.pdf"), "mine");
    EXPECT_EQ(answering({QStringLiteral("Нет")}, [f] { f->sbScanDownload->click(); }),
              QStringList{QStringLiteral("Файл \"") + target + QStringLiteral(".pdf\" существует. Перезаписать?")});
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("mine"));
}

TEST_F(CurriculumPracticeFiles, TheFileListShowsBothFoldersAndGuardsTheFundsFiles)
{
    const QString course = QStringLiteral("curriculum-course\\5851\\files\\");
    const QString practice = QStringLiteral("curriculum-practice\\5851\\files\\");
    emptyFolder(course);
    emptyFolder(practice);
    auto clean = qScopeGuard([&] {
        emptyFolder(course);
        emptyFolder(practice);
    });
    dm().qdmConnection()->UploadFile(localFile(QStringLiteral("план.docx"), "plan"), course + QStringLiteral("план.docx"), false, nullptr);
    dm().qdmConnection()->UploadFile(localFile(QStringLiteral("задание д'Арк.docx"), "task"), practice + QStringLiteral("задание д'Арк.docx"),
                                     false, nullptr);
    // This row is what makes the file count as used in the attestation. The doubled apostrophe is
    // SQL quoting, so file_name equals the stored name. The next SetUp deletes the row with the
    // other tasks of curriculum 5801.
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO curriculum_practice_attestation_tasks (id_curriculum_practice, tnumber, ttext, "
                                            "file_name) VALUES (5851, 1, 'Задание', 'задание д''Арк.docx')"))
                    .isEmpty());
    TxpCurriculumPracticeEditForm *f = open(5851);
    ASSERT_TRUE(f);
    QStringList shown;
    for (int i = 0; i < f->CourseFiles->lbFiles->count(); ++i)
        shown << f->CourseFiles->lbFiles->item(i)->text();
    shown.sort();
    EXPECT_EQ(shown, QStringList({QStringLiteral("задание д'Арк.docx"), QStringLiteral("план.docx")}));
    QListWidgetItem *named = nullptr;
    // Found by prefix, because the list's own order is not assumed. The item belongs to the list
    // widget, so the pointer is good only while the list keeps it.
    for (int i = 0; i < f->CourseFiles->lbFiles->count(); ++i)
        if (f->CourseFiles->lbFiles->item(i)->text().startsWith(QStringLiteral("задание")))
            named = f->CourseFiles->lbFiles->item(i);
    ASSERT_TRUE(named);
    f->CourseFiles->lbFiles->setCurrentItem(named);
    EXPECT_EQ(answering({QStringLiteral("Ок")}, [f] { f->CourseFiles->btnDeleteFile->click(); }),
              QStringList{QStringLiteral("Невозможно удалить файл, так как он используется в промежуточной аттестации")});
    EXPECT_EQ(listing(practice), QStringList{QStringLiteral("задание д'Арк.docx")});

    // The discipline programme's folder first, the practice's folder the
    // default: an upload lands there.
    EXPECT_EQ(f->CourseFiles->Folders(), QStringList({course, practice}));
    EXPECT_EQ(f->CourseFiles->DefaultFolder(), practice);
    EXPECT_EQ(f->CourseFiles->Options(), 6);
    EXPECT_TRUE(f->CourseFiles->Editable());
    const QStringList filters = f->CourseFiles->OpenDialog->nameFilters();
    ASSERT_EQ(filters.size(), 6);
    EXPECT_TRUE(filters[0].startsWith(QStringLiteral("Все файлы для загрузки"))) << filters[0].toStdString();
    const QString report = localFile(QStringLiteral("отчёт.docx"), "report");
    xp::setFileDialogRunner([report](QFileDialog &) { return report; });
    const auto runner = qScopeGuard([] { xp::setFileDialogRunner(nullptr); });
    answering({}, [f] { f->CourseFiles->UploadFiles(); });
    EXPECT_EQ(listing(practice), QStringList({QStringLiteral("задание д'Арк.docx"), QStringLiteral("отчёт.docx")}));
    // The unchanged course folder shows that the upload went to the default folder alone, although
    // the list displays both.
    EXPECT_EQ(listing(course), QStringList{QStringLiteral("план.docx")});
}

TEST_F(CurriculumPracticeFiles, TheKitDescriptionIsReadAndWrittenOnlyForTheOpenersKit)
{
    // Row 5855 is seeded once per suite and kProgrammesSql does not restore it, so the case sets
    // its own starting text.
    ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE umk SET desc_program = 'Описание РПП' WHERE id = 5855")).isEmpty());
    TxpCurriculumPracticeEditForm *f = open(5850);
    ASSERT_TRUE(f);
    // Opened from the list: an empty tab, nothing stored.
    EXPECT_TRUE(f->PageControl1->isTabVisible(f->PageControl1->indexOf(f->UMKPage)));
    EXPECT_TRUE(f->edtUMK->toPlainText().isEmpty());
    f->edtUMK->setPlainText(QStringLiteral("не сохраняется"));
    f->SaveData();
    // Read from the table, because the editor would show the typed text whether or not it had been
    // saved.
    EXPECT_EQ(scalar(QStringLiteral("select desc_program from umk where id = 5855")), QStringLiteral("Описание РПП"));

    // open() passes no kit, so the field is set by hand; the load and save below then work on the
    // row that SaveData left untouched above.
    f->UmkId = 5855;
    f->LoadUmkDescription();
    EXPECT_EQ(f->edtUMK->toPlainText(), QStringLiteral("Описание РПП"));
    f->edtUMK->setPlainText(QStringLiteral("Описание д'Артаньяна"));
    f->SaveUmkDescription();
    EXPECT_EQ(scalar(QStringLiteral("select desc_program from umk where id = 5855")), QStringLiteral("Описание д'Артаньяна"));
}

} // namespace
