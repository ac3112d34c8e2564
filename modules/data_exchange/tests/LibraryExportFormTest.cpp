// The catalogue cards of an organisation's library books: the card model on
// a sheet, and whole exports on the demo books, the archive and its cards
// read back.

#include "LayoutCheck.h"
#include "ModuleTest.h"
#include "QStringPrintTo.h"
#include "office/xpLibraryExportFormUnit.h"

#include "Workbook.h"
#include "WorkbookIO.h"
#include "ZipArchive.h"
#include "messagesGUIunit.h"
#include "xpFileDialogs.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The first row (1-based) whose column A holds the text; 0 when none.
int rowOf(const xp::Worksheet &Sheet, const QString &Number)
{
    // The sheet counts rows from 0, while the result counts from 1 like the row numbers in a
    // spreadsheet; this leaves 0 free to mean not found.
    for (int r = 0; r < Sheet.rowCount(); ++r)
        if (Sheet.value(r, 0).toString() == Number)
            return r + 1;
    return 0;
}

// Row counts from 1, as rowOf returns it, but Column counts from 0: at(sheet, 13, 3) is cell D13.
QString at(const xp::Worksheet &Sheet, int Row, int Column)
{
    return Sheet.value(Row - 1, Column).toString();
}

TEST(LibraryCard, ModelRowsFollowTheAuthors)
{
    // Runs once with no authors and once with three, so both the unshifted and the shifted layout
    // are checked.
    for (const QStringList &authors : {QStringList{}, QStringList{u"Смирнов А. В."_qs, u"Кузнецов И. П."_qs,
                                                                  u"Орлова Е. Н."_qs}}) {
        TLibraryCardData data;
        data.Authors = authors;
        data.EduForms = {u"Очная"_qs, u"Заочная"_qs};
        data.Courses = {u"Общая тактика"_qs, u"История России"_qs};
        data.Book.insert(u"client"_qs, u"Войсковая часть 11111"_qs);
        data.Book.insert(u"title"_qs, u"Основы военной связи"_qs);
        data.Book.insert(u"isbn"_qs, u"978-5-00000-001-2"_qs);
        xp::Workbook book;
        xp::Worksheet &sheet = book.addSheet(u"Ф-У"_qs);
        WriteLibraryCard(book, sheet, data, u"Иванов Иван Иванович"_qs, QDate(2026, 11, 11));
        // Authors take one row each from row 13 on, and all that follows moves down with them. R
        // is the row of 1.3.: 13 without authors, 16 with three. The later rows are given as
        // distances from R, so a row added to the card below 1.3. changes the distances after it.
        const int R = 13 + int(authors.size());
        EXPECT_EQ(rowOf(sheet, u"1.3."_qs), R);
        EXPECT_EQ(at(sheet, 1, 1), u"Описание составлено:"_qs);
        EXPECT_EQ(at(sheet, 2, 1), u"Иванов Иван Иванович"_qs);
        // Read straight from the sheet, so both indexes count from 0 and this is cell D5; the
        // helper would turn the date into text.
        EXPECT_EQ(sheet.value(4, 3).toDate(), QDate(2026, 11, 11));
        EXPECT_EQ(book.format(sheet.formatId(2, 3)).numberFormat, u"[<=9999999]###-####;(###) ###-####"_qs);
        EXPECT_EQ(at(sheet, 9, 2), u"Войсковая часть 11111"_qs);
        EXPECT_EQ(at(sheet, 11, 1), u"Описние ЭОР"_qs);
        // Each author has a row of his own in column D, in the order of the list.
        for (int i = 0; i < authors.size(); ++i)
            EXPECT_EQ(at(sheet, 13 + i, 3), authors[i]);
        EXPECT_EQ(rowOf(sheet, u"2.1."_qs), R + 6);
        EXPECT_EQ(at(sheet, R + 6, 3), u"Основы военной связи"_qs) << "width 2: the value in D";
        EXPECT_EQ(at(sheet, R + 14, 0), u"2.8."_qs);
        // The book has no count fields at all here, and the cell stays empty just as it does for
        // zeros.
        EXPECT_TRUE(at(sheet, R + 14, 2).isEmpty()) << "all counts 0";
        EXPECT_EQ(at(sheet, R + 21, 0), u"3.3."_qs);
        // Forms of study are put on separate lines inside one cell, whereas the courses below are
        // joined with a semicolon.
        EXPECT_EQ(at(sheet, R + 21, 2), u"Очная\r\nЗаочная"_qs);
        EXPECT_EQ(at(sheet, R + 24, 1), u"Специалиация"_qs);
        EXPECT_EQ(at(sheet, R + 27, 2), u"Общая тактика; История России"_qs);
        EXPECT_EQ(at(sheet, R + 55, 3), u"Наименование УМО или иного органа/подразеления"_qs);
        EXPECT_EQ(at(sheet, R + 59, 0), u"6.4."_qs);
        EXPECT_EQ(at(sheet, R + 59, 2), u"978-5-00000-001-2"_qs);
    }
}

TEST(LibraryCard, CountsText)
{
    struct Case {
        QList<int> counts;
        QString text;
    };
    // Parallel to the counts of each case: the first number goes to the first name, and so on.
    const QStringList names{u"statimagecount"_qs,  u"stattablecount"_qs,      u"statformulacount"_qs,
                            u"stattestcount"_qs,   u"statanimationscount"_qs, u"statanimationtestcount"_qs};
    // Only counts above zero get a line, in the order of the names, with CR LF between lines and
    // none at the end. In the last case -1 and the zeros drop out, and 2 and 1 leave two lines.
    for (const Case &c : QList<Case>{{{0, 0, 0, 0, 0, 0}, QString()},
                                     {{42, 7, 0, 15, 3, 0}, u"илл 42\r\nтабл 7\r\nтестов 15\r\nинтерактивных илл 3"_qs},
                                     {{-1, 0, 2, 0, 0, 1}, u"формул 2\r\nинтерактивных тестов 1"_qs}}) {
        QHash<QString, QVariant> book;
        for (int i = 0; i < names.size(); ++i)
            book.insert(names[i], c.counts[i]);
        EXPECT_EQ(LibraryCountsText(book), c.text);
    }
}

// Opens the export form over the demo data for each test. File dialogs are answered by a runner
// that the test sets, and message boxes are recorded and read back through messages.
class LibraryExport : public xp::testing::DemoModuleTest
{
protected:
    void SetUp() override
    {
        DemoModuleTest::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so it has
        // to be checked here before the form is built.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(dir.isValid());
        form = std::make_unique<TxpLibraryExportForm>();
        form->show();
    }
    void TearDown() override
    {
        // The runners capture local variables of the test by reference, so none may stay installed
        // once the test has ended.
        xp::setFileDialogRunner(nullptr);
        // The form goes before the base class takes down what it set up.
        form.reset();
        DemoModuleTest::TearDown();
    }
    // Finds the organisation by its database key rather than by the text shown in the list.
    void choose(const QString &ShortName)
    {
        const QString key = scalar(QStringLiteral("select idclient from xp_clients where shortname = %1").arg(SqlStringLiteral(ShortName)));
        ASSERT_FALSE(key.isEmpty()) << ShortName.toStdString();
        // Clears the choice first, so that an organisation left from an earlier call cannot pass
        // for a found one.
        form->Organization->setCurrentIndex(-1);
        for (int i = 0; i < form->Organization->count(); ++i)
            if (QString::number(ItemKey(form->Organization, i)) == key)
                form->Organization->setCurrentIndex(i);
        ASSERT_GE(form->Organization->currentIndex(), 0) << ShortName.toStdString();
    }
    // Each entry is the operation, a colon and the first text of the call. The list grows through
    // the test and is not emptied between exports.
    QStringList messages() const
    {
        QStringList texts;
        for (const auto &c : m_dialogs.calls())
            texts << c.operation + u':' + c.texts.value(0);
        return texts;
    }
    // The state that must hold after any export, whether saved, cancelled or failed: the controls
    // can be used again and nothing is left on disk.
    void expectIdle()
    {
        EXPECT_TRUE(form->Organization->isEnabled());
        EXPECT_TRUE(form->btnCreate->isEnabled());
        EXPECT_TRUE(form->btnClose->isEnabled());
        // An empty path would never exist, and the check below would then pass without proving
        // anything.
        ASSERT_FALSE(form->LastWorkFolder.isEmpty());
        // The work folder is gone with its files, whichever way the export ended.
        EXPECT_FALSE(QFileInfo::exists(form->LastWorkFolder)) << form->LastWorkFolder.toStdString();
    }
    QStringList entries(const QString &Archive)
    {
        xp::ZipReader zip(Archive);
        QStringList names;
        for (int i = 0; i < zip.count(); ++i)
            names << zip.entry(i).name;
        // Sorted, so the expected names do not depend on the order inside the archive.
        names.sort();
        return names;
    }

    QTemporaryDir dir;
    std::unique_ptr<TxpLibraryExportForm> form;
};

TEST_F(LibraryExport, NoOrganisationWarns)
{
    EXPECT_EQ(form->windowTitle(), u"Выгрузка каталожных карточек"_qs);
    EXPECT_EQ(form->Organization->currentIndex(), -1);
    EXPECT_GE(form->Organization->count(), 2);
    EXPECT_FALSE(form->Progress->isVisible());
    // The whole window, frame included, has to fit a screen of 1366 by 768.
    EXPECT_LE(form->frameGeometry().width(), 1366);
    EXPECT_LE(form->frameGeometry().height(), 768);
    EXPECT_EQ(xp::testing::layoutOffences(form.get()), QStringList());
    int asked = 0;
    // Counts the calls, to show that the warning comes before any question about a file name.
    xp::setFileDialogRunner([&](QFileDialog &) { ++asked; return QString(); });
    // A widget has focus only while its window is the active one, so the focus checks need this.
    QApplication::setActiveWindow(form.get());
    form->btnCreate->setFocus();
    // The focus must be elsewhere before the click; otherwise finding it on the list afterwards
    // would prove nothing.
    ASSERT_FALSE(form->Organization->hasFocus());
    form->btnCreate->click();
    EXPECT_EQ(messages(), QStringList{u"ShowWarning:Укажите организацию"_qs});
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(form->Organization->hasFocus());
}

TEST_F(LibraryExport, WritesOneCardPerBookIntoTheChosenArchive)
{
    choose(u"в/ч 11111"_qs);
    const QString target = dir.filePath(u"cards.zip"_qs);
    QStringList filters;
    QString title;
    // Runs in place of the dialog: it notes the filter and title the form has set, then answers
    // with the target path.
    xp::setFileDialogRunner([&](QFileDialog &d) {
        filters = d.nameFilters();
        title = d.windowTitle();
        return target;
    });
    form->btnCreate->click();
    EXPECT_EQ(messages(), QStringList{u"ShowInformation:Файл успешно сохранен"_qs});
    EXPECT_EQ(title, u"Сохранить файл"_qs);
    ASSERT_EQ(filters.size(), 1);
    EXPECT_TRUE(filters[0].startsWith(u"Архив (*.zip)"_qs)) << filters[0].toStdString();
    expectIdle();
    const QString temp = QDir::cleanPath(form->LastWorkFolder);
    // The last part of the work folder's path is 32 hex digits.
    EXPECT_TRUE(QRegularExpression(u"/xpHigtLumera/[0-9A-Fa-f]{32}$"_qs).match(temp).hasMatch()) << temp.toStdString();
    // Cards are named by a running number from 1, one for each of the three books.
    ASSERT_EQ(entries(target), (QStringList{u"1.xls"_qs, u"2.xls"_qs, u"3.xls"_qs}));

    xp::ZipReader zip(target);
    // readXls takes a path, so the entry is first written out to the test's own folder.
    const auto card = [&](const QString &Name) {
        const QString file = dir.filePath(Name);
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(zip.read(Name));
        f.close();
        return xp::readXls(file);
    };
    const xp::Workbook first = card(u"1.xls"_qs);
    ASSERT_EQ(first.sheetNames(), QStringList{u"Ф-У"_qs});
    const xp::Worksheet &s1 = first.sheet(0);
    // Three authors, so 13 + 3; the distances added to 16 below are the ones the card model test
    // adds to R.
    EXPECT_EQ(rowOf(s1, u"1.3."_qs), 16);
    EXPECT_EQ(at(s1, 13, 3), u"Кузнецов И. П."_qs);
    // The fourth and sixth parts of the counts text behave as in the counts test: tests are
    // listed, and a kind with no count has no line.
    EXPECT_EQ(at(s1, 16 + 14, 2), u"илл 42\r\nтабл 7\r\nтестов 15\r\nинтерактивных илл 3"_qs);
    EXPECT_EQ(at(s1, 16 + 21, 2), u"Заочная\r\nОчная"_qs);
    EXPECT_EQ(at(s1, 16 + 40, 3), u"68.516"_qs);
    EXPECT_EQ(at(s1, 16 + 39, 3), u"355.4;623.61"_qs);
    EXPECT_EQ(at(s1, 16 + 34, 2), u"Учебное издание"_qs);
    EXPECT_EQ(at(s1, 16 + 34, 3), u"Учебное пособие"_qs);
    EXPECT_EQ(at(s1, 16 + 48, 3), u"Процессор 2 ГГц, 4 Гб ОЗУ; видеокарта 1 Гб"_qs);
    // One author: nothing of the first card stays on the next.
    const xp::Worksheet &s2 = card(u"2.xls"_qs).sheet(0);
    EXPECT_EQ(rowOf(s2, u"1.3."_qs), 14);
    EXPECT_EQ(at(s2, 13, 3), u"Смирнов А. В."_qs);
    EXPECT_NE(at(s2, 14, 3), u"Кузнецов И. П."_qs);
    EXPECT_TRUE(at(s2, 14 + 14, 2).isEmpty());
    // The third book has no authors, so 1.3. stays on row 13.
    EXPECT_EQ(rowOf(card(u"3.xls"_qs).sheet(0), u"1.3."_qs), 13);
}

TEST_F(LibraryExport, CancelEmptyOrganisationAndFailedCopy)
{
    const QString error = db().errorOf(u"insert into xp_clients (shortname, name) values ('Пустая', 'Организация без книг')"_qs);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // The first form was built before the new organisation was inserted, so a new one is made to
    // have it in its list.
    form = std::make_unique<TxpLibraryExportForm>();
    form->show();
    choose(u"в/ч 11111"_qs);
    // An empty answer stands for a cancelled dialog. The export then ends without a message but
    // still has to clean up.
    xp::setFileDialogRunner([](QFileDialog &) { return QString(); });
    form->btnCreate->click();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
    expectIdle();
    // Kept to show that the next export works in a folder of its own.
    const QString firstFolder = form->LastWorkFolder;

    choose(u"Пустая"_qs);
    const QString target = dir.filePath(u"empty.zip"_qs);
    xp::setFileDialogRunner([&](QFileDialog &) { return target; });
    form->btnCreate->click();
    EXPECT_EQ(messages(), QStringList{u"ShowInformation:Файл успешно сохранен"_qs});
    // An organisation without books is no error: the archive is written and reported as saved, but
    // has no entries.
    EXPECT_TRUE(entries(target).isEmpty()) << entries(target).join(u' ').toStdString();
    expectIdle();
    EXPECT_NE(form->LastWorkFolder, firstFolder);

    // The parent folders do not exist, so the archive cannot be put there.
    const QString bad = dir.filePath(u"missing/folder/cards.zip"_qs);
    xp::setFileDialogRunner([&](QFileDialog &) { return bad; });
    form->btnCreate->click();
    // The message of the empty export plus this warning; the cancelled export added none. The new
    // one is therefore at index 1.
    ASSERT_EQ(messages().size(), 2);
    EXPECT_TRUE(messages()[1].startsWith(u"ShowWarning:"_qs)) << messages()[1].toStdString();
    // The warning has to name the path the user chose, written with the separators of the
    // platform.
    EXPECT_TRUE(messages()[1].contains(QDir::toNativeSeparators(bad))) << messages()[1].toStdString();
    expectIdle();
}

} // namespace
