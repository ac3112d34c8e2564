/*
 * Passes the dialog service's calls on to the global dialog functions and offers helpers for
 * lists, combos and check lists whose items carry an integer key. Keys of plain Qt lists sit in
 * each item's Qt::UserRole data and are read through ItemKey, while check combos supply their own
 * through GetItemKey. From there the helpers turn keys into a single value, a delimited text or
 * check marks, and parse such texts back. The rest stands alone: a login query, tab page lookup,
 * file and folder choice, text measuring and Russian plural forms.
 */
#include "messagesGUIunit.h"

#include "Format.h"
#include "cxCheckComboBox.h"
#include "cxcomboboxbtn.h"
#include "cxeditors.h"
#include "xpFileDialogs.h"
#include "TextUtils.h"
#include "Utf8.h"
#include "Variants.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QListWidget>
#include <QStackedWidget>
#include <QTabWidget>

// ---------------------------------------------------------------------------
// The dialog service.

TGUIMessages &TGUIMessages::Instance()
{
    // Built on the first call and shared by all callers afterwards; the language makes this first
    // construction thread-safe.
    static TGUIMessages instance;
    return instance;
}

void TGUIMessages::ShowText(const QString &)
{
}

// The leading :: in the body matters here and in the methods below that share a name with their
// global function: without it the call would find the member itself and recurse without end.
void TGUIMessages::ShowInformation(const QString &text)
{
    ::ShowInformation(text);
}

void TGUIMessages::ShowWarning(const QString &text)
{
    ::ShowWarning(text);
}

void TGUIMessages::ShowErrorReport(const QString &text)
{
    ::ShowErrorReport(text);
}

TModalResult TGUIMessages::ErrorYesNoCancel(const QString &text)
{
    return ::ErrorYesNoCancel(text);
}

TModalResult TGUIMessages::WarningYesNoCancel(const QString &text)
{
    return ::WarningYesNoCancel(text);
}

bool TGUIMessages::ConfirmYesNo(const QString &text)
{
    return ::ConfirmYesNo(text);
}

bool TGUIMessages::ShowError(const QString &text)
{
    return ::ShowError(text);
}

bool TGUIMessages::InputCheckList(const QString &caption, const QStringList &items, qint32 &checked)
{
    return ::InputCheckList(caption, items, checked);
}

qint32 TGUIMessages::InputComboIndex(const QString &caption, const QString &prompt, const QStringList &items,
                                     qint32 index)
{
    return ::InputComboIndex(caption, prompt, items, index);
}

QString TGUIMessages::InputText(const QString &caption, const QString &prompt, const QString &defaultText)
{
    return ::InputText(caption, prompt, defaultText);
}

QString TGUIMessages::ConfirmMemoText(const QString &caption, const QString &label, const QString &text)
{
    // The global function delivers its text through the first argument, so the result stays empty
    // unless that call fills it.
    QString result;
    ::ConfirmMemoText(result, caption, label, text);
    return result;
}

bool TGUIMessages::InputNumber(const QString &caption, const QString &prompt, double minimum, double maximum,
                               double step, double &value)
{
    return ::InputFloat(caption, prompt, minimum, maximum, step, value);
}

// ---------------------------------------------------------------------------
// Keyed lists.

namespace {

// Compared exactly, including case, with the text of an item.
const QString AllItem = QStringLiteral("Все");

qint64 keyOf(const QVariant &data)
{
    return xp::objectToInt(data);
}

// Keys of the items; the "all" item is left out only as the first one.
QString keysText(const QStringList &texts, const QList<qint64> &keys)
{
    // Both lists run in parallel, one text per key. Items "Все", "A", "B" with keys 0, 5, 7 give
    // "5,7"; if "Все" stood second, its key would be kept. With no keys the loop never runs, so
    // texts.at(0) is not reached on empty lists.
    QStringList parts;
    for (int i = 0; i < keys.size(); ++i) {
        if (i == 0 && texts.at(0) == AllItem)
            continue;
        parts.append(QString::number(keys.at(i)));
    }
    return parts.join(QLatin1Char(','));
}

// Picks the Russian noun form for a count: 1 and 21 take one, 3 and 24 take few, 0, 5, 12 and 112
// take many.
QString wordFor(qint64 n, const QString &one, const QString &few, const QString &many)
{
    // The remainder of a negative number is negative in C++, so without this -21 would give -1 and
    // miss the test for 1.
    if (n < 0)
        n = -n;
    const qint64 lastTwo = n % 100;
    const qint64 last = n % 10;
    // Must come before the last-digit tests: 11 to 14 end in 1 to 4 yet take the many form, and so
    // do 111 to 114.
    if (n >= 10 && lastTwo >= 11 && lastTwo <= 14)
        return many;
    if (last == 1)
        return one;
    if (last >= 2 && last <= 4)
        return few;
    return many;
}

} // namespace

qint64 ItemKey(const QComboBox *combo, int index)
{
    return keyOf(combo->itemData(index, Qt::UserRole));
}

// The index must be an existing row, because item() returns null for any other and is dereferenced
// at once.
qint64 ItemKey(const QListWidget *list, int index)
{
    return keyOf(list->item(index)->data(Qt::UserRole));
}

// Returns defaultKey when the combo is empty or nothing is selected, so pass a value that no item
// uses if the two cases must be told apart.
qint64 GetSelectedKey(const QComboBox *combo, qint64 defaultKey)
{
    const int index = combo->currentIndex();
    if (combo->count() == 0 || index < 0)
        return defaultKey;
    return ItemKey(combo, index);
}

QString GetSelectedKeyStr(const QComboBox *combo)
{
    // No selection gives "0", the same text as a selected item whose key is 0.
    return QString::number(GetSelectedKey(combo, 0));
}

qint64 GetListBoxSelectedKey(const QListWidget *listBox, qint64 defaultKey)
{
    // Goes by the current row; check marks play no part.
    const int index = listBox->currentRow();
    if (listBox->count() == 0 || index < 0)
        return defaultKey;
    return ItemKey(listBox, index);
}

qint64 GetComboKeyAt(const QComboBox *combo, int index, qint64 defaultKey)
{
    if (combo->count() == 0 || index < 0 || index >= combo->count())
        return defaultKey;
    return ItemKey(combo, index);
}

QString GetComboKeyStrAt(const QComboBox *combo, int index)
{
    return QString::number(GetComboKeyAt(combo, index, 0));
}

// Null stands both for no selection and for the item whose key is noneValue. With noneValue 0,
// selecting an item with key 0 gives Null and one with key 7 gives 7.
QVariant GetComboKeyVariant(const QComboBox *combo, qint64 noneValue)
{
    const int index = combo->currentIndex();
    if (index < 0 || index >= combo->count())
        return xp::varNull();
    const qint64 key = ItemKey(combo, index);
    if (key == noneValue)
        return xp::varNull();
    return QVariant(key);
}

qint64 GetButtonComboSelectedKey(const TcxComboBoxBtn *control, qint64 defaultKey)
{
    return GetSelectedKey(control->ComboBox(), defaultKey);
}

QString GetButtonComboSelectedKeyStr(const TcxComboBoxBtn *control)
{
    return QString::number(GetButtonComboSelectedKey(control, 0));
}

bool CheckComboSelected(QComboBox *combo, const QString &message)
{
    // Only positive keys count as a choice. An item with key 0 is refused just like an empty
    // selection, which comes back as -1.
    if (GetSelectedKey(combo, -1) > 0)
        return true;
    combo->setFocus();
    ShowWarning(message);
    return false;
}

// The first item with the key wins. When none matches, the selection is cleared rather than left
// on the old item, so GetSelectedKey then returns its default.
bool SelectComboByKey(QComboBox *combo, qint64 key)
{
    for (int i = 0; i < combo->count(); ++i)
        if (ItemKey(combo, i) == key) {
            combo->setCurrentIndex(i);
            return true;
        }
    combo->setCurrentIndex(-1);
    return false;
}

void AddComboItem(QComboBox *combo, qint64 key, const QString &text)
{
    // addItem stores its second argument under Qt::UserRole, the role ItemKey reads.
    combo->addItem(text, QVariant(key));
}

// Both ends are included, and from greater than to leaves the combo empty. The items get no key,
// so the number has to be taken from the text.
void FillNumberCombo(QComboBox *combo, int from, int to)
{
    combo->clear();
    for (int n = from; n <= to; ++n)
        combo->addItem(QString::number(n));
}

QString StringsKeysToText(const TStringList &items)
{
    QStringList texts;
    QList<qint64> keys;
    for (int i = 0; i < items.Count(); ++i) {
        texts.append(items.Strings(i));
        keys.append(keyOf(items.Objects(i)));
    }
    return keysText(texts, keys);
}

// Covers all items, not just the selected one, except a leading "Все".
QString ComboKeysToText(const QComboBox *combo)
{
    QStringList texts;
    QList<qint64> keys;
    for (int i = 0; i < combo->count(); ++i) {
        texts.append(combo->itemText(i));
        keys.append(ItemKey(combo, i));
    }
    return keysText(texts, keys);
}

// Accepts a combo or a list widget, found by its runtime type; any other control, or null, gives
// an empty text. Check marks in a list are ignored.
QString ControlKeysToText(const QWidget *control)
{
    if (auto *combo = qobject_cast<const QComboBox *>(control))
        return ComboKeysToText(combo);
    if (auto *list = qobject_cast<const QListWidget *>(control)) {
        QStringList texts;
        QList<qint64> keys;
        for (int i = 0; i < list->count(); ++i) {
            texts.append(list->item(i)->text());
            keys.append(ItemKey(list, i));
        }
        return keysText(texts, keys);
    }
    return QString();
}

// The leading 0 keeps the text from ever being empty. Keys 3 and 8 with "," give "0,3,8". A
// leading "Все" is not skipped here, so its key is included.
QString ComboKeysWithZero(const QComboBox *combo, const QString &separator)
{
    QString text = QStringLiteral("0");
    for (int i = 0; i < combo->count(); ++i)
        text += separator + QString::number(ItemKey(combo, i));
    return text;
}

// Replaces the contents of keys and returns their number. Partially checked items do not count.
int CheckListBoxCheckedKeyArray(const QListWidget *checkListBox, QList<qint64> &keys)
{
    keys.clear();
    for (int i = 0; i < checkListBox->count(); ++i)
        if (checkListBox->item(i)->checkState() == Qt::Checked)
            keys.append(ItemKey(checkListBox, i));
    return int(keys.size());
}

QString CheckListBoxCheckedKeys(const QListWidget *checkListBox)
{
    QList<qint64> keys;
    CheckListBoxCheckedKeyArray(checkListBox, keys);
    QStringList parts;
    for (qint64 k : keys)
        parts.append(QString::number(k));
    return parts.join(QLatin1Char(','));
}

QString CheckListCheckedKeys(const TcxCustomCheckListBox *checkList)
{
    return CheckListBoxCheckedKeys(checkList);
}

QString CheckListCheckedKeysText(const TcxCustomCheckListBox *checkList)
{
    return CheckListBoxCheckedKeys(checkList);
}

namespace {

// Shared by the check combo functions that return checked keys, so they agree on the order, which
// is that of the items.
QStringList checkedKeyTexts(const TcxCheckComboBox *checkCombo)
{
    QStringList keys;
    for (int i = 0; i < checkCombo->Count(); ++i)
        if (checkCombo->Checked(i))
            keys.append(QString::number(checkCombo->GetItemKey(i)));
    return keys;
}

} // namespace

QString CheckComboCheckedKeys(const TcxCheckComboBox *checkCombo)
{
    return checkedKeyTexts(checkCombo).join(QLatin1Char(','));
}

QString CheckComboCheckedKeysText(const TcxCheckComboBox *checkCombo)
{
    return CheckComboCheckedKeys(checkCombo);
}

// Yields "0" when nothing is checked, where CheckComboCheckedKeys yields an empty text.
QString CheckComboCheckedKeysWithZero(const TcxCheckComboBox *checkCombo)
{
    QString text = QStringLiteral("0");
    for (const QString &key : checkedKeyTexts(checkCombo))
        text += QLatin1Char(',') + key;
    return text;
}

QString CheckComboAllKeys(const TcxCheckComboBox *checkCombo, const QString &separator)
{
    QStringList keys;
    for (int i = 0; i < checkCombo->Count(); ++i)
        keys.append(QString::number(checkCombo->GetItemKey(i)));
    return keys.join(separator);
}

QString CheckComboCheckedTexts(const TcxCheckComboBox *checkCombo, const QString &separator)
{
    QStringList texts;
    for (int i = 0; i < checkCombo->Count(); ++i)
        if (checkCombo->Checked(i))
            texts.append(checkCombo->ItemText(i));
    return texts.join(separator);
}

// Blank text leaves the marks untouched; any other text decides every item, ticking those listed
// and clearing the rest.
void CheckComboSetKeys(TcxCheckComboBox *checkCombo, const QString &text, QChar delimiter)
{
    if (xp::trim(text).isEmpty())
        return;
    // Parse first: a bad part leaves the check marks as they were.
    const QStringList keys = ParseKeyList(text, delimiter);
    // Keys are compared as text, so a part must be written just as QString::number writes it: "5"
    // ticks item 5, "05" does not.
    for (int i = 0; i < checkCombo->Count(); ++i)
        checkCombo->SetChecked(i, keys.contains(QString::number(checkCombo->GetItemKey(i))));
}

// Works like CheckComboSetKeys but matches item texts, ignoring case. Blank text changes nothing.
void CheckComboSetTexts(TcxCheckComboBox *checkCombo, const QString &text, QChar delimiter)
{
    if (xp::trim(text).isEmpty())
        return;
    QStringList texts;
    for (const QString &part : xp::splitDelimited(text, delimiter, QLatin1Char('"'), true))
        if (!part.isEmpty())
            texts.append(part);
    for (int i = 0; i < checkCombo->Count(); ++i)
        checkCombo->SetChecked(i, texts.contains(checkCombo->ItemText(i), Qt::CaseInsensitive));
}

// Only adds marks and never clears one: with item 1 ticked, the text "3" leaves both 1 and 3
// ticked. The parts are not checked for being numbers.
void CheckComboSetKeysByItemKey(TcxCheckComboBox *checkCombo, const QString &text, QChar delimiter)
{
    const QStringList keys = xp::splitDelimited(text, delimiter, QLatin1Char('"'), false);
    for (int i = 0; i < checkCombo->Count(); ++i)
        if (keys.contains(QString::number(checkCombo->GetItemKey(i))))
            checkCombo->SetChecked(i, true);
}

QStringList ParseKeyList(const QString &text, QChar delimiter)
{
    QStringList keys;
    if (xp::trim(text).isEmpty())
        return keys;
    for (const QString &part : xp::splitDelimited(text, delimiter, QLatin1Char('"'), false)) {
        const QString p = xp::trim(part);
        if (p.isEmpty())
            continue;
        // The value is dropped, as the call serves only to reject a part that is not a number
        // before the caller changes anything. The trimmed text itself is kept as the key.
        xp::strToInt64(p);
        keys.append(p);
    }
    return keys;
}

// Builds the query without running it; a returned row means another person already has this login.
// Any kind other than "student" looks in login_parent.
QString CheckLoginUniqueSql(qint64 mid, const QString &login, const QString &kind)
{
    const bool student = kind.compare(QStringLiteral("student"), Qt::CaseInsensitive) == 0;
    QString sql = student ? QStringLiteral("select MID from People where UPPER(Login) = ")
                          : QStringLiteral("select MID from People where UPPER(login_parent) = ");
    // The login is upper-cased to match UPPER() on the column, which makes the comparison ignore
    // case.
    sql += SqlStringLiteral(xp::utf8UpperCase(xp::trim(login)));
    // Leaves out the person being edited, whose own login would otherwise be found. With mid 15
    // the query ends in " and MID <> 15;", with 0 nobody is left out.
    if (mid != 0)
        sql += QStringLiteral(" and MID <> ") + QString::number(mid);
    return sql + QLatin1Char(';');
}

void SetControlsVisible(const QList<QWidget *> &controls, bool visible)
{
    // Null entries are skipped, so the list may name controls that were not created.
    for (QWidget *c : controls)
        if (c)
            c->setVisible(visible);
}

QWidget *FindParentTabSheet(QWidget *control)
{
    if (!control)
        return nullptr;
    // QTabWidget keeps its pages in an inner QStackedWidget, so a page is the widget whose parent
    // is that stack and whose grandparent is the tab widget. The climb starts at the control
    // itself and returns the innermost page; it ends at the window.
    for (QWidget *w = control; w && !w->isWindow(); w = w->parentWidget()) {
        QWidget *stack = w->parentWidget();
        if (qobject_cast<QStackedWidget *>(stack) && qobject_cast<QTabWidget *>(stack->parentWidget()))
            return w;
    }
    return nullptr;
}

QString SelectFolder(const QString &title)
{
    QFileDialog dialog(nullptr, title);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return xp::runFileDialog(dialog);
}

QString ChooseSpreadsheetFileName(QFileDialog *saveDialog, const QString &defaultName)
{
    // The caller's dialog is reconfigured on each call: mode, filters, suffix and suggested name
    // are all overwritten.
    saveDialog->setAcceptMode(QFileDialog::AcceptSave);
    const QStringList filters = xp::filterToNameFilters(
        QStringLiteral("Электронная таблица MS Excel (*.xlsx)|*.xlsx|Электронная таблица LibreOffice Calc (*.ods)|*.ods"));
    saveDialog->setNameFilters(filters);
    saveDialog->selectNameFilter(filters.first());
    saveDialog->setDefaultSuffix(QStringLiteral("xlsx"));
    saveDialog->selectFile(defaultName);
    const QString name = xp::trim(xp::runFileDialog(*saveDialog));
    if (name.isEmpty())
        return QString();
    // Only the part after the last dot counts, so "plan.2.ods" gives "ods". A name without a
    // suffix gives an empty ext and is refused below.
    const QString suffix = QFileInfo(name).suffix();
    const QString ext = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
    if (ext.compare(QStringLiteral(".xlsx"), Qt::CaseInsensitive) == 0 ||
        ext.compare(QStringLiteral(".ods"), Qt::CaseInsensitive) == 0)
        return name;
    ShowWarning(xp::format(QStringLiteral("Возможен экспорт лишь в электронные таблицы формат%0:s %1:s*.ODS.\r\n"
                                          "Вы пытаетесь сохранить файл как *%2:s, но это неподдерживаемый формат."),
                           {QStringLiteral("ов"), QStringLiteral("*.XSLX и "), ext.toUpper()}));
    // A refused format returns the same empty text as no name at all; the warning has already told
    // the user the reason, so callers need only stop.
    return QString();
}

// Wraps at blanks only, the way a paragraph is filled. With width 100, words of 40, 50 and 30 and
// a blank of 5, the first two make a row of 95; adding the third would make 130, so it starts a
// new row. The result is 95 wide and two rows high.
QSize WrappedTextSize(const QFontMetrics &canvas, const QString &text, int width)
{
    int widest = 0;
    int height = 0;
    const QStringList lines = xp::trim(text).split(QLatin1Char('\n'));
    for (QString line : lines) {
        // The text is split at the line feed, so a CR LF pair leaves a carriage return that would
        // otherwise be measured.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // An empty line still takes up height. Empty text also comes here, since split returns one
        // empty part, and gives width 0 with the height of one line.
        if (line.isEmpty()) {
            height += canvas.boundingRect(QStringLiteral("Ap")).height();
            continue;
        }
        QString out;
        auto flush = [&] {
            widest = std::max(widest, canvas.horizontalAdvance(out));
            height += canvas.height();
            out.clear();
        };
        for (const QString &word : line.split(QLatin1Char(' '))) {
            const QString candidate = out.isEmpty() ? word : out + QLatin1Char(' ') + word;
            // A row must stay narrower than width, so an exact fit wraps too. The test on out lets
            // a word that is too long stand alone on its row, and the returned width may then
            // exceed the one asked for.
            if (!out.isEmpty() && canvas.horizontalAdvance(candidate) >= width) {
                flush();
                out = word;
            } else {
                out = candidate;
            }
        }
        // The last row of each line is still pending when its words run out.
        flush();
    }
    return QSize(widest, height);
}

QString YearsWord(qint64 n)
{
    // Gives only the word, without the number: 1 "год", 3 "года", 11 "лет".
    return wordFor(n, QStringLiteral("год"), QStringLiteral("года"), QStringLiteral("лет"));
}

QString MonthsWord(qint64 n)
{
    return wordFor(n, QStringLiteral("месяц"), QStringLiteral("месяца"), QStringLiteral("месяцев"));
}

QString WeeksWord(qint64 n)
{
    return wordFor(n, QStringLiteral("неделя"), QStringLiteral("недели"), QStringLiteral("недель"));
}
