#pragma once

#include <QDate>
#include <QString>

#include <memory>

class TxpMemParamManager;

// Free text values of one report for one user in xp_report_signatures_new.
class TSignConnector
{
public:
    TSignConnector(qint32 ReportId, qint32 UserMid) : ReportID(ReportId), UserMid(UserMid) {}

    qint32 ReportID = 0;
    qint32 UserMid = 0;

    // Empty when there is none; with UserMid 0 any user's value matches.
    QString ReadValue(const QString &SignName, const QString &SignTitle) const;
    // Here the user must match exactly.
    bool ValueExists(const QString &SignName, const QString &SignTitle) const;
    // Replaces the value stored under the same key.
    bool WriteValue(const QString &SignName, const QString &SignTitle, const QString &Value) const;
    void DeleteValues(const QString &SignName) const;
};

// A text as the report engine's string literal: in single quotes, inner
// quotes doubled.
QString ReportStringLiteral(const QString &Text);

// A signature block: person, post, post text, date and tick, stored under a
// block name and turned into report variables.
class TSignature
{
public:
    TSignature(qint32 ReportId, qint32 UserMid);
    virtual ~TSignature();
    TSignature(const TSignature &) = delete;
    TSignature &operator=(const TSignature &) = delete;

    qint32 FIOFormat = 0;
    qint32 PersonID = 0;
    qint32 PostID = 0;
    QString PostText;
    // 01.01.1900 stands for no date.
    QDate SignDate;
    bool Check = false;

    TSignConnector *Connector() const { return m_connector.get(); }
    void SetReportID(qint32 ReportId) { m_connector->ReportID = ReportId; }

    virtual void Save(const QString &Name);
    virtual void Load(const QString &Name);
    virtual void ToReport(const QString &Prefix, TxpMemParamManager &Params);

    static QDate NoDate() { return QDate(1900, 1, 1); }

private:
    std::unique_ptr<TSignConnector> m_connector;
};
