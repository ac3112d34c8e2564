#pragma once
// The report centre's pages: each report of its table names the page of its
// parameters; the manager switches the centre's page control (tabs hidden)
// between the list page, a report's page and the signing page.

#include "xpComponent.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class QTabWidget;

class TxpReport
{
public:
    // The report's parameter page, nullptr when the row names none; not owned.
    QPointer<QWidget> Page;
    QString Name;
    // Not owned.
    QPointer<QWidget> ListPage;
};

class TxpReports
{
public:
    void Add(std::unique_ptr<TxpReport> Entry);
    // The first entry of that name, ignoring case; nullptr when none.
    TxpReport *FindReport(const QString &Name) const;
    int Count() const { return int(m_items.size()); }

private:
    std::vector<std::unique_ptr<TxpReport>> m_items;
};

class TxpReportManager
{
public:
    TxpReportManager();
    virtual ~TxpReportManager();
    TxpReportManager(const TxpReportManager &) = delete;
    TxpReportManager &operator=(const TxpReportManager &) = delete;

    TxpReports &Reports() { return m_reports; }
    QPointer<QWidget> ListPage;
    QPointer<QWidget> SigningPage;
    // The page control's change handler; switching pages from code does not
    // run it, ShowReport does, with the page control as sender.
    TNotifyEvent OnPageChange;

    bool IsReportActive(const QString &Name) const;
    void ShowReport(const QString &Name);
    void ShowSigningPage();
    void ShowListPage();
    // Called before every switch.
    virtual void BeforeSwitch() {}

private:
    TxpReports m_reports;
};

// The page control that holds a page; nullptr when none does.
QTabWidget *PageControlOf(const QWidget *Page);
