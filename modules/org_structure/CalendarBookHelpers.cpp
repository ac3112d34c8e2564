#include "CalendarBookHelpers.h"

#include "Field.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpDateEdit.h"

#include <QHeaderView>
#include <QListWidget>
#include <QTreeWidget>

#include <algorithm>

namespace xp::calendar {

TDateTime dateDays(const QDate &Date)
{
    return Date.isValid() ? xp::dateTimeToDays(xp::naiveDateTime(Date)) : 0;
}

QDate editDate(const DateEdit *Edit)
{
    return Edit ? Edit->Date() : QDate();
}

QDate fieldDate(const TField *Field)
{
    if (!Field || Field->IsNull())
        return QDate();
    return Field->AsDateTime().date();
}

void setFieldDate(TField *Field, const QDate &Date)
{
    if (!Field)
        return;
    if (Date.isValid())
        Field->SetAsDateTime(xp::naiveDateTime(Date));
    else
        Field->Clear();
}

QString termDateText(const QDate &Date)
{
    return Date.isValid() ? Date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QDate termDate(const QString &Text)
{
    return QDate::fromString(Text.trimmed(), QStringLiteral("dd.MM.yyyy"));
}

int minutesOf(const QTime &Time)
{
    return Time.isValid() ? Time.hour() * 60 + Time.minute() : 0;
}

QTime timeOfMinutes(int Minutes)
{
    const int m = Minutes < 0 ? 0 : Minutes;
    return QTime((m / 60) % 24, m % 60);
}

QList<qint64> keysOf(const QString &Text)
{
    QList<qint64> keys;
    for (const QString &item : Text.split(QLatin1Char(','))) {
        bool ok = false;
        const qint64 key = item.trimmed().toLongLong(&ok);
        if (ok)
            keys.append(key);
    }
    return keys;
}

// --- TGradeKindList

TGradeKindList::TGradeKindList(QListWidget *List) : m_list(List) {}

TGradeKindList::~TGradeKindList() = default;

void TGradeKindList::Clear()
{
    m_list->clear();
    m_kinds.reset();
}

void TGradeKindList::Fill(const QString &SQL, const QString &KeysText)
{
    Clear();
    TxpDataModule *dm = xpDataModule();
    if (!dm)
        return;
    QList<qint64> stored = keysOf(KeysText);
    std::sort(stored.begin(), stored.end());
    m_kinds = dm->CreateDataSetFromSQL(SQL);
    for (m_kinds->First(); !m_kinds->Eof(); m_kinds->Next()) {
        const qint64 key = m_kinds->Fields()[0]->AsLargeInt();
        auto *item = new QListWidgetItem(m_kinds->Fields()[1]->AsString(), m_list);
        item->setData(Qt::UserRole, key);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(std::binary_search(stored.cbegin(), stored.cend(), key) ? Qt::Checked : Qt::Unchecked);
    }
}

QString TGradeKindList::CheckedKeys() const
{
    QStringList keys;
    for (int i = 0; i < m_list->count(); ++i) {
        const QListWidgetItem *item = m_list->item(i);
        if (item->checkState() != Qt::Checked || !m_kinds)
            continue;
        for (m_kinds->First(); !m_kinds->Eof(); m_kinds->Next())
            if (m_kinds->Fields()[1]->AsString() == item->text()) {
                keys.append(m_kinds->Fields()[0]->AsString());
                break;
            }
    }
    return keys.join(QLatin1Char(','));
}

bool TGradeKindList::IsChecked(qint64 Key) const
{
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->data(Qt::UserRole).toLongLong() == Key)
            return m_list->item(i)->checkState() == Qt::Checked;
    return false;
}

QString TGradeKindList::TitleOf(qint64 Key) const
{
    if (!m_kinds)
        return QString();
    for (m_kinds->First(); !m_kinds->Eof(); m_kinds->Next())
        if (m_kinds->Fields()[0]->AsLargeInt() == Key)
            return m_kinds->Fields()[1]->AsString();
    return QString();
}

QTreeWidget *makeList(QWidget *Parent, const QString &Name, const QStringList &Titles)
{
    auto *list = new QTreeWidget(Parent);
    list->setObjectName(Name);
    list->setRootIsDecorated(false);
    list->setColumnCount(int(Titles.size()));
    list->setHeaderLabels(Titles);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->header()->setStretchLastSection(true);
    return list;
}

} // namespace xp::calendar
