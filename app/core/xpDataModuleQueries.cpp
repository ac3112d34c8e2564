// The query, fill and file-store operations of the data module.
#include "xpDataModuleUnit.h"

#include "DateFormat.h"
#include "Exceptions.h"
#include "Format.h"
#include "PoTranslator.h"
#include "Streams.h"
#include "StringList.h"
#include "TextUtils.h"
#include "VarUtils.h"
#include "Variants.h"
#include "LogCategories.h"
#include "cxlogger.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpUtilUnit.h"
#include "Clock.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QFileInfo>
#include <QListWidget>
#include <QStandardItemModel>
#include <QTimer>

namespace {

TxpStatementObserver &statementObserver()
{
    static TxpStatementObserver observer;
    return observer;
}

void observeStatement(const QString &SQL)
{
    if (const TxpStatementObserver &observer = statementObserver())
        observer(SQL);
}

// The keep-alive timer stays off while a command waits for the server, and
// is as it was afterwards, also when the command failed.
class KeepAlivePause
{
public:
    explicit KeepAlivePause(QTimer *timer) : m_timer(timer), m_wasActive(timer && timer->isActive())
    {
        if (m_timer)
            m_timer->stop();
    }
    ~KeepAlivePause()
    {
        if (m_timer && m_wasActive)
            m_timer->start();
    }
    KeepAlivePause(const KeepAlivePause &) = delete;
    KeepAlivePause &operator=(const KeepAlivePause &) = delete;

private:
    QTimer *m_timer;
    bool m_wasActive;
};

QString logText(const QString &label, const QString &sql)
{
    if (label.isEmpty())
        return sql;
    return label.endsWith(u' ') ? label + sql : label + u' ' + sql;
}

QString comboKey(const QString &sql, bool withAll, bool withNone)
{
    return sql + (withAll ? QStringLiteral("~A") : QString()) + (withNone ? QStringLiteral("~N") : QString());
}

// The row text of a list item: the second field without trailing blanks and
// control characters.
QString itemText(const TqdmQuery &q)
{
    return xp::trimRight(q.Fields()[1]->AsString());
}

qint64 itemId(const TqdmQuery &q)
{
    const TField *f = q.Fields()[0];
    return f->IsNull() ? 0 : f->AsLargeInt();
}

bool isDateField(const TField &f)
{
    switch (f.DataType()) {
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
        return true;
    default:
        return false;
    }
}

// 0001-01-01 as a day number.
TDateTime firstDayOfEra()
{
    return xp::dateToDays(QDate(1, 1, 1));
}

struct TreeEmitter
{
    std::vector<std::unique_ptr<TTreeData>> &rows;
    bool checkList;
    bool withSelectable;
    std::function<void(const TTreeData &, int level)> add;

    void walk(int level, qint32 parent, bool showAll)
    {
        for (const auto &row : rows) {
            if (row->ParentId != parent || row->Visited)
                continue;
            row->Visited = true;
            if (showAll || row->ShowItem) {
                add(*row, level);
                walk(level + 1, row->Id, checkList ? (showAll || row->Selectable) : true);
            } else {
                walk(level, row->Id, false);
            }
        }
    }
};

} // namespace

void TTreeData::LoadFromDataSet(std::vector<std::unique_ptr<TTreeData>> &List, TBufDataset &DataSet,
                                const QString &IdField, const QString &ParentField, const QString &SelectableField,
                                const QString &ShowField, const QStringList &ValueFields)
{
    TField *id = DataSet.FieldByName(IdField);
    TField *parent = DataSet.FieldByName(ParentField);
    TField *selectable = SelectableField.isEmpty() ? nullptr : DataSet.FieldByName(SelectableField);
    TField *show = ShowField.isEmpty() ? nullptr : DataSet.FieldByName(ShowField);
    std::vector<TField *> values;
    for (const QString &name : ValueFields)
        values.push_back(DataSet.FieldByName(name));
    for (DataSet.First(); !DataSet.Eof(); DataSet.Next()) {
        auto row = std::make_unique<TTreeData>();
        row->Id = id->AsInteger();
        row->ParentId = parent->IsNull() ? 0 : parent->AsInteger();
        for (TField *f : values)
            row->Values.append(f->AsVariant());
        row->Selectable = selectable && !selectable->IsNull() && selectable->AsBoolean();
        row->ShowItem = show && !show->IsNull() && show->AsBoolean();
        List.push_back(std::move(row));
    }
}

void TxpDataModule::queryFailed(const std::exception &e, const QString &label, const QString &sql)
{
    const QString masked = xp::maskSecretLiterals(sql);
    LastError = masked;
    if (masked == sql) {
        dataLog()->LogException(this, e, logText(label, sql));
        return;
    }
    // The service's message may quote the statement as well.
    if (const auto *own = dynamic_cast<const Exception *>(&e)) {
        const std::unique_ptr<Exception> copy(own->clone());
        copy->setMessage(xp::maskSecretLiterals(own->message()));
        dataLog()->LogException(this, *copy, logText(label, masked));
    } else {
        dataLog()->LogException(this, Exception(QStringLiteral("(hidden)")), logText(label, masked));
    }
}

std::unique_ptr<TqdmQuery> TxpDataModule::openQuery(const QString &SQL)
{
    EnsureConnection();
    auto q = std::make_unique<TqdmQuery>();
    q->SetConnection(m_connection.get());
    q->SetSQL(SQL);
    CheckConnected();
    observeStatement(SQL);
    q->Open();
    return q;
}

// Raises again what a query operation raised; a statement that carries a
// password form goes on with its literals masked in the message too.
template <class F>
auto TxpDataModule::guardQuery(const QString &label, const QString &sql, F &&body) -> decltype(body())
{
    try {
        return body();
    } catch (const std::exception &e) {
        queryFailed(e, label, sql);
        const auto *own = dynamic_cast<const Exception *>(&e);
        if (own && xp::maskSecretLiterals(sql) != sql) {
            std::unique_ptr<Exception> copy(own->clone());
            copy->setMessage(xp::maskSecretLiterals(own->message()));
            copy->raise();
        }
        throw;
    }
}

void TxpDataModule::ExecuteSQL(const QString &SQL, bool CheckConn)
{
    QString statement = xp::trim(SQL);
    if (statement.isEmpty())
        return;
    return guardQuery(QStringLiteral("ExecuteSQL "), statement, [&] {
        EnsureConnection();
        if (statement.left(5).compare(QLatin1String("CALL "), Qt::CaseInsensitive) == 0)
            statement = QStringLiteral("SELECT ") + statement.mid(5);
        if (CheckConn)
            CheckConnected();
        const KeepAlivePause pause(FAutoTestTimer);
        observeStatement(statement);
        m_connection->Exec(statement, QStringLiteral(";"));
    });
}

void SetStatementObserver(TxpStatementObserver Observer)
{
    statementObserver() = std::move(Observer);
}

std::unique_ptr<TqdmQuery> TxpDataModule::CreateDataSetFromSQL(const QString &SQL)
{
    return guardQuery(QStringLiteral("CreateDataSetFromSQL "), SQL, [&] {
        const KeepAlivePause pause(FAutoTestTimer);
        return openQuery(SQL);
    });
}

void TxpDataModule::GetValueFromSQLDef(QVariant &Value, const QString &SQL, const QVariant &Default)
{
    return guardQuery(QStringLiteral("GetValueFromSQL "), SQL, [&] {
        const std::unique_ptr<TqdmQuery> q = openQuery(SQL);
        Value = Default;
        if (!q->IsEmpty() && q->FieldCount() > 0) {
            q->First();
            const TField *f = q->Fields()[0];
            if (!f->IsNull())
                Value = f->AsVariant();
        }
    });
}

void TxpDataModule::GetValueFromSQL(QVariant &Value, const QString &SQL)
{
    GetValueFromSQLDef(Value, SQL, xp::varNull());
}

void TxpDataModule::GetStringFromSQL(QString &Text, const QString &SQL)
{
    QVariant v;
    GetValueFromSQL(v, SQL);
    Text = xp::varIsEmptyOrNull(v) ? QString() : xp::varToStr(v);
}

TDateTime TxpDataModule::GetDateFromSQL(const QString &SQL)
{
    return guardQuery(QStringLiteral("GetValueFromSQL "), SQL, [&] {
        const KeepAlivePause pause(FAutoTestTimer);
        const std::unique_ptr<TqdmQuery> q = openQuery(SQL);
        if (q->IsEmpty() || q->FieldCount() == 0)
            return firstDayOfEra();
        q->First();
        const TField *f = q->Fields()[0];
        if (f->IsNull())
            return firstDayOfEra();
        return xp::dateTimeToDays(f->AsDateTime());
    });
}

bool TxpDataModule::GetRowFromSQL(const QString &SQL, const std::vector<TRowTarget> &Targets)
{
    return guardQuery(QStringLiteral("GetValueFromSQL "), SQL, [&] {
        const std::unique_ptr<TqdmQuery> q = openQuery(SQL);
        if (q->IsEmpty())
            return false;
        q->First();
        const int n = std::min<int>(int(Targets.size()), q->FieldCount());
        for (int i = 0; i < n; ++i) {
            const TField *f = q->Fields()[i];
            // Each target takes the field converted to its own type.
            std::visit(
                [f](auto *target) {
                    using T = std::remove_pointer_t<decltype(target)>;
                    if (!target)
                        return;
                    if constexpr (std::is_same_v<T, qint32>)
                        *target = f->AsInteger();
                    else if constexpr (std::is_same_v<T, bool>)
                        *target = f->AsBoolean();
                    else if constexpr (std::is_same_v<T, double>)
                        *target = isDateField(*f) ? (f->IsNull() ? 0 : xp::dateTimeToDays(f->AsDateTime())) : f->AsFloat();
                    else
                        *target = f->AsString();
                },
                Targets[size_t(i)]);
        }
        return true;
    });
}

void TxpDataModule::GetDelimitedFromSQL(QString &Text, const QString &SQL, QChar Delimiter)
{
    return guardQuery(QString(), SQL, [&] {
        const std::unique_ptr<TqdmQuery> q = openQuery(SQL);
        QStringList parts;
        for (q->First(); !q->Eof(); q->Next())
            parts.append(q->Fields()[0]->AsString());
        Text = xp::joinDelimited(parts, Delimiter, u'"', false);
    });
}

// ----- list fills

void TxpDataModule::SetItemsFromSQL(TStringList *Items, const QString &SQL, bool WithAll, bool WithNone)
{
    if (!Items)
        return;
    return guardQuery(QStringLiteral("SetItemsFromSQL"), SQL, [&] {
        const std::unique_ptr<TqdmQuery> q = openQuery(SQL);
        Items->Clear();
        if (WithAll)
            Items->AddObject(ApplyVocabulary(QStringLiteral("Все")), QVariant(qint64(0)));
        for (q->First(); !q->Eof(); q->Next())
            Items->AddObject(itemText(*q), QVariant(itemId(*q)));
        if (WithNone)
            Items->AddObject(ApplyVocabulary(QStringLiteral("Нет")), QVariant(qint64(-1)));
    });
}

void TxpDataModule::fillCombo(QComboBox *Combo, const QString &SQL, bool WithAll, bool WithNone)
{
    TStringList items;
    SetItemsFromSQL(&items, SQL, WithAll, WithNone);
    // The update bracket: one repaint for the whole list.
    Combo->setUpdatesEnabled(false);
    Combo->clear();
    Combo->clearEditText();
    {
        // Filling chooses nothing. Qt chooses the first item on the first add;
        // that passing choice must not reach the change handlers, or a form
        // runs its cascade on a value nobody chose.
        const QSignalBlocker quiet(Combo);
        for (int i = 0; i < items.Count(); ++i)
            Combo->addItem(items.Strings(i), items.Objects(i));
        Combo->setCurrentIndex(-1);
    }
    Combo->setUpdatesEnabled(true);
}

void TxpDataModule::SetComboItemsFromSQL(QComboBox *Combo, const QString &SQL, bool WithAll, bool WithNone)
{
    if (Combo)
        fillCombo(Combo, SQL, WithAll, WithNone);
}

bool TxpDataModule::comboCached(QObject *Combo, const QString &Key, bool HasItems)
{
    for (TComboCacheEntry &entry : m_comboCache) {
        if (entry.Combo != Combo)
            continue;
        if (entry.Key == Key && HasItems)
            return true;
        entry.Key = Key;
        return false;
    }
    m_comboCache.push_back({Combo, Key});
    // A destroyed box leaves the cache, so that no entry points at freed memory.
    connect(Combo, &QObject::destroyed, this, [this](QObject *gone) {
        m_comboCache.erase(std::remove_if(m_comboCache.begin(), m_comboCache.end(),
                                          [gone](const TComboCacheEntry &e) { return e.Combo.isNull() || e.Combo == gone; }),
                           m_comboCache.end());
    });
    return false;
}

void TxpDataModule::FillComboFromSQL(QComboBox *Combo, const QString &SQL, bool WithAll, bool WithNone)
{
    if (!Combo)
        return;
    const QString key = comboKey(SQL, WithAll, WithNone);
    for (const TComboCacheEntry &entry : m_comboCache)
        if (entry.Combo == Combo && entry.Key == key && Combo->count() > 0)
            return;
    fillCombo(Combo, SQL, WithAll, WithNone);
    comboCached(Combo, key, false);
}

void TxpDataModule::fillCheckCombo(const TCheckComboTarget &Combo, const QString &SQL, bool WithAll)
{
    return guardQuery(QStringLiteral("SetItemsFromSQL"), SQL, [&] {
        const std::unique_ptr<TqdmQuery> q = openQuery(SQL);
        auto add = [&Combo](const QString &text, qint64 id) {
            auto *item = new QStandardItem(text);
            item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            item->setData(Qt::Unchecked, Qt::CheckStateRole);
            item->setData(QVariant(qint64(id)), Qt::UserRole);
            Combo.Items->appendRow(item);
        };
        Combo.Items->clear();
        if (WithAll)
            add(ApplyVocabulary(QStringLiteral("Все")), 0);
        for (q->First(); !q->Eof(); q->Next())
            add(itemText(*q), itemId(*q));
        // As the check combo box's own add leaves it: nothing chosen.
        if (auto *box = qobject_cast<QComboBox *>(Combo.Combo))
            box->setCurrentIndex(-1);
    });
}

void TxpDataModule::SetCheckComboItemsFromSQL(const TCheckComboTarget &Combo, const QString &SQL, bool WithAll,
                                              bool WithNone)
{
    if (!Combo.Combo || !Combo.Items)
        return;
    const QString key = comboKey(SQL, WithAll, WithNone);
    for (const TComboCacheEntry &entry : m_comboCache)
        if (entry.Combo == Combo.Combo && entry.Key == key && Combo.Items->rowCount() > 0)
            return;
    fillCheckCombo(Combo, SQL, WithAll);
    comboCached(Combo.Combo, key, false);
}

void TxpDataModule::SetCheckComboItemsFromSQL(QComboBox *Combo, const QString &SQL, bool WithAll, bool WithNone)
{
    if (!Combo)
        return;
    auto *model = qobject_cast<QStandardItemModel *>(Combo->model());
    if (!model)
        throw Exception(QStringLiteral("SetCheckComboItemsFromSQL: список без модели элементов"));
    SetCheckComboItemsFromSQL(TCheckComboTarget{Combo, model}, SQL, WithAll, WithNone);
}

void TxpDataModule::FillTreeListFromSQL(TStringList *Items, const QString &SQL, const QString &IdField,
                                        const QString &ParentField, const QString &ValueField,
                                        const QString &ShowField, bool WithAll)
{
    if (!Items)
        return;
    const std::unique_ptr<TqdmQuery> q = CreateDataSetFromSQL(SQL);
    std::vector<std::unique_ptr<TTreeData>> rows;
    TTreeData::LoadFromDataSet(rows, *q, IdField, ParentField, QString(), ShowField, {ValueField});
    Items->Clear();
    if (WithAll)
        Items->Add(QStringLiteral("Все"));
    TreeEmitter emitter{rows, false, false, [Items](const TTreeData &row, int level) {
                            Items->AddObject(QString(level * 2, u' ') + xp::varToStr(row.Values.value(0)),
                                             QVariant(qint64(row.Id)));
                        }};
    emitter.walk(0, 0, ShowField.isEmpty());
}

void TxpDataModule::FillTreeCheckListFromSQL(QListWidget *CheckList, const QString &SQL, const QString &IdField,
                                             const QString &ParentField, const QString &ValueField,
                                             const QString &SelectableField, const QString &ShowField)
{
    if (!CheckList)
        return;
    const std::unique_ptr<TqdmQuery> q = CreateDataSetFromSQL(SQL);
    std::vector<std::unique_ptr<TTreeData>> rows;
    TTreeData::LoadFromDataSet(rows, *q, IdField, ParentField, SelectableField, ShowField, {ValueField});
    const bool withSelectable = !SelectableField.isEmpty();
    CheckList->clear();
    TreeEmitter emitter{rows, true, withSelectable, [CheckList, withSelectable](const TTreeData &row, int level) {
                            auto *item = new QListWidgetItem(QString(level * 2, u' ') + xp::varToStr(row.Values.value(0)));
                            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                            item->setData(Qt::UserRole, QVariant(qint64(row.Id)));
                            item->setCheckState(withSelectable && row.Selectable ? Qt::Checked : Qt::Unchecked);
                            CheckList->addItem(item);
                        }};
    emitter.walk(0, 0, ShowField.isEmpty());
}

int IndexOfItemId(const TStringList &Items, const QVariant &Value, int Default)
{
    const qint64 id = xp::varIsEmptyOrNull(Value) ? Default : xp::varToInt64(Value);
    for (int i = 0; i < Items.Count(); ++i)
        if (xp::objectToInt(Items.Objects(i)) == id)
            return i;
    return -1;
}

int IndexOfItemId(const QComboBox &Combo, const QVariant &Value, int Default)
{
    const qint64 id = xp::varIsEmptyOrNull(Value) ? Default : xp::varToInt64(Value);
    for (int i = 0; i < Combo.count(); ++i)
        if (Combo.itemData(i).isValid() && Combo.itemData(i).toLongLong() == id)
            return i;
    return -1;
}

// ----- server file store

bool TxpDataModule::DownloadFile(const QString &ServerPath, const QString &LocalFile, const TOnProgress &Progress)
{
    try {
        m_connection->DownloadFileToDisk(ServerPath, LocalFile, Progress);
        return true;
    } catch (const QdmDbClientFileNotFoundException &) {
        if (Dialogs)
            Dialogs->ShowWarning(QStringLiteral("Файл не найден на сервере."));
        return false;
    }
}

bool TxpDataModule::DownloadFileToStream(const QString &ServerPath, TStream &Stream, const TOnProgress &Progress)
{
    try {
        m_connection->DownloadFileDB(ServerPath, Stream, Progress);
        return true;
    } catch (const QdmDbClientFileNotFoundException &) {
        if (Dialogs)
            Dialogs->ShowWarning(QStringLiteral("Файл не найден на сервере."));
        return false;
    }
}

void TxpDataModule::WriteServerLinkFile(const QString &Folder, const QString &Name, const QString &Target,
                                        const QString &Suffix)
{
    const TxpApp &app = xpApp();
    TStringList lines;
    lines.Add(QStringLiteral("$link: "));
    lines.Add(Target);
    lines.Add(app.UserInfo->Login + u'@' + app.ComputerName);
    lines.Add(xp::dateTimeToStr(xp::dateTimeToDays(xp::now())));
    const QByteArray bytes = lines.Text().toUtf8();
    TMemoryStream stream;
    stream.WriteBuffer(bytes.constData(), bytes.size());
    stream.SetPosition(0);
    m_connection->UploadStream(stream, xp::format(QStringLiteral("%s\\%s%s"), {Folder, Name, Suffix}), false);
}

void TxpDataModule::ReadServerLinkTarget(QString &Target, const QString &Folder, const QString &Name)
{
    TMemoryStream stream;
    m_connection->DownloadFileDB(xp::format(QStringLiteral("%s\\%s"), {Folder, Name}), stream);
    stream.SetPosition(0);
    QByteArray bytes(int(stream.Size()), Qt::Uninitialized);
    stream.ReadBuffer(bytes.data(), bytes.size());
    TStringList lines;
    lines.SetText(QString::fromUtf8(bytes));
    Target = lines.Count() >= 2 ? lines.Strings(1) : QString();
}

void TxpDataModule::DeleteServerFolderFiles(const QString &Folder)
{
    TStringList files;
    try {
        m_connection->GetDirectoryListing(Folder, files);
    } catch (const std::exception &) {
        // A folder that cannot be listed has nothing to remove.
        files.Clear();
    }
    for (int i = 0; i < files.Count(); ++i)
        m_connection->RemoveFile(ConcatPaths({Folder, files.Strings(i)}));
}

void TxpDataModule::ListServerFolders(const QStringList &Folders, TStringList &List)
{
    for (const QString &folder : Folders) {
        TStringList files;
        m_connection->GetDirectoryListing(folder, files);
        List.AddStrings(files);
    }
}

void TxpDataModule::GetClientNameById(qint64 Id, QString &Name)
{
    Name.clear();
    const std::unique_ptr<TqdmIDDataSet> clients = m_connection->GetClients();
    if (!clients || !clients->Active())
        return;
    for (clients->First(); !clients->Eof(); clients->Next()) {
        if (clients->FieldByName(u"ID")->AsLargeInt() != Id)
            continue;
        if (clients->FieldByName(u"ClientType")->AsInteger() == 1)
            Name = clients->FieldByName(u"ClientName")->AsString();
        return;
    }
}

bool CheckUploadFileSize(const QString &FileName)
{
    TxpDataModule *dm = xpDataModule();
    TUserDialogs *dialogs = dm ? dm->Dialogs : nullptr;
    const QFileInfo file(FileName);
    if (!file.exists() || !file.isFile()) {
        if (dialogs)
            dialogs->ShowWarning(QStringLiteral("Указанный файл не найден."));
        return false;
    }
    int limit = 20;
    if (dm) {
        QString text;
        dm->GetStringFromSQL(text, QStringLiteral("SELECT value FROM options WHERE name = 'MaxFileSize'"));
        limit = xp::strToIntDef(xp::trim(text), 20);
    }
    if (qint64(limit) * 1048576 >= file.size())
        return true;
    if (dialogs)
        dialogs->ShowWarning(QStringLiteral("Указанный файл слишком большой для загрузки. Предельный размер: ")
                             + QString::number(limit) + QStringLiteral(" Мб."));
    return false;
}

// TxpTransaction

bool TxpDataModule::PollingHeld() const
{
    return m_connection && (m_connection->ReloginRefused() || m_connection->TransactionOpen());
}

TxpTransaction::TxpTransaction(TxpDataModule &Dm, const Texts &T)
    : m_transaction(Dm.qdmConnection(), [&Dm](const QString &SQL) { Dm.ExecuteSQL(SQL); }, T)
{
}

void TxpTransaction::RunBatch(TxpDataModule &Dm, const QStringList &Statements, const Texts &T, const QString &Separator)
{
    // Inside an open transaction the pieces are a savepoint of it: a commit
    // of their own would end it half-way, and their failure takes back only
    // them.
    if (Dm.qdmConnection() && Dm.qdmConnection()->TransactionOpen()) {
        static const Texts nested;
        TxpTransaction scope(Dm);
        TqdmTransaction::RunBatch([&Dm](const QString &SQL) { Dm.ExecuteSQL(SQL); }, Statements, nested, Separator);
        scope.Commit();
        return;
    }
    TqdmTransaction::RunBatch([&Dm](const QString &SQL) { Dm.ExecuteSQL(SQL); }, Statements, T, Separator);
}

