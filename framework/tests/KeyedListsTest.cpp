#include "QStringPrintTo.h"
#include "Exception.h"
#include "cxCheckComboBox.h"
#include "cxcomboboxbtn.h"
#include "cxeditors.h"
#include "xpFileDialogs.h"
#include "ModalDriver.h"
#include "Variants.h"
#include "messagesGUIunit.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using xp::testing::ModalDriver;

namespace {

void fill(QComboBox &combo, const QList<std::pair<const char *, qint64>> &items)
{
    combo.clear();
    for (const auto &[text, key] : items)
        AddComboItem(&combo, key, QString::fromUtf8(text));
}

TEST(KeyedLists, SelectedKeyFallsBackToTheDefault)
{
    QComboBox combo;
    EXPECT_EQ(GetSelectedKey(&combo, 42), 42);
    EXPECT_EQ(GetSelectedKeyStr(&combo), QStringLiteral("0"));
    fill(combo, {{"A", 5}, {"B", 7}});
    combo.setCurrentIndex(-1);
    EXPECT_EQ(GetSelectedKey(&combo, 42), 42);
    EXPECT_TRUE(xp::varIsNull(GetComboKeyVariant(&combo, 0)));
    combo.setCurrentIndex(1);
    EXPECT_EQ(GetSelectedKey(&combo, 42), 7);
    EXPECT_EQ(GetSelectedKeyStr(&combo), QStringLiteral("7"));
    EXPECT_EQ(GetComboKeyVariant(&combo, 0), QVariant(qint64(7)));
    EXPECT_TRUE(xp::varIsNull(GetComboKeyVariant(&combo, 7)));
    EXPECT_EQ(GetComboKeyAt(&combo, 0, -1), 5);
    EXPECT_EQ(GetComboKeyAt(&combo, 2, -1), -1);
    EXPECT_EQ(GetComboKeyAt(&combo, -1, -1), -1);
    EXPECT_EQ(GetComboKeyStrAt(&combo, 5), QStringLiteral("0"));

    QListWidget list;
    EXPECT_EQ(GetListBoxSelectedKey(&list, -3), -3);
    auto *item = new QListWidgetItem(QStringLiteral("x"), &list);
    item->setData(Qt::UserRole, 11);
    EXPECT_EQ(GetListBoxSelectedKey(&list, -3), -3);
    list.setCurrentRow(0);
    EXPECT_EQ(GetListBoxSelectedKey(&list, -3), 11);
}

TEST(KeyedLists, SelectByKey)
{
    QComboBox combo;
    fill(combo, {{"A", 5}, {"B", 7}, {"B2", 7}});
    EXPECT_TRUE(SelectComboByKey(&combo, 7));
    EXPECT_EQ(combo.currentIndex(), 1);
    EXPECT_FALSE(SelectComboByKey(&combo, 9));
    EXPECT_EQ(combo.currentIndex(), -1);
}

TEST(KeyedLists, KeysToTextLeavesOutOnlyAFirstAllItem)
{
    struct Case
    {
        QList<std::pair<const char *, qint64>> items;
        const char *text;
    };
    const Case cases[] = {
        {{{"Все", 0}, {"A", 5}, {"B", 7}}, "5,7"},
        {{{"A", 5}, {"Все", 0}}, "5,0"},
        {{{"Все", 0}}, ""},
        {{}, ""},
        {{{"все", 0}, {"A", 5}}, "0,5"},
    };
    for (const Case &c : cases) {
        QComboBox combo;
        fill(combo, c.items);
        TStringList strings;
        for (const auto &[text, key] : c.items)
            strings.AddObject(QString::fromUtf8(text), QVariant(key));
        EXPECT_EQ(StringsKeysToText(strings), QString::fromUtf8(c.text));
        EXPECT_EQ(ComboKeysToText(&combo), QString::fromUtf8(c.text));
        EXPECT_EQ(ControlKeysToText(&combo), QString::fromUtf8(c.text));
    }
    QComboBox combo;
    fill(combo, {{"Все", 0}, {"A", 5}});
    EXPECT_EQ(ComboKeysWithZero(&combo, QStringLiteral(", ")), QStringLiteral("0, 0, 5"));
    combo.clear();
    EXPECT_EQ(ComboKeysWithZero(&combo, QStringLiteral(",")), QStringLiteral("0"));
}

TEST(KeyedLists, CheckedKeysOfACheckListBox)
{
    QListWidget list;
    for (qint64 key : {3, 4, 5}) {
        auto *item = new QListWidgetItem(QString::number(key), &list);
        item->setData(Qt::UserRole, key);
        item->setCheckState(key == 4 ? Qt::Unchecked : Qt::Checked);
    }
    EXPECT_EQ(CheckListBoxCheckedKeys(&list), QStringLiteral("3,5"));
    QList<qint64> keys;
    EXPECT_EQ(CheckListBoxCheckedKeyArray(&list, keys), 2);
    EXPECT_EQ(keys, QList<qint64>({3, 5}));
    EXPECT_EQ(ControlKeysToText(&list), QStringLiteral("3,4,5"));
}

TEST(KeyedLists, ComboSelectedOrWarning)
{
    QComboBox combo;
    fill(combo, {{"Нет", 0}, {"A", 5}});
    combo.setCurrentIndex(1);
    EXPECT_TRUE(CheckComboSelected(&combo, QStringLiteral("Выберите группу.")));
    combo.setCurrentIndex(0);
    ModalDriver driver;
    driver.press(QStringLiteral("Ок"));
    EXPECT_FALSE(CheckComboSelected(&combo, QStringLiteral("Выберите группу.")));
    ASSERT_EQ(driver.seen().size(), 1);
    EXPECT_EQ(driver.seen().first().title, QStringLiteral("Внимание"));
    EXPECT_EQ(driver.seen().first().text, QStringLiteral("Выберите группу."));
}

TEST(KeyedLists, NumberCombo)
{
    QComboBox combo;
    combo.addItem(QStringLiteral("old"));
    FillNumberCombo(&combo, 3, 5);
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("3"));
    EXPECT_EQ(combo.itemText(2), QStringLiteral("5"));
}

TEST(KeyedLists, KeyListParsing)
{
    struct Case
    {
        const char *text;
        QStringList keys;
    };
    const Case cases[] = {
        {" 3 , , 5 ", {"3", "5"}}, {"3 5", {"3", "5"}}, {"", {}}, {"   ", {}}, {"7", {"7"}}, {"-2,8,", {"-2", "8"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ParseKeyList(QString::fromUtf8(c.text), QLatin1Char(',')), c.keys) << c.text;
    EXPECT_EQ(ParseKeyList(QStringLiteral("1;2"), QLatin1Char(';')), QStringList({"1", "2"}));
    EXPECT_THROW(ParseKeyList(QStringLiteral("3,x"), QLatin1Char(',')), EConvertError);
    EXPECT_THROW(ParseKeyList(QStringLiteral("3;4"), QLatin1Char(',')), EConvertError);
}

TEST(KeyedLists, LoginUniqueQuery)
{
    EXPECT_EQ(CheckLoginUniqueSql(0, QStringLiteral("ivanov"), QStringLiteral("Student")),
              QStringLiteral("select MID from People where UPPER(Login) = 'IVANOV';"));
    EXPECT_EQ(CheckLoginUniqueSql(12, QStringLiteral("Пётр"), QStringLiteral("parent")),
              QStringLiteral("select MID from People where UPPER(login_parent) = 'ПЁТР' and MID <> 12;"));
    EXPECT_EQ(CheckLoginUniqueSql(3, QStringLiteral("o'neil"), QStringLiteral("student")),
              QStringLiteral("select MID from People where UPPER(Login) = E'O\\'NEIL' and MID <> 3;"));
}

TEST(KeyedLists, CountWords)
{
    struct Case
    {
        qint64 n;
        const char *years, *months, *weeks;
    };
    const Case cases[] = {
        {21, "год", "месяц", "неделя"},  {12, "лет", "месяцев", "недель"}, {3, "года", "месяца", "недели"},
        {111, "лет", "месяцев", "недель"}, {1, "год", "месяц", "неделя"},   {0, "лет", "месяцев", "недель"},
        {14, "лет", "месяцев", "недель"},  {104, "года", "месяца", "недели"}, {5, "лет", "месяцев", "недель"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(YearsWord(c.n), QString::fromUtf8(c.years)) << c.n;
        EXPECT_EQ(MonthsWord(c.n), QString::fromUtf8(c.months)) << c.n;
        EXPECT_EQ(WeeksWord(c.n), QString::fromUtf8(c.weeks)) << c.n;
    }
}

TEST(KeyedLists, ParentTabSheetAndVisibility)
{
    QWidget form;
    auto *tabs = new QTabWidget(&form);
    auto *page = new QWidget;
    tabs->addTab(page, QStringLiteral("Общие"));
    auto *inner = new QWidget(page);
    auto *edit = new QLineEdit(inner);
    auto *outside = new QLineEdit(&form);
    EXPECT_EQ(FindParentTabSheet(edit), page);
    EXPECT_EQ(FindParentTabSheet(outside), nullptr);
    EXPECT_EQ(FindParentTabSheet(nullptr), nullptr);
    form.show();
    SetControlsVisible({edit, outside}, false);
    EXPECT_FALSE(edit->isVisibleTo(&form));
    EXPECT_FALSE(outside->isVisibleTo(&form));
}

TEST(KeyedLists, WrappedTextSize)
{
    const QFontMetrics fm(QApplication::font());
    const QString words = QStringLiteral("один два три");
    const QSize one = WrappedTextSize(fm, words, 10000);
    EXPECT_EQ(one, QSize(fm.horizontalAdvance(words), fm.height()));
    // Narrower than any two words: one word a line.
    const int narrow = std::min(fm.horizontalAdvance(QStringLiteral("один два")),
                                fm.horizontalAdvance(QStringLiteral("два три"))) - 1;
    const QSize three = WrappedTextSize(fm, words, narrow);
    EXPECT_EQ(three.height(), 3 * fm.height());
    EXPECT_EQ(three.width(), fm.horizontalAdvance(QStringLiteral("один")));
    const QSize withEmpty = WrappedTextSize(fm, QStringLiteral("a\n\nb"), 10000);
    EXPECT_EQ(withEmpty.height(), 2 * fm.height() + fm.boundingRect(QStringLiteral("Ap")).height());
}

// Answers the save dialog with a name, after checking how it was set up.
struct SaveDialogAnswer
{
    explicit SaveDialogAnswer(QString name)
    {
        xp::setFileDialogRunner([this, name](QFileDialog &dialog) {
            filters = dialog.nameFilters();
            selectedFilter = dialog.selectedNameFilter();
            defaultSuffix = dialog.defaultSuffix();
            acceptMode = dialog.acceptMode();
            return name;
        });
    }
    ~SaveDialogAnswer() { xp::setFileDialogRunner(nullptr); }
    QStringList filters;
    QString selectedFilter, defaultSuffix;
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
};

TEST(SpreadsheetFileName, AcceptsXlsxAndOdsRefusesOthers)
{
    struct Case
    {
        const char *chosen;
        const char *result;
        const char *warnedExt; // nullptr: no warning
    };
    const Case cases[] = {
        {"/tmp/отчёт.ods", "/tmp/отчёт.ods", nullptr},
        {"/tmp/отчёт.xlsx ", "/tmp/отчёт.xlsx", nullptr},
        {"/tmp/отчёт.XLSX", "/tmp/отчёт.XLSX", nullptr},
        {"/tmp/отчёт.xls", "", ".XLS"},
        {"/tmp/отчёт.csv", "", ".CSV"},
        {"", "", nullptr},
    };
    for (const Case &c : cases) {
        SaveDialogAnswer answer(QString::fromUtf8(c.chosen));
        QFileDialog dialog;
        ModalDriver driver;
        if (c.warnedExt)
            driver.press(QStringLiteral("Ок"));
        EXPECT_EQ(ChooseSpreadsheetFileName(&dialog, QStringLiteral("a.xlsx")), QString::fromUtf8(c.result))
            << c.chosen;
        ASSERT_EQ(answer.filters.size(), 2);
        EXPECT_TRUE(answer.filters.at(0).startsWith(QStringLiteral("Электронная таблица MS Excel (*.xlsx)")));
        EXPECT_TRUE(answer.filters.at(1).startsWith(QStringLiteral("Электронная таблица LibreOffice Calc (*.ods)")));
        EXPECT_EQ(answer.selectedFilter, answer.filters.at(0));
        EXPECT_EQ(answer.defaultSuffix, QStringLiteral("xlsx"));
        EXPECT_EQ(answer.acceptMode, QFileDialog::AcceptSave);
        if (c.warnedExt) {
            ASSERT_EQ(driver.seen().size(), 1);
            EXPECT_EQ(driver.seen().first().title, QStringLiteral("Внимание"));
            EXPECT_EQ(driver.seen().first().text,
                      QStringLiteral("Возможен экспорт лишь в электронные таблицы форматов *.XSLX и *.ODS.\r\n"
                                     "Вы пытаетесь сохранить файл как *") +
                          QString::fromUtf8(c.warnedExt) + QStringLiteral(", но это неподдерживаемый формат."));
        } else {
            EXPECT_TRUE(driver.seen().isEmpty());
        }
    }
}

TEST(SelectFolder, AFolderDialogWithTheTitle)
{
    QString title;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    xp::setFileDialogRunner([&](QFileDialog &dialog) {
        title = dialog.windowTitle();
        mode = dialog.fileMode();
        return QStringLiteral("/tmp/выгрузка");
    });
    EXPECT_EQ(SelectFolder(QStringLiteral("Папка выгрузки")), QStringLiteral("/tmp/выгрузка"));
    xp::setFileDialogRunner([](QFileDialog &) { return QString(); });
    EXPECT_EQ(SelectFolder(QStringLiteral("Папка выгрузки")), QString());
    xp::setFileDialogRunner(nullptr);
    EXPECT_EQ(title, QStringLiteral("Папка выгрузки"));
    EXPECT_EQ(mode, QFileDialog::Directory);
}

TEST(SpreadsheetFileName, TheRealDialogTakesTheTypedName)
{
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    ModalDriver driver;
    QString shownName;
    driver.then([&](QWidget *w) {
        auto *edit = w->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        shownName = edit->text();
        edit->setText(QStringLiteral("/tmp/qova-test-sheet.ods"));
        static_cast<QDialog *>(w)->accept();
    });
    EXPECT_EQ(ChooseSpreadsheetFileName(&dialog, QStringLiteral("a.xlsx")), QStringLiteral("/tmp/qova-test-sheet.ods"));
    EXPECT_EQ(shownName, QStringLiteral("a.xlsx"));
}

TEST(KeyedLists, ButtonComboKey)
{
    TcxComboBoxBtn control;
    EXPECT_EQ(GetButtonComboSelectedKey(&control, 9), 9);
    AddComboItem(control.ComboBox(), 4, QStringLiteral("четыре"));
    control.setItemIndex(0);
    EXPECT_EQ(GetButtonComboSelectedKey(&control, 9), 4);
    EXPECT_EQ(GetButtonComboSelectedKeyStr(&control), QStringLiteral("4"));
}

// Items with keys 3, 4, 5 and 6, the given ones checked.
void fillCheckCombo(TcxCheckComboBox &combo, const QList<qint64> &checked)
{
    combo.Clear();
    const char *texts[] = {"Альфа", "Бета", "Гамма", "Дельта"};
    for (int i = 0; i < 4; ++i) {
        const int index = combo.AddItem(QString::fromUtf8(texts[i]), 3 + i);
        combo.SetChecked(index, checked.contains(3 + i));
    }
}

QList<qint64> checkedKeys(const TcxCheckComboBox &combo)
{
    QList<qint64> keys;
    for (int i = 0; i < combo.Count(); ++i)
        if (combo.Checked(i))
            keys.append(combo.GetItemKey(i));
    return keys;
}

TEST(CheckCombo, KeyAndTextLists)
{
    TcxCheckComboBox combo;
    fillCheckCombo(combo, {});
    EXPECT_EQ(CheckComboCheckedKeys(&combo), QString());
    EXPECT_EQ(CheckComboCheckedKeysWithZero(&combo), QStringLiteral("0"));
    fillCheckCombo(combo, {4, 6});
    EXPECT_EQ(CheckComboCheckedKeys(&combo), QStringLiteral("4,6"));
    EXPECT_EQ(CheckComboCheckedKeysText(&combo), QStringLiteral("4,6"));
    EXPECT_EQ(CheckComboCheckedKeysWithZero(&combo), QStringLiteral("0,4,6"));
    EXPECT_EQ(CheckComboAllKeys(&combo, QStringLiteral(";")), QStringLiteral("3;4;5;6"));
    EXPECT_EQ(CheckComboCheckedTexts(&combo, QStringLiteral(", ")), QStringLiteral("Бета, Дельта"));
}

TEST(CheckCombo, SetKeys)
{
    struct Case
    {
        const char *text;
        QList<qint64> checked;
    };
    // Start: 4 and 6 checked.
    const Case cases[] = {
        {" 3 , , 5 ", {3, 5}}, {"5", {5}}, {"3 6", {3, 6}}, {"", {4, 6}}, {"  ", {4, 6}}, {"9", {}}, {"03", {}},
    };
    for (const Case &c : cases) {
        TcxCheckComboBox combo;
        fillCheckCombo(combo, {4, 6});
        CheckComboSetKeys(&combo, QString::fromUtf8(c.text), QLatin1Char(','));
        EXPECT_EQ(checkedKeys(combo), c.checked) << c.text;
    }
    TcxCheckComboBox combo;
    fillCheckCombo(combo, {4});
    EXPECT_THROW(CheckComboSetKeys(&combo, QStringLiteral("3,x"), QLatin1Char(',')), EConvertError);
    EXPECT_EQ(checkedKeys(combo), QList<qint64>({4}));
    // By item key: the others keep their state.
    CheckComboSetKeysByItemKey(&combo, QStringLiteral("6 x,3"), QLatin1Char(','));
    EXPECT_EQ(checkedKeys(combo), QList<qint64>({3, 4, 6}));
}

TEST(CheckCombo, SetTexts)
{
    TcxCheckComboBox combo;
    fillCheckCombo(combo, {3});
    CheckComboSetTexts(&combo, QStringLiteral("бета;;ДЕЛЬТА; Гамма"), QLatin1Char(';'));
    // " Гамма" keeps its blank: only the delimiter separates.
    EXPECT_EQ(checkedKeys(combo), QList<qint64>({4, 6}));
    CheckComboSetTexts(&combo, QStringLiteral(" "), QLatin1Char(';'));
    EXPECT_EQ(checkedKeys(combo), QList<qint64>({4, 6}));
}

TEST(KeyedLists, CheckListOfTheEditorControls)
{
    TcxCheckListBox list;
    for (qint64 key : {8, 9}) {
        auto *item = new QListWidgetItem(QString::number(key), &list);
        item->setData(Qt::UserRole, key);
        item->setCheckState(key == 9 ? Qt::Checked : Qt::Unchecked);
    }
    EXPECT_EQ(CheckListCheckedKeys(&list), QStringLiteral("9"));
    EXPECT_EQ(CheckListCheckedKeysText(&list), QStringLiteral("9"));
}

// Every slot of the dialog service reaches its dialog.
TEST(GUIMessages, ForwardsEverySlot)
{
    TUserDialogs &d = TGUIMessages::Instance();
    {
        ModalDriver driver;
        d.ShowText(QStringLiteral("nothing"));
        EXPECT_TRUE(driver.seen().isEmpty());
    }
    struct Box
    {
        std::function<QVariant()> call;
        const char *press;
        const char *title;
        QVariant result;
    };
    const QList<Box> boxes = {
        {[&] { d.ShowInformation(QStringLiteral("t")); return QVariant(); }, "Ок", "Информация", QVariant()},
        {[&] { d.ShowWarning(QStringLiteral("t")); return QVariant(); }, "Ок", "Внимание", QVariant()},
        {[&] { d.ShowErrorReport(QStringLiteral("t")); return QVariant(); }, "Ок", "Ошибка", QVariant()},
        {[&] { return QVariant(d.ErrorYesNoCancel(QStringLiteral("t"))); }, "Нет", "Ошибка", QVariant(7)},
        {[&] { return QVariant(d.WarningYesNoCancel(QStringLiteral("t"))); }, "Да", "Внимание", QVariant(6)},
        {[&] { return QVariant(d.ConfirmYesNo(QStringLiteral("t"))); }, "Да", "Подтверждение", QVariant(true)},
        {[&] { return QVariant(d.ShowError(QStringLiteral("t"))); }, "Ок", "Ошибка", QVariant(false)},
        {[&] { return QVariant(d.ShowMessageBox(QStringLiteral("t"), QStringLiteral("Свой"), TMsgDlgType::mtWarning,
                                                mbOK | mbCancel)); },
         "Отмена", "Свой", QVariant(2)},
    };
    for (const Box &b : boxes) {
        ModalDriver driver;
        driver.press(QString::fromUtf8(b.press));
        EXPECT_EQ(b.call(), b.result) << b.title;
        ASSERT_EQ(driver.seen().size(), 1);
        EXPECT_EQ(driver.seen().first().title, QString::fromUtf8(b.title));
    }
    {
        ModalDriver driver;
        driver.press(QStringLiteral("OK"));
        qint32 bits = 1;
        EXPECT_TRUE(d.InputCheckList(QStringLiteral("Список"), {QStringLiteral("a")}, bits));
        EXPECT_EQ(bits, 1);
        EXPECT_EQ(driver.seen().first().title, QStringLiteral("Список"));
    }
    {
        ModalDriver driver;
        driver.press(QStringLiteral("OK"));
        EXPECT_EQ(d.InputComboIndex(QStringLiteral("Выбор"), QStringLiteral("p"), {"a", "b"}, 1), 1);
    }
    {
        ModalDriver driver;
        driver.then([](QWidget *w) {
            w->findChild<QLineEdit *>()->setText(QStringLiteral("ввод"));
            static_cast<QDialog *>(w)->accept();
        });
        EXPECT_EQ(d.InputText(QStringLiteral("c"), QStringLiteral("p"), QStringLiteral("d")), QStringLiteral("ввод"));
    }
    {
        ModalDriver driver;
        driver.press(QStringLiteral("Подтвердить"));
        EXPECT_EQ(d.ConfirmMemoText(QStringLiteral("c"), QStringLiteral("l"), QStringLiteral("memo")),
                  QStringLiteral("memo"));
    }
    {
        ModalDriver driver;
        driver.then([](QWidget *w) {
            w->findChild<QDoubleSpinBox *>()->setValue(4);
            xp::testing::clickButton(w, QStringLiteral("OK"));
        });
        double value = 2;
        EXPECT_TRUE(d.InputNumber(QStringLiteral("c"), QStringLiteral("p"), 0, 10, 0, value));
        EXPECT_DOUBLE_EQ(value, 4);
    }
    {
        // The connection dialog; cancelled, the values stay.
        ModalDriver driver;
        driver.press(QStringLiteral("Отмена"));
        QString database = QStringLiteral("qova"), host = QStringLiteral("srv");
        quint16 port = 7080;
        EXPECT_FALSE(d.AskConnection(database, host, port));
        EXPECT_EQ(driver.seen().first().title, QStringLiteral("Параметры подключения к серверу"));
        EXPECT_EQ(host, QStringLiteral("srv"));
        EXPECT_EQ(port, 7080);
    }
}

} // namespace
