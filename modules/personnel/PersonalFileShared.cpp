#include "PersonalFileShared.h"

#include "BufDataset.h"
#include "DataSource.h"
#include "Field.h"
#include "VarUtils.h"
#include "Variants.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"
#include "Format.h"
#include "PEC.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "qdm_data_components.h"
#include "xpMessageUnit.h"

#include <QEventLoop>
#include <QTimer>

struct TxpNamedLookups::TLookup
{
    QString Name;
    std::unique_ptr<TqdmQuery> Query;
    TDataSource *Source = nullptr;
};

TxpNamedLookups::TxpNamedLookups(QObject *Owner) : m_owner(Owner) {}

TxpNamedLookups::~TxpNamedLookups()
{
    for (auto &l : m_lookups)
        if (l->Source)
            l->Source->SetDataSet(nullptr);
}

void TxpNamedLookups::Add(const QString &Name, const QString &SQL, bool NameTheQuery)
{
    auto l = std::make_unique<TLookup>();
    l->Name = Name;
    l->Query = std::make_unique<TqdmQuery>();
    if (NameTheQuery)
        l->Query->Name = Name;
    l->Query->SetSQL(SQL);
    l->Query->ReadOnly = true;
    l->Source = new TDataSource(m_owner);
    l->Source->SetDataSet(l->Query.get());
    m_lookups.push_back(std::move(l));
}

TqdmQuery *TxpNamedLookups::Query(const QString &Name) const
{
    for (const auto &l : m_lookups)
        if (l->Name == Name)
            return l->Query.get();
    return nullptr;
}

TDataSource *TxpNamedLookups::Source(const QString &Name) const
{
    for (const auto &l : m_lookups)
        if (l->Name == Name)
            return l->Source;
    return nullptr;
}

void TxpNamedLookups::Bind(TcxDBLookupComboBox *Box, const QString &Name, const QString &Key, const QString &List) const
{
    if (TDataSource *s = Source(Name))
        Box->SetLookupSource(s);
    Box->setKeyField(Key);
    Box->setListField(List);
}

std::vector<TqdmQuery *> TxpNamedLookups::Queries() const
{
    std::vector<TqdmQuery *> r;
    for (const auto &l : m_lookups)
        r.push_back(l->Query.get());
    return r;
}

void ReadOneCard(TPECReader &Reader, const void *Owner, const std::function<void(TPECReader *)> &OnRead)
{
    QEventLoop loop;
    bool delivered = false;
    Reader.Subscribe(Owner, [&](TPECReader *R) {
        if (delivered)
            return;
        delivered = true;
        OnRead(R);
        loop.quit();
    });
    // A reader that ends without a delivery still ends the wait, after the
    // deliveries it queued.
    QObject::connect(&Reader, &QThread::finished, &loop,
                     [&loop] { QTimer::singleShot(0, &loop, &QEventLoop::quit); }, Qt::QueuedConnection);
    Reader.start();
    if (!delivered)
        loop.exec();
    Reader.Unsubscribe(Owner);
    Reader.Terminate();
    Reader.wait();
}

bool ConfirmCardHolder(TPECReader *Reader)
{
    if (Reader->CardId() == TPECReader::NoCard()) {
        ShowWarning(QStringLiteral("Ошибка чтения карты"));
        return false;
    }
    const TCardData &d = Reader->CardData();
    return ConfirmYesNo(xp::format(QStringLiteral("Проверьте данные карты: %s %s %s"), {d.LastName, d.FirstName, d.MiddleName}));
}

void AddListColumns(TcxTreeList *Grid, std::initializer_list<TxpListColumn> Columns)
{
    for (const TxpListColumn &c : Columns) {
        TcxTreeListColumn *column = Grid->CreateColumn();
        column->setName(QString::fromLatin1(c.Name));
        column->Caption()->setText(QString::fromUtf8(c.Caption));
        column->setVisible(!c.Hidden);
    }
}

bool SameNamePersonExists(TBufDataset *People, qint32 Kind, bool NewRecord, qint32 SourcePersonId)
{
    const auto text = [People](const char *Name) {
        TField *f = People->FieldByName(QString::fromUtf8(Name));
        return SqlStringLiteral(f->IsNull() ? QString() : f->AsString());
    };
    const QString last = text("LastName"), first = text("FirstName"), middle = text("Patronymic");
    QString sql;
    if (NewRecord)
        sql = xp::format(QStringLiteral("select find_people_by_name_ex(%s, %s, %s, %d, array[%d]::integer[])"),
                         {last, first, middle, Kind, SourcePersonId});
    else
        sql = xp::format(QStringLiteral("select find_people_by_name_ex(%s, %s, %s, %d, array[%d,%d]::integer[])"),
                         {last, first, middle, Kind, VarToIntDef(People->FieldByName(u"mid")->AsVariant(), 0),
                          VarToIntDef(People->FieldByName(u"old_mid")->AsVariant(), 0)});
    QVariant found;
    dataModule().GetValueFromSQL(found, sql);
    return !xp::varIsEmptyOrNull(found);
}
