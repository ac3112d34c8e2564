/*
 * Provides the program's dialog service and the helpers that fill, read and set keyed lists. Keyed
 * combos and list boxes share one convention: an item shows a text and carries an integer key in
 * its user-role data, which ItemKey reads back. The filling functions run a query and then choose
 * the current item, while the readers return one key or several joined as text. Check combos hold
 * their keys themselves and are read through GetItemKey. The remaining helpers check logins,
 * choose files and folders, measure wrapped text and pick Russian number words.
 */
#include "messagesGUIunit.h"

#include "Format.h"
#include "cxCheckComboBox.h"
#include "cxcomboboxbtn.h"
#include "cxeditors.h"
#include "xpFileDialogs.h"
#include "TextUtils.h"
#include "Utf8.h"
#include "VarUtils.h"
#include "Variants.h"
#include "xpMessageUnit.h"
#include "xpAppUnit.h"
#include "xpConnectionFormUnit.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"
#include "qdm_data_components.h"
#include "DateFormat.h"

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
    // Created on the first call and shared by all callers; the language makes this initialisation
    // happen once even with several threads.
    static TGUIMessages instance;
    return instance;
}

void TGUIMessages::ShowText(const QString &)
{
}

// The leading :: matters in this and the following forwarders: the bare name would find the member
// itself and recurse without end.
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
    // The global function hands its text back through the first argument, so a local string is
    // passed in and then returned.
    QString result;
    ::ConfirmMemoText(result, caption, label, text);
    return result;
}

bool TGUIMessages::InputNumber(const QString &caption, const QString &prompt, double minimum, double maximum,
                               double step, double &value)
{
    return ::InputFloat(caption, prompt, minimum, maximum, step, value);
}

bool TGUIMessages::AskConnection(QString &database, QString &host, quint16 &port)
{
    return TxpConnectionForm::Execute(database, host, port);
}

TModalResult TGUIMessages::ShowMessageBox(const QString &text, const QString &caption, TMsgDlgType kind,
                                          TMsgDlgButtons buttons)
{
    return ::ShowMessageBox(text, caption, kind, buttons);
}

// ---------------------------------------------------------------------------
// Keyed lists.

namespace {

const QString AllItem = QStringLiteral("Все");

qint64 keyOf(const QVariant &data)
{
    return xp::objectToInt(data);
}

// Keys of the items; the "all" item is left out only as the first one.
QString keysText(const QStringList &texts, const QList<qint64> &keys)
{
    QStringList parts;
    for (int i = 0; i < keys.size(); ++i) {
        // Both lists must run in parallel, one text for each key. Texts "Все", "A", "B" with keys
        // 0, 5, 7 give "5,7". For empty lists the loop body is not entered, so at(0) is not
        // reached and the result is empty.
        if (i == 0 && texts.at(0) == AllItem)
            continue;
        parts.append(QString::number(keys.at(i)));
    }
    return parts.join(QLatin1Char(','));
}

// Picks the Russian noun form that goes with a number: 1 and 21 take the first form, 3 and 22 the
// second, 0, 5, 11 and 112 the third.
QString wordFor(qint64 n, const QString &one, const QString &few, const QString &many)
{
    // The sign has to go first: in C++ -1 % 10 is -1, which would match none of the digit cases
    // below.
    if (n < 0)
        n = -n;
    const qint64 lastTwo = n % 100;
    const qint64 last = n % 10;
    // The teens must be tested before the last digit: 12 ends in 2 and would otherwise get the
    // "few" form, and 11 the "one" form.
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

qint64 ItemKey(const QListWidget *list, int index)
{
    // The index must name an existing row, because item() returns nullptr outside the list and the
    // result is used at once.
    return keyOf(list->item(index)->data(Qt::UserRole));
}

// The default stands for "nothing selected", so choose a value that no item uses as its key if the
// caller must tell the two apart.
qint64 GetSelectedKey(const QComboBox *combo, qint64 defaultKey)
{
    const int index = combo->currentIndex();
    if (combo->count() == 0 || index < 0)
        return defaultKey;
    return ItemKey(combo, index);
}

QString GetSelectedKeyStr(const QComboBox *combo)
{
    return QString::number(GetSelectedKey(combo, 0));
}

qint64 GetListBoxSelectedKey(const QListWidget *listBox, qint64 defaultKey)
{
    const int index = listBox->currentRow();
    if (listBox->count() == 0 || index < 0)
        return defaultKey;
    return ItemKey(listBox, index);
}

qint64 GetComboKeyAt(const QComboBox *combo, int index, qint64 defaultKey)
{
    // Checks both ends of the range, so a caller may pass an index it has not verified and gets
    // the default back.
    if (combo->count() == 0 || index < 0 || index >= combo->count())
        return defaultKey;
    return ItemKey(combo, index);
}

QString GetComboKeyStrAt(const QComboBox *combo, int index)
{
    return QString::number(GetComboKeyAt(combo, index, 0));
}

// Gives the selected key as a database value. No selection and the key noneValue both become Null:
// with noneValue 0, an item with key 0 yields Null and one with key 5 yields 5.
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
    // Real keys are taken to be positive: no selection gives -1, and an item with key 0 also
    // counts as not chosen, so both lead to the warning.
    if (GetSelectedKey(combo, -1) > 0)
        return true;
    combo->setFocus();
    ShowWarning(message);
    return false;
}

// The first item with the key wins. A key that is not in the list clears the selection instead of
// keeping the old one; callers that want another outcome must handle false.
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
    // addItem stores the key under Qt::UserRole, the role ItemKey reads.
    combo->addItem(text, QVariant(key));
}

// Both bounds are included, and from greater than to leaves the combo empty. The items carry no
// key data, so the chosen number must be read from the text and not with the key functions.
void FillNumberCombo(QComboBox *combo, int from, int to)
{
    combo->clear();
    for (int n = from; n <= to; ++n)
        combo->addItem(QString::number(n));
}

namespace {

qint64 keyFromSQL(const QString &sql)
{
    QVariant v;
    dataModule().GetValueFromSQL(v, sql);
    // Null or no value becomes 0, which the callers here use as "no such row".
    return xp::varIsEmptyOrNull(v) ? 0 : xp::varToInt64(v);
}

// The item with the key when there is one; otherwise the first item.
void selectKeyOrFirst(QComboBox *combo, qint64 key)
{
    if (key != 0 && SelectComboByKey(combo, key))
        return;
    // Also repairs the failed search above, which has left the combo without a selection. An empty
    // combo gets -1.
    combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
}

} // namespace

void FillComboFromSQL(QComboBox *combo, const QString &sql)
{
    // The query runs before the combo is cleared, so an exception from it leaves the old items in
    // place. It must return the columns name and xp_key.
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(sql);
    combo->clear();
    TField *name = q->FieldByName(u"name");
    TField *key = q->FieldByName(u"xp_key");
    // The field objects are fetched once and belong to the query; their values follow its current
    // row as Next moves on.
    for (q->First(); !q->Eof(); q->Next())
        combo->addItem(name->AsString(), QVariant(qint64(key->AsInteger())));
}

void FillSchoolYearCombo(QComboBox *combo, bool withAll)
{
    dataModule().FillComboFromSQL(
        combo, QStringLiteral("SELECT xp_key, Name::varchar(254) FROM school_year WHERE main IS NULL ORDER BY BegDate DESC"),
        withAll, false);
    // Selects the main year that began last, not counting years still to come. When none has begun
    // the query gives 0, and unless an item has that key the combo ends without a selection; there
    // is no fallback to the first item here.
    SelectComboByKey(combo, keyFromSQL(QStringLiteral(
                                "SELECT coalesce((SELECT xp_key FROM school_year WHERE main IS NULL AND BegDate =  "
                                "(SELECT Max(BegDate) FROM school_year WHERE main IS NULL AND BegDate <= now())), 0) AS F;")));
}

void FillAllSchoolYearsCombo(QComboBox *combo, bool withAll, bool selectCurrent)
{
    dataModule().FillComboFromSQL(combo, QStringLiteral("SELECT xp_key, \"name\" FROM school_year ORDER BY begdate DESC"),
                                  withAll, false);
    // Without selectCurrent the selection stays as the fill left it.
    if (!selectCurrent)
        return;
    // A year variant shares its main year's dates: the first part takes one
    // row, the main year first, or the query would fail on such years.
    const qint64 key = keyFromSQL(
        QStringLiteral("SELECT COALESCE((SELECT xp_key FROM school_year WHERE NOW() BETWEEN begdate AND enddate "
                       "ORDER BY main IS NOT NULL, begdate DESC LIMIT 1), "
                       "(SELECT xp_key FROM school_year WHERE begdate < NOW() ORDER BY begdate DESC LIMIT 1))"));
    if (!SelectComboByKey(combo, key))
        combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
}

void SelectCurrentSchoolYear(QComboBox *combo)
{
    const qint64 key = keyFromSQL(QStringLiteral("SELECT xp_fget_cur_school_year(Now());"));
    // The search is written out here because SelectComboByKey would clear the selection for a
    // missing key, whereas this function keeps the current item.
    for (int i = 0; i < combo->count(); ++i)
        if (ItemKey(combo, i) == key) {
            combo->setCurrentIndex(i);
            return;
        }
}

void FillTermCombo(QComboBox *combo, qint64 year, bool withAll)
{
    // The term dates are stored as text, so they are converted for sorting; as plain text, 01.09
    // would come before 15.01. The doubled %% passes through the formatter as a single percent
    // sign.
    dataModule().FillComboFromSQL(
        combo,
        xp::format(QStringLiteral("SELECT trmid, title \r\nFROM terms \r\nWHERE YEAR = %0:d \r\n"
                                  "ORDER BY str_to_date(term_begin, '%%d.%%m.%%Y') "),
                   {year}),
        withAll, false);
    // When today falls in no term the query gives 0, and the first item is selected.
    selectKeyOrFirst(combo, keyFromSQL(xp::format(
                                QStringLiteral("SELECT COALESCE((SELECT trmid \r\nFROM terms \r\nWHERE YEAR =%d \r\n"
                                               "AND NOW() BETWEEN to_date(term_begin, ' dd.mm.yyyy') AND "
                                               "to_date(term_end, ' dd.mm.yyyy')), 0) "),
                                {year})));
}

void FillWeekCombo(QComboBox *combo, qint64 year)
{
    // This is the text of a subquery, not a list of ids; it is spliced into the IN clauses below.
    // With IN, a week that belongs to two terms is still listed once, where a join would repeat
    // it.
    const QString weeks = xp::format(QStringLiteral("SELECT tw.week_id FROM term_weeks tw JOIN terms t ON t.trmid = tw.trmid "
                                                    "WHERE t.year = %d"),
                                     {year});
    dataModule().FillComboFromSQL(
        combo,
        xp::format(QStringLiteral("SELECT w.week_id, w.week_name || ' (' || to_char(w.wstart_date, 'dd.mm.yyyy') || "
                                  "'-' || to_char(w.wend_date, 'dd.mm.yyyy') || ')' AS name "
                                  "FROM qdm_weeks w WHERE w.week_id IN (%s) ORDER BY w.wstart_date, w.week_id"),
                   {weeks}),
        false, false);
    // Selects the week that started last before now. Should several weeks share that start date,
    // the outer MAX settles on one. Before the first week MAX yields Null, which turns into key 0
    // and so into the first item. The repeated %0:s uses the single argument twice.
    selectKeyOrFirst(combo, keyFromSQL(xp::format(
                                QStringLiteral("SELECT MAX(w.week_id) FROM qdm_weeks w WHERE w.week_id IN (%0:s) "
                                               "AND w.wstart_date = (SELECT MAX(w2.wstart_date) FROM qdm_weeks w2 "
                                               "WHERE w2.week_id IN (%0:s) AND w2.wstart_date < NOW())"),
                                {weeks})));
}

void FillMonthCombo(QComboBox *combo, qint64 year, qint64 term)
{
    // A term of 0 makes the join condition true for all terms of the year, so the range runs from
    // the earliest start to the latest end. The left join keeps a year that has no terms, and its
    // own dates are then used.
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("select  sy.xp_key,   coalesce(MIN(to_date(t.term_begin,'dd.mm.yyyy')),sy.begdate) as start,   "
                       "coalesce(MAX(to_date(t.term_end,'dd.mm.yyyy')),sy.enddate) as finish from school_year sy   "
                       "left join terms t on t.year=sy.xp_key and (t.trmid=%1:d or %1:d=0) where sy.xp_key=%0:d "
                       "group by sy.xp_key "),
        {year, term}));
    combo->clear();
    combo->addItem(QStringLiteral("Все месяцы"), QVariant(qint64(0)));
    q->First();
    if (!q->Eof()) {
        TField *start = q->FieldByName(u"start");
        TField *finish = q->FieldByName(u"finish");
        if (!start->IsNull() && !finish->IsNull()) {
            QDate d = start->AsDateTime().date();
            const QDate last = finish->AsDateTime().date();
            while (d.isValid() && d <= last) {
                combo->addItem(MonthNameCase(d.month(), true, 0), QVariant(qint64(d.month())));
                // Moving to the first of the next month keeps the last month in the list. From
                // 15.09 to 10.01 the steps are 15.09, 01.10, 01.11, 01.12 and 01.01; stepping from
                // the 15th would reach 15.01 and miss January.
                d = QDate(d.year(), d.month(), 1).addMonths(1);
            }
        }
    }
    combo->setCurrentIndex(0);
}

// Builds the query for one of three known division tables and returns an empty string for any
// other name, which FillDivisionsComboBox uses as its error signal. The table name is matched
// without regard to case. The condition is SQL text inserted as given, so one with a top-level
// "or" must bring its own brackets.
QString DivisionsComboSql(const QString &tableName, const QString &textField, const QString &condition,
                          bool activeOnly)
{
    const QString table = tableName.toLower();
    QString keyField, filter;
    if (table == QLatin1String("faculty")) {
        keyField = QStringLiteral("idfaculty");
        filter = QStringLiteral("coalesce(state, '') = 'Действующий'");
    } else if (table == QLatin1String("cathedras")) {
        keyField = QStringLiteral("idcathedra");
        // The program setting goes into the query as a constant, so when it is on, closed
        // cathedras are listed even if activeOnly is set.
        filter = xp::format(QStringLiteral("(coalesce(state, '') = 'Действующая' or %s)"),
                            {BoolToSqlStr(xpApp().ShowHidenDivisions)});
    } else if (table == QLatin1String("struct_divisions")) {
        // The division form stores 0 for "Действующее", 1 for "Закрыто".
        keyField = QStringLiteral("sdid");
        filter = QStringLiteral("coalesce(status, 0) = 0");
    } else {
        return QString();
    }
    if (!activeOnly)
        filter.clear();
    // Covers the cases of both parts, one part or none. The trailing space is needed because the
    // pattern below has no gap between %3:s and ORDER BY; with no parts the clause stays empty and
    // the query remains valid.
    QString where;
    if (!condition.isEmpty() && !filter.isEmpty())
        where = QStringLiteral("where ") + condition + QStringLiteral(" and ") + filter + QLatin1Char(' ');
    else if (!condition.isEmpty() || !filter.isEmpty())
        where = QStringLiteral("where ") + (condition.isEmpty() ? filter : condition) + QLatin1Char(' ');
    return xp::format(QStringLiteral("SELECT %0:s, %1:s from %2:s %3:sORDER BY for_sorted_with_numder4(%1:s)"),
                      {keyField, textField, tableName, where});
}

void FillDivisionsComboBox(QComboBox *combo, const QString &tableName, const QString &textField,
                           const QString &condition, qint64 selectKey, bool withAll, bool activeOnly)
{
    const QString sql = DivisionsComboSql(tableName, textField, condition, activeOnly);
    // An unknown table is reported and the combo keeps its present items and selection.
    if (sql.isEmpty()) {
        ShowErrorReport(QStringLiteral("Процедура FillDivisionsComboBox() не работает с именем таблицы '") + tableName +
                        QStringLiteral("'."));
        return;
    }
    dataModule().FillComboFromSQL(combo, sql, withAll, false);
    // A non-zero key that is not in the list leaves the combo without a selection; only key 0 asks
    // for the first item.
    if (selectKey != 0)
        SelectComboByKey(combo, selectKey);
    else if (combo->count() > 0)
        combo->setCurrentIndex(0);
}

// Returns true when the login is free. A blank login passes without a query, so many people may
// have none. Any kind other than "student" checks the parent login.
bool CheckLoginUnique(qint64 mid, const QString &login, const QString &kind)
{
    if (xp::trim(login).isEmpty())
        return true;
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(CheckLoginUniqueSql(mid, login, kind));
    q->First();
    if (q->Eof())
        return true;
    const bool student = kind.compare(QStringLiteral("student"), Qt::CaseInsensitive) == 0;
    ShowWarning(student ? QStringLiteral("Нарушение уникальности логина.")
                        : QStringLiteral("Нарушение уникальности родительского логина."));
    return false;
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

// Returns the keys of all items, whether selected or not, and decides by the control's actual
// class. qobject_cast also gives nullptr for a null control, so that case ends with the empty
// string, as any other class does.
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

// The leading 0 keeps the text from being empty, so it can stand in an SQL IN list even for an
// empty combo. Keys 5 and 7 with a comma give "0,5,7". An "all" item is not left out here, unlike
// in ComboKeysToText.
QString ComboKeysWithZero(const QComboBox *combo, const QString &separator)
{
    QString text = QStringLiteral("0");
    for (int i = 0; i < combo->count(); ++i)
        text += separator + QString::number(ItemKey(combo, i));
    return text;
}

int CheckListBoxCheckedKeyArray(const QListWidget *checkListBox, QList<qint64> &keys)
{
    keys.clear();
    // Only fully checked items count; a partially checked one is passed over.
    for (int i = 0; i < checkListBox->count(); ++i)
        if (checkListBox->item(i)->checkState() == Qt::Checked)
            keys.append(ItemKey(checkListBox, i));
    return int(keys.size());
}

// Gives an empty string when nothing is checked, so test for that before placing the result in an
// SQL IN list.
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

// The keys come in item order, not in the order the user checked them.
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

// Starts with 0, so the list has an entry even when nothing is checked: checked keys 5 and 7 give
// "0,5,7", none gives "0".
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

// Replaces the marks as a whole: with items 5, 6, 7 and the text "5;7" split at ';', 5 and 7 are
// checked and 6 is cleared. Blank text is no request to clear; it leaves the marks alone.
void CheckComboSetKeys(TcxCheckComboBox *checkCombo, const QString &text, QChar delimiter)
{
    if (xp::trim(text).isEmpty())
        return;
    // Parse first: a bad part leaves the check marks as they were.
    const QStringList keys = ParseKeyList(text, delimiter);
    // Keys are compared as text, so "05" passes the parser but does not match the item with key 5.
    for (int i = 0; i < checkCombo->Count(); ++i)
        checkCombo->SetChecked(i, keys.contains(QString::number(checkCombo->GetItemKey(i))));
}

void CheckComboSetTexts(TcxCheckComboBox *checkCombo, const QString &text, QChar delimiter)
{
    if (xp::trim(text).isEmpty())
        return;
    QStringList texts;
    // Empty parts are dropped, so a doubled or trailing delimiter cannot check an item whose text
    // is empty.
    for (const QString &part : xp::splitDelimited(text, delimiter, QLatin1Char('"'), true))
        if (!part.isEmpty())
            texts.append(part);
    // Sets or clears each item, ignoring case. Items that share a text are marked together.
    for (int i = 0; i < checkCombo->Count(); ++i)
        checkCombo->SetChecked(i, texts.contains(checkCombo->ItemText(i), Qt::CaseInsensitive));
}

// Only adds marks: items missing from the text keep their state, unlike in CheckComboSetKeys.
// Parts are not checked to be numbers; one that is not a key simply matches no item.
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
        // Called for its check alone, the value being dropped: a part that is not an integer ends
        // the parse with an exception, before any caller has acted on the list.
        xp::strToInt64(p);
        keys.append(p);
    }
    return keys;
}

// Finds other people who hold the login. Both sides are in upper case, so "Ivan" and "IVAN"
// collide.
QString CheckLoginUniqueSql(qint64 mid, const QString &login, const QString &kind)
{
    const bool student = kind.compare(QStringLiteral("student"), Qt::CaseInsensitive) == 0;
    QString sql = student ? QStringLiteral("select MID from People where UPPER(Login) = ")
                          : QStringLiteral("select MID from People where UPPER(login_parent) = ");
    sql += SqlStringLiteral(xp::utf8UpperCase(login));
    // A person who is already stored must not collide with their own row. A mid of 0 means there
    // is no such row, so none is excluded.
    if (mid != 0)
        sql += QStringLiteral(" and MID <> ") + QString::number(mid);
    return sql + QLatin1Char(';');
}

void SetControlsVisible(const QList<QWidget *> &controls, bool visible)
{
    // Null entries are skipped, so a caller may list controls that do not exist at the moment.
    for (QWidget *c : controls)
        if (c)
            c->setVisible(visible);
}

QWidget *FindParentTabSheet(QWidget *control)
{
    if (!control)
        return nullptr;
    // The search starts at the control itself, so a page yields itself, and with nested tabs the
    // innermost page is found. It stops at the window and does not go on into a parent window.
    for (QWidget *w = control; w && !w->isWindow(); w = w->parentWidget()) {
        QWidget *stack = w->parentWidget();
        // QTabWidget keeps its pages in an inner QStackedWidget, so a page is recognised by its
        // parent and grandparent. A stacked widget used on its own does not match.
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
    // The dialog belongs to the caller and keeps these settings after the call.
    saveDialog->setAcceptMode(QFileDialog::AcceptSave);
    const QStringList filters = xp::filterToNameFilters(
        QStringLiteral("Электронная таблица MS Excel (*.xlsx)|*.xlsx|Электронная таблица LibreOffice Calc (*.ods)|*.ods"));
    saveDialog->setNameFilters(filters);
    saveDialog->selectNameFilter(filters.first());
    saveDialog->setDefaultSuffix(QStringLiteral("xlsx"));
    saveDialog->selectFile(defaultName);
    const QString name = xp::trim(xp::runFileDialog(*saveDialog));
    // An empty result means either that no name was chosen or that the format was refused; only
    // the second case shows a warning.
    if (name.isEmpty())
        return QString();
    // The suffix is what follows the last dot, so "plan.v2.ods" counts as ods. A name without one
    // is refused below.
    const QString suffix = QFileInfo(name).suffix();
    const QString ext = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
    if (ext.compare(QStringLiteral(".xlsx"), Qt::CaseInsensitive) == 0 ||
        ext.compare(QStringLiteral(".ods"), Qt::CaseInsensitive) == 0)
        return name;
    ShowWarning(xp::format(QStringLiteral("Возможен экспорт лишь в электронные таблицы формат%0:s %1:s*.ODS.\r\n"
                                          "Вы пытаетесь сохранить файл как *%2:s, но это неподдерживаемый формат."),
                           {QStringLiteral("ов"), QStringLiteral("*.XSLX и "), ext.toUpper()}));
    return QString();
}

// Measures text broken at spaces to fit a width. With characters 10 wide and a width of 60, "aa bb
// cc" breaks after "aa bb" (50), as the whole would take 80, and the result is 50 wide and two
// lines high. Blank text counts as one empty line of width 0.
QSize WrappedTextSize(const QFontMetrics &canvas, const QString &text, int width)
{
    int widest = 0;
    int height = 0;
    const QStringList lines = xp::trim(text).split(QLatin1Char('\n'));
    for (QString line : lines) {
        // Splitting at the line feed leaves the carriage return of a CRLF pair, which would add to
        // the measured width and hide empty lines.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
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
            // A line that would exactly reach the width is broken too. The test for a non-empty
            // line lets a word that is too long stand alone, so the returned width can exceed the
            // one asked for.
            if (!out.isEmpty() && canvas.horizontalAdvance(candidate) >= width) {
                flush();
                out = word;
            } else {
                out = candidate;
            }
        }
        // The last line is still pending when the words run out; without this call it would be
        // missing from both measures.
        flush();
    }
    return QSize(widest, height);
}

// Returns the noun alone, without the number: 1 gives "год", 3 "года", 11 "лет" and 21 "год"
// again.
QString YearsWord(qint64 n)
{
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
