#pragma once

#include "DateUtils.h"
#include "SqlText.h"
#include "StringList.h"
#include "VarUtils.h"
#include "qdmDBClient.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

class TCommand;
class TStream;

// The connection type the datasets' Connection names.
class TqdmConnectionAdapter : public TqdmConnection
{
    Q_OBJECT
public:
    using TqdmConnection::TqdmConnection;
};

// A dataset that fills itself by one request over its connection, with a
// filter on field values. GUI thread only.
class TqdmCustomClientDataSet : public TqdmIDDataSet
{
public:
    TqdmCustomClientDataSet();
    ~TqdmCustomClientDataSet() override;

    // Opening sends the request and loads the answer's rows.
    void SetActive(bool value) override;
    void DoDataEvent(TDataEvent Event, qintptr Info) override;
    QString ClassName() const override { return QStringLiteral("TqdmCustomClientDataSet"); }

    // The request as a kind (3 query, 4 table) and a text.
    virtual void GetRequestText(qint32 &Kind, QByteArray &Text) const = 0;
    virtual std::unique_ptr<TCommand> CreateRequestCommand() = 0;

    // --- the field filter: Kind 0 "equal", 1 "not equal"
    // Adds the entry or replaces the one of that name; counts the rows it
    // accepts and switches the filter on. Returns the entry's index.
    int SetFieldFilter(const QString &FieldName, const QVariant &Value, qint32 Kind);
    void RemoveFieldFilter(const QString &FieldName);
    void ClearFieldFilters();
    // "[name]=value" and friends joined by " and ".
    QString BuildFilterText() const;
    // The same in words, joined by " И ".
    QString BuildFilterCaption() const;
    // The filter routine: every entry must hold for the current row.
    void FilterByFields(TBufDataset &DataSet, bool &Accept);
    int FieldFilterCount() const { return int(m_filterNames.size()); }

    // Marks this dataset's request at the connection as stopped.
    void CancelRequest();
    // The connection's NewService; true without a connection.
    bool IsNewService() const;

protected:
    int GetRecordCount() const override;
    // Fetches every row again: closes and opens.
    void InternalRefresh() override;

    // Sends the request and loads the answer (opening the dataset with it).
    void InternameRequestDataSet();
    // Opening from the service while already marked as opening, as a reload does.
    void ReopenFromService();
    bool Opening() const { return m_opening; }
    // The connection when it is set and uses the service, else nullptr.
    TqdmConnection *ServiceConnection() const;
    // The part of the destruction every level runs for itself (once).
    void ReleaseFromConnection();

private:
    void CountAcceptedRows();

    bool m_opening = false;
    QStringList m_filterNames;
    std::vector<qint32> m_filterKinds;
    std::vector<QVariant> m_filterValues;
    int m_filterCount = 0;
};

// An SQL query; read-only.
class TCustomQDMQuery : public TqdmCustomClientDataSet
{
public:
    TCustomQDMQuery();
    ~TCustomQDMQuery() override;

    const TStringList &SQL() const { return m_sql; }
    // Closes an open query only when the text differs.
    void SetSQL(const TStringList &Value);
    void SetSQL(const QString &Text);

    void SetActive(bool value) override;
    QString ClassName() const override { return QStringLiteral("TCustomQDMQuery"); }
    void GetRequestText(qint32 &Kind, QByteArray &Text) const override;
    std::unique_ptr<TCommand> CreateRequestCommand() override;

private:
    TStringList m_sql;
};

// One table, editable: an edited row holds a record lock at the service, a
// post sends only the changed fields, a delete deletes on the service.
class TCustomQDMTable : public TqdmCustomClientDataSet
{
public:
    TCustomQDMTable();
    ~TCustomQDMTable() override;

    const QString &TableName() const { return m_tableName; }
    // Closes an open table when the name changes.
    void SetTableName(const QString &Value);
    QString KeyField;
    const QString &KeyFilter() const { return m_keyFilter; }
    // Closes, stores and reopens when it was open. An integer text, or empty
    // for all rows.
    void SetKeyFilter(const QString &Value);

    void SetActive(bool value) override;
    // Writes to the service, then into the row.
    void Post() override;
    QString ClassName() const override { return QStringLiteral("TCustomQDMTable"); }
    void GetRequestText(qint32 &Kind, QByteArray &Text) const override;
    std::unique_ptr<TCommand> CreateRequestCommand() override;

    // The key the service returned for the last inserted row; Null before
    // one and after a post that sent no key back.
    const QVariant &ReturnedKey() const { return m_returnedKey; }
    // The values a field had at the last scroll or post.
    const std::vector<QVariant> &Snapshot() const { return m_oldValues; }
    // The stored values unknown (their read was refused): the next post
    // writes every field of the row but its key.
    void ForgetSnapshotValues();
    // Whether a field's value counts as unchanged against its snapshot.
    static bool ValuesEqual(const QVariant &A, const QVariant &B);

protected:
    void DoAfterCancel() override;
    void DoAfterPost() override;
    void DoAfterScroll() override;
    void DoBeforeDelete() override;
    void DoBeforeEdit() override;
    void DoBeforePost() override;

private:
    void StoreOldValues();
    QVariant SnapshotKey() const;

    QString m_tableName;
    QString m_keyFilter;
    std::vector<QVariant> m_oldValues;
    int m_keyIndex = -1;
    QVariant m_returnedKey;
    // What the last DoBeforePost did: wrote to the service, fetched the rows again.
    bool m_written = false;
    bool m_reloaded = false;
};
